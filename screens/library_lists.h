// The library list screens: Playlists (with the On-The-Go list), Songs, Artists and Albums, and the
// folder chooser.
#pragma once

#include "platform/types.h"
#include "screens/list_view.h"

extern ListView OnTheGoList;
extern ListView SongsList;

// Sets the library caption shown in the list headers.
void SetLibraryCaption(const WCHAR* caption);
// Prepares the Playlists screen on the On-The-Go list (its row and list rebuilt).
void PrepareOnTheGoScreen();
// When an On-The-Go edit ends: snapshot of the screen, the list views back at the list area's top in
// normal mode with their head rows, and the On-The-Go list view rebuilt.
void ResetListScreensAfterEdit();
// Then: the Playlists list's On-The-Go row (state 1 empty, 2 with songs), the list of the playlists
// sub-state and the header drawn, and a scroll from the snapshot to it.
void ShowPlaylistsAfterEdit();
