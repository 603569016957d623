// Shuffle, repeat, next and previous.
#include "core/play_order.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/entry_list.h"
#include "core/path_helpers.h"
#include "core/play_queue.h"
#include "core/playback.h"
#include "core/player_control.h"
#include "core/player_settings.h"
#include "core/player_state.h"
#include "platform/clock.h"
#include "platform/wide_string.h"
#include "screens/album_flow.h"
#include "screens/library_lists.h"
#include "screens/now_playing.h"
#include "screens/transitions.h"

namespace {

const WCHAR* CurrentPath() {
  const ListEntry* entry = CurrentEntry();
  return entry ? entry->text.c_str() : u"";
}

int CurrentPlayCount() {
  const ListEntry* entry = CurrentEntry();
  return entry ? entry->flag : 0;
}

void SetCurrentIdentity(int32_t identity) {
  if (ListEntry* entry = CurrentEntry()) entry->value = static_cast<uint32_t>(identity);
}

// Identity 0 means "none", so no counter value matches an entry without one.
bool HasIdentity(const ListEntry& entry, int32_t identity) {
  return identity > 0 && entry.value == static_cast<uint32_t>(identity);
}

int32_t FindIdentity(int32_t identity) {
  for (size_t i = 0; i < PlayQueue.size(); ++i) {
    if (HasIdentity(PlayQueue[i], identity)) return static_cast<int32_t>(i);
  }
  return -1;
}

void LoadCurrentAlbumPicture() {
  if (CurrentEntry()) LoadAlbumPicture(CurrentPath());
}

void PictureStep(int direction) {
  if (PlayerState.CurrentView != VIEW_NOW_PLAYING || QueueListShown) {
    LoadCurrentAlbumPicture();
  } else {
    SlideNowPlayingArt(direction);
  }
}

void LightPictureStep() {
  if (AlwaysLoadEmbedAlbumPic) LoadCurrentAlbumPicture();
}

void AlbumFlowStep() { SyncAlbumFlow(); }

void ScrollReset() { ResetNowPlayingScroll(); }

void Restart() {
  StopControl();
  if (!PlayerState.Paused) PlayControl();
  PlayPosition = 0;
  UpdateTimeTexts(0);
}

// Plays the current entry with its play count raised by 1 but without a folder reload.
void PlayRaised() {
  ListEntry* entry = CurrentEntry();
  if (!entry) return;
  entry->flag = static_cast<BYTE>(entry->flag + 1);
  const std::u16string path = entry->text;
  PlayFile(path.c_str(), 0, PlayerState.Paused);
  if (NowPlayingAlpha == 32) SyncLists(path.c_str());
}

// Moves the current entry and the folder cursor together by one step inside the album, from its last
// song to its first.
void StepInAlbum() {
  if (PlayerState.FolderCursor + 1 >= CurrentFolderCount) {
    MoveCurrent(-PlayerState.FolderCursor);
    PlayerState.FolderCursor = 0;
  } else {
    PlayerState.FolderCursor += MoveCurrent(1);
  }
}

// The counter comes back from the registry at start, so it may stand anywhere in its range; it stops at
// the range's ends instead of wrapping.
int32_t RaiseIdentityCounter() {
  if (PlayerState.PlayIdentityCounter < INT32_MAX) ++PlayerState.PlayIdentityCounter;
  return PlayerState.PlayIdentityCounter;
}

uint32_t RandomBelow(int32_t scope) { return GetTickCount() % static_cast<uint32_t>(scope); }

}  // namespace

void LoadNorRMusic() {
  if (DebugOn) {
    Log(u"LoadNorRMusic S=%d R=%d PI=%d", static_cast<int>(ShuffleMode.load()), RepeatMode,
        PlayerState.PlayIdentityCounter);
  }
  SeekPending = 0;
  const BYTE shuffle = ShuffleMode;
  if (shuffle == 2 && RepeatMode != 3) {
    NextShuffledAlbumSong();
    return;
  }
  if (shuffle == 0 || RepeatMode == 3) {
    LoadNextMusic(0);
    return;
  }
  SetCurrentIdentity(PlayerState.PlayIdentityCounter);
  const int32_t next = RaiseIdentityCounter();
  if (RepeatMode != 2 || next <= CurrentFolderCount) {
    if (next <= QueueCount) {
      PlayByIdentity(CurrentPlayCount(), +1);
      return;
    }
    if (RepeatMode == 0) {
      FullStop();
      return;
    }
  }
  ResetPlayIdentity();
  LoadRandomMusic(1, +1, 0);
}

