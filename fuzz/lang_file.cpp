// The lang.ini reader over arbitrary bytes: every text stays within its buffer and is terminated, for
// keys found, missing, and lines of any length.
#include "gfx/lang_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/wide_string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!file) return 0;
  static const WCHAR* const keys[] = {u"s_Songs=", u"s_LibraryHints=", u"s_", u"="};
  static const int maxima[] = {1, 2, 20, 80};
  for (const WCHAR* key : keys) {
    for (int maximum : maxima) {
      WCHAR text[81];
      for (WCHAR& c : text) c = u'#';
      GetLangString(file, key, text, u"default text that is long enough to be cut", maximum);
      if (wcsnlen(text, static_cast<size_t>(maximum)) >= static_cast<size_t>(maximum)) __builtin_trap();
      for (int i = maximum; i < 81; ++i)
        if (text[i] != u'#') __builtin_trap();
    }
  }
  fclose(file);
  return 0;
}
