// Fuzz target: the reader of the device's registered window message names. Every name it gives is in
// the registered range and writes back to a line that reads the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/window_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (const auto& name : ParseRegisteredMessageNames(text)) {
    if (name.number < 0xC000 || name.number > 0xFFFF || name.name.empty()) std::abort();
    auto again = ParseRegisteredMessageNames(FormatRegisteredMessageName(name));
    if (again.size() != 1 || again[0].number != name.number || again[0].name != name.name) std::abort();
  }
  return 0;
}
