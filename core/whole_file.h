// Small files the player reads and rewrites whole (the library caches, the folder track caches, the
// On-The-Go playlist): a file is read into memory only when it is no larger than the most its format can
// hold, and written under a temporary name that is then renamed into place, so a crash never leaves half
// a file under the real name.
#pragma once

#include <string>

#include "platform/types.h"

// The file's bytes when it opens and holds at most max_bytes; false when it does not open, cannot be
// read or is larger (then bytes is empty).
bool ReadFileWhole(const WCHAR* path, size_t max_bytes, std::string* bytes);

// Writes the bytes to the path with ".tmp" added, then puts that file in the path's place in one step.
// False when any step fails; the temporary file is removed then, and the path keeps its old file.
bool WriteFileWhole(const WCHAR* path, const std::string& bytes);
// Writes the bytes to the path as they are (no temporary name); false when any step fails.
bool WriteFileBytes(const WCHAR* path, const std::string& bytes);
