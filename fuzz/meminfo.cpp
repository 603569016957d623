// Fuzz target: the /proc/meminfo reader.
#include <cstdint>
#include <string>

#include "platform/system.h"

// Arbitrary text must parse without a crash; the result is ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint64_t total = 0, available = 0;
  // Empty input may come with a null pointer, which std::string must not be given.
  ParseMemInfo(size ? std::string(reinterpret_cast<const char*>(data), size) : std::string(), &total,
               &available);
  return 0;
}
