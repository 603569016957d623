// Library search, folder scans and the orders of the lists.
#include "core/library_search.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "core/debug_log.h"
#include "core/path_helpers.h"
#include "core/play_order.h"
#include "core/play_queue.h"
#include "core/player_settings.h"
#include "core/player_state.h"
#include "platform/files.h"
#include "platform/shell_ui.h"
#include "platform/wide_string.h"
#include "screens/album_flow.h"
#include "screens/folder_chooser.h"
#include "screens/library_lists.h"
#include "screens/now_playing.h"
#include "screens/pen_input.h"
#include "screens/row_ring.h"

namespace {

// Size of the path buffers in characters, terminator included. A path that would need more is
// skipped by the function that builds it.
constexpr size_t kPathChars = PLAYER_PATH_CHARS;

// Strict "less" for std::stable_sort, so equal texts give false. "Ab" against "abc" finds no
// difference in two units and the lengths decide, 2 < 3, true. "a" against "B" compares 'a' with
// 'b', true, although the raw unit of 'B' is the smaller one.
bool LowerLess(const WCHAR* a, size_t a_len, const WCHAR* b, size_t b_len) {
  size_t n = std::min(a_len, b_len);
  for (size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;  // equal units stay equal lower-cased; paths share long prefixes
    WCHAR x = WideToLower(a[i]);
    WCHAR y = WideToLower(b[i]);
    if (x != y) return x < y;
  }
  return a_len < b_len;
}

// The listing pattern of a folder; false when it does not fit.
bool FolderPattern(const WCHAR* folder, WCHAR* pattern) {
  // "\Music" gives "\Music\*", while "" and "\" both give "\*". On false the buffer may hold a cut
  // pattern and must not be listed.
  if (wcslen(folder) >= 2) return StringCchPrintfW(pattern, kPathChars, u"%s\\*", folder) == S_OK;
  return StringCchCopyW(pattern, kPathChars, u"\\*") == S_OK;
}

// Measures both parts before it writes, so path is untouched when the result is false.
bool JoinPath(const WCHAR* folder, const WCHAR* name, WCHAR* path) {
  const size_t a = wcslen(folder);
  const size_t b = wcslen(name);
  // The sum leaves one place for the terminator: with 260 places, 200 + 1 + 58 = 259 fits and 200
  // + 1 + 59 = 260 is refused.
  if (a + 1 + b >= kPathChars) return false;
  std::copy(folder, folder + a, path);
  path[a] = u'\\';
  // The extra unit copied is the terminator of name.
  std::copy(name, name + b + 1, path + a + 1);
  return true;
}

// Calls visit for every entry of the folder's listing, in the order the file system gives.
template <typename Visit>
void ListFolder(const WCHAR* pattern, Visit visit) {
  // One record is reused for the whole listing, so a visitor must copy a name it wants to keep. A
  // return inside a visitor ends only that entry; the listing itself cannot be stopped early.
  WIN32_FIND_DATAW data;
  // Names and the folder and hidden bits are all a search looks at.
  HANDLE find = FindFirstFileExW(pattern, FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                 FIND_FIRST_EX_NAMES_AND_TYPES);
  if (find == INVALID_HANDLE_VALUE) return;
  // FindFirstFileExW has already delivered the first entry, so it is visited before the next one
  // is fetched.
  do {
    visit(data);
  } while (FindNextFileW(find, &data));
  FindClose(find);
}

bool IsVisibleFolder(const WIN32_FIND_DATAW& data) {
  return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN);
}

}  // namespace

bool FileNameLess(const std::u16string& a, const std::u16string& b) {
  return LowerLess(a.data(), a.size(), b.data(), b.size());
}

bool FolderNameLess(const ListEntry& a, const ListEntry& b) { return FileNameLess(a.text, b.text); }

bool AlbumNameLess(const std::pair<std::u16string, std::u16string>& a,
                   const std::pair<std::u16string, std::u16string>& b) {
  return FileNameLess(a.second, b.second);
}

void SortByFileName(StringList& list) { std::stable_sort(list.begin(), list.end(), FileNameLess); }

void SortByFolderName(EntryList& list) { std::stable_sort(list.begin(), list.end(), FolderNameLess); }

