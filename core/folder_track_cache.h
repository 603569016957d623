// The folder track cache "tarvo2.tag" kept in every music folder: the title and duration of each music
// file of the folder, so the track lists need not open every file again. Entry k belongs to the k-th
// file of the folder's sorted listing; no paths are stored, and the cache is not checked against the
// folder (files added later are not noticed until the caches are cleared).
//
// Format: count N (1 byte), then N entries {track number (1 byte, 1 for the first file), byte length L
// of the title with its terminator (1 byte, 2 x (characters + 1)), the title in UTF-16LE ending in a
// 16-bit 0, the duration in whole seconds (32-bit big-endian)}. Titles are stored with at most 126
// characters.
//
// A cache is outside data: one that is truncated, has bytes after its last entry, or an entry whose
// length is odd or whose title is not terminated is refused and built again. A folder of more than 255
// music files cannot be described by the format: its rows are built every time and no cache is written.
// In memory a track row is a ListEntry: text = title, flag = track number, value = seconds.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/entry_list.h"
#include "platform/types.h"

class MusicInfo;

#define FOLDER_TRACK_CACHE_NAME u"tarvo2.tag"
#define TRACK_TITLE_MAX_CHARS 126
#define FOLDER_TRACK_MAX_FILES 255

// Byte image of a cache from its rows (track numbers and titles as held, titles cut to 126 characters);
// false when there are more rows than the format holds.
bool EncodeFolderTrackCache(const EntryList& rows, std::string* bytes);
// Rows from a cache image; false with no rows when the image is malformed.
bool DecodeFolderTrackCache(const std::string& bytes, EntryList* rows);

// "<folder>\tarvo2.tag" ("\tarvo2.tag" for a folder shorter than 2 characters); false when it does not fit
// or the folder is empty (no song, so no folder).
bool FolderTrackCachePath(const WCHAR* folder, WCHAR* dest, size_t dest_size);

// The title of a music file: its tag title when not empty (tags read without writing a picture), else its
// file name without the folder and the four-character extension (empty when the path has no backslash
// after index 1). info may be null: then only the file-name rule applies.
void GetTrackTitle(MusicInfo* info, const WCHAR* path, WCHAR* title, size_t title_size);
// One track row built from the file: title, track number, duration (0 when the file is not recognised).
ListEntry BuildTrackRow(MusicInfo* info, const WCHAR* path, int track);

// The rows of a folder whose sorted music files are given: read from its cache when that reads, else
// built from the files and the cache written (when the format can describe the folder).
void LoadFolderTrackRows(MusicInfo* info, const WCHAR* folder, const StringList& files, EntryList* rows);

// DisplayList := the track rows of the folder of current_path, whose files are CurrentFolderList; the
// queue panel prepared and the row ring reset for them.
void LoadCurrentFolderTracks(MusicInfo* info, const WCHAR* current_path);
// The album centred in the album flow (its record number and folder key), only when it is not the one
// loaded last: its songs and track rows, the track list's range, the panel with its header, the row
// ring reset. AlbumFlowLoadedAlbum is the one loaded last (0: none).
extern int32_t AlbumFlowLoadedAlbum;
void LoadAlbumFlowAlbum(MusicInfo* info, int32_t album, const WCHAR* folder);
// The album flow's album: AlbumFlowSongList and its count := the folder's music files, sorted;
// DisplayList := their track rows.
void LoadAlbumFlowSongs(MusicInfo* info, const WCHAR* folder);
// The songs of one folder as (path, title) pairs, for the album and artist song lists: the sorted files
// paired with the cache's titles by position (stopping at the shorter of the two), or built.
void FillAlbumSongs(MusicInfo* info, const WCHAR* folder,
                    std::vector<std::pair<std::u16string, std::u16string>>* songs);
