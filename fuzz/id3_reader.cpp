// The ID3 reader over arbitrary bytes (through the media-info object's block cache): both tags of a
// file, with and without the picture, and the text decoders on their own.
#include "musicinfo/id3_reader.h"

#include <cstddef>
#include <cstdint>

#include "musicinfo/byte_source.h"
#include "musicinfo/cached_source.h"
#include "platform/wide_string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int pass = 0; pass < 2; ++pass) {
    MemorySource inner(data, size);
    CachedSource source(inner);
    MusicTags tags{};
    Id3Result result;
    ReadId3TagsFrom(source, &tags, static_cast<BYTE>(size & 1), pass == 1, &result);
    // Every text stays terminated inside its field.
    for (const WCHAR* field : {tags.title, tags.artist, tags.album})
      if (wcsnlen(field, MUSIC_TAG_TEXT) >= MUSIC_TAG_TEXT) __builtin_trap();
    if (result.pictureBytes.size() > size) __builtin_trap();
  }
  WCHAR text[MUSIC_TAG_TEXT];
  if (size > 0) DecodeId3Text(data, size, text, MUSIC_TAG_TEXT);
  DecodeUtf8Text(data, size, text, MUSIC_TAG_TEXT);
  if (size >= 30) AnsiTagToWide(data, text, MUSIC_TAG_TEXT);
  return 0;
}
