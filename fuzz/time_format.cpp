// Fuzz target: time format pictures (the format comes from the registry).
#include <cstdint>
#include <string>

#include "platform/system.h"

// Formats one time with a picture built from the input and traps when the returned length lies
// outside 0 to 20 or the text lacks its closing zero.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::u16string format;
  for (size_t i = 1; i + 1 < size; i += 2) {
    char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    // A zero unit would end the picture early at c_str().
    if (c) format += c;
  }
  SYSTEMTIME t = {2009, 6, 1, 1, static_cast<WORD>(data[0] % 24), 59, 59, 0};
  WCHAR buffer[20];
  int n = GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, data[0] & 0x0F, &t, format.c_str(), buffer, 20);
  if (n < 0 || n > 20 || (n > 0 && buffer[n - 1] != 0)) __builtin_trap();
  return 0;
}
