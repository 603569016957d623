// The library cache decoders over arbitrary bytes. Whatever decodes must encode again and decode to the
// same lists, and no path may be longer than a path buffer allows.
#include "core/library_cache.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  StringList paths;
  if (DecodeListCache(bytes, &paths)) {
    std::string again;
    StringList back;
    if (!EncodeListCache(paths, &again) || !DecodeListCache(again, &back) || back != paths) __builtin_trap();
    for (const auto& p : paths)
      if (p.size() > CACHE_MAX_PATH_CHARS) __builtin_trap();
  } else if (!paths.empty()) {
    __builtin_trap();
  }
  EntryList queue;
  if (DecodeQueueCache(bytes, &queue)) {
    std::string again;
    EntryList back;
    if (!EncodeQueueCache(queue, &again) || !DecodeQueueCache(again, &back) || back.size() != queue.size())
      __builtin_trap();
    for (size_t i = 0; i < queue.size(); ++i)
      if (back[i].text != queue[i].text || back[i].value != queue[i].value || queue[i].value > 0xFFFF)
        __builtin_trap();
  } else if (!queue.empty()) {
    __builtin_trap();
  }
  return 0;
}
