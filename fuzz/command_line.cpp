// Fuzz target: command-line splitting, and quoting that must give every argument back unchanged.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/process.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) {
    char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (c == 0) c = u' ';
    text += c;
  }
  std::vector<std::u16string> args = SplitCommandLine(text.c_str());
  std::u16string joined;
  for (const std::u16string& a : args) joined += QuoteArgument(a) + u" ";
  if (SplitCommandLine(joined.c_str()) != args) __builtin_trap();
  return 0;
}
