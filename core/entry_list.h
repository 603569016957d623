// The player's music lists, which live for the whole run: the library's songs, the playlist files, the
// songs of the current song's folder and of the album-flow album, the shared display list of rows, and
// the play queue. Each list keeps its order; the count beside it is the number the player's logic uses
// and is set by whoever fills the list. Nodes own copies of their texts. Only the main window thread
// touches these lists.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

// A node of the play queue and of the display list.
//  - text: a path, a folder path, a title or a folder name;
//  - flag: play queue: play count of the current pass; track rows: track number; folder-chooser rows:
//    1 when the folder has a visible sub-folder;
//  - value: play queue: play identity (0 = none); track rows: duration in whole seconds.
struct ListEntry {
  std::u16string text;
  BYTE flag = 0;
  uint32_t value = 0;
};

using EntryList = std::vector<ListEntry>;
// A list of plain texts (paths), one per node.
using StringList = std::vector<std::u16string>;

// Every music file of the library, folder by folder.
extern StringList LibrarySongList;
extern int32_t LibrarySongCount;
// The playlist files found by the library search.
extern StringList PlayListFileList;
extern int32_t PlayListFileCount;
// The music files of the current song's folder.
extern StringList CurrentFolderList;
extern int32_t CurrentFolderCount;
// The music files of the album opened in the album flow.
extern StringList AlbumFlowSongList;
extern int32_t AlbumFlowSongCount;
// The library folders, the track rows of a folder, or the folder chooser's sub-folders; the count is the
// number of library folders only.
extern EntryList DisplayList;
extern int32_t LibraryFolderCount;
// The songs to play, in play order when not shuffled.
extern EntryList PlayQueue;
extern int32_t QueueCount;

// Appends or inserts a node with a copy of the text (a null text is empty). Insert positions past the end
// append.
void AppendEntry(EntryList& list, const WCHAR* text, BYTE flag = 0, uint32_t value = 0);
void InsertEntry(EntryList& list, size_t position, const WCHAR* text, BYTE flag = 0, uint32_t value = 0);
void AppendString(StringList& list, const WCHAR* text);
void InsertString(StringList& list, size_t position, const WCHAR* text);

// Removes the node at the position; false when there is none.
bool RemoveEntry(EntryList& list, size_t position);
bool RemoveString(StringList& list, size_t position);

// Empties the list; the count beside it is the caller's to set.
void ClearEntries(EntryList& list);
void ClearStrings(StringList& list);

// The position of the first node at or after `from` whose text equals the text exactly (code unit by code
// unit, case-sensitive), or -1.
int32_t FindEntry(const EntryList& list, const WCHAR* text, size_t from = 0);
int32_t FindString(const StringList& list, const WCHAR* text, size_t from = 0);

// The node at the position, or null when the position lies outside the list.
ListEntry* EntryAt(EntryList& list, int32_t position);

// Copies a node's text into a buffer of `size` characters with its terminator. A text that does not fit
// is refused: false, and the buffer holds an empty string.
bool CopyEntryText(const std::u16string& text, WCHAR* dest, size_t size);
