// Folder track cache: byte image, building rows from the files, and the three loaders.
#include "core/folder_track_cache.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/library_search.h"
#include "core/path_helpers.h"
#include "core/player_state.h"
#include "core/whole_file.h"
#include "musicinfo/music_info.h"
#include "platform/byte_cursor.h"
#include "platform/files.h"
#include "platform/wide_string.h"
#include "screens/album_flow_tracks.h"
#include "screens/now_playing.h"
#include "screens/row_ring.h"

namespace {

// Supplies the track rows of a folder, from a small cache file when it decodes and otherwise by
// reading the music files. The loaders try ReadCacheRows first; on a miss BuildRows opens each
// file in list order and WriteCacheRows saves the result for the next load. The queue panel and
// the album flow both load into the shared DisplayList, so each load replaces the other's rows,
// while FillAlbumSongs works in lists of its own. File lists must be sorted before rows are built,
// because the track number is the position.
constexpr size_t kMaxCacheBytes = 1 + FOLDER_TRACK_MAX_FILES * (2 + 2 * (TRACK_TITLE_MAX_CHARS + 1) + 4);

bool ReadCacheRows(const WCHAR* folder, EntryList* rows) {
  WCHAR path[MAX_PATH];
  std::string bytes;
  // A folder without a cache file is an ordinary miss and is not logged; the message below is for
  // a file that exists but cannot be read or decoded.
  if (!FolderTrackCachePath(folder, path, MAX_PATH) || !FileExists(path)) return false;
  if (ReadFileWhole(path, kMaxCacheBytes, &bytes) && DecodeFolderTrackCache(bytes, rows)) return true;
  Log(u"FolderTrackCache: %s is damaged and is built again", path);
  return false;
}

void WriteCacheRows(const WCHAR* folder, const EntryList& rows) {
  WCHAR path[MAX_PATH];
  std::string bytes;
  // Rows that cannot be encoded leave no file, so such a folder is built from its files at each
  // load.
  if (!FolderTrackCachePath(folder, path, MAX_PATH) || !EncodeFolderTrackCache(rows, &bytes)) return;
  WriteFileWhole(path, bytes);
}

void BuildRows(MusicInfo* info, const StringList& files, EntryList* rows) {
  rows->clear();
  rows->reserve(files.size());
  for (size_t i = 0; i < files.size(); ++i)
    rows->push_back(BuildTrackRow(info, files[i].c_str(), static_cast<int>(i + 1)));
}

}  // namespace

bool EncodeFolderTrackCache(const EntryList& rows, std::string* bytes) {
  bytes->clear();
  if (rows.size() > FOLDER_TRACK_MAX_FILES) return false;
  bytes->push_back(static_cast<char>(rows.size()));
  for (const ListEntry& row : rows) {
    const size_t chars = std::min<size_t>(row.text.size(), TRACK_TITLE_MAX_CHARS);
    bytes->push_back(static_cast<char>(row.flag));
    // The length counts bytes with the terminator and must fit one byte. The title "Ab" gives 6,
    // then 41 00 62 00 00 00 in hexadecimal.
    bytes->push_back(static_cast<char>(2 * (chars + 1)));
    for (size_t i = 0; i < chars; ++i) {
      bytes->push_back(static_cast<char>(row.text[i] & 0xFF));
      bytes->push_back(static_cast<char>(row.text[i] >> 8));
    }
    bytes->append(2, '\0');
    // The value goes highest byte first, unlike the text: 228 seconds is stored as 00 00 00 E4.
    for (int shift = 24; shift >= 0; shift -= 8)
      bytes->push_back(static_cast<char>((row.value >> shift) & 0xFF));
  }
  return true;
}

bool DecodeFolderTrackCache(const std::string& bytes, EntryList* rows) {
  rows->clear();
  ByteCursor in(bytes.data(), bytes.size());
  uint8_t count;
  if (!in.U8(&count)) return false;
  // Rows collect in a local list, so a file that fails halfway leaves the caller's list empty, not
  // partly filled.
  EntryList out;
  out.reserve(count);
  for (size_t k = 0; k < count; ++k) {
    ListEntry row;
    uint8_t length;
    const uint8_t* text;
    // A text of whole UTF-16 units ending with its terminator, then the 32-bit value.
    if (!in.U8(&row.flag) || !in.U8(&length) || length < 2 || length % 2 != 0 || in.Left() < length + 4u ||
        !in.Bytes(length, &text) || text[length - 2] != 0 || text[length - 1] != 0)
      return false;
    // The cursor stops short of the terminator, so a length of 2 gives an empty title.
    ByteCursor units(text, length - 2u);
    uint16_t c;
    while (units.Le16(&c) && c != 0) row.text.push_back(static_cast<char16_t>(c));
    if (!in.Be32(&row.value)) return false;
    out.push_back(std::move(row));
  }
  // Bytes left after the last row mean the count does not match the content, and the file is
  // refused.
  if (!in.AtEnd()) return false;
  *rows = std::move(out);
  return true;
}