void LoadNextMusic(int from_album_jump) {
  if (DebugOn) Log(u"LoadNextMusic:%s %d(%d)", CurrentPath(), CurrentIndex, QueueCount);
  SeekPending = 0;
  if (RepeatMode == 3) {
    Restart();
    ScrollReset();
    return;
  }
  if (PlayQueue.empty()) return;
  if (CurrentIndex + 1 >= QueueCount || CurrentIndex + 1 >= static_cast<int32_t>(PlayQueue.size())) {
    if (RepeatMode == 2) {
      StepBackCursor();
      PlayCurrentEntry(1);
      LightPictureStep();
    } else if (RepeatMode == 1) {
      CurrentIndex = 0;
      PlayCurrentEntry(1);
      LoadCurrentFolder(0);
      PictureStep(+1);
      AlbumFlowStep();
    } else {
      CurrentIndex = 0;
      if (!PlayerState.Paused) PauseMusic();
      FullStop();
    }
  } else if (PlayingSubList) {
    MoveCurrent(1);
    if (DebugOn) Log(u"LoadNextMusic:%d(%d) FN=%d", PlayerState.FolderCursor, QueueCount, from_album_jump);
    LoadCurrentFolder(0);
    PlayCurrentEntry(1);
    PictureStep(+1);
    AlbumFlowStep();
  } else {
    PlayerState.FolderCursor += 1;
    MoveCurrent(1);
    if (DebugOn) Log(u"LoadNextMusic:%d(%d) FN=%d", PlayerState.FolderCursor, QueueCount, from_album_jump);
    if (PlayerState.FolderCursor != CurrentFolderCount) {
      PlayCurrentEntry(1);
      LightPictureStep();
    } else if (RepeatMode == 2) {
      StepBackCursor();
      PlayCurrentEntry(1);
      LightPictureStep();
    } else {
      PlayCurrentEntry(1);
      LoadCurrentFolder(0);
      PictureStep(+1);
      AlbumFlowStep();
    }
  }
  ScrollReset();
}

void NextShuffledAlbumSong() {
  SetCurrentIdentity(PlayerState.PlayIdentityCounter);
  const int32_t next = RaiseIdentityCounter();
  if (RepeatMode == 2) {
    if (next > CurrentFolderCount) {
      ResetPlayIdentity();
      LoadRandomMusic(1, +1, 0);
    } else {
      PlayByIdentity(CurrentPlayCount(), +1);
    }
    return;
  }
  if (next > QueueCount) {
    if (RepeatMode == 0) {
      FullStop();
    } else {
      ResetPlayIdentity();
      LoadRandomMusic(1, +1, 1);
    }
    return;
  }
  CurrentIndex += 1;
  PlayerState.FolderCursor += 1;
  if (PlayerState.FolderCursor >= CurrentFolderCount || !CurrentEntry()) {
    const int32_t found = FindIdentity(next);
    if (found < 0) {
      // The search ran past the last entry: no song is excluded from the pick.
      CurrentIndex = static_cast<int32_t>(PlayQueue.size());
      Go2Current();
      LoadRandomMusic(1, +1, 1);
      return;
    }
    CurrentIndex = found;
    LoadCurrentFolder(0);
  }
  PlayCurrentEntry(1);
  if (PlayerState.CurrentView == VIEW_NOW_PLAYING && !QueueListShown) {
    SlideNowPlayingArt(+1);
  } else {
    LightPictureStep();
  }
}

void LoadRandomMusic(int pass, int direction, BYTE from_folder_start) {
  if (DebugOn) Log(u"LoadRandomMusic C=%d", CurrentIndex);
  const int32_t queue_size = static_cast<int32_t>(PlayQueue.size());
  if (RepeatMode == 2 && CurrentFolderCount > 0 && queue_size > 0) {
    // The pick stays in the current album.
    const int32_t album = CurrentFolderCount;
    int32_t r = static_cast<int32_t>(RandomBelow(album));
    if (r == PlayerState.FolderCursor && ++r == album) r = 0;
    StepBackCursor();
    PlayerState.FolderCursor = MoveCurrent(r);
    const ListEntry* pick = CurrentEntry();
    if (pick && pick->flag == pass) {
      const int32_t pick_index = CurrentIndex;
      const int32_t pick_cursor = PlayerState.FolderCursor;
      bool unplayed = false;
      for (int32_t step = 0; step < album && !unplayed; ++step) {
        StepInAlbum();
        unplayed = CurrentEntry()->flag != pass;
      }
      if (!unplayed) {
        CurrentIndex = pick_index;
        PlayerState.FolderCursor = pick_cursor;
      }
    }
    PlayRaised();
    LightPictureStep();
  } else if (queue_size > 0) {
    // The pick is from the whole queue.
    const int32_t scope = std::min(QueueCount > 0 ? QueueCount : queue_size, queue_size);
    int32_t r = static_cast<int32_t>(RandomBelow(scope));
    if (r == CurrentIndex && ++r == scope) r = 0;
    if (DebugOn) Log(u"RandomR %d(%d)", r, QueueCount);
    CurrentIndex = r;
    Go2Current();
    if (CurrentEntry()->flag == pass) {
      for (int32_t step = 0; step < scope; ++step) {
        const int32_t index = (r + 1 + step) % scope;
        if (PlayQueue[static_cast<size_t>(index)].flag < pass) {
          CurrentIndex = index;
          break;
        }
      }
    }
    if (DebugOn) Log(u"Random %d(%d)", CurrentIndex, QueueCount);
    if (from_folder_start) {
      LoadCurrentFolder(0);
      StepBackCursor();
    }
    PlayCurrentEntry(1);
    PictureStep(direction);
    LoadCurrentFolder(0);
    AlbumFlowStep();
  }
  ScrollReset();
}

