// The album flow: the album records built from the library folders and the flow of covers.
#pragma once

#include "platform/types.h"

// The number of album records.
extern int32_t AlbumCount;

// Builds the album records from the library folders in DisplayList.
void AssignAF();
// Centres the flow on the playing album.
void SyncAlbumFlow();
