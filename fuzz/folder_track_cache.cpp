// The folder track cache decoder over arbitrary bytes: whatever decodes encodes again to a cache that
// decodes to the same rows, with titles no longer than the format stores.
#include "core/folder_track_cache.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  EntryList rows;
  if (!DecodeFolderTrackCache(bytes, &rows)) {
    if (!rows.empty()) __builtin_trap();
    return 0;
  }
  std::string again;
  EntryList back;
  if (!EncodeFolderTrackCache(rows, &again) || !DecodeFolderTrackCache(again, &back) ||
      back.size() != rows.size())
    __builtin_trap();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].text.size() > TRACK_TITLE_MAX_CHARS) __builtin_trap();
    if (back[i].text != rows[i].text || back[i].flag != rows[i].flag || back[i].value != rows[i].value)
      __builtin_trap();
  }
  return 0;
}
