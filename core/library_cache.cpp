// Library cache files: byte images, the shutdown writer and the start-up readers.
//
// What the writer leaves, by the state at shutdown:
//   a song current, the whole library queued: "tarvo.plt" = the queue with identities, no "tarvo.blt";
//   a song current, a sub-list queued:        "tarvo.blt" = the library, "tarvo.plt" = the sub-list;
//   no song current, library not empty:       "tarvo.plt" = the library with identities 0;
//   no song current, library empty:           "tarvo.plt" left as it was.
// "tarvo.bpt" holds the playlist files whenever there are any.
#include "core/library_cache.h"

#include "core/debug_log.h"
#include "core/library_search.h"
#include "core/path_helpers.h"
#include "core/play_queue.h"
#include "core/player_state.h"
#include "core/whole_file.h"
#include "platform/byte_cursor.h"
#include "platform/files.h"
#include "platform/wide_string.h"

namespace {

// The characters of the folder buffer of the folder test (paths are shorter than this).
constexpr size_t kFolderChars = 500;
constexpr size_t kMaxEntryBytes = 2 * CACHE_MAX_PATH_CHARS;
constexpr size_t kMaxListFileBytes = 2 + CACHE_MAX_ENTRIES * (2 + kMaxEntryBytes);
constexpr size_t kMaxQueueFileBytes = 2 + CACHE_MAX_ENTRIES * (4 + kMaxEntryBytes);

void PutWord(std::string* out, uint32_t value) {
  out->push_back(static_cast<char>((value >> 8) & 0xFF));
  out->push_back(static_cast<char>(value & 0xFF));
}

bool PutPath(std::string* out, const std::u16string& path) {
  if (path.size() > CACHE_MAX_PATH_CHARS) return false;
  PutWord(out, static_cast<uint32_t>(path.size() * 2));
  for (char16_t c : path) {
    out->push_back(static_cast<char>(c & 0xFF));
    out->push_back(static_cast<char>(c >> 8));
  }
  return true;
}

// One path of a cache file: its 16-bit byte length, then UTF-16LE units without a terminator.
bool ReadPath(ByteCursor& in, std::u16string* path) {
  uint16_t length;
  const uint8_t* bytes;
  if (!in.Be16(&length) || length > kMaxEntryBytes || !in.Bytes(length, &bytes)) return false;
  ByteCursor units(bytes, length);
  path->resize(length / 2);
  for (size_t i = 0; i < length / 2; ++i) {
    uint16_t c = 0;
    units.Le16(&c);
    (*path)[i] = static_cast<char16_t>(c);
  }
  return true;
}

void AppendFolderEntries(const StringList& songs) {
  WCHAR folder[kFolderChars];
  std::u16string previous;
  for (const std::u16string& song : songs) {
    GetFolderOfPath(song.c_str(), folder, kFolderChars);
    // Songs are stored folder by folder, so each change of folder starts a new library folder. The
    // comparison is exact: two folders whose names differ only in case are two folders here.
    if (previous != folder) {
      previous = folder;
      AppendEntry(DisplayList, folder);
      ++LibraryFolderCount;
    }
  }
}

bool CachePath(const WCHAR* name, WCHAR* path) { return CacheFilePath(name, path, kFolderChars); }

// The three files in the order of a commit plan.
const WCHAR* const kCacheNames[] = {PLAYLIST_CACHE_NAME, LIBRARY_CACHE_NAME, QUEUE_CACHE_NAME};
constexpr size_t kCacheFiles = 3;

// What a commit does with each file: its ".tmp" takes its place, it is deleted, or it stays.
enum CacheStep : char { kReplace = 'W', kDelete = 'D', kKeep = 'K' };

bool TempPath(const WCHAR* name, WCHAR* path) {
  WCHAR real[kFolderChars];
  return CachePath(name, real) && StringCchPrintfW(path, kFolderChars, u"%s.tmp", real) == S_OK;
}

bool RemoveIfThere(const WCHAR* path) {
  return DeleteFileW(path) || GetLastError() == ERROR_FILE_NOT_FOUND ||
         GetLastError() == ERROR_PATH_NOT_FOUND;
}

// Carries out a plan; false at the first step that fails (the plan stays, to be finished later).
bool ApplyPlan(const char plan[kCacheFiles]) {
  for (size_t i = 0; i < kCacheFiles; ++i) {
    WCHAR real[kFolderChars], temp[kFolderChars];
    if (!CachePath(kCacheNames[i], real) || !TempPath(kCacheNames[i], temp)) return false;
    if (plan[i] == kReplace) {
      // A missing ".tmp" was moved into place before the interruption.
      if (FileExists(temp) && !MoveFileExW(temp, real, MOVEFILE_REPLACE_EXISTING)) return false;
    } else if (plan[i] == kDelete) {
      if (!RemoveIfThere(real)) return false;
    }
  }
  WCHAR commit[kFolderChars];
  return CachePath(CACHE_COMMIT_NAME, commit) && RemoveIfThere(commit);
}

bool ValidPlan(const std::string& bytes) {
  if (bytes.size() != kCacheFiles) return false;
  for (char c : bytes)
    if (c != kReplace && c != kDelete && c != kKeep) return false;
  return true;
}

// Removes the ".tmp" files of a write that never committed; true when none is left.
bool DropUncommitted() {
  bool ok = true;
  for (const WCHAR* name : kCacheNames) {
    WCHAR temp[kFolderChars];
    ok = TempPath(name, temp) && RemoveIfThere(temp) && ok;
  }
  WCHAR commit_temp[kFolderChars];
  return TempPath(CACHE_COMMIT_NAME, commit_temp) && RemoveIfThere(commit_temp) && ok;
}

// Encodes one file of the new set: kReplace with its ".tmp" written, or kDelete when the list is too
// long for the format. False when the ".tmp" cannot be written.
bool StageCache(const WCHAR* name, bool encoded, const std::string& bytes, char* step) {
  if (!encoded) {
    Log(u"WriteCaches: %s not written, the list is too long for the file", name);
    *step = kDelete;
    return true;
  }
  WCHAR temp[kFolderChars];
  *step = kReplace;
  if (TempPath(name, temp) && WriteFileBytes(temp, bytes)) return true;
  Log(u"WriteCaches: cannot write %s", temp);
  return false;
}

bool ReadCache(const WCHAR* name, size_t max_bytes, std::string* bytes) {
  WCHAR path[kFolderChars];
  return CachePath(name, path) && ReadFileWhole(path, max_bytes, bytes);
}

bool CacheExists(const WCHAR* name) {
  WCHAR path[kFolderChars];
  return CachePath(name, path) && FileExists(path);
}

void Refused(const WCHAR* name) { Log(u"ReadCaches: %s is damaged and was not used", name); }

}  // namespace