void PlayByIdentity(int pass, int direction) {
  const int32_t identity = PlayerState.PlayIdentityCounter;
  if (RepeatMode == 2) {
    StepBackCursor();
    bool found = false;
    for (int32_t step = 0; step < CurrentFolderCount; ++step) {
      const ListEntry* entry = CurrentEntry();
      if (entry && HasIdentity(*entry, identity)) {
        found = true;
        break;
      }
      if (step + 1 < CurrentFolderCount) {
        if (MoveCurrent(1) == 0) break;
        PlayerState.FolderCursor += 1;
      }
    }
    if (!found) {
      StepBackCursor();
      LoadRandomMusic(pass, direction, 0);
      return;
    }
  } else {
    const int32_t found = FindIdentity(identity);
    if (found < 0) {
      CurrentIndex = 0;
      PlayerState.FolderCursor = 0;
      LoadRandomMusic(pass, direction, 0);
      return;
    }
    CurrentIndex = found;
  }
  const std::u16string path = CurrentPath();
  PlayFile(path.c_str(), 0, PlayerState.Paused);
  if (NowPlayingAlpha == 32) SyncLists(path.c_str());
  PictureStep(direction);
  LoadCurrentFolder(0);
  AlbumFlowStep();
  ScrollReset();
}

void Prev() {
  SeekPending = 0;
  if (DebugOn) Log(u"Prev %d", PlayPosition);
  if (PlayPosition >= 3 || RepeatMode == 3) {
    Restart();
  } else if (ShuffleMode == 1 || ShuffleMode == 2) {
    SetCurrentIdentity(PlayerState.PlayIdentityCounter);
    StepBackShuffle();
  } else if (CurrentIndex > 0) {
    if (PlayerState.FolderCursor != 0 || RepeatMode != 2) {
      if (PlayingSubList) {
        MoveCurrent(-1);
        LoadCurrentFolder(0);
        PlayCurrentEntry(1);
        PictureStep(-1);
        AlbumFlowStep();
      } else {
        PlayerState.FolderCursor += MoveCurrent(-1);
        PlayCurrentEntry(1);
        if (PlayerState.FolderCursor < 0) {
          LoadCurrentFolder(0);
          PictureStep(-1);
          AlbumFlowStep();
        } else {
          LightPictureStep();
        }
      }
    } else {
      PlayerState.FolderCursor += MoveCurrent(CurrentFolderCount - 1);
      PlayCurrentEntry(1);
    }
  } else if (RepeatMode == 1 && !PlayQueue.empty()) {
    CurrentIndex = static_cast<int32_t>(PlayQueue.size()) - 1;
    PlayCurrentEntry(1);
    LoadCurrentFolder(0);
    PictureStep(-1);
    AlbumFlowStep();
  }
  ScrollReset();
}

void StepBackShuffle() {
  const int32_t was = PlayerState.PlayIdentityCounter;
  if (was > INT32_MIN) PlayerState.PlayIdentityCounter = was - 1;
  if (was != 1) {
    PlayByIdentity(CurrentPlayCount(), -1);
    return;
  }
  if (RepeatMode == 0) {
    FullStop();
    return;
  }
  PlayerState.PlayIdentityCounter = RepeatMode == 2 ? CurrentFolderCount : QueueCount;
  PlayByIdentity(1, -1);
}

