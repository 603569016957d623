// Playback control.
#include "core/playback.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/entry_list.h"
#include "core/globals.h"
#include "core/play_order.h"
#include "core/play_queue.h"
#include "core/player_control.h"
#include "core/player_module.h"
#include "core/player_settings.h"
#include "core/player_state.h"
#include "core/timer_ids.h"
#include "gfx/display.h"
#include "gfx/fade.h"
#include "musicinfo/music_info.h"
#include "musicinfo/music_tags.h"
#include "phone/power.h"
#include "platform/automation.h"
#include "platform/clock.h"
#include "platform/media_player.h"
#include "platform/registry.h"
#include "platform/sound.h"
#include "platform/wide_string.h"
#include "platform/window.h"
#include "screens/now_playing.h"
#include "screens/layout.h"
#include "screens/views.h"

BYTE TitlesFromControl = 0;
BYTE SkipNextStopEvent = 0;
DWORD PlayStartTick = 0;
int32_t SeekStepCount = 0;
BYTE SeekForward = 0;
BYTE SeekBackward = 0;
DWORD LastPressTick = 0;
DWORD PlayWaveVolume = 0;
DWORD PlaySoundType = 0;
BYTE PlayVolumeRecorded = 0;

namespace {

constexpr size_t kItemTextChars = 260;

IWMPPlayer* Player() { return TarvoModule.host.player; }
IWMPSettings* Settings() { return TarvoModule.host.playerSettings; }

// Copies a control string into a buffer of kItemTextChars, cut to fit.
void CopyItemText(BSTR text, WCHAR* dest) {
  dest[0] = 0;
  if (!text) return;
  // At most 259 characters are copied, which leaves room for the terminator.
  const size_t n = std::min<size_t>(SysStringLen(text), kItemTextChars - 1);
  for (size_t i = 0; i < n; ++i) dest[i] = text[i];
  dest[n] = 0;
}

void ItemInfo(IWMPMedia* item, const WCHAR* name, WCHAR* dest) {
  dest[0] = 0;
  BSTR key = SysAllocString(name);
  BSTR value = nullptr;
  if (key && SUCCEEDED(item->getItemInfo(key, &value))) CopyItemText(value, dest);
  // SysFreeString accepts null, so both strings can be freed whichever step failed.
  SysFreeString(value);
  SysFreeString(key);
}

}  // namespace

int PlayFile(const WCHAR* path, int32_t start, BYTE paused) {
  if (DebugOn) Log(u"Play:%s %d P=%d", path, start, paused);
  IWMPPlayer* player = Player();
  // Stays in place when there is no player or no path, so both cases take the same failure return
  // as a refused file. That return comes before the timer, texts and play status are touched, and
  // gives -1 instead of 1.
  HRESULT result = E_POINTER;
  if (player && path) {
    BSTR url = SysAllocString(path);
    result = url ? player->put_URL(url) : E_OUTOFMEMORY;
    SysFreeString(url);
  }
  if (FAILED(result)) {
    Log(u"PlayFile: the media player refused %s (0x%08X)", path ? path : u"", static_cast<unsigned>(result));
    return -1;
  }
  KillTimer(MainWindow, TIMER_POSITION);
  if (SaveLastSystemVolume) {
    waveOutGetVolume(nullptr, &PlayWaveVolume);
    SNDFILEINFO sound = {};
    if (SUCCEEDED(SndGetSound(SND_EVENT_ALL, &sound))) PlaySoundType = static_cast<DWORD>(sound.sstType);
    PlayVolumeRecorded = 1;
  }

  if (NowPlayingAlpha != 32) {
    NowPlayingAlpha = 32;
    UpdateHeaderButtons();
    if (DebugOn) Log(u"UpdateNowPlayingAlpha end");
  }
  if (!paused) PlayControl();
  SetPlayStatus(paused ? 1 : 0);

  if (start != 0) {
    PlayPosition = start;
    SeekPending = 1;
  } else {
    PlayPosition = 0;
  }
  // Stays 0 when the file cannot be opened here, until ReadMediaInfo gets a duration from the
  // control.
  PlayDuration = 0;
  if (MediaInfo && MediaInfo->Open(path)) PlayDuration = static_cast<int32_t>(MediaInfo->GetDuration());

  MusicTags tags = {};
  if (GetMInfo(path, &tags)) {
    ShowSongTexts(&tags);
    TitlesFromControl = 0;
  } else {
    // Clears anything a failed read may have left, so that SaveNowPlaying gets empty texts.
    tags = MusicTags{};
    ShowSongTexts(nullptr);
    TitlesFromControl = 1;
  }
  if (MediaInfo) MediaInfo->Close();

  LayoutSongBar();
  UpdateTimeTexts(PlayPosition);
  PlaceSeekKnob(PlayPosition, PlayDuration);
  UpdateTrackCounter();
  SaveNowPlaying(tags.album, tags.artist, tags.title);

  PlayStartTick = GetTickCount();
  SkipNextStopEvent = 1;
  return 1;
}

