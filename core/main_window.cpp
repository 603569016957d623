// The main window procedure: creation and closing, focus, paint, settings change, keys, pen input and
// the application messages of the phone's state notifications. Commands and timers have their own
// modules.
#include "core/main_window.h"

#include "core/debug_log.h"
#include "core/globals.h"
#include "core/media_host.h"
#include "core/play_order.h"
#include "core/playback.h"
#include "core/player_commands.h"
#include "core/player_settings.h"
#include "core/player_state.h"
#include "core/player_timers.h"
#include "core/timer_ids.h"
#include "gfx/display.h"
#include "phone/gsensor.h"
#include "phone/phone_status.h"
#include "phone/power.h"
#include "phone/state_notifications.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "platform/sync.h"
#include "platform/window.h"
#include "screens/cover_threads.h"
#include "screens/header_bar.h"
#include "screens/pen_input.h"
#include "screens/views.h"

// Set with a 500 ms timer when focus arrives with the value 1. While it is nonzero, OnKeyUp passes
// releases on to the default procedure, except those of the volume and panel keys.
BYTE KeyPassThrough = 0;
// Remembers that the panel key last called SetLcdPower(1), so that its next release calls
// SetLcdPower(0).
BYTE LcdOffByKey = 0;

namespace {

// The worker threads that the creation message starts after the main initialisation.
void StartThreads(HWND window) {
  // The player does not run without its cover threads: the start is undone and the message loop
  // told to quit.
  if (!StartCoverThreads()) {
    StopCoverThreads();
    RestoreWmpLibrary();
    PostQuitMessage(0);
    return;
  }
  // An auto-reset event, handed to the thread as its parameter. Without the event the thread is
  // not started.
  PowerStopEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (PowerStopEvent)
    PowerThreadHandle = CreateThread(nullptr, 0, PowerNotifyThread, PowerStopEvent, 0, nullptr);
  if (!GSensorPresent) return;

  const int orientation = PlayerState.IgnoreScreenRotation ? 0 : RegisterRotationNotification();
  // The mask limits the value to 0..15, so it cannot be mistaken for 0xFF, which OnGSensor uses
  // for "no reading".
  PlayerState.SensorOrientation = static_cast<BYTE>(orientation & 0xF);
  if (ShakeAction) {
    const int opened = OpenSensorLibrary();
    if (opened) {
      // The baseline is read once the library is open and before the thread exists, so ShakeThread
      // starts with it in place.
      ReadTilt(&ShakeBaselineX, &ShakeBaselineY);
      ShakeStartEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
      // Manual-reset, unlike the start event: once set it stays signalled until it is reset.
      ShakeQuitEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
      if (ShakeStartEvent) {
        // Cleared before the thread is created, so that a value left from earlier cannot reach it.
        ShakeStop = 0;
        ShakeThreadHandle = CreateThread(nullptr, 0, ShakeThread, nullptr, 0, nullptr);
        SetTimer(window, TIMER_SHAKE_START, 50, nullptr);
      }
    }
    Log(u"Init GSensor %d(%d) %d", opened, orientation, static_cast<int>(ShakeAction));
  }
}

LRESULT OnCreate(HWND window) {
  // Must come first: InitPlayer hands MainWindow to the media control and the display while the
  // window is still being created.
  MainWindow = window;
  // Ctrl-C, SIGTERM and SIGHUP close the player as WM_CLOSE does: the state is saved, the log ends.
  PostMessageOnEndSignals(window, WM_CLOSE);
  // Opened before InitPlayer, which logs its progress and the reason of a failed start.
  OpenLog(&LogFile, u"tarvo.log");
  if (!InitPlayer()) {
    RestoreWmpLibrary();
    PostQuitMessage(START_FAILED_EXIT_CODE);
    // Returning 0 keeps the window, and the quit message carries the exit code. With -1 the system
    // would destroy the window, and WM_DESTROY runs ShutdownPlayer and posts code 0.
    return 0;
  }
  StartThreads(window);
  return 0;
}

void OnSetFocus(HWND window, WPARAM wparam) {
  if (DebugOn) Log(u"WM_SETFOCUS %d", static_cast<int>(PlayerState.FirstPaintPending));
  MinimiseTick = 0;
  SHFullScreen(window, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON);
  // Until the first paint is done, only the full-screen state is set; the display is not resumed
  // and no timer started.
  if (PlayerState.FirstPaintPending) return;
  ResumeDisplay(&Display);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  RestartHeaderAnimations();
  UpdateClock();
  // OnKillFocus has called KillAllTimer, so the focus paint gets a new timer here.
  SetTimer(window, TIMER_FOCUS_PAINT, 80, nullptr);
  // The system puts the handle of the window that lost the focus here; the value 1 is treated as a
  // signal of its own.
  if (wparam == 1) {
    KeyPassThrough = 1;
    SetTimer(window, TIMER_KEY_PASS_THROUGH, 500, nullptr);
  }
}

void OnKillFocus(HWND window) {
  if (DebugOn) Log(u"WM_KILLFOCUS");
  SHFullScreen(window, SHFS_SHOWTASKBAR | SHFS_SHOWSTARTICON);
  SuspendDisplay(&Display);
  KillAllTimer();
}

void OnSettingChange(WPARAM wparam) {
  if (wparam != SETTING_CHANGE_ROTATION || Display.kind == GFX_GDI) return;
  const BYTE orientation = static_cast<BYTE>(GetDisplayOrientation());
  if (DebugOn) Log(u"WM_SETTINGCHANGE: OA = %d, NA=%d", ScreenOrientation, orientation);
  // The message can arrive without a turn, and then nothing is to be done.
  if (orientation == ScreenOrientation) return;
  NewScreenOrientation = orientation;
  // With a sensor, or with rotation ignored, the change is handled at once. Otherwise it waits 500
  // ms, and a further change in that time restarts the same timer.
  if (GSensorPresent || PlayerState.IgnoreScreenRotation)
    HandleOrientationChange(&Display, orientation);
  else
    SetTimer(MainWindow, TIMER_SETTINGS_ORIENTATION, 500, nullptr);
}

void OnKeyDown(WPARAM wparam) {
  StartOffLcdTimers();
  const UINT key = RotateKey(static_cast<UINT>(wparam));
  switch (key) {
    case VK_UP:
    case VK_F6:
    case VK_DOWN:
    case VK_F7:
      // Steps are uneven: from 50, up asks for 56 and down for 46. MusicVolume then takes the
      // value read back, not the sum. The registry is written only on release, so a held key does
      // not write at every repeat.
      SetPlayerVolume(GetPlayerVolume() + (key == VK_UP || key == VK_F6 ? 6 : -4));
      MusicVolume = GetPlayerVolume();
      break;
    case VK_LWIN:
    case VK_RWIN:
    case VK_F4:
      MinimizePlayer();
      break;
    case VK_F3:
      // A timer of 0 ms lets this key message finish before the exit is handled as a WM_TIMER
      // message.
      SetTimer(MainWindow, TIMER_EXIT, 0, nullptr);
      break;
    case VK_RIGHT:
    case VK_LEFT:
      if (PlayerState.CurrentView != VIEW_NOW_PLAYING) break;
      ++SeekStepCount;
      // Key repeat raises the count: 1 does nothing, 2 seeks, 3 does nothing, 4 seeks. A short
      // press stays at 1, which OnKeyUp takes as a change of song.
      if (SeekStepCount > 1 && SeekStepCount % 2 == 0) {
        if (key == VK_RIGHT)
          SeekForward = 1;
        else
          SeekBackward = 1;
        StepSeek();
      }
      break;
    default:
      break;
  }
}

// Returns true when the release goes on to the default procedure.
bool OnKeyUp(WPARAM wparam) {
  const UINT key = RotateKey(static_cast<UINT>(wparam));
  switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_F6:
    case VK_F7:
      SetRegDword(u"MusicVolume", static_cast<DWORD>(MusicVolume));
      return false;
    case VK_PANEL_TOGGLE:
      if (LcdOffByKey) {
        SetLcdPower(0);
        LcdOffByKey = 0;
      } else {
        SetLcdPower(1);
        LcdOffByKey = 1;
      }
      return false;
    default:
      break;
  }
  // With the screen on again by other means, the next panel key starts from SetLcdPower(1).
  if (!ScreenOff) LcdOffByKey = 0;
  if (KeyPassThrough) return true;
  // Below 2 no seek step was made, so the release counts as a tap. Outside the now-playing view
  // the count is not raised, so left and right change the song there however long they were held.
  if (SeekStepCount < 2) {
    SeekStepCount = 0;
    switch (key) {
      case VK_RETURN:
        PauseMusic();
        break;
      case VK_LEFT:
        Prev();
        break;
      case VK_RIGHT:
        LoadNorRMusic();
        break;
      case VK_F1:
        PrevAlbum();
        break;
      case VK_F2:
        NextAlbum();
        break;
      default:
        break;
    }
  } else {
    // The key was held for seeking: the release only ends the seek and leaves the song as it is.
    SeekForward = 0;
    SeekBackward = 0;
    SeekStepCount = 0;
  }
  return false;
}

