// Whole-file reads with a size bound and whole-file writes through a temporary name.
#include "core/whole_file.h"

#include <cstdio>

#include "platform/files.h"

bool ReadFileWhole(const WCHAR* path, size_t max_bytes, std::string* bytes) {
  bytes->clear();
  FILE* f = _wfopen(path, u"rb");
  if (!f) return false;
  bool ok = false;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    long size = std::ftell(f);
    if (size >= 0 && static_cast<unsigned long>(size) <= max_bytes && std::fseek(f, 0, SEEK_SET) == 0) {
      bytes->resize(static_cast<size_t>(size));
      ok = bytes->empty() || std::fread(&(*bytes)[0], 1, bytes->size(), f) == bytes->size();
    }
  }
  std::fclose(f);
  if (!ok) bytes->clear();
  return ok;
}

bool WriteFileBytes(const WCHAR* path, const std::string& bytes) {
  FILE* f = _wfopen(path, u"wb");
  if (!f) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0) ok = false;
  return ok;
}

bool WriteFileWhole(const WCHAR* path, const std::string& bytes) {
  const std::u16string temp = std::u16string(path) + u".tmp";
  // Replaced in one step: a crash leaves the old file or the new one, never none.
  bool ok = WriteFileBytes(temp.c_str(), bytes) && MoveFileExW(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING);
  if (!ok) DeleteFileW(temp.c_str());
  return ok;
}
