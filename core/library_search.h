// The library search: everything below the library root (LibraryRoot). The search keeps every folder
// that directly holds a music file (DisplayList, LibraryFolderCount), lists each such folder's music
// files (LibrarySongList, folder by folder) and collects the playlist files it meets (PlayListFileList).
// Files are told apart by their names' extensions alone (IsMusicFile, IsPlayListFile). The same folder
// scans serve the current song's folder, an album of the album flow and the folder chooser.
//
// Folders are listed with "<folder>\*" ("\*" for a folder shorter than 2 characters) and found names
// joined as "<folder>\<name>" into 260-character buffers; a joined path that does not fit is skipped,
// never cut. A folder that cannot be listed contributes nothing.
#pragma once

#include <string>
#include <utility>

#include "core/entry_list.h"
#include "platform/types.h"

// Orders of the lists: wide strings compared unit by unit after lower-casing each unit (WideToLower);
// the first difference decides, a prefix is less than the longer text, equal texts are not less.
bool FileNameLess(const std::u16string& a, const std::u16string& b);
bool FolderNameLess(const ListEntry& a, const ListEntry& b);
// The albums list: (key, name) pairs ordered by name.
bool AlbumNameLess(const std::pair<std::u16string, std::u16string>& a,
                   const std::pair<std::u16string, std::u16string>& b);
// Stable sorts by those orders (names that compare equal keep the order the folder listing gave).
void SortByFileName(StringList& list);
void SortByFolderName(EntryList& list);

// Searches the library below root: fills DisplayList and LibraryFolderCount (sorted folders),
// PlayListFileList and PlayListFileCount (the default music folder's "Playlists", the root, then every
// library folder; sorted), and appends the songs to LibrarySongList (the caller empties it first).
// Returns the number of songs appended.
int32_t SearchMusic(const WCHAR* root);
// Appends the playlist files directly inside the folder to PlayListFileList.
void FindPlayListFiles(const WCHAR* folder);
// Appends to DisplayList every folder of the tree below and including the folder that directly holds a
// music file, once, at its first music file. Hidden folders and all below them are skipped.
void FindMusicFolders(const WCHAR* folder);
// Appends the folder's music files ("<folder>\<name>", the folder exactly as given) to CurrentFolderList
// or to the given list, unsorted; returns the number appended.
int32_t FindFolderMusic(const WCHAR* folder);
int32_t FindFolderMusicInto(const WCHAR* folder, StringList& list);

// Empties LibrarySongList and searches LibraryRoot again (the wait cursor shown meanwhile); the ring
// lists' scroll offsets go back to 0.
void RescanLibrary();
// The wait cursor while the library is searched (shown) and after (the arrow again).
void ShowWaitCursor(bool waiting);

// True when the folder has a sub-folder that is not hidden ("\windows", in any case, counts as having
// one without looking). The device root is listed with "<path>*".
bool HasSubfolder(const WCHAR* path);
// The folder chooser's rows: DisplayList := the visible sub-folders of BrowseFolder, text "\<name>",
// flag 1 when that folder has a visible sub-folder, sorted by FolderNameLess; then the chooser's count,
// scroll range, row ring and header caption "<BrowseFolder> (<count>)". Returns their number.
int32_t LoadFolderList();

// Deletes the three folder caches ("tarvo1.tag", "tarvo2.tag", "tarvo3.tag") of one music folder.
void DeleteFolderCaches(const WCHAR* folder);
// "Refresh Library": stops playing (FullStop), deletes the folder caches of every library folder,
// empties the play queue and LibrarySongList and searches LibraryRoot again, then rebuilds the Songs
// list, the album records and the list of the current view (the other list views are cleared).
void ClearCaches();
