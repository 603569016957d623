// The "lang.ini" reader.
#include "gfx/lang_file.h"

#include "platform/files.h"
#include "platform/wide_string.h"

namespace {

// Copies at most maximum - 1 characters of `source`, stopping at a carriage return or NUL.
void CopyText(WCHAR* text, const WCHAR* source, int maximum) {
  int n = 0;
  while (n < maximum - 1 && source[n] && source[n] != u'\r') {
    text[n] = source[n];
    ++n;
  }
  text[n] = 0;
}

// Reads the next line's first LANG_LINE_CHARS - 1 characters into `line` and skips what is left of
// the line. False at the end of the file.
bool ReadLine(FILE* file, WCHAR* line) {
  if (!fgetws(line, LANG_LINE_CHARS, file)) return false;
  size_t length = wcslen(line);
  if (length > 0 && line[length - 1] == u'\n') return true;
  WCHAR rest[LANG_LINE_CHARS];
  while (fgetws(rest, LANG_LINE_CHARS, file)) {
    size_t n = wcslen(rest);
    if (n > 0 && rest[n - 1] == u'\n') break;
  }
  return true;
}

}  // namespace

FILE* OpenLangFile(const WCHAR* folder) {
  WCHAR path[MAX_PATH];
  if (!folder || FAILED(StringCchPrintfW(path, MAX_PATH, u"%s\\lang.ini", folder))) return nullptr;
  return _wfopen(path, u"rb");
}

void GetLangString(FILE* file, const WCHAR* key, WCHAR* text, const WCHAR* default_text, int maximum) {
  if (!text || maximum <= 0) return;
  const WCHAR* fallback = default_text ? default_text : u"";
  if (!file || !key || !key[0]) {
    CopyText(text, fallback, maximum);
    return;
  }
  rewind(file);
  size_t key_length = wcslen(key);
  WCHAR line[LANG_LINE_CHARS];
  while (ReadLine(file, line)) {
    const WCHAR* found = wcsstr(line, key);
    if (!found) continue;
    CopyText(text, found + key_length, maximum);
    return;
  }
  CopyText(text, fallback, maximum);
}
