// The album flow: the album records built from the library folders and the flow of covers.
#pragma once

#include <atomic>

#include "platform/types.h"

// The number of album records; read by the cover thread.
extern std::atomic<int32_t> AlbumCount;
// Builds the album records from the library folders in DisplayList.
void AssignAF();
// Centres the flow on the playing album.
void SyncAlbumFlow();
// The load state of album record `index` (1-based): 0 nothing loaded, 1 loaded by the cover thread,
// 2 ready.
BYTE AlbumLoadState(int32_t index);
// The record centred in the flow, which the main thread loads itself.
int32_t CentredAlbumIndex();
// On the cover thread: loads record `index`'s captions and cover; its state becomes 1.
void BuildAlbumCover(int32_t index);
