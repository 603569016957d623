// Fuzz target: the reader of one window directory file. What it accepts must write back to text that
// reads the same again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/window_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  WindowDirectoryEntry entry{};
  if (!ParseWindowDirectoryEntry(text, &entry)) return 0;
  WindowDirectoryEntry again{};
  if (!ParseWindowDirectoryEntry(FormatWindowDirectoryEntry(entry), &again)) std::abort();
  if (again.id != entry.id || again.class_name != entry.class_name || again.title != entry.title ||
      again.pid != entry.pid || again.start_time != entry.start_time ||
      again.rect.bottom != entry.rect.bottom)
    std::abort();
  return 0;
}
