// Text and number helpers.
#include "settings/text_helpers.h"

#include "platform/files.h"
#include "platform/wide_string.h"
#include "settings/settings_log.h"
#include "settings/settings_values.h"

namespace {

// Stateless helpers for file tests, in-place trimming and bit flags; IsSpace serves TrimSpaces and
// counts Unicode spaces, such as the no-break and the ideographic space, as white space.
bool IsSpace(WCHAR c) {
  return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x00A0 || c == 0x3000 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x1680 || c == 0x205F ||
         c == 0x0085;
}

}  // namespace

BOOL CheckFileExists(const WCHAR* path) {
  if (!path || !path[0]) return FALSE;
  BOOL exists = GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
  if (Settings.DebugOn) LogPrint(u"%s (%d)", path, exists);
  return exists;
}

WCHAR* TrimSpaces(WCHAR* text) {
  if (!text) return nullptr;
  size_t start = 0, end = wcslen(text);
  while (start < end && IsSpace(text[start])) ++start;
  while (end > start && IsSpace(text[end - 1])) --end;
  // Copying forwards suits the overlap, as characters only move left. For " ab ", start is 1 and
  // end 3, so the terminator lands at index 2.
  for (size_t i = start; i < end; ++i) text[i - start] = text[i];
  text[end - start] = 0;
  return text;
}

int HighestBitNumber(DWORD flags) {
  for (int bit = 6; bit >= 0; --bit)
    if (flags & (1u << bit)) return bit + 1;
  return 0;
}
