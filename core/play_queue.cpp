// The play queue and the operations that build it and play its entries.
#include "core/play_queue.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/folder_track_cache.h"
#include "core/library_search.h"
#include "core/path_helpers.h"
#include "core/playback.h"
#include "core/player_settings.h"
#include "core/player_state.h"
#include "phone/power.h"
#include "screens/album_flow.h"
#include "screens/list_view.h"
#include "screens/now_playing.h"

// Keeps the play queue as a list of entries plus one index, and plays the entry at that index.
// Moves within a folder change CurrentIndex and PlayerState.FolderCursor together, because the
// folder's songs are taken to lie side by side in the queue, in the order of CurrentFolderList.
// LoadCurrentFolder derives the cursor from the current path, so it has to run after the index is
// set and before a step back or a row jump relies on the cursor. Songs start through PlayFile,
// with the play count raised just before.
int32_t CurrentIndex = 0;
BYTE QueueTracksLoaded = 0;

namespace {

int32_t QueueSize() { return static_cast<int32_t>(PlayQueue.size()); }

void FillQueue(const StringList& paths) {
  ClearEntries(PlayQueue);
  PlayQueue.reserve(paths.size());
  for (const std::u16string& path : paths) PlayQueue.push_back(ListEntry{path, 0, 0});
  QueueCount = QueueSize();
  CurrentIndex = 0;
}

// Unsigned code-unit comparison; a shorter string is smaller.
int ComparePaths(const std::u16string& a, const std::u16string& b) {
  int result = a.compare(b);
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

}  // namespace

ListEntry* CurrentEntry() { return EntryAt(PlayQueue, CurrentIndex); }

int32_t MoveCurrent(int32_t steps) {
  const int32_t size = QueueSize();
  if (size == 0) return 0;
  // The sum is 64-bit so that a large step cannot overflow before the clamp. With 10 entries,
  // index 7 and 5 steps, the target 12 becomes 9 and 2 is returned.
  int64_t target = static_cast<int64_t>(CurrentIndex) + steps;
  target = std::clamp<int64_t>(target, 0, size - 1);
  const int32_t taken = static_cast<int32_t>(target - CurrentIndex);
  CurrentIndex = static_cast<int32_t>(target);
  return taken;
}

void QueueFromLibrary() {
  FillQueue(LibrarySongList);
  AlbumCount = LibraryFolderCount;
}

void QueueFromKeys(const StringList& keys) {
  FillQueue(keys);
  PlayingSubList = 1;
}

StringList ListViewKeys(ListView& view) {
  StringList keys;
  const int32_t count = view.GetItemCount();
  view.BeginKeys();
  WCHAR key[PLAYER_PATH_CHARS];
  for (int32_t i = 0; i < count; ++i) {
    key[0] = 0;
    if (!view.NextKey(key, PLAYER_PATH_CHARS)) break;
    // Terminates the key even when it fills the whole buffer.
    key[PLAYER_PATH_CHARS - 1] = 0;
    AppendString(keys, key);
  }
  return keys;
}

void QueueFromListView(ListView& view) { QueueFromKeys(ListViewKeys(view)); }

void Go2Current() {
  if (DebugOn) Log(u"Go2Current");
}

void ResetPlayIdentity() {
  if (DebugOn) Log(u"ResetPlayIdentity");
  PlayerState.PlayIdentityCounter = 1;
  for (ListEntry& entry : PlayQueue) {
    entry.flag = 0;
    entry.value = 0;
  }
  Go2Current();
}

void StepBackCursor() {
  // A cursor of -1, meaning the path was not found in its folder, moves nothing and is still set
  // to 0.
  if (PlayerState.FolderCursor > 0) MoveCurrent(-PlayerState.FolderCursor);
  PlayerState.FolderCursor = 0;
}

int PlayCurrentEntry(int n) {
  ListEntry* entry = CurrentEntry();
  if (!entry) return 0;
  entry->flag = static_cast<BYTE>(entry->flag + n);
  // The copy keeps the path valid even if the queue is refilled while it is being played.
  const std::u16string path = entry->text;
  const int result = PlayFile(path.c_str(), 0, PlayerState.Paused);
  if (NowPlayingAlpha == 32) SyncLists(path.c_str());
  return result;
}

void LoadCurrentFolder(BYTE keep_cursor_zero) {
  ClearStrings(CurrentFolderList);
  std::u16string path;
  if (const ListEntry* entry = CurrentEntry()) path = entry->text;
  WCHAR song[PLAYER_PATH_CHARS];
  WCHAR folder[PLAYER_PATH_CHARS];
  // A path too long for the folder buffer is not cut into another folder's name: its folder lists nothing.
  if (!path.empty() && CopyEntryText(path, song, PLAYER_PATH_CHARS)) {
    GetFolderOfPath(song, folder, PLAYER_PATH_CHARS);
    FindFolderMusic(folder);
    SortByFileName(CurrentFolderList);
  }
  CurrentFolderCount = static_cast<int32_t>(CurrentFolderList.size());
  SetTrackListRange(CurrentFolderCount);
  // With no current entry the path is empty and the folder list too, so the search finds nothing.
  PlayerState.FolderCursor = keep_cursor_zero ? 0 : FindString(CurrentFolderList, path.c_str());
  if (QueueListShown && !path.empty()) {
    LoadCurrentFolderTracks(MediaInfo, path.c_str());
    QueueTracksLoaded = 1;
  }
}

void MarkEarlierAlbumSongs() {
  if (ShuffleMode != 2 || PlayerState.FolderCursor == 0) return;
  const int32_t cursor = PlayerState.FolderCursor;
  // StepBackCursor changes both the index and the cursor, so both are saved here and restored
  // after the loop. With index 12 and cursor 3, entries 9, 10 and 11 get identities 1, 2 and 3,
  // and the counter ends at 4.
  const int32_t index = CurrentIndex;
  ResetPlayIdentity();
  StepBackCursor();
  for (int32_t i = 0; i < cursor; ++i) {
    ListEntry* entry = EntryAt(PlayQueue, CurrentIndex + i);
    if (!entry) break;
    entry->value = static_cast<uint32_t>(PlayerState.PlayIdentityCounter++);
    entry->flag = 1;
  }
  PlayerState.FolderCursor = cursor;
  CurrentIndex = index;
  UpdateTrackCounter();
}

void PlayQueueItem(int32_t row) {
  if (row < 0 || row >= CurrentFolderCount) return;
  // The difference of two rows is also the distance in the queue: from cursor 2, row 5 is three
  // entries ahead.
  MoveCurrent(row - PlayerState.FolderCursor);
  PlayerState.FolderCursor = row;
  // PlayFile leaves SeekPending alone when it starts at 0, so a seek left from the previous song
  // is dropped here.
  SeekPending = 0;
  SetPlayStatus(0);
  PlayCurrentEntry(1);
  if (AlwaysLoadEmbedAlbumPic) {
    if (const ListEntry* entry = CurrentEntry()) LoadAlbumPicture(entry->text.c_str());
  }
  MarkEarlierAlbumSongs();
}

void PlayCurrentAlbumPlayList(int32_t row) {
  if (DebugOn) Log(u"PlayCurrentAlbumPlayList %d", row);
  const StringList songs = CurrentFolderList;
  FillQueue(songs);
  CurrentIndex = row;
  MoveCurrent(0);  // a row outside the folder's songs is taken as the nearest one
  Go2Current();
  LoadCurrentFolder(0);
  SeekPending = 0;
  SetPlayStatus(0);
  PlayingSubList = 1;
  PlayCurrentEntry(1);
  if (AlwaysLoadEmbedAlbumPic) {
    if (const ListEntry* entry = CurrentEntry()) LoadAlbumPicture(entry->text.c_str());
  }
  MarkEarlierAlbumSongs();
}

void SetPlayMusic(const WCHAR* path_text) {
  // The path may live in a list this operation refills, so it is copied first.
  const std::u16string path = path_text ? path_text : u"";
  if (DebugOn) Log(u"SetPlayMusic %s", path.c_str());
  IsPlayingOnTheGo = 0;
  SetRegByte(u"IsPlayingOnTheGo", 0);

  const int32_t start_index = CurrentIndex;
  const ListEntry* entry = CurrentEntry();
  const int comparison = entry ? ComparePaths(path, entry->text) : 0;
  bool found = entry && comparison == 0;
  // In a queue sorted by path the comparison tells which way to walk from the current entry. In
  // any other order the walk may miss the path, and FindEntry then searches the queue.
  if (entry && comparison < 0) {
    while (!found && CurrentIndex > 0) {
      --CurrentIndex;
      found = PlayQueue[static_cast<size_t>(CurrentIndex)].text == path;
    }
  } else if (entry && comparison > 0) {
    while (!found && CurrentIndex + 1 < QueueSize()) {
      ++CurrentIndex;
      found = PlayQueue[static_cast<size_t>(CurrentIndex)].text == path;
    }
  }
  if (DebugOn && entry) Log(u"SetPlayMusic %d %d %s", comparison, CurrentIndex, CurrentEntry()->text.c_str());
  if (!found) {
    const int32_t index = FindEntry(PlayQueue, path.c_str());
    if (DebugOn) Log(u"SetPlayMusic F=%d %d %s", index >= 0, index, path.c_str());
    if (index < 0) {
      // The walk has moved the index to one end of the queue, so the old position is put back.
      CurrentIndex = start_index;
      return;
    }
    CurrentIndex = index;
  }

  ResetPlayIdentity();
  SeekPending = 0;
  SetPlayStatus(0);

  LoadCurrentFolder(0);
  // In album shuffle a choice made outside the songs view starts the album at its first song. This
  // needs the cursor LoadCurrentFolder has just set, and the old CurrentView, which is overwritten
  // further down.
  if (ShuffleMode == 2 && PlayerState.CurrentView != VIEW_SONGS) {
    if (DebugOn) Log(u"SetPlayMusic S=%d %s", PlayerState.FolderCursor, path.c_str());
    StepBackCursor();
  }

  PlayerState.PreviousView = PlayerState.CurrentView;
  ListEntry* current = CurrentEntry();
  if (current) {
    current->flag = static_cast<BYTE>(current->flag + 1);
    const std::u16string current_path = current->text;
    PlayFile(current_path.c_str(), 0, 0);
    if (NowPlayingAlpha == 32) SyncLists(current_path.c_str());
  }

  PlayerState.CurrentView = VIEW_NOW_PLAYING;
  LoadAlbumPicture(path.c_str());
  QueueListShown = 0;
  ShowNowPlayingAfterTap();
}