// An unplugged headset pauses a playing player when "PauseOnDisconnect" is on.
void HeadsetGone() {
  // The slot is tested before it is cleared, so a repeated "gone" message does not call PauseMusic
  // again.
  if (PhoneStatus.iconSlots[3] != 0 && PlayerState.PauseOnDisconnect && !PlayerState.Paused) PauseMusic();
  PhoneStatus.iconSlots[3] = 0;
}

void OnGSensor(WPARAM wparam) {
  if (DebugOn)
    Log(u"GSensor %0x %d %d", static_cast<unsigned>(wparam), PlayerState.CurrentView,
        static_cast<int>(ScreenOff));
  // After a 0 the next reading is only stored as the starting point. The readings 0, 3, 1 give
  // 0xFF, then 3, and only the 1 starts the timer.
  if (wparam == 0) {
    PlayerState.SensorOrientation = 0xFF;
  } else if (PlayerState.SensorOrientation == 0xFF) {
    PlayerState.SensorOrientation = static_cast<BYTE>(wparam & 0xF);
  } else if (!ScreenOff && GetForegroundWindow() == MainWindow) {
    PendingOrientation = static_cast<BYTE>(wparam & 0xF);
    // Each new reading restarts the 500 ms, so only the last orientation of a quick series is left
    // pending.
    SetTimer(MainWindow, TIMER_ORIENTATION, 500, nullptr);
  }
}

