// The library cache files in the program folder, written at shutdown and read at the next start so the
// library need not be searched again: "tarvo.bpt" (the playlist files found), "tarvo.blt" (the library's
// songs, kept only while a sub-list is queued) and "tarvo.plt" (the play queue with its play identities,
// or the library when no song is current).
//
// Format: all numbers 16-bit big-endian; texts UTF-16LE without terminator or byte-order mark; no header.
//   list file  ("tarvo.bpt", "tarvo.blt"): count N, then N times {byte length L, L bytes of path}
//   queue file ("tarvo.plt"):               count N, then N times {play identity, L, L bytes of path}
// Counts and identities are stored as their low 16 bits; play counts are not stored.
//
// The files are outside data: a reader takes a file only when it holds exactly its count of entries, no
// entry is longer than a path can be and nothing follows the last one. Anything else is refused whole
// (empty lists, counts 0, false), so the caller searches the library again. A list too long for the
// format is not written, so the next start searches instead of reading a wrong count.
#pragma once

#include <string>

#include "core/entry_list.h"
#include "platform/types.h"

#define PLAYLIST_CACHE_NAME u"tarvo.bpt"
#define LIBRARY_CACHE_NAME u"tarvo.blt"
#define QUEUE_CACHE_NAME u"tarvo.plt"
// The commit plan of a write of the three files (see WriteCaches).
#define CACHE_COMMIT_NAME u"tarvo.caches.commit"

// The most entries a file can describe, and the longest path an entry may hold (in characters).
#define CACHE_MAX_ENTRIES 0xFFFF
#define CACHE_MAX_PATH_CHARS (MAX_PATH - 1)

// Byte images of the two formats. The encoders return false (and leave bytes empty) when the list has
// more entries than the format holds or a path is longer than CACHE_MAX_PATH_CHARS. The decoders return
// false with empty output for a malformed image; an odd byte length keeps its whole characters.
bool EncodeListCache(const StringList& paths, std::string* bytes);
bool EncodeQueueCache(const EntryList& queue, std::string* bytes);
bool DecodeListCache(const std::string& bytes, StringList* paths);
// Queue entries come back with play count 0 and the stored identity as value.
bool DecodeQueueCache(const std::string& bytes, EntryList* queue);

// "<program folder>\<name>" with DataFolder; false when DataFolder is empty or the path does not fit.
bool CacheFilePath(const WCHAR* name, WCHAR* dest, size_t dest_size);

// Shutdown: writes the three files from the lists, the queue and NowPlayingAlpha / PlayingSubList (see
// the table in the .cpp) as one set, so a crash at any moment leaves the files of the last run or the
// new ones, never a mix (a "tarvo.plt" sub-list never meets another run's "tarvo.blt"):
//   1. each new file is written whole under its name with ".tmp" added;
//   2. the plan, one letter per file in the order "tarvo.bpt", "tarvo.blt", "tarvo.plt" ('W' its
//      ".tmp" takes its place, 'D' it is deleted, 'K' it stays), is written to CACHE_COMMIT_NAME
//      through a temporary name, so it is whole or absent: from here on the new set counts;
//   3. the plan is carried out (each ".tmp" renamed over the old file), then the plan is deleted.
void WriteCaches();
// Finishes a write that was interrupted after its plan was committed, or removes the ".tmp" files of
// one that was not. False when that cannot be done (the files are then not to be read).
bool FinishCacheWrite();

// "tarvo.bpt" into PlayListFileList and PlayListFileCount. Does nothing (true) when the file is missing.
bool ReadBrowsePlayList();
// "tarvo.blt" into LibrarySongList and the folder entries of DisplayList (with their counts).
bool ReadBrowseList();
// "tarvo.plt" into the play queue (used together with "tarvo.blt"); the first entry becomes current.
bool ReadPlayList();
// "tarvo.plt" into the play queue, LibrarySongList and the folder entries of DisplayList at once; the
// first entry becomes current.
bool ReadMasterPlayList();

// The start-up order: FinishCacheWrite; "tarvo.bpt"; then with "tarvo.blt" PlayingSubList := 1 and
// "tarvo.blt" and "tarvo.plt"; else PlayingSubList := 0 and "tarvo.plt" as the whole library; a new search
// (RescanLibrary) when neither exists or a file was refused.
void ReadLibraryCaches();
