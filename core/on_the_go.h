// The On-The-Go list: the user's own playlist (the list view OnTheGoList; key = song path, text = the
// title shown), and the operations that connect it with the play queue: adding a whole list to it,
// playing it, keeping a playing queue in step after the list was reordered or extended, and restoring
// the list screens when an edit ends. IsPlayingOnTheGo is 1 while the queue was built from it.
#pragma once

#include "core/entry_list.h"
#include "platform/types.h"

class ListView;

// Appends every ordinary item of the list view to OnTheGoList, shown by its file name.
void AddListToOnTheGo(ListView& view);

// Plays the path from the On-The-Go list: the queue := its songs, the path played, IsPlayingOnTheGo := 1.
void PlayFromOnTheGo(const StringList& songs, const WCHAR* path);
void PlayOnTheGoSong(const WCHAR* path);

// After the list was reordered (the row is only logged): while the On-The-Go list plays, the queue :=
// its songs in the new order, and the playing song becomes current again at its new place (the first
// entry when it is no longer in the list). Playback is not touched.
void SyncOnTheGoQueue(const StringList& songs, int32_t row);
void SyncOnTheGo2PlayList(int32_t row);

// When the list holds more songs than a playing On-The-Go queue: the new ones are appended to it.
void ExtendOnTheGoQueue(const StringList& songs);

// When the adding or editing mode ends (add mode's Done): the list screens back on the Playlists view
// (the On-The-Go list when it holds songs), a playing On-The-Go queue extended by the new songs, and
// "tarvo.m3u" written.
void RefreshAfterOnTheGoEdit();
