// Fuzz target for the folder tag cache "tarvo1.tag": the parser over the bytes must take both texts
// only from a file of exactly two well-formed counted texts, terminate both buffers, and give back
// bytes that encode to the input again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/wide_string.h"
#include "screens/folder_caches.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WCHAR album[TAG_TEXT_CHARS + 1];
  WCHAR artist[TAG_TEXT_CHARS + 1];
  album[TAG_TEXT_CHARS] = 0x7777;
  artist[TAG_TEXT_CHARS] = 0x7777;
  const bool read = ParseTagCache(data, size, album, artist);
  if (album[TAG_TEXT_CHARS] != 0x7777 || artist[TAG_TEXT_CHARS] != 0x7777) std::abort();
  const size_t album_chars = wcslen(album), artist_chars = wcslen(artist);
  if (album_chars > TAG_CACHE_TEXT_CHARS || artist_chars > TAG_CACHE_TEXT_CHARS) std::abort();
  if (!read) {
    if (album_chars || artist_chars) std::abort();
    return 0;
  }
  // Texts without a NUL inside encode back to the very bytes read.
  if (size == 2 + 2 * (album_chars + 1) + 2 * (artist_chars + 1)) {
    const std::string again = EncodeTagCache(album, artist);
    if (again.size() != size || again.compare(0, size, reinterpret_cast<const char*>(data), size) != 0)
      std::abort();
  }
  return 0;
}