bool EncodeListCache(const StringList& paths, std::string* bytes) {
  bytes->clear();
  if (paths.size() > CACHE_MAX_ENTRIES) return false;
  PutWord(bytes, static_cast<uint32_t>(paths.size()));
  for (const std::u16string& path : paths) {
    if (!PutPath(bytes, path)) {
      bytes->clear();
      return false;
    }
  }
  return true;
}

bool EncodeQueueCache(const EntryList& queue, std::string* bytes) {
  bytes->clear();
  if (queue.size() > CACHE_MAX_ENTRIES) return false;
  PutWord(bytes, static_cast<uint32_t>(queue.size()));
  for (const ListEntry& entry : queue) {
    PutWord(bytes, entry.value & 0xFFFF);
    if (!PutPath(bytes, entry.text)) {
      bytes->clear();
      return false;
    }
  }
  return true;
}

bool DecodeListCache(const std::string& bytes, StringList* paths) {
  paths->clear();
  ByteCursor in(bytes.data(), bytes.size());
  uint16_t count;
  if (!in.Be16(&count)) return false;
  // Each entry takes at least two bytes, so a count the file cannot hold is refused before anything grows.
  if (count > (bytes.size() - 2) / 2) return false;
  paths->reserve(count);
  std::u16string path;
  for (uint32_t i = 0; i < count; ++i) {
    if (!ReadPath(in, &path)) {
      paths->clear();
      return false;
    }
    paths->push_back(path);
  }
  if (!in.AtEnd()) paths->clear();
  return in.AtEnd();
}

