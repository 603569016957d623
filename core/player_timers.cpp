// The main window's timers.
#include "core/player_timers.h"

#include "core/debug_log.h"
#include "core/globals.h"
#include "core/main_window.h"
#include "core/play_order.h"
#include "core/playback.h"
#include "core/player_settings.h"
#include "core/player_state.h"
#include "core/timer_ids.h"
#include "phone/call_handling.h"
#include "phone/gsensor.h"
#include "phone/power.h"
#include "phone/remote_windows.h"
#include "phone/state_notifications.h"
#include "platform/clock.h"
#include "platform/power.h"
#include "platform/sync.h"
#include "platform/window.h"
#include "screens/album_flow_view.h"
#include "screens/now_playing.h"
#include "screens/song_bar.h"
#include "screens/views.h"

int32_t AlbumFlowEnterTicks = 0;

namespace {

// Timers 1036 and 1037: the screen goes off while the player plays in front, on battery or on
// external power.
void ScreenOffTick(BYTE on_external_power) {
  if (OnExternalPower == on_external_power && !PlayerState.Paused && GetForegroundWindow() == MainWindow &&
      !ScreenOff)
    SetLcdPower(1);
}

}  // namespace

void OnPlayerTimer(UINT_PTR id) {
  HWND window = MainWindow;
  switch (id) {
    case TIMER_ANIMATION_FRAME:
      AnimationTick();
      if (PlayerState.CurrentView == VIEW_NOW_PLAYING && (SeekForward || SeekBackward) && SeekButtonHeld())
        StepSeek();
      else
        CoastCurrentView();
      return;
    case TIMER_CLOCK:
      UpdateClock();
      return;
    case TIMER_POSITION:
      PlayPosition = GetPlayPosition();
      if (!Display.suspended && OptionsPanelShown) RedrawPlayTimes();
      return;
    case TIMER_IDLE_RESET:
      if (!PlayerState.Paused) SystemIdleTimerReset();
      return;
    case TIMER_ALBUM_FLOW_ENTER:
      if (AlbumFlowEnterTicks == 0) {
        PrepareAlbumFlowSides(1);
      } else {
        KillTimer(window, id);
        PrepareAlbumFlowSides(2);
      }
      ++AlbumFlowEnterTicks;
      return;
    case 1033:
    case 1042:
    case 1044:
      return;  // no tick action
    default:
      break;
  }

  // The one-shot timers.
  KillTimer(window, id);
  switch (id) {
    case TIMER_EXIT:
      PostMessageW(MainWindow, WM_CLOSE, 0, 0);
      break;
    case TIMER_FOCUS_PAINT:
      PaintCurrentView();
      break;
    case TIMER_SCREEN_OFF:
      ScreenOffTick(0);
      break;
    case TIMER_SCREEN_OFF_AC:
      ScreenOffTick(1);
      break;
    case TIMER_CALL_MONITOR_RESTART:
      KillTimer(MainWindow, TIMER_CALL_MONITOR_RESTART);
      ShutdownTapi();
      Sleep(500);
      InitializeTapi(u"Tarvo");
      break;
    case TIMER_RESUME_AFTER_CALL:
      ResumeAfterCall();
      break;
    case TIMER_RELOAD:
      Reload();
      break;
    case TIMER_KEY_PASS_THROUGH:
      KeyPassThrough = 0;
      break;
    case TIMER_ORIENTATION:
      EnterOrLeaveAlbumFlow(PendingOrientation);
      break;
    case TIMER_TAKE_OVER_MEDIA_WINDOW:
      TakeOverMediaPlayerWindow();
      break;
    case TIMER_SHAKE_START:
      if (DebugOn) Log(u"Start GS polling");
      if (ShakeStartEvent) SetEvent(ShakeStartEvent);  // stays set until the thread takes it
      break;
    case TIMER_HIDE_MEDIA_WINDOW:
      HideMediaPlayerWindow();
      break;
    case TIMER_RESTORE_SYSTEM_VOLUME:
      RestoreSystemVolume();
      break;
    case TIMER_SETTINGS_ORIENTATION:
      if (NewScreenOrientation != ScreenOrientation) {
        RotateScreenTo0();
        HandleRotation(NewScreenOrientation);
        ScreenOrientation = 0;
      }
      break;
    case TIMER_APPLY_SEEK:
      ApplySeek();
      break;
    case TIMER_SUBCLASS_AUDIO_MANAGER:
      SubclassAudioManager();
      break;
    default:
      break;
  }
}