bool FolderTrackCachePath(const WCHAR* folder, WCHAR* dest, size_t dest_size) {
  // No song, no folder: an empty folder text names no cache (the root folder is "\").
  if (!folder[0]) {
    dest[0] = 0;
    return false;
  }
  // The root folder already is a backslash, so the general form would double it. A path that does
  // not fit is emptied and refused, not used cut short.
  HRESULT r = wcslen(folder) < 2
                  ? StringCchCopyW(dest, dest_size, u"\\" FOLDER_TRACK_CACHE_NAME)
                  : StringCchPrintfW(dest, dest_size, u"%s\\%s", folder, FOLDER_TRACK_CACHE_NAME);
  if (r == S_OK) return true;
  dest[0] = 0;
  return false;
}

void GetTrackTitle(MusicInfo* info, const WCHAR* path, WCHAR* title, size_t title_size) {
  if (title_size == 0) return;
  title[0] = 0;
  if (info) {
    MusicTags tags{};
    info->GetTags(&tags, PlayerState.FastAlbumPic, nullptr);
    if (tags.title[0]) {
      StringCchCopyW(title, title_size, tags.title);
      return;
    }
  }
  const size_t len = wcslen(path);
  // Searches backwards for the last backslash. In "\Music\Song.mp3" it is at 6, so start is 7, end
  // is 15 - 4 = 11, and the title is "Song".
  for (size_t i = len; i-- > 2;) {
    if (path[i] != u'\\') continue;
    // The name runs to the fourth character from the end (the extension with its dot).
    const size_t start = i + 1;
    const size_t end = len >= 4 ? len - 4 : 0;
    if (end > start) StringCchCopyNW(title, title_size, path + start, end - start);
    return;
  }
}

ListEntry BuildTrackRow(MusicInfo* info, const WCHAR* path, int track) {
  ListEntry row;
  row.flag = static_cast<BYTE>(track);
  WCHAR title[MUSIC_TAG_TEXT];
  if (info) {
    // Tags and duration are read from the opened file, so Close comes last. Without a reader the
    // title comes from the file name and the duration stays 0.
    info->Open(path);
    GetTrackTitle(info, path, title, MUSIC_TAG_TEXT);
    row.value = info->GetDuration();
    info->Close();
  } else {
    GetTrackTitle(nullptr, path, title, MUSIC_TAG_TEXT);
  }
  row.text = title;
  return row;
}

void LoadFolderTrackRows(MusicInfo* info, const WCHAR* folder, const StringList& files, EntryList* rows) {
  if (ReadCacheRows(folder, rows)) return;
  BuildRows(info, files, rows);
  WriteCacheRows(folder, *rows);
}

void LoadCurrentFolderTracks(MusicInfo* info, const WCHAR* current_path) {
  PrepareQueuePanel();
  WCHAR folder[MAX_PATH];
  GetFolderOfPath(current_path, folder, MAX_PATH);
  ClearEntries(DisplayList);
  // CurrentFolderList must already hold the folder's songs, as they are what a cache miss reads.
  LoadFolderTrackRows(info, folder, CurrentFolderList, &DisplayList);
  ResetRowRing(CurrentFolderCount);
}

int32_t AlbumFlowLoadedAlbum = 0;

void LoadAlbumFlowAlbum(MusicInfo* info, int32_t album, const WCHAR* folder) {
  // Asking again for the album already loaded does no work and keeps its rows.
  if (album == AlbumFlowLoadedAlbum) return;
  if (DebugOn) Log(u"start load af af");
  AlbumFlowLoadedAlbum = album;
  // Sets AlbumFlowSongCount, which the range and the row ring below depend on.
  LoadAlbumFlowSongs(info, folder);
  SetAlbumTrackListRange(AlbumFlowSongCount);
  PrepareAlbumTrackPanel(album);
  ResetRowRing(AlbumFlowSongCount);
  if (DebugOn) Log(u"end load af af");
}

void LoadAlbumFlowSongs(MusicInfo* info, const WCHAR* folder) {
  ClearStrings(AlbumFlowSongList);
  AlbumFlowSongCount = FindFolderMusicInto(folder, AlbumFlowSongList);
  SortByFileName(AlbumFlowSongList);
  ClearEntries(DisplayList);
  if (!ReadCacheRows(folder, &DisplayList)) {
    if (DebugOn) Log(u"no af cache");
    BuildRows(info, AlbumFlowSongList, &DisplayList);
    WriteCacheRows(folder, DisplayList);
  }
}

void FillAlbumSongs(MusicInfo* info, const WCHAR* folder,
                    std::vector<std::pair<std::u16string, std::u16string>>* songs) {
  songs->clear();
  StringList files;
  FindFolderMusicInto(folder, files);
  SortByFileName(files);
  EntryList rows;
  LoadFolderTrackRows(info, folder, files, &rows);
  // Cached rows need not match the files in number: 12 rows and 10 files give 10 pairs, and
  // neither list is read past its end.
  const size_t n = std::min(rows.size(), files.size());
  for (size_t i = 0; i < n; ++i) songs->emplace_back(files[i], rows[i].text);
}
