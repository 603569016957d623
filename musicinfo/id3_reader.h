// ID3 tag reader: an ID3v2 tag (versions 2.2, 2.3, 2.4) at the start of a file, and an ID3v1 or
// ID3v1.1 tag in its last 128 bytes when the ID3v2 tag is missing or yields no text. Fills title,
// artist, album and track (and the ID3v1 year) of MusicTags, and on request writes an embedded picture
// to a file.
#pragma once

#include <cstddef>
#include <vector>

#include "musicinfo/byte_source.h"
#include "musicinfo/music_tags.h"
#include "platform/types.h"

// Decodes a text frame's body (encoding byte first, length bytes in all) into dst of capacity
// characters (terminator included); non-zero when decoded. Encodings: 0 the ANSI code page, 1 UTF-16
// with a byte-order mark, 2 UTF-16 big-endian, 3 UTF-8. Reads nothing past the body.
int DecodeId3Text(const BYTE* body, size_t length, WCHAR* dst, size_t capacity);
// UTF-8 up to the first zero byte; a malformed sequence becomes U+FFFD. Returns the characters written.
size_t DecodeUtf8Text(const BYTE* src, size_t length, WCHAR* dst, size_t capacity);
// One 30-byte ID3v1 field, trailing blanks removed, from the ANSI code page.
void AnsiTagToWide(const BYTE* field30, WCHAR* dst, size_t capacity);

// What an ID3v2 tag gave besides the text fields.
struct Id3Result {
  bool text = false;     // a non-empty title, artist or album, or a track number, was set
  bool picture = false;  // a picture frame was met; pictureBytes holds the last one as it is written
  std::vector<BYTE> pictureBytes;
};

// Walks a whole ID3v2 tag held in memory (its 10-byte header first); 1 when the header was accepted.
// With wantPicture the picture frames are extracted into result.
int ParseId3v2Tag(const BYTE* tag, size_t held, MusicTags* tags, BYTE fastAlbumPic, bool wantPicture,
                  Id3Result* result);
// The last 128 bytes of a file; 1 when they begin with "TAG".
int ParseId3v1Tag(const BYTE* block, size_t size, MusicTags* tags);

// Both tags of a source: the ID3v2 tag at its start (read whole, bounded by the source's size), then
// the ID3v1 tag when the first gave no text and the source has 128 bytes for it. Non-zero when a tag
// was read.
int ReadId3TagsFrom(ByteSource& source, MusicTags* tags, BYTE fastAlbumPic, bool wantPicture,
                    Id3Result* result);

// The same, and when picturePath is not empty and the ID3v2 tag holds a picture frame, the file
// picturePath receives the picture.
int ReadId3TagsWithPicture(ByteSource& source, MusicTags* tags, BYTE fastAlbumPic, const WCHAR* picturePath);
// Reads the tags of a file; when picturePath is not empty and the ID3v2 tag holds a picture frame, the
// file picturePath receives the picture. 0 when the file cannot be opened or has no tag.
int ReadId3Tags(const WCHAR* path, MusicTags* tags, BYTE fastAlbumPic, const WCHAR* picturePath);
