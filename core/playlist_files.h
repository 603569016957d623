// Playlist files: the readers of M3U ("#EXTINF" titles), PLS (section "playlist", keys "File<n>" and
// "Title<n>") and ASX ("<Ref href" lines), chosen by extension, and the player's own On-The-Go playlist
// "tarvo.m3u" in the program folder (one path a line in the ANSI code page, no header, no titles).
//
// A reader gives two parallel lists, titles and paths; each path is resolved against the playlist's
// folder (AddPlayListEntry) and a missing title becomes the entry's file name. Playlists are outside
// data: a file larger than PLAYLIST_MAX_BYTES reads as empty, a line longer than the reader's line buffer
// (519 bytes for M3U and ASX, 259 for PLS) is skipped whole, and a path that does not fit 260 characters
// is skipped, never cut. Lines end in "\n" or "\r\n"; a UTF-8 byte-order mark at the start is skipped.
#pragma once

#include <string>

#include "core/entry_list.h"
#include "platform/types.h"

#define ON_THE_GO_NAME u"tarvo.m3u"
#define PLAYLIST_MAX_BYTES (8u << 20)

// Reads the playlist by its extension (the first three characters after the last dot, any case: "m3u",
// "pls", "asx"); both lists are emptied first. A path without a dot leaves the lists as they are.
void ReadPlayListFile(const WCHAR* path, StringList* titles, StringList* paths);
void ReadM3u(const WCHAR* path, StringList* titles, StringList* paths);
void ReadPls(const WCHAR* path, StringList* titles, StringList* paths);
void ReadAsx(const WCHAR* path, StringList* titles, StringList* paths);

// The readers over a file's bytes; folder is the playlist's folder. The lists are appended to.
void ParseM3u(const std::string& bytes, const WCHAR* folder, StringList* titles, StringList* paths);
void ParsePls(const std::string& bytes, const WCHAR* folder, StringList* titles, StringList* paths);
void ParseAsx(const std::string& bytes, const WCHAR* folder, StringList* titles, StringList* paths);

// The value of a key in a section of an INI text: the first section whose header, cut at its first "]",
// is "[" + section exactly, and in it the first line whose part before its first "=" is the key exactly;
// the value is the rest of the line without trailing blanks. False when not found.
bool ReadIniValue(const std::string& text, const char* section, const char* key, std::string* value);

// The ASX line trimming: one trailing line feed, trailing blanks, then a closing ">", one "/" and one
// double quote, each only when the line ends in it.
void TrimAsxLine(std::string* line);

// Resolves one entry against the playlist's folder and appends it: an entry from the root (starting with
// '\' or '/') as written when it names an existing file; a relative one is never looked up in the
// working folder. Else "<folder>\<entry>" when that exists, else "<first component of that>\<entry>"
// (for a playlist on a storage card, the card's root). The title is the given one, else the entry's
// file name. An entry whose resolved path does not fit 260 characters is skipped.
void AddPlayListEntry(const WCHAR* folder, const WCHAR* entry, const WCHAR* title, StringList* titles,
                      StringList* paths);

// Drops the pairs whose paths do not name an existing file.
void KeepExistingEntries(StringList* titles, StringList* paths);

// "<program folder>\tarvo.m3u"; false when DataFolder is empty or the path does not fit.
bool OnTheGoPath(WCHAR* dest, size_t dest_size);
// The On-The-Go list from "tarvo.m3u": the pairs whose files still exist; empty lists without the file.
void LoadOnTheGo(StringList* titles, StringList* paths);
// Writes the keys (paths) of the On-The-Go list to "tarvo.m3u", one a line in the ANSI code page,
// through a temporary name; an empty list deletes the file. A key too long for a line is left out.
// False when the file could not be written.
bool SaveM3uPlayList(const StringList& keys);
