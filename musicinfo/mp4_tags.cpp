/*
 * Fills a tag record from an MP4 file in stages: path to locked file, cached source, metadata
 * reader, record. The head is tested before a reader is made, and a failure up to that point
 * leaves the record untouched. ReadMp4Tags then clears it, so an item that the reader lacks stays
 * zero or empty. Texts pass through Mp4TextToWide, track and year through ToInt32.
 */
#include "musicinfo/mp4_tags.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "musicinfo/cached_source.h"
#include "musicinfo/locked_file.h"
#include "musicinfo/mp4_file.h"
#include "musicinfo/mp4_stream.h"
#include "platform/code_pages.h"

namespace {

// strtol stops at the first character that is no digit, so "3/12" gives 3 and a text without a
// number gives 0. The limits matter where long has 64 bits.
int32_t ToInt32(const char* text) {
  const long v = strtol(text, nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// The getter's string belongs to the caller and is freed whatever the getter returned. The field
// must hold MUSIC_TAG_TEXT characters.
void CopyItem(int (*get)(const Mp4Reader*, char**), const Mp4Reader* reader, WCHAR* field) {
  char* value = nullptr;
  if (get(reader, &value) && value) Mp4TextToWide(value, field, MUSIC_TAG_TEXT);
  free(value);
}

}  // namespace

int Mp4TextToWide(const char* text, WCHAR* destination, int byte_limit) {
  // strnlen never looks past byte_limit, so the text needs no terminator within it; a limit of 0
  // or less gives an empty result.
  const size_t limit = strnlen(text, static_cast<size_t>(byte_limit > 0 ? byte_limit : 0));
  const unsigned char* in = reinterpret_cast<const unsigned char*>(text);
  size_t i = 0;
  int written = 0;
  while (i < limit && written < MUSIC_TAG_TEXT - 1) {
    uint32_t ch = 0;
    size_t length = 1;
    const Utf8Status status = DecodeUtf8Char(in + i, limit - i, &ch, &length);
    // A byte that cannot begin a character is skipped; a broken character ends the text.
    if (status == UTF8_STRAY) {
      ++i;
      continue;
    }
    if (status != UTF8_CHAR) break;
    // The whole character is passed before it is judged, so a four-byte one becomes a single "?".
    i += length;
    if (ch > 0xFFFF) ch = '?';
    if (ch == 0) break;
    destination[written++] = static_cast<WCHAR>(ch);
  }
  destination[written] = 0;
  return written;
}

int ReadMp4Tags(const Mp4Reader* reader, MusicTags* tags) {
  memset(tags, 0, sizeof(*tags));
  CopyItem(Mp4GetTitle, reader, tags->title);
  CopyItem(Mp4GetArtist, reader, tags->artist);
  CopyItem(Mp4GetAlbum, reader, tags->album);
  CopyItem(Mp4GetComment, reader, tags->comment);
  CopyItem(Mp4GetGenre, reader, tags->genre);
  char* value = nullptr;
  if (Mp4GetTrack(reader, &value) && value) tags->track = ToInt32(value);
  free(value);
  // Without this reset, a Mp4GetDate that stores nothing would leave the freed track string to be
  // read or freed again.
  value = nullptr;
  if (Mp4GetDate(reader, &value) && value) {
    char year[5] = {};
    // The fifth byte stays zero and ends the copy, so "20040517" gives 2004.
    strncpy(year, value, 4);
    tags->year = ToInt32(year);
  }
  free(value);
  return 1;
}

int ReadMp4TagsFrom(ByteSource& source, MusicTags* tags) {
  if (!IsMp4Source(source)) return 0;
  Mp4Callbacks callbacks = Mp4StreamCallbacks(&source);
  Mp4Reader* reader = Mp4OpenReadMetaOnly(&callbacks);
  if (!reader) return 0;
  const int result = ReadMp4Tags(reader, tags);
  Mp4Close(reader);
  return result;
}

int ReadMp4TagsIfMp4(const WCHAR* path, MusicTags* tags) {
  LockedFile file;
  if (!file.Open(path)) return 0;
  CachedSource source(file);
  return ReadMp4TagsFrom(source, tags);
}