void SetPlayPosition(int32_t seconds) {
  if (DebugOn) {
    WMPPlayState state = wmppsUndefined;
    if (Player()) Player()->get_playState(&state);
    Log(u"playState %d %d", static_cast<int>(state), seconds);
  }
  if (WmpControls) WmpControls->put_currentPosition(static_cast<double>(seconds));
}

int GetPlayPosition() {
  double seconds = 0;
  if (WmpControls) WmpControls->get_currentPosition(&seconds);
  // Written as a negation so that a NaN also gives 0, along with zero and negative positions. The
  // next test keeps the conversion within the range of int; fractions are cut, so 12.9 gives 12.
  if (!(seconds > 0)) return 0;
  if (seconds >= 2147483647.0) return 2147483647;
  return static_cast<int>(seconds);
}

int GetPlayerVolume() {
  LONG volume = 0;
  if (Settings()) Settings()->get_volume(&volume);
  return static_cast<int>(volume & 0xFF);
}

void SetPlayerVolume(int32_t volume) {
  SetMusicVolume(volume);
  // Sends MusicVolume as SetMusicVolume left it, not the argument, so the control follows the
  // stored value.
  if (Settings()) Settings()->put_volume(MusicVolume);
}

void ApplySeek() {
  if (!SeekPending) return;
  // While paused, the position is set but SeekPending stays 1. While playing, the control is
  // paused around the move; with OsMinorVersion 1 or lower it is left paused and the seek stays
  // pending.
  if (PlayerState.Paused) {
    SetPlayPosition(PendingSeekSeconds);
    return;
  }
  if (WmpControls) WmpControls->pause();
  SetPlayPosition(PendingSeekSeconds);
  if (OsMinorVersion > 1) {
    PlayControl();
    SeekPending = 0;
  }
}

int32_t SeekTarget(int32_t position, int32_t duration, int32_t step, bool forward) {
  // Computed in 64 bits so that the step cannot overflow. With a duration of 180 and a step of 15,
  // forward from 170 gives 180 and back from 10 gives 0. While the duration is still 0, a forward
  // step gives 0.
  const int64_t target =
      forward ? static_cast<int64_t>(position) + step : static_cast<int64_t>(position) - step;
  if (forward) return static_cast<int32_t>(target > duration ? duration : target);
  return static_cast<int32_t>(target < 0 ? 0 : target);
}

void StepSeek() {
  OptionsPanelShown = 1;
  ++SeekStepCount;
  LastPressTick = GetTickCount();
  const int32_t target =
      SeekTarget(PlayPosition, PlayDuration, PlayerState.FastForwardSecond, SeekForward != 0);
  PendingSeekSeconds = target;
  // The next step starts from this value rather than from the control's position, so repeated
  // steps add up: 60 with steps of 10 gives 70, then 80.
  PlayPosition = target;
  SeekPending = 1;
  ApplySeek();
  PlaceSeekKnob(target, PlayDuration);
  UpdateTimeTexts(target);
  AnimationTick();
}

