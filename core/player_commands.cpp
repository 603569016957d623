// The player's command numbers.
#include "core/player_commands.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/play_order.h"
#include "core/play_queue.h"
#include "core/playback.h"
#include "core/player_control.h"
#include "core/player_settings.h"
#include "core/player_state.h"
#include "core/timer_ids.h"
#include "phone/power.h"
#include "platform/clock.h"
#include "platform/window.h"

namespace {

// The control reports its events differently on the two system versions.
bool OnVersion5() { return OsMinorVersion == 1; }
bool OnVersion6() { return OsMinorVersion > 1; }

// The media player's own window is hidden again shortly after a remote command.
void HideMediaWindowSoon() { SetTimer(MainWindow, TIMER_HIDE_MEDIA_WINDOW, 250, nullptr); }

void ChangeVolume(int32_t delta) {
  SetPlayerVolume(MusicVolume + delta);
  SetRegDword(u"MusicVolume", static_cast<DWORD>(MusicVolume));
  HideMediaWindowSoon();
}

void Seek(BYTE* direction) {
  *direction = 1;
  StepSeek();
  *direction = 0;
}

}  // namespace

void OnPlayerCommand(WPARAM command, LPARAM lparam) {
  if (DebugOn) Log(u"WM_COMMAND %d", static_cast<int>(command));
  switch (command) {
    case CMD_STATE_PAUSED:
      if (!OnVersion5()) break;
      ReadMediaInfo();
      if (SeekPending) {
        if (!PlayerState.Paused) PlayControl();
        SeekPending = 0;
      }
      break;
    case CMD_STATE_PLAYING:
      if (PlayerState.Paused) break;
      SetTimer(MainWindow, TIMER_POSITION, 1000, nullptr);
      if (OnVersion6()) SetTimer(MainWindow, TIMER_APPLY_SEEK, 20, nullptr);
      break;
    case CMD_STATE_BUFFERING:
      if (OnVersion6()) ReadMediaInfo();
      break;
    case CMD_STATE_MEDIA_ENDED:
      if (OnVersion6() && !PlayerState.Paused) LoadNorRMusic();
      break;
    case CMD_SINK_SECOND_PLAYING:
      if (OnVersion5()) ApplySeek();
      break;
    case CMD_SINK_STOPPED:
      if (!OnVersion5()) break;
      if (SkipNextStopEvent) {
        SkipNextStopEvent = 0;
      } else if (GetTickCount() - PlayStartTick >= 1501 && !PlayerState.Paused) {
        LoadNorRMusic();
      }
      break;
    case CMD_PLAY_PAUSE:
      LcdOffFollowUp();
      [[fallthrough]];
    case CMD_STOP:
    case CMD_PLAY_PAUSE_ALT:
      PauseMusic();
      HideMediaWindowSoon();
      break;
    case CMD_NEXT:
      LcdOffFollowUp();
      [[fallthrough]];
    case CMD_NEXT_OTHER:
    case CMD_NEXT_ALT:
      LoadNorRMusic();
      HideMediaWindowSoon();
      break;
    case CMD_PREVIOUS:
      LcdOffFollowUp();
      [[fallthrough]];
    case CMD_PREVIOUS_OTHER:
    case CMD_PREVIOUS_ALT:
      Prev();
      HideMediaWindowSoon();
      break;
    case CMD_NEXT_IF_PLAYING:
      LcdOffFollowUp();
      if (!PlayerState.Paused) LoadNorRMusic();
      break;
    case CMD_RANDOM_SONG:
      LcdOffFollowUp();
      if (const ListEntry* entry = CurrentEntry()) LoadRandomMusic(entry->flag, 1, 0);
      break;
    case CMD_FAST_FORWARD:
      LcdOffFollowUp();
      [[fallthrough]];
    case CMD_SEEK_FORWARD:
      Seek(&SeekForward);
      break;
    case CMD_FAST_BACKWARD:
      LcdOffFollowUp();
      [[fallthrough]];
    case CMD_SEEK_BACKWARD:
      Seek(&SeekBackward);
      break;
    case CMD_SET_VOLUME:
      // The number comes from another program: kept within 0..100 like every other volume.
      SetPlayerVolume(static_cast<int32_t>(std::clamp<LPARAM>(lparam, 0, 100)));
      break;
    case CMD_SAVE_VOLUME:
      SetRegDword(u"MusicVolume", static_cast<DWORD>(MusicVolume));
      break;
    case CMD_VOLUME_UP:
      ChangeVolume(5);
      break;
    case CMD_VOLUME_DOWN:
      ChangeVolume(-5);
      break;
    default:
      break;
  }
}
