// MP4 metadata items into the tag record: title, artist, album, comment and genre as texts, the track
// number and the year of the date. The file is read by the MP4 file reader in metadata-only mode, so
// the sample tables of a long file are not loaded; no picture is taken from MP4 files.
#pragma once

#include "musicinfo/byte_source.h"
#include "musicinfo/music_tags.h"
#include "platform/types.h"

struct Mp4Reader;

// Reads the MP4 metadata when the input is an MP4 file (bytes 4-7 "ftyp"); 1 when read, else 0 (also
// when the file cannot be opened or the reader cannot be made).
int ReadMp4TagsFrom(ByteSource& source, MusicTags* tags);
int ReadMp4TagsIfMp4(const WCHAR* path, MusicTags* tags);
// Zeroes the record and fills it from the reader's items; always 1.
int ReadMp4Tags(const Mp4Reader* reader, MusicTags* tags);

// UTF-8 text (at most 255 bytes of it) into at most 254 UTF-16 characters and a terminator. A stray
// continuation byte or 0xFE/0xFF is skipped, a broken sequence ends the text, a character above
// U+FFFF becomes "?". Returns the number of characters written, the terminator not counted.
int Mp4TextToWide(const char* text, WCHAR* destination, int byte_limit);