void ReadMediaInfo() {
  IWMPPlayer* player = Player();
  if (!player) return;
  IWMPPlaylist* playlist = nullptr;
  if (FAILED(player->get_currentPlaylist(&playlist)) || !playlist) return;
  LONG count = 0;
  playlist->get_count(&count);
  if (DebugOn) Log(u"WMP_Buffer: %d %d", static_cast<int>(count), SeekPending);
  IWMPMedia* item = nullptr;
  // An empty playlist has no item 0 to ask.
  if (count > 0 && SUCCEEDED(playlist->get_Item(0, &item)) && item) {
    double duration = 0;
    // A missing or zero duration leaves the one PlayFile read from the file.
    if (SUCCEEDED(item->get_duration(&duration)) && duration > 0)
      PlayDuration = duration >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(duration);
    if (TitlesFromControl) {
      WCHAR title[kItemTextChars], album[kItemTextChars], artist[kItemTextChars];
      ItemInfo(item, u"Title", title);
      ItemInfo(item, u"Album", album);
      ItemInfo(item, u"Artist", artist);
      ShowControlTitles(title, album, artist);
    }
    item->Release();
  }
  // Cleared even when the playlist was empty, so the titles are not asked for again until PlayFile
  // sets the flag. The early returns above leave it set.
  TitlesFromControl = 0;
  playlist->Release();
}

void PauseMusic() {
  if (DebugOn) Log(u"PauseMusic %d NoMusic=%d", static_cast<int>(PlayerState.Paused), QueueCount);
  if (PlayerState.Paused) {
    // An alpha of 32 is what PlayFile sets once a song is accepted, so that song resumes.
    // Otherwise a shuffled play of the library starts, or nothing happens when the library is
    // empty.
    if (NowPlayingAlpha == 32) {
      SetTimer(MainWindow, TIMER_POSITION, 1000, nullptr);
      PlayControl();
      SetPlayStatus(0);
    } else if (LibrarySongCount > 0) {
      SetTimer(MainWindow, TIMER_POSITION, 1000, nullptr);
      PlayShuffleAll();
    }
    if (DebugOn) Log(u"unpaused");
    return;
  }
  KillTimer(MainWindow, TIMER_POSITION);
  if (WmpControls) WmpControls->pause();
  SetPlayStatus(1);
  if (DebugOn) Log(u"paused");
}

void PauseForCall() {
  MinimizePlayer();
  // PauseMusic would resume a paused song, hence the test. PausedByCall is 1 only when the music
  // was playing, which tells this pause from an earlier one.
  if (!PlayerState.Paused) {
    PausedByCall = 1;
    PauseMusic();
  } else {
    PausedByCall = 0;
  }
}

void SaveLastMusicFile() {
  if (!PlayerState.SaveLastMusic) return;
  if (DebugOn) Log(u"SaveLastMusicFile %d", static_cast<int>(PlayerState.Paused));
  HKEY key;
  DWORD disposition = 0;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &key, &disposition) != ERROR_SUCCESS)
    return;
  const ListEntry* current = CurrentEntry();
  if (NowPlayingAlpha == 32 && current) {
    // A path that does not fit is saved as empty rather than cut, since a cut path would name
    // another file.
    if (!CopyEntryText(current->text, LastMusicPath, LAST_MUSIC_CHARS)) LastMusicPath[0] = 0;
  } else {
    LastMusicPath[0] = 0;
    PlayPosition = 0;
  }
  if (DebugOn) Log(u"SaveLastMusicFile (%s)", LastMusicPath);
  const BYTE paused = PlayerState.Paused;
  const DWORD position = static_cast<DWORD>(PlayPosition);
  const DWORD identity = static_cast<DWORD>(PlayerState.PlayIdentityCounter);
  LONG r = RegSetValueExW(key, u"LastMusic", 0, REG_SZ, reinterpret_cast<const BYTE*>(LastMusicPath),
                          static_cast<DWORD>((wcslen(LastMusicPath) + 1) * sizeof(WCHAR)));
  if (r == ERROR_SUCCESS) r = RegSetValueExW(key, u"LastPaused", 0, REG_BINARY, &paused, 1);
  if (r == ERROR_SUCCESS)
    r = RegSetValueExW(key, u"LastDuration", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&position), 4);
  if (r == ERROR_SUCCESS)
    r = RegSetValueExW(key, u"LastPlayIdentity", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&identity), 4);
  // Each write runs only if the one before succeeded, so r keeps the first error for the log, and
  // the key is closed either way.
  if (r == ERROR_SUCCESS) r = RegFlushKey(key);
  if (r != ERROR_SUCCESS)
    Log(u"SaveLastMusicFile: cannot write the last song (error %d)", static_cast<int>(r));
  RegCloseKey(key);
}