bool DecodeQueueCache(const std::string& bytes, EntryList* queue) {
  queue->clear();
  ByteCursor in(bytes.data(), bytes.size());
  uint16_t count;
  if (!in.Be16(&count)) return false;
  if (count > (bytes.size() - 2) / 4) return false;
  queue->reserve(count);
  ListEntry entry;
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t identity;
    if (!in.Be16(&identity) || !ReadPath(in, &entry.text)) {
      queue->clear();
      return false;
    }
    entry.value = identity;
    queue->push_back(entry);
  }
  if (!in.AtEnd()) queue->clear();
  return in.AtEnd();
}

bool CacheFilePath(const WCHAR* name, WCHAR* dest, size_t dest_size) {
  // Before the program folder is known there is no place for the caches.
  if (!DataFolder[0] || StringCchPrintfW(dest, dest_size, u"%s\\%s", DataFolder, name) != S_OK) {
    dest[0] = 0;
    return false;
  }
  return true;
}

bool FinishCacheWrite() {
  if (!DataFolder[0]) return false;
  WCHAR commit[kFolderChars];
  if (!CachePath(CACHE_COMMIT_NAME, commit)) return false;
  std::string plan;
  if (FileExists(commit)) {
    if (ReadFileWhole(commit, kCacheFiles, &plan) && ValidPlan(plan)) {
      if (ApplyPlan(plan.data())) return DropUncommitted();
      Log(u"ReadCaches: cannot finish the last write of the caches");
      return false;
    }
    // Not a plan this player wrote (it is written whole or not at all): nothing was committed.
    if (!RemoveIfThere(commit)) return false;
  }
  return DropUncommitted();
}

void WriteCaches() {
  // Before the program folder is known there is no place for the caches.
  if (!DataFolder[0]) return;
  if (!FinishCacheWrite()) {
    Log(u"WriteCaches: the cache files are not in order; nothing written");
    return;
  }
  char plan[kCacheFiles] = {kDelete, kDelete, kDelete};
  std::string bytes;
  bool staged = true;
  if (!PlayListFileList.empty())
    staged = StageCache(PLAYLIST_CACHE_NAME, EncodeListCache(PlayListFileList, &bytes), bytes, &plan[0]);

  // A song counts as current only with a queue to hold it: after a search the queue is still empty, and
  // writing it would store an empty library that later starts read instead of searching.
  if (NowPlayingAlpha == 32 && !PlayQueue.empty()) {
    if (PlayingSubList == 1)
      staged =
          StageCache(LIBRARY_CACHE_NAME, EncodeListCache(LibrarySongList, &bytes), bytes, &plan[1]) && staged;
    staged = StageCache(QUEUE_CACHE_NAME, EncodeQueueCache(PlayQueue, &bytes), bytes, &plan[2]) && staged;
    // A sub-list without its library would read as the whole library: the two go together or not at all.
    if (PlayingSubList == 1 && (plan[1] == kDelete || plan[2] == kDelete)) plan[1] = plan[2] = kDelete;
  } else if (LibrarySongList.empty()) {
    // Nothing current and no library: an older "tarvo.plt" stays.
    plan[2] = kKeep;
  } else {
    // Nothing current: the library alone, with no identities.
    EntryList library;
    library.reserve(LibrarySongList.size());
    for (const std::u16string& song : LibrarySongList) library.push_back(ListEntry{song, 0, 0});
    staged = StageCache(QUEUE_CACHE_NAME, EncodeQueueCache(library, &bytes), bytes, &plan[2]) && staged;
  }

  // The plan is written whole under a temporary name and moved into place: from then on the new set
  // counts, and a start that finds the plan finishes it.
  WCHAR commit[kFolderChars], commit_temp[kFolderChars];
  const bool committed = staged && CachePath(CACHE_COMMIT_NAME, commit) &&
                         TempPath(CACHE_COMMIT_NAME, commit_temp) &&
                         WriteFileBytes(commit_temp, std::string(plan, kCacheFiles)) &&
                         MoveFileExW(commit_temp, commit, MOVEFILE_REPLACE_EXISTING);
  if (!committed) {
    Log(u"WriteCaches: the caches were not written; the files of the last run stay");
    DropUncommitted();
    return;
  }
  if (!ApplyPlan(plan)) Log(u"WriteCaches: the caches are finished at the next start");
}

