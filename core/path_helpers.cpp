// Path and string helpers.
#include "core/path_helpers.h"

#include "platform/files.h"
#include "platform/wide_string.h"

void SwapInt(int32_t* a, int32_t* b) {
  int32_t t = *a;
  *a = *b;
  *b = t;
}

int32_t AbsInt(int32_t value) {
  // The most negative value has no positive counterpart; it is returned as the largest one.
  if (value == INT32_MIN) return INT32_MAX;
  return value < 0 ? -value : value;
}

BOOL FileExists(const WCHAR* path) {
  return path && path[0] && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

namespace {

// Copies count characters of src (or fewer, to fit) into dest and terminates it.
void CopyCount(const WCHAR* src, size_t count, WCHAR* dest, size_t dest_size) {
  if (!dest || dest_size == 0) return;
  size_t n = count < dest_size - 1 ? count : dest_size - 1;
  for (size_t i = 0; i < n; ++i) dest[i] = src[i];
  dest[n] = 0;
}

}  // namespace

void GetFolderOfPath(const WCHAR* path, WCHAR* dest, size_t dest_size) {
  if (!dest || dest_size == 0) return;
  // The search runs over the part that fits the destination, as the copy is cut first.
  size_t len = wcslen(path);
  if (len > dest_size - 1) len = dest_size - 1;
  if (len == 0) {
    dest[0] = 0;
    return;
  }
  size_t cut = 1;  // the first character alone
  for (size_t i = len - 1; i >= 2 && len >= 3; --i) {
    if (path[i] == path[0]) {
      cut = i;
      break;
    }
  }
  CopyCount(path, cut, dest, dest_size);
}

void CopyUntilChar(WCHAR ch, const WCHAR* src, WCHAR* dest, size_t dest_size) {
  size_t len = wcslen(src);
  size_t end = len;
  for (size_t i = 1; i < len; ++i) {
    if (src[i] == ch) {
      end = i;
      break;
    }
  }
  CopyCount(src, end, dest, dest_size);
}

void CopyAfterLastChar(WCHAR ch, const WCHAR* src, WCHAR* dest, size_t dest_size) {
  const WCHAR* last = wcsrchr(src, ch);
  const WCHAR* from = (last && ch) ? last + 1 : src;
  CopyCount(from, wcslen(from), dest, dest_size);
}

void GetFileName(const WCHAR* path, WCHAR* dest, size_t dest_size) {
  const WCHAR* last = wcsrchr(path, u'\\');
  const WCHAR* from = (last && last != path) ? last + 1 : path;
  CopyCount(from, wcslen(from), dest, dest_size);
}

namespace {

// True when the last four characters are "." followed by ext (three characters, lower case letters or
// digits): letters match in either case, digits exactly.
bool EndsWithExtension(const WCHAR* path, size_t len, const char* ext) {
  if (len < 4) return false;
  const WCHAR* tail = path + len - 4;
  if (tail[0] != u'.') return false;
  for (int i = 0; i < 3; ++i) {
    WCHAR c = tail[i + 1];
    WCHAR want = static_cast<WCHAR>(ext[i]);
    if (want >= u'a' && want <= u'z') {
      if (c != want && c != want - 32) return false;
    } else if (c != want) {
      return false;
    }
  }
  return true;
}

}  // namespace

BOOL IsPlayListFile(const WCHAR* path) {
  size_t len = wcslen(path);
  return EndsWithExtension(path, len, "m3u") || EndsWithExtension(path, len, "pls") ||
         EndsWithExtension(path, len, "asx");
}

BOOL IsMusicFile(const WCHAR* path) {
  static const char* const kMusic[] = {"mp2", "mp3", "mp4", "wma", "wav", "m4a", "aac", "3gp"};
  size_t len = wcslen(path);
  for (const char* ext : kMusic)
    if (EndsWithExtension(path, len, ext)) return TRUE;
  return FALSE;
}
