// The ASX playlist reader over arbitrary bytes: titles and paths stay parallel and every path fits
// a path buffer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/playlist_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  StringList titles, paths;
  ParseAsx(bytes, u"\\tarvo-fuzz-playlist", &titles, &paths);
  if (titles.size() != paths.size()) __builtin_trap();
  for (const auto& p : paths)
    if (p.empty() || p.size() >= MAX_PATH) __builtin_trap();
  for (const auto& t : titles)
    if (t.size() >= MAX_PATH) __builtin_trap();
  return 0;
}
