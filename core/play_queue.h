// The play queue: the songs to play (PlayQueue, QueueCount), the current entry and its index, the folder
// cursor of the current song within CurrentFolderList, the play counts and play identities of the
// entries, and the operations that build the queue, move in it and play one of its entries.
//
// The current entry is always the entry at CurrentIndex; an index outside the queue means no entry is
// current, and every operation then plays nothing. Moves keep the index inside the queue.
#pragma once

#include "core/entry_list.h"
#include "platform/types.h"

class ListView;

// 0-based index of the current entry.
extern int32_t CurrentIndex;
// The current folder's track rows are in DisplayList (set when LoadCurrentFolder builds them for the
// shown queue list; Now Playing reads and clears it).
extern BYTE QueueTracksLoaded;

// The entry at CurrentIndex, or null.
ListEntry* CurrentEntry();
// Moves the current entry by `steps` (negative: back), stopping at the queue's first and last entries.
// Returns the number of steps taken.
int32_t MoveCurrent(int32_t steps);

// The queue := every path of LibrarySongList, play counts and identities 0; the first entry is current;
// the album count := LibraryFolderCount. PlayingSubList is left to the caller.
void QueueFromLibrary();
// The queue := the keys in order, play counts and identities 0, the first entry current,
// PlayingSubList := 1.
void QueueFromKeys(const StringList& keys);
// The ordinary items' keys of a list view, in list order (paths of up to 260 characters).
StringList ListViewKeys(ListView& view);
// QueueFromKeys with the list view's keys.
void QueueFromListView(ListView& view);

// Logs "Go2Current"; the current entry is the one at CurrentIndex.
void Go2Current();
// Starts the play history again: PlayIdentityCounter := 1, every play count and identity 0.
void ResetPlayIdentity();
// Moves back to the first song of the current folder's block (FolderCursor entries); FolderCursor := 0.
void StepBackCursor();
// Raises the current entry's play count by n and plays it from the start; PlayFile's result, 0 when no
// entry is current.
int PlayCurrentEntry(int n);
// CurrentFolderList := the music files of the current entry's folder, sorted; FolderCursor := 0 when
// keep_cursor_zero is set, else the current path's position there (-1 when absent). While the Now
// Playing queue list is shown the folder's track rows are rebuilt too.
void LoadCurrentFolder(BYTE keep_cursor_zero);
// In album shuffle with the current song not first in its folder: the history reads as if the album
// had been played from its first song.
void MarkEarlierAlbumSongs();

// Plays the given row of the current folder's block (the whole library is queued).
void PlayQueueItem(int32_t row);
// Queues the current folder's songs and plays the given row (a sub-list plays).
void PlayCurrentAlbumPlayList(int32_t row);
// Makes the path the current entry and plays it from the start in Now Playing; a path the queue does
// not hold changes nothing.
void SetPlayMusic(const WCHAR* path);