// Only appends: PlayListFileCount is left alone and the list unsorted until SearchMusic has
// gathered from all its sources.
void FindPlayListFiles(const WCHAR* folder) {
  WCHAR pattern[kPathChars];
  if (!FolderPattern(folder, pattern)) return;
  ListFolder(pattern, [&](const WIN32_FIND_DATAW& data) {
    WCHAR path[kPathChars];
    if (!IsPlayListFile(data.cFileName) || !JoinPath(folder, data.cFileName, path)) return;
    if (DebugOn) Log(u"pf:%s", path);
    AppendString(PlayListFileList, path);
  });
}

namespace {

// What the walk keeps of one music folder's listing for the song lists: its music and playlist files
// (joined paths, in listing order, music files marked).
using FolderFiles = std::vector<std::pair<bool, std::u16string>>;

// FindMusicFolders' walk. With `listings`, each music folder's files are kept from the same listing,
// listings[i] belonging to the i-th folder appended to DisplayList, so no folder is listed twice.
void WalkMusicFolders(const WCHAR* folder, std::vector<FolderFiles>* listings) {
  WCHAR pattern[kPathChars];
  if (!FolderPattern(folder, pattern)) return;
  if (DebugOn) Log(u"ds:%s", pattern);
  bool taken = false;
  size_t index = 0;
  // Filled from the first entry on, because playlist files may be listed before the music file
  // that makes this a music folder.
  FolderFiles files;
  const bool short_folder = wcslen(folder) < 2;
  ListFolder(pattern, [&](const WIN32_FIND_DATAW& data) {
    const bool music = IsMusicFile(data.cFileName);
    if (listings && (music || IsPlayListFile(data.cFileName))) {
      WCHAR path[kPathChars];
      if (JoinPath(folder, data.cFileName, path)) files.emplace_back(music, path);
    }
    // The first music file in listing order appends the folder. A sub-folder listed earlier has
    // then been walked already and stands before its parent in DisplayList.
    if (!taken && music) {
      if (DebugOn) Log(u"sf:%s", folder);
      AppendEntry(DisplayList, folder);
      taken = true;
      if (listings) {
        // The place is claimed together with the DisplayList entry, which keeps both lists in
        // step. It is kept as an index, since deeper walks append to the vector and may move its
        // elements.
        index = listings->size();
        listings->emplace_back();
      }
    } else if (IsVisibleFolder(data)) {
      WCHAR sub[kPathChars];
      // The name follows a single backslash here; joining it to "\" would start the path with two.
      bool fits = short_folder ? StringCchPrintfW(sub, kPathChars, u"\\%s", data.cFileName) == S_OK
                               : JoinPath(folder, data.cFileName, sub);
      if (!fits) return;
      if (DebugOn) Log(u"s:%s", sub);
      // Each level lengthens the path by at least two characters, so the buffer size also bounds
      // the depth of the recursion.
      WalkMusicFolders(sub, listings);
    }
  });
  // Stored only after the listing has ended, as more files can follow the first music file.
  // Without a music file the gathered playlist paths are dropped.
  if (listings && taken) (*listings)[index] = std::move(files);
}

}  // namespace

void FindMusicFolders(const WCHAR* folder) { WalkMusicFolders(folder, nullptr); }

// Counts the paths appended by this call, not the size of the list, which may hold earlier
// entries.
int32_t FindFolderMusicInto(const WCHAR* folder, StringList& list) {
  WCHAR pattern[kPathChars];
  if (!FolderPattern(folder, pattern)) return 0;
  int32_t count = 0;
  ListFolder(pattern, [&](const WIN32_FIND_DATAW& data) {
    WCHAR path[kPathChars];
    if (!IsMusicFile(data.cFileName) || !JoinPath(folder, data.cFileName, path)) return;
    AppendString(list, path);
    ++count;
  });
  return count;
}

int32_t FindFolderMusic(const WCHAR* folder) { return FindFolderMusicInto(folder, CurrentFolderList); }

