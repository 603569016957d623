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

// A cursor over a byte image; every read checks what is left.
struct Reader {
  const std::string& bytes;
  size_t pos = 0;

  bool Word(uint32_t* value) {
    if (bytes.size() - pos < 2) return false;
    *value = (static_cast<uint8_t>(bytes[pos]) << 8) | static_cast<uint8_t>(bytes[pos + 1]);
    pos += 2;
    return true;
  }
  bool Path(std::u16string* path) {
    uint32_t length;
    if (!Word(&length) || length > kMaxEntryBytes || bytes.size() - pos < length) return false;
    path->resize(length / 2);
    for (size_t i = 0; i < length / 2; ++i)
      (*path)[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[pos + 2 * i]) |
                                         (static_cast<uint8_t>(bytes[pos + 2 * i + 1]) << 8));
    pos += length;
    return true;
  }
  bool AtEnd() const { return pos == bytes.size(); }
};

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

void DeleteCache(const WCHAR* name) {
  WCHAR path[kFolderChars];
  if (CachePath(name, path)) DeleteFileW(path);
}

// Writes an encoded image; a list the format cannot hold leaves no file, so the next start searches.
void WriteCache(const WCHAR* name, bool encoded, const std::string& bytes) {
  WCHAR path[kFolderChars];
  if (!CachePath(name, path)) return;
  if (!encoded) {
    DeleteFileW(path);
    Log(u"WriteCaches: %s not written, the list is too long for the file", name);
    return;
  }
  if (!WriteFileWhole(path, bytes)) Log(u"WriteCaches: cannot write %s", path);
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
  Reader in{bytes};
  uint32_t count;
  if (!in.Word(&count)) return false;
  // Each entry takes at least two bytes, so a count the file cannot hold is refused before anything grows.
  if (count > (bytes.size() - 2) / 2) return false;
  paths->reserve(count);
  std::u16string path;
  for (uint32_t i = 0; i < count; ++i) {
    if (!in.Path(&path)) {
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
  Reader in{bytes};
  uint32_t count;
  if (!in.Word(&count)) return false;
  if (count > (bytes.size() - 2) / 4) return false;
  queue->reserve(count);
  ListEntry entry;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t identity;
    if (!in.Word(&identity) || !in.Path(&entry.text)) {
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

void WriteCaches() {
  std::string bytes;
  DeleteCache(PLAYLIST_CACHE_NAME);
  if (!PlayListFileList.empty())
    WriteCache(PLAYLIST_CACHE_NAME, EncodeListCache(PlayListFileList, &bytes), bytes);

  DeleteCache(LIBRARY_CACHE_NAME);
  // A song counts as current only with a queue to hold it: after a search the queue is still empty, and
  // writing it would store an empty library that later starts read instead of searching.
  if (NowPlayingAlpha == 32 && !PlayQueue.empty()) {
    if (PlayingSubList == 1) WriteCache(LIBRARY_CACHE_NAME, EncodeListCache(LibrarySongList, &bytes), bytes);
    WriteCache(QUEUE_CACHE_NAME, EncodeQueueCache(PlayQueue, &bytes), bytes);
    return;
  }
  // Nothing current: the library alone, with no identities. An empty library keeps an older file.
  if (LibrarySongList.empty()) return;
  EntryList library;
  library.reserve(LibrarySongList.size());
  for (const std::u16string& song : LibrarySongList) library.push_back(ListEntry{song, 0, 0});
  WriteCache(QUEUE_CACHE_NAME, EncodeQueueCache(library, &bytes), bytes);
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