bool ReadBrowsePlayList() {
  if (!CacheExists(PLAYLIST_CACHE_NAME)) return true;
  ClearStrings(PlayListFileList);
  PlayListFileCount = 0;
  std::string bytes;
  StringList paths;
  bool ok = ReadCache(PLAYLIST_CACHE_NAME, kMaxListFileBytes, &bytes) && DecodeListCache(bytes, &paths);
  if (!ok) Refused(PLAYLIST_CACHE_NAME);
  PlayListFileList = std::move(paths);
  PlayListFileCount = static_cast<int32_t>(PlayListFileList.size());
  if (DebugOn) Log(u"ReadBrowsePlayList %d", PlayListFileCount);
  return ok;
}

bool ReadBrowseList() {
  ClearStrings(LibrarySongList);
  ClearEntries(DisplayList);
  LibrarySongCount = 0;
  LibraryFolderCount = 0;
  std::string bytes;
  StringList songs;
  bool ok = ReadCache(LIBRARY_CACHE_NAME, kMaxListFileBytes, &bytes) && DecodeListCache(bytes, &songs);
  if (!ok) Refused(LIBRARY_CACHE_NAME);
  LibrarySongList = std::move(songs);
  LibrarySongCount = static_cast<int32_t>(LibrarySongList.size());
  AppendFolderEntries(LibrarySongList);
  if (DebugOn) Log(u"ReadBrowseList %d %d", LibrarySongCount, LibraryFolderCount);
  return ok;
}

bool ReadPlayList() {
  ClearEntries(PlayQueue);
  QueueCount = 0;
  std::string bytes;
  EntryList queue;
  bool ok = ReadCache(QUEUE_CACHE_NAME, kMaxQueueFileBytes, &bytes) && DecodeQueueCache(bytes, &queue);
  if (!ok) Refused(QUEUE_CACHE_NAME);
  PlayQueue = std::move(queue);
  QueueCount = static_cast<int32_t>(PlayQueue.size());
  CurrentIndex = 0;
  if (DebugOn) Log(u"ReadPlayList %d", QueueCount);
  return ok;
}

bool ReadMasterPlayList() {
  ClearStrings(LibrarySongList);
  ClearEntries(DisplayList);
  ClearEntries(PlayQueue);
  LibrarySongCount = 0;
  LibraryFolderCount = 0;
  QueueCount = 0;
  std::string bytes;
  EntryList queue;
  bool ok = ReadCache(QUEUE_CACHE_NAME, kMaxQueueFileBytes, &bytes) && DecodeQueueCache(bytes, &queue);
  if (!ok) Refused(QUEUE_CACHE_NAME);
  PlayQueue = std::move(queue);
  for (const ListEntry& entry : PlayQueue) LibrarySongList.push_back(entry.text);
  LibrarySongCount = QueueCount = static_cast<int32_t>(PlayQueue.size());
  CurrentIndex = 0;
  AppendFolderEntries(LibrarySongList);
  if (DebugOn) Log(u"ReadMasterPlayList %d %d", LibrarySongCount, LibraryFolderCount);
  return ok;
}

void ReadLibraryCaches() {
  // A write that a crash interrupted is finished first; when that cannot be done the files may be a mix
  // of two runs, so none is read and the library is searched.
  if (!FinishCacheWrite()) {
    ClearEntries(PlayQueue);
    QueueCount = 0;
    CurrentIndex = 0;
    PlayingSubList = 0;
    RescanLibrary();
    return;
  }
  ReadBrowsePlayList();
  // "tarvo.blt" says a sub-list was queued: its library and the queue in "tarvo.plt" are read apart,
  // and a damaged library is searched again without losing the queue.
  const bool sub_list = CacheExists(LIBRARY_CACHE_NAME);
  bool library_ok;
  if (sub_list) {
    library_ok = ReadBrowseList();
  } else {
    library_ok = CacheExists(QUEUE_CACHE_NAME) && ReadMasterPlayList();
  }
  // A cache that lists no songs is searched again too (an empty library costs nothing to search).
  if (!library_ok || LibrarySongList.empty()) {
    ClearEntries(PlayQueue);
    QueueCount = 0;
    CurrentIndex = 0;
    RescanLibrary();
  }
  PlayingSubList = 0;
  if (sub_list && CacheExists(QUEUE_CACHE_NAME) && ReadPlayList() && !PlayQueue.empty()) PlayingSubList = 1;
}