void NextAlbum() {
  if (PlayingSubList) {
    LoadNorRMusic();
    return;
  }
  if (ShuffleMode == 2) ResetPlayIdentity();
  PlayerState.FolderCursor += MoveCurrent(CurrentFolderCount - PlayerState.FolderCursor - 1);
  LoadNextMusic(1);
}

void PrevAlbum() {
  if (RepeatMode == 3) return;
  if (PlayingSubList) {
    Prev();
    return;
  }
  if (ShuffleMode == 2) ResetPlayIdentity();
  SeekPending = 0;
  StepBackCursor();
  if (RepeatMode == 2) {
    PlayCurrentEntry(1);
    LoadCurrentAlbumPicture();
  } else if (!PlayQueue.empty()) {
    if (CurrentIndex == 0) {
      CurrentIndex = static_cast<int32_t>(PlayQueue.size()) - 1;
      LoadCurrentFolder(0);
      StepBackCursor();
    } else {
      CurrentIndex -= 1;
      LoadCurrentFolder(1);
      MoveCurrent(-(CurrentFolderCount - 1));
    }
    PlayRaised();
    PictureStep(-1);
  }
  AlbumFlowStep();
  ScrollReset();
}

void FullStop() {
  if (DebugOn) Log(u"FullStop start");
  if (!PlayerState.Paused) PauseMusic();
  StopControl();
  CurrentIndex = 0;
  ResetPlayIdentity();
  PlayPosition = 0;
  if (NowPlayingAlpha != 10) {
    NowPlayingAlpha = 10;
    UpdateHeaderButtons();
    if (DebugOn) Log(u"UpdateNowPlayingAlpha end");
  }
  PM2Back();
  SyncLists(nullptr);
  IsPlayingOnTheGo = 0;
  SetRegByte(u"IsPlayingOnTheGo", 0);
  if (DebugOn) Log(u"FullStop end");
}

void PlayShuffleAll() {
  if (DebugOn) Log(u"PlayShuffleAll start");
  QueueFromLibrary();
  AssignAF();
  PlayingSubList = 0;
  WCHAR key[LAST_MUSIC_CHARS];
  key[0] = 0;
  if (!SongsList.GetRandomKey(key, LAST_MUSIC_CHARS)) key[0] = 0;
  key[LAST_MUSIC_CHARS - 1] = 0;
  ShuffleMode = 1;
  SetRegByte(u"PlayShuffle", 1);
  SetPlayMusic(key);
  if (DebugOn) Log(u"PlayShuffleAll end");
}

void Reload() {
  if (DebugOn) Log(u"Reload %s %d %d", LastMusicPath, CurrentIndex, LibrarySongCount);
  if (LibrarySongCount == 0 || !FileExists(LastMusicPath)) return;
  CurrentIndex = -1;
  if (PlayingSubList) {
    CurrentIndex = FindEntry(PlayQueue, LastMusicPath);
    if (DebugOn) Log(u"Reload(PlaySubList) %d %d", CurrentIndex, QueueCount);
  } else if (!PlayQueue.empty()) {
    CurrentIndex = FindString(LibrarySongList, LastMusicPath);
  } else {
    ClearEntries(PlayQueue);
    for (const std::u16string& path : LibrarySongList) PlayQueue.push_back(ListEntry{path, 0, 0});
    QueueCount = static_cast<int32_t>(PlayQueue.size());
    CurrentIndex = FindEntry(PlayQueue, LastMusicPath);
  }

  WCHAR caption[PLAYER_PATH_CHARS + 16];
  _snwprintf(caption, PLAYER_PATH_CHARS + 16, u"%s (%d)", LibraryRoot, LibrarySongCount);
  caption[PLAYER_PATH_CHARS + 15] = 0;
  if (DebugOn) Log(u"Reload %s", caption);
  SetLibraryCaption(caption);
  AlbumCount = LibraryFolderCount;
  AssignAF();

  if (CurrentIndex < 0) return;
  PlayFile(LastMusicPath, PendingSeekSeconds, LastPaused);
  SeekPending = 1;
  LoadAlbumPicture(LastMusicPath);
  PlayerState.CurrentView = VIEW_NOW_PLAYING;
  Go2Current();
  if (ListEntry* entry = CurrentEntry()) entry->flag = static_cast<BYTE>(entry->flag + 1);
  LoadCurrentFolder(0);
  MarkEarlierAlbumSongs();
  if (IsPlayingOnTheGo && OnTheGoList.GetItemCount() > 0) {
    PlayerState.PreviousView = VIEW_PLAYLISTS;
    PlaylistsSubState = 3;
    OTGstate = 0;
    PrepareOnTheGoScreen();
  }
  SyncLists(LastMusicPath);
}