int32_t SearchMusic(const WCHAR* root) {
  // The list must start empty: the indices below address DisplayList and listings alike, and older
  // entries would shift one against the other.
  ClearEntries(DisplayList);
  ClearStrings(PlayListFileList);

  WCHAR folder[kPathChars];
  GetDefaultMusicFolder(folder, kPathChars);
  if (StringCchCatW(folder, kPathChars, u"\\Playlists") == S_OK) FindPlayListFiles(folder);
  // A root of "\" is passed as "", so that JoinPath yields "\name" with one backslash.
  FindPlayListFiles(wcslen(root) < 2 ? u"" : root);

  std::vector<FolderFiles> listings;
  WalkMusicFolders(root, &listings);
  LibraryFolderCount = static_cast<int32_t>(DisplayList.size());
  // The folders in FolderNameLess order (stable), each with its listing.
  std::vector<size_t> order(DisplayList.size());
  // Indices are sorted in place of the entries, so each folder still finds its listing. Folders
  // found as "\b", "\a" give order {1, 0}: DisplayList becomes "\a", "\b", and k = 0 reads
  // listings[1].
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [](size_t a, size_t b) { return FolderNameLess(DisplayList[a], DisplayList[b]); });
  EntryList sorted;
  sorted.reserve(order.size());
  // The entries may be moved out only now, since the comparison above reads their texts from
  // DisplayList.
  for (size_t i : order) sorted.push_back(std::move(DisplayList[i]));
  DisplayList = std::move(sorted);

  int32_t total = 0;
  StringList songs;
  for (size_t k = 0; k < order.size(); ++k) {
    if (DebugOn) {
      WCHAR pattern[kPathChars];
      if (FolderPattern(DisplayList[k].text.c_str(), pattern)) Log(u"search:%s", pattern);
    }
    songs.clear();
    for (auto& [music, path] : listings[order[k]]) {
      if (DebugOn) Log(music ? u"mf:%s" : u"pf:%s", path.c_str());
      if (music)
        songs.push_back(std::move(path));
      else
        PlayListFileList.push_back(std::move(path));
    }
    // Possible although the folder holds music: its name was enough to list it, but the joined
    // paths of all its music files were too long. The folder still counts in LibraryFolderCount.
    if (songs.empty()) continue;
    // Sorting folder by folder keeps the songs of one folder together in the library; ClearCaches
    // relies on such runs.
    SortByFileName(songs);
    total += static_cast<int32_t>(songs.size());
    LibrarySongList.insert(LibrarySongList.end(), std::make_move_iterator(songs.begin()),
                           std::make_move_iterator(songs.end()));
  }

  PlayListFileCount = static_cast<int32_t>(PlayListFileList.size());
  SortByFileName(PlayListFileList);
  return total;
}

void ShowWaitCursor(bool waiting) { SetCursor(LoadCursorW(nullptr, waiting ? IDC_WAIT : IDC_ARROW)); }

void RescanLibrary() {
  ShowWaitCursor(true);
  // SearchMusic only appends. With the old songs left in, the list would be longer than the
  // LibrarySongCount set from its result.
  ClearStrings(LibrarySongList);
  LibrarySongCount = SearchMusic(LibraryRoot);
  ShowWaitCursor(false);
  ResetNowPlayingScroll();
}

bool HasSubfolder(const WCHAR* path) {
  // The whole path is compared, so a "windows" folder deeper in the tree is listed like any other.
  if (_wcsicmp(path, u"\\windows") == 0) return true;
  WCHAR pattern[kPathChars];
  bool fits = wcslen(BrowseFolder) < 2 ? StringCchPrintfW(pattern, kPathChars, u"%s*", path) == S_OK
                                       : FolderPattern(path, pattern);
  if (!fits) return false;
  bool found = false;
  ListFolder(pattern, [&](const WIN32_FIND_DATAW& data) {
    if (IsVisibleFolder(data)) found = true;
  });
  if (DebugOn) {
    Log(u"check subfolder:%s|%s", path, pattern);
    Log(u"%d", found ? 1 : 0);
  }
  return found;
}

