// Fuzz target: the XDG user-dirs config reader.
#include <cstdint>
#include <string>

#include "platform/files.h"

// Looks up two keys in arbitrary text and traps when a lookup succeeds with a folder that is not
// an absolute path.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text = size ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
  std::string folder;
  for (const char* key : {"XDG_MUSIC_DIR", "XDG_DOCUMENTS_DIR"}) {
    if (FindUserDir(text, key, "/home/fuzz", &folder) && (folder.empty() || folder[0] != '/'))
      __builtin_trap();
  }
  return 0;
}
