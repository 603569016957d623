// Folder searches: FindFirstFileW, FindNextFileW, FindClose.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include "file_internal.h"
#include "platform/code_pages.h"
#include "platform/files.h"
#include "platform/wide_string.h"

namespace {

// Answers folder searches from a list taken in full when the search starts. FindFiles splits the
// pattern into folder and name, reads and sorts the matching entries, fills one record for each,
// and stores them in a FindObject behind a handle. FindNextFileW then just steps through that list
// under the object's lock, so later changes to the folder do not show up in a running search.
// FindClose drops the handle.
struct FindObject : KernelObject {
  FindObject() : KernelObject(HandleKind::Find) {}
  std::mutex lock;
  std::vector<WIN32_FIND_DATAW> entries;
  size_t next = 0;
};

// '*' matches any run of characters, '?' any one; letters match ignoring case.
bool Matches(const char16_t* pattern, const char16_t* name) {
  // The latest star and the place in the name where its run ends; after a mismatch the run is made
  // one character longer and matching resumes. For "*ab" against "aab", the first try fails at the
  // second 'a', the run grows to one character, and "ab" then fits.
  const char16_t* star = nullptr;
  const char16_t* resume = nullptr;
  while (*name) {
    if (*pattern == u'*') {
      star = pattern++;
      resume = name;
    } else if (*pattern && (*pattern == u'?' || WideToLower(*pattern) == WideToLower(*name))) {
      ++pattern;
      ++name;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == u'*') ++pattern;
  // The name is used up, so the match holds just when nothing but stars was left of the pattern.
  return *pattern == 0;
}

bool MatchesPattern(const std::u16string& pattern, const std::u16string& name) {
  // "*.*" takes names without a dot as well, which Matches would refuse.
  if (pattern == u"*.*" || pattern == u"*") return true;
  return Matches(pattern.c_str(), name.c_str());
}

bool FillEntry(const std::string& folder, const std::string& name, WIN32_FIND_DATAW* data) {
  std::u16string wide = Utf8ToWide(name);
  // cFileName needs room for the closing zero, so a name of MAX_PATH units or more is left out.
  if (wide.size() >= MAX_PATH) return false;
  std::string full = folder == "/" ? "/" + name : folder + "/" + name;
  struct stat st;
  // An entry that cannot be looked at, for example because it was deleted since the listing, is
  // skipped without failing the search.
  if (lstat(full.c_str(), &st) != 0) return false;
  if (S_ISLNK(st.st_mode)) {
    // A link to a file is listed as that file; a link to a folder is left out, so walks never loop.
    if (stat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  }
  *data = WIN32_FIND_DATAW{};
  data->dwFileAttributes = AttributesOf(name, st);
  // struct stat has no creation time, so the time of the last write stands in for it.
  data->ftCreationTime = UnixTimeToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  data->ftLastAccessTime = UnixTimeToFileTime(st.st_atim.tv_sec, st.st_atim.tv_nsec);
  data->ftLastWriteTime = UnixTimeToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  // The size is split into two 32-bit halves: 5368709120 bytes (5 GiB) gives high 1 and low
  // 1073741824.
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size);
  wide.copy(data->cFileName, wide.size());
  data->cFileName[wide.size()] = 0;
  return true;
}

}  // namespace

namespace {

// A matching name as read from the folder: the bytes for file calls and sorting, the UTF-16 form
// for the record, and the type that readdir reported.
struct Listed {
  std::string name;
  std::u16string wide;
  unsigned char type;
};

// An entry from its listed type alone: false when the type is not told (the entry is then looked at).
bool FillFromType(const Listed& e, WIN32_FIND_DATAW* data) {
  // Links and unknown types end here too, so FindFiles sends them through FillEntry and its link
  // rules.
  if (e.type != DT_DIR && e.type != DT_REG) return false;
  *data = WIN32_FIND_DATAW{};
  // No file status is read: sizes and times stay zero, and the read-only attribute is not
  // reported.
  DWORD attributes = e.type == DT_DIR ? FILE_ATTRIBUTE_DIRECTORY : 0;
  if (e.name[0] == '.') attributes |= FILE_ATTRIBUTE_HIDDEN;
  data->dwFileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
  e.wide.copy(data->cFileName, e.wide.size());
  data->cFileName[e.wide.size()] = 0;
  return true;
}

HANDLE FindFiles(const WCHAR* pattern, WIN32_FIND_DATAW* data, bool names_and_types) {
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  if (!pattern || !*pattern) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // The bounded count stops at MAX_PATH, so an overlong pattern is not scanned to its end.
  if (wcsnlen(pattern, MAX_PATH) >= MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return INVALID_HANDLE_VALUE;
  }
  std::u16string whole(pattern);
  // "\music\*.mp3" splits into folder "\music" and name "*.mp3"; a pattern without a backslash
  // searches ".", and "\*" searches the root.
  size_t slash = whole.find_last_of(u'\\');
  std::u16string folder_part = slash == std::u16string::npos ? std::u16string(u".")
                               : slash == 0                  ? std::u16string(u"\\")
                                                             : whole.substr(0, slash);
  std::u16string last = slash == std::u16string::npos ? whole : whole.substr(slash + 1);
  // A pattern that ends in a backslash names no entry to look for.
  if (last.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::string folder;
  if (!ResolveDevicePath(folder_part.c_str(), &folder)) return INVALID_HANDLE_VALUE;
  DIR* dir = opendir(folder.c_str());
  if (!dir) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  std::vector<Listed> listed;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::u16string wide = Utf8ToWide(name);
    if (MatchesPattern(last, wide)) listed.push_back({std::move(name), std::move(wide), e->d_type});
  }
  closedir(dir);
  // readdir gives no fixed order; sorting by bytes makes results the same from run to run.
  std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) { return a.name < b.name; });
  auto find = std::make_shared<FindObject>();
  find->entries.reserve(listed.size());
  for (const Listed& e : listed) {
    // FillFromType copies the name without a length check of its own, so long names must be
    // dropped before it.
    if (e.wide.size() >= MAX_PATH) continue;
    WIN32_FIND_DATAW entry;
    if ((names_and_types && FillFromType(e, &entry)) || FillEntry(folder, e.name, &entry))
      find->entries.push_back(entry);
  }
  // Reached both when nothing matched and when each match was left out, so a handle stands for at
  // least one entry.
  if (find->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *data = find->entries[0];
  // The first entry has just been handed out, so FindNextFileW goes on from the second.
  find->next = 1;
  return AddHandle(find);
}

}  // namespace

HANDLE FindFirstFileW(const WCHAR* pattern, WIN32_FIND_DATAW* data) {
  return FindFiles(pattern, data, false);
}

HANDLE FindFirstFileExW(const WCHAR* pattern, FINDEX_INFO_LEVELS, void* data, FINDEX_SEARCH_OPS, void*,
                        DWORD flags) {
  return FindFiles(pattern, static_cast<WIN32_FIND_DATAW*>(data),
                   (flags & FIND_FIRST_EX_NAMES_AND_TYPES) != 0);
}

BOOL FindNextFileW(HANDLE h, WIN32_FIND_DATAW* data) {
  auto find = FindHandleAs<FindObject>(h, HandleKind::Find);
  if (!find) return FALSE;
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Keeps two threads that share the handle from getting the same entry or skipping one.
  std::lock_guard<std::mutex> g(find->lock);
  if (find->next >= find->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *data = find->entries[find->next++];
  return TRUE;
}

BOOL FindClose(HANDLE h) { return RemoveHandle(h, HandleKind::Find); }
