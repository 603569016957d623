// Stream files: _wfopen and the UTF-16 line functions.
#include <cerrno>
#include <cstdio>

#include "file_internal.h"
#include "platform/code_pages.h"
#include "platform/files.h"
#include "regular_file.h"

FILE* _wfopen(const WCHAR* path, const WCHAR* mode) {
  if (!mode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string narrow_mode;
  for (const WCHAR* m = mode; *m; ++m) {
    // Only the C mode letters; the device's text/binary distinction is all binary here.
    if (*m == u'r' || *m == u'w' || *m == u'a' || *m == u'+' || *m == u'b')
      narrow_mode += static_cast<char>(*m);
    else if (*m != u't') {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    if (narrow_mode.size() > 4) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  }
  if (narrow_mode.empty() || (narrow_mode[0] != 'r' && narrow_mode[0] != 'w' && narrow_mode[0] != 'a')) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string linux_path;
  if (!ResolveDevicePath(path, &linux_path)) return nullptr;
  bool writes = narrow_mode[0] != 'r' || narrow_mode.find('+') != std::string::npos;
  bool reads = narrow_mode[0] == 'r' || narrow_mode.find('+') != std::string::npos;
  DWORD access = (reads ? GENERIC_READ : 0) | (writes ? GENERIC_WRITE : 0);
  if (!SharingAllows(linux_path, access, FILE_SHARE_READ | FILE_SHARE_WRITE)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    errno = EACCES;
    return nullptr;
  }
  // Only regular files, opened without blocking, close on exec (children never inherit the program's
  // files): a FIFO, device or folder under the name fails at once.
  FILE* f = OpenRegularStream(linux_path.c_str(), narrow_mode.c_str());
  if (!f) SetLastError(errno == ENOENT ? MissingError(linux_path) : ErrorFromErrno(errno));
  return f;
}

WCHAR* fgetws(WCHAR* buffer, int count, FILE* stream) {
  if (!buffer || count <= 0 || !stream) return nullptr;
  int n = 0;
  while (n < count - 1) {
    int lo = fgetc(stream);
    if (lo == EOF) break;
    int hi = fgetc(stream);
    if (hi == EOF) break;
    WCHAR unit = static_cast<WCHAR>(lo | (hi << 8));
    buffer[n++] = unit;
    if (unit == u'\n') break;
  }
  buffer[n] = 0;
  return n == 0 ? nullptr : buffer;
}

int fputws(const WCHAR* text, FILE* stream) {
  if (!text || !stream) return EOF;
  for (const WCHAR* p = text; *p; ++p) {
    if (fputc(*p & 0xFF, stream) == EOF || fputc(*p >> 8, stream) == EOF) return EOF;
  }
  return 0;
}
