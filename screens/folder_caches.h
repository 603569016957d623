// The folder caches of the album thumbnail lists: every music folder gets "tarvo1.tag" (album name and
// artist) and "tarvo3.tag" (the album picture as a thumbnail, a raw image file), written the first time
// the folder is shown, so that drawing a row only reads two small files. When a folder has no picture
// of its own, the picture embedded in its first music file is saved as "folder.jpg" there.
//
// "tarvo1.tag" (little-endian, no signature): a count byte, the album name in UTF-16LE with its NUL
// terminator (count = 2 x (characters + 1)), a count byte, the artist likewise; nothing after. A count
// byte holds at most 254, so a stored text has at most 126 characters; longer names are cut at the
// end. The file is outside data: the reader checks every count and terminator against the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/types.h"

class MusicInfo;

#define TAG_CACHE_NAME u"tarvo1.tag"
#define THUMBNAIL_CACHE_NAME u"tarvo3.tag"
// Most characters of a text in "tarvo1.tag".
#define TAG_CACHE_TEXT_CHARS 126
// Capacity of the album and artist buffers (the tag record's texts).
#define TAG_TEXT_CHARS 255

// "<folder>\<name>" ("\<name>" for the root folder "\"); false when the folder is empty or the path does
// not fit the buffer (it is refused, not cut).
bool FolderFilePath(const WCHAR* folder, const WCHAR* name, WCHAR* path, size_t capacity);

// The bytes of "tarvo1.tag" for the two texts, and back. The parser takes both texts only from a file
// that is exactly two well-formed counted texts; buffers hold TAG_TEXT_CHARS characters.
std::string EncodeTagCache(const WCHAR* album, const WCHAR* artist);
bool ParseTagCache(const uint8_t* bytes, size_t size, WCHAR* album, WCHAR* artist);

// 1 when both texts were read; 0 when the file cannot be read or is malformed (the buffers are empty).
int ReadTagCacheFile(const WCHAR* path, WCHAR* album, WCHAR* artist);
// Writes the file whole (through a temporary name); nothing when it cannot be written.
void WriteTagCacheFile(const WCHAR* path, const WCHAR* album, const WCHAR* artist);
// 1 and the album name when the folder's "tarvo1.tag" was read (the artist is dropped).
int ReadFolderTagCache(const WCHAR* folder, WCHAR* album);

// The folder's own picture: "folder.jpg", "cover.jpg", "folder.jpeg", then FindAlbumArtFile. 1 and its
// path; 0 and the temporary picture path when it has none.
int FindFolderPicture(const WCHAR* folder, const WCHAR* temporary_picture, WCHAR* path, size_t capacity);
// 1 and the first "AlbumArt_*_Large.jpg", else "AlbumArt_*_Small.jpg"; 0 when neither exists.
int FindAlbumArtFile(const WCHAR* folder, WCHAR* path, size_t capacity);
// 1 and the name (without the folder) of the folder's first music file; 0 when there is none.
int FindFirstMusicFile(const WCHAR* folder, WCHAR* name, size_t capacity);

// The album and artist of a music file (TAG_TEXT_CHARS each), read in one Open-to-Close sequence of the
// media reader. ReadTagsAndPicture first deletes the picture file, then lets an embedded picture be
// written there.
int ReadTagsAndPicture(MusicInfo* reader, BYTE fast_album_picture, const WCHAR* music_file,
                       const WCHAR* picture_path, WCHAR* album, WCHAR* artist);
int ReadTagsOnly(MusicInfo* reader, const WCHAR* music_file, WCHAR* album, WCHAR* artist);

// Makes the folder's "tarvo1.tag" when it is missing or unreadable (tags of its first music file, the
// folder's name when the album is empty) and gives the path of the picture for its thumbnail: its own
// picture, else "folder.jpg" copied from the picture embedded in its first music file (an existing
// "folder.jpg" is never overwritten), else empty. A temporary picture left from another folder is
// deleted before the music file is read, so it never reaches this folder.
void BuildFolderCache(const WCHAR* folder, MusicInfo* reader, BYTE fast_album_picture,
                      const WCHAR* temporary_picture, WCHAR* picture, size_t capacity);