int32_t LoadFolderList() {
  SetFolderChooserCount(0);
  // DisplayList is shared with the library search: from here on it holds the chooser's rows in
  // place of the library folders.
  ClearEntries(DisplayList);
  ShowWaitCursor(true);
  const bool at_root = wcslen(BrowseFolder) < 2;
  // Row texts bring their own backslash. In "\Card" the row "\Music" makes sub "\Card\Music"; at
  // the root the prefix is empty, so sub is "\Music".
  const WCHAR* prefix = at_root ? u"" : BrowseFolder;
  WCHAR pattern[kPathChars];
  bool fits = at_root ? StringCchPrintfW(pattern, kPathChars, u"%s*", BrowseFolder) == S_OK
                      : FolderPattern(BrowseFolder, pattern);
  int32_t count = 0;
  if (fits) {
    ListFolder(pattern, [&](const WIN32_FIND_DATAW& data) {
      if (!IsVisibleFolder(data)) return;
      WCHAR text[kPathChars];
      WCHAR sub[kPathChars];
      if (StringCchPrintfW(text, kPathChars, u"\\%s", data.cFileName) != S_OK ||
          StringCchPrintfW(sub, kPathChars, u"%s%s", prefix, text) != S_OK)
        return;
      AppendEntry(DisplayList, text, HasSubfolder(sub) ? 1 : 0);
      // Raised only together with an append, so the count equals the rows in DisplayList even when
      // names were skipped.
      ++count;
    });
  }
  SortByFolderName(DisplayList);
  SetFolderChooserCount(count);
  ShowWaitCursor(false);
  CalcFolderListMetrics(count);
  ResetRowRing(count);
  // The 16 extra places hold " (", a number of up to 11 characters and ")".
  WCHAR caption[kPathChars + 16];
  StringCchPrintfW(caption, kPathChars + 16, u"%s (%d)", BrowseFolder, count);
  UpdateFolderHeader(caption);
  if (DebugOn) Log(u"loaded folder");
  return count;
}

void DeleteFolderCaches(const WCHAR* folder) {
  static const WCHAR* const kNames[] = {u"tarvo1.tag", u"tarvo2.tag", u"tarvo3.tag"};
  for (const WCHAR* name : kNames) {
    WCHAR path[kPathChars];
    bool fits = wcslen(folder) < 2 ? StringCchPrintfW(path, kPathChars, u"\\%s", name) == S_OK
                                   : JoinPath(folder, name, path);
    // The result is not used: a folder without this cache file needs nothing done.
    if (fits) DeleteFileW(path);
  }
}

void ClearCaches() {
  ShowWaitCursor(true);
  // Playback ends before the queue and CurrentIndex it works with are reset below.
  FullStop();
  // The library folders are the folders of the library's songs, in order (the album records' keys).
  WCHAR folder[kPathChars];
  std::u16string previous;
  // Needed because previous starts empty and would otherwise match a first song whose folder text
  // is empty.
  bool first = true;
  for (const std::u16string& song : LibrarySongList) {
    GetFolderOfPath(song.c_str(), folder, kPathChars);
    // Looks only at the song before: "\a\1", "\a\2", "\b\3" delete the caches of "\a" and "\b"
    // once each. The loop must run before LibrarySongList is cleared.
    if (!first && previous == folder) continue;
    first = false;
    previous = folder;
    DeleteFolderCaches(folder);
  }
  ClearEntries(PlayQueue);
  QueueCount = 0;
  CurrentIndex = 0;
  ClearStrings(LibrarySongList);
  // RescanLibrary is not used here, since it would bring the arrow back while the lists are still
  // to be rebuilt.
  LibrarySongCount = SearchMusic(LibraryRoot);
  ResetNowPlayingScroll();

  SongsList.Clear();
  if (LibrarySongCount > 0) InitializeSongList();
  // Takes the folder count the search has just set, so it must come after SearchMusic.
  AlbumCount = LibraryFolderCount;
  AssignAF();
  ShowWaitCursor(false);

  // All four are emptied because their rows stem from the old library; only the one on screen is
  // filled again here.
  for (ListView* view : {&AlbumsList, &ArtistsList, &ArtistAlbumsList, &PlaylistsList}) view->Clear();
  switch (PlayerState.CurrentView) {
    case VIEW_PLAYLISTS:
      InitializePlaylistList();
      break;
    case VIEW_ALBUMS:
      InitializeAlbumList();
      break;
    case VIEW_ARTISTS:
      ArtistsSubState = 0;
      InitializeArtistList();
      break;
    default:
      break;
  }
}
