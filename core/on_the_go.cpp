// On-The-Go list operations.
#include "core/on_the_go.h"

#include "core/debug_log.h"
#include "core/path_helpers.h"
#include "core/play_queue.h"
#include "core/player_settings.h"
#include "core/player_state.h"
#include "screens/library_lists.h"
#include "screens/list_view.h"
#include "screens/now_playing.h"

void AddListToOnTheGo(ListView& view) {
  for (const std::u16string& key : ListViewKeys(view)) {
    WCHAR name[PLAYER_PATH_CHARS];
    GetFileName(key.c_str(), name, PLAYER_PATH_CHARS);
    OnTheGoList.AddItem(key.c_str(), name);
  }
}

void PlayFromOnTheGo(const StringList& songs, const WCHAR* path) {
  QueueFromKeys(songs);
  SetPlayMusic(path);
  IsPlayingOnTheGo = 1;
  SetRegByte(u"IsPlayingOnTheGo", 1);
  MarkEarlierAlbumSongs();
}

void PlayOnTheGoSong(const WCHAR* path) { PlayFromOnTheGo(ListViewKeys(OnTheGoList), path); }

void SyncOnTheGoQueue(const StringList& songs, int32_t row) {
  if (DebugOn) Log(u"OTG SyncOnTheGo2PlayList %d", row);
  const ListEntry* entry = CurrentEntry();
  const std::u16string playing = entry ? entry->text.substr(0, LAST_MUSIC_CHARS - 1) : std::u16string();
  if (!IsPlayingOnTheGo) return;
  QueueFromKeys(songs);
  const int32_t index = FindEntry(PlayQueue, playing.c_str());
  CurrentIndex = index < 0 ? 0 : index;
  UpdateTrackCounter();
  if (DebugOn) Log(u"OTG Sync %s %d", playing.c_str(), CurrentIndex);
}

void SyncOnTheGo2PlayList(int32_t row) { SyncOnTheGoQueue(ListViewKeys(OnTheGoList), row); }

void ExtendOnTheGoQueue(const StringList& songs) {
  if (!IsPlayingOnTheGo || songs.size() <= PlayQueue.size()) return;
  for (size_t i = PlayQueue.size(); i < songs.size(); ++i) PlayQueue.push_back(ListEntry{songs[i], 0, 0});
  QueueCount = static_cast<int32_t>(PlayQueue.size());
  UpdateTrackCounter();
}

void RefreshAfterOnTheGoEdit() {
  ResetListScreensAfterEdit();
  OTGstate = 0;
  PlayerState.CurrentView = VIEW_PLAYLISTS;
  InitializeOnTheGo();
  PlaylistsSubState = OnTheGoList.GetItemCount() > 0 ? 3 : 0;
  UpdateHeaderButtons();
  ShowPlaylistsAfterEdit();
  if (IsPlayingOnTheGo && OnTheGoList.GetItemCount() > QueueCount)
    ExtendOnTheGoQueue(ListViewKeys(OnTheGoList));
  SaveOnTheGoList();
}