// The state-notification messages; false for any other message.
bool OnStateMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  BYTE* slots = PhoneStatus.iconSlots;
  switch (message) {
    case MSG_SIGNAL_STRENGTH:
      UpdatePhoneSignal(static_cast<int>(wparam & 0xFF));
      return true;
    case MSG_OPERATOR_NAME:
      UpdateOperatorName();
      return true;
    case MSG_RING_MODE:
      ReadRingMode();
      return true;
    case MSG_BLUETOOTH:
      slots[1] = (wparam & 1) ? 4 : 0;
      return true;
    case MSG_WIFI:
      slots[2] = (wparam & 2) ? 5 : 0;
      return true;
    case MSG_DATA_CONNECTIONS:
      slots[4] = wparam ? 7 : 0;
      UpdateOperatorName();
      return true;
    case MSG_BLUETOOTH_HEADSET:
      // Bit 4 wins over bit 0x10 when both are set; a nonzero value with neither leaves the slot
      // unchanged. Wired headsets use the same slot, so the later message decides what it holds.
      if (wparam == 0)
        HeadsetGone();
      else if (wparam & 4)
        slots[3] = 9;
      else if (wparam & 0x10)
        slots[3] = 8;
      if (DebugOn) Log(u"WM_CHANGE_BT_MSHEADPHONE %d", slots[3]);
      return true;
    case MSG_GSENSOR:
      OnGSensor(wparam);
      return true;
    case MSG_CELLULAR_DATA_TYPE:
      PhoneStatus.cellularDataType = static_cast<BYTE>(wparam);
      UpdateOperatorName();
      return true;
    case MSG_WIRED_HEADSET:
      if (wparam)
        slots[3] = 6;
      else
        HeadsetGone();
      if (DebugOn) Log(u"WM_CHANGE_HEADPHONE %d", static_cast<int>(wparam));
      return true;
    case MSG_HEADSET_STATE:
      // Keeps just the two bits tested above: 0x15 becomes 0x14 and sets 9, while 0x03 becomes 0
      // and counts as a headset gone.
      PostMessageW(window, MSG_BLUETOOTH_HEADSET, wparam & 0x14, 0);
      return true;
    case MSG_SHAKE_SHUFFLE:
      ShakeShuffleNext();
      return true;
    case MSG_BATTERY_CHANGED:
      // Values above 100 are cut to 100, so 255 is passed on as 100.
      UpdateBattery(wparam > 100 ? 100 : static_cast<int>(wparam), static_cast<int>(lparam));
      return true;
    default:
      return false;
  }
}

}  // namespace

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate(window);
    // WM_CLOSE does not reach the default procedure, so it does not destroy the window; the
    // program ends through the quit message.
    case WM_CLOSE:
    case WM_DESTROY:
      ShutdownPlayer();
      PostQuitMessage(0);
      return 0;
    case WM_SETFOCUS:
      OnSetFocus(window, wparam);
      return 0;
    case WM_KILLFOCUS:
      OnKillFocus(window);
      return 0;
    case WM_PAINT:
      // Nothing is drawn here, but the area must be marked valid or the system would keep sending
      // WM_PAINT.
      ValidateRect(window, nullptr);
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased, so the system does not fill it before the player draws.
      return 1;
    case WM_SETTINGCHANGE:
      OnSettingChange(wparam);
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(wparam);
      return 0;
    case WM_KEYUP:
      if (OnKeyUp(wparam)) return DefWindowProcW(window, message, wparam, lparam);
      return 0;
    case WM_LBUTTONDOWN:
      PenDown(LOWORD(lparam), HIWORD(lparam));
      AnimationTick();
      return 0;
    case WM_MOUSEMOVE:
      PenMove(LOWORD(lparam), HIWORD(lparam));
      return 0;
    case WM_LBUTTONUP:
      StartOffLcdTimers();
      PenUp(LOWORD(lparam), HIWORD(lparam));
      return 0;
    case WM_COMMAND:
      OnPlayerCommand(wparam, lparam);
      return 0;
    case WM_TIMER:
      OnPlayerTimer(wparam);
      return 0;
    default:
      // Tried only after the system messages above; what it does not know goes to the default
      // procedure.
      if (OnStateMessage(window, message, wparam, lparam)) return 0;
      return DefWindowProcW(window, message, wparam, lparam);
  }
}
