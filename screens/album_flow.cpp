// The album flow.
#include "screens/album_flow.h"

#include <mutex>

#include "core/debug_log.h"
#include "core/entry_list.h"
#include "core/globals.h"
#include "core/path_helpers.h"
#include "core/player_state.h"
#include "gfx/display.h"
#include "gfx/transform.h"
#include "platform/files.h"
#include "platform/wide_string.h"
#include "screens/folder_caches.h"
#include "screens/skin.h"

// Keeps the table of album records that the flow and the cover thread share, and finds a folder's
// cover picture on disk. AssignAF replaces the whole table under AlbumTableLock, and
// AlbumLoadState takes the same lock to read a record's state. The picture search touches no
// shared data.
std::atomic<int32_t> AlbumCount{0};
BYTE AlbumTableBuilt;
// Held while the table is rebuilt and while the cover thread reads a record's state.
std::mutex AlbumTableLock;

void AssignAF() {
  std::lock_guard<std::mutex> hold(AlbumTableLock);
  // Clearing destroys the old records, so no pointer to one may be kept across a call. With a
  // count of 0 or less the table stays empty and the flag 0.
  if (AlbumTableBuilt) {
    AlbumTable.clear();
    AlbumTableBuilt = 0;
  }
  const int32_t count = AlbumCount;
  if (DebugOn) Log(u"AssignAF %d", static_cast<int>(count));
  if (count <= 0) return;
  // Three albums give 6 records, with 4 and 5 left blank; ten give 11.
  const size_t records = std::max<size_t>(static_cast<size_t>(count) + 1, 6);
  AlbumTable.reserve(records);
  for (size_t i = 0; i < records; ++i) AlbumTable.push_back(std::make_unique<AlbumEntry>());
  const int32_t c = Layout.coverSize - (78 << HiResShift);
  // The width test also guards the division, which keeps the proportions: a 300 x 150 cover with c
  // 100 becomes 100 x 50.
  if (DefaultCover.width > 0 && c > 0)
    ScaleImage(&AlbumTable[0]->cover, &Display, &DefaultCover, c,
               c * DefaultCover.height / DefaultCover.width, 0, 0);
  ResetImage(&AlbumTable[0]->warped, 0);
  // Record k takes the k-th display-list entry, never past the list's end or the album count.
  const size_t keys = std::min(DisplayList.size(), static_cast<size_t>(count));
  for (size_t k = 1; k <= keys; ++k) {
    std::u16string key = DisplayList[k - 1].text;
    // An overlong key is emptied, not cut, and its record keeps its place.
    if (key.size() >= PLAYER_PATH_CHARS) key.clear();
    if (DebugOn) Log(u"%s", key.c_str());
    AlbumTable[k]->key = std::move(key);
  }
  AlbumTableBuilt = 1;
}

BOOL FindAlbumFolderPicture(const WCHAR* folder, WCHAR* path, size_t size, const WCHAR* fallback) {
  static const WCHAR* const kNames[] = {u"folder.jpg", u"cover.jpg", u"folder.jpeg"};
  for (const WCHAR* name : kNames)
    if (FolderFilePath(folder, name, path, size) && FileExists(path)) return TRUE;
  static const WCHAR* const kPatterns[] = {u"AlbumArt_*_Large.jpg", u"AlbumArt_*_Small.jpg"};
  for (const WCHAR* pattern : kPatterns) {
    WCHAR search[MAX_PATH];
    if (!FolderFilePath(folder, pattern, search, MAX_PATH)) continue;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(search, &found);
    if (find == INVALID_HANDLE_VALUE) continue;
    // The first match is enough, and `found` already holds its name.
    FindClose(find);
    if (FolderFilePath(folder, found.cFileName, path, size)) return TRUE;
  }
  StringCchCopyW(path, size, fallback ? fallback : u"");
  return FALSE;
}

BYTE AlbumLoadState(int32_t index) {
  // The mutex is not recursive, so the caller must not hold it already.
  std::lock_guard<std::mutex> hold(AlbumTableLock);
  if (index < 0 || static_cast<size_t>(index) >= AlbumTable.size()) return 2;
  return AlbumTable[index]->state;
}
