// Power: the audio device, the play status, the display and the timer sets.
#include "phone/power.h"

#include <cstring>

#include "core/debug_log.h"
#include "core/globals.h"
#include "core/main_window.h"
#include "core/player_settings.h"
#include "core/player_state.h"
#include "core/timer_ids.h"
#include "gfx/display.h"
#include "gfx/fade.h"
#include "platform/clock.h"
#include "platform/power.h"
#include "platform/screen.h"
#include "platform/sync.h"
#include "platform/window.h"

HANDLE AudioPowerHandle = nullptr;
DWORD LcdOnTick = 0;
HANDLE PowerThreadHandle = nullptr;
HANDLE PowerStopEvent = nullptr;

namespace {
constexpr WCHAR kAudioDevice[] = u"WAV1:";
constexpr DWORD kPowerFlags = POWER_NAME | POWER_FORCE;
}  // namespace

void PowerUpWav() {
  if (AudioPowerHandle) return;
  CEDEVICE_POWER_STATE state = PwrDeviceUnspecified;
  const DWORD result = GetDevicePower(kAudioDevice, kPowerFlags, &state);
  if (DebugOn) Log(u"PowerUp WAV %d (%d)", static_cast<int>(state), static_cast<int>(result));
  if (result == ERROR_SUCCESS)
    AudioPowerHandle = SetPowerRequirement(kAudioDevice, D0, kPowerFlags, nullptr, 0);
}

void ReleaseWav() {
  if (DebugOn) Log(u"Restore WAV %d", static_cast<int>(reinterpret_cast<intptr_t>(AudioPowerHandle)));
  if (!AudioPowerHandle) return;
  ReleasePowerRequirement(AudioPowerHandle);
  AudioPowerHandle = nullptr;
}

void SetPlayStatus(DWORD status) {
  PlayerState.Paused = status == 1 ? 1 : 0;
  SetRegDword(u"Status", status);
  if (status == 1)
    ReleaseWav();
  else
    PowerUpWav();
}

BYTE QueryLcdPowerSupport() {
  HDC dc = GetDC(nullptr);
  const DWORD asked = SETPOWERMANAGEMENT;
  const int answer =
      ExtEscape(dc, QUERYESCSUPPORT, sizeof asked, reinterpret_cast<LPCSTR>(&asked), 0, nullptr);
  ReleaseDC(nullptr, dc);
  return answer > 0 ? 1 : 0;
}

void SetLcdPower(BYTE off) {
  if (!LcdPowerSupported) {
    if (DebugOn) Log(u"h/w not support off LCD");
    return;
  }
  if (off) {
    ScreenOff = 1;
    KillTimer(MainWindow, TIMER_ANIMATION_FRAME);
  } else {
    ScreenOff = 0;
    LcdOnTick = GetTickCount();
    SetTimer(MainWindow, TIMER_ANIMATION_FRAME, 60, nullptr);
  }
  VIDEO_POWER_MANAGEMENT record = {12, 1, off ? static_cast<ULONG>(VideoPowerOff) : VideoPowerOn};
  HDC dc = GetDC(nullptr);
  ExtEscape(dc, SETPOWERMANAGEMENT, sizeof record, reinterpret_cast<LPCSTR>(&record), 0, nullptr);
  ReleaseDC(nullptr, dc);
  if (DebugOn) Log(u"Off LCD %d", static_cast<int>(record.PowerState));
}

void LcdOffFollowUp() {
  if (LcdOnTick != 0 && GetTickCount() - LcdOnTick < 2500) SetLcdPower(1);
}

void StartOffLcdTimers() {
  if (PlayerState.OffLCD) SetTimer(MainWindow, TIMER_SCREEN_OFF, PlayerState.OffLCD * 1000u, nullptr);
  if (ACOffLCD) SetTimer(MainWindow, TIMER_SCREEN_OFF_AC, ACOffLCD * 1000u, nullptr);
}

void SetAllTimer() {
  SetTimer(MainWindow, TIMER_ANIMATION_FRAME, 60, nullptr);
  SetTimer(MainWindow, TIMER_CLOCK, 1000, nullptr);
  SetTimer(MainWindow, TIMER_IDLE_RESET, static_cast<UINT>(IdleResetInterval.load()), nullptr);
  StartOffLcdTimers();
  if (DebugOn) Log(u"SetAllTimer");
}

void KillAllTimer() {
  KillTimer(MainWindow, TIMER_ANIMATION_FRAME);
  KillTimer(MainWindow, TIMER_CLOCK);
  KillTimer(MainWindow, TIMER_SCREEN_OFF);
  KillTimer(MainWindow, TIMER_SCREEN_OFF_AC);
  if (DebugOn) Log(u"KillAllTimer");
}

void MinimizePlayer() {
  FadeOutScreen(&Display, 6);
  SuspendDisplay(&Display);
  ShowWindow(MainWindow, SW_MINIMIZE);
  MinimiseTick = GetTickCount();
}

void HandlePowerMessage(const BYTE* record, DWORD bytes) {
  if (bytes < 12) return;
  DWORD message, flags, length;
  std::memcpy(&message, record, 4);
  std::memcpy(&flags, record + 4, 4);
  std::memcpy(&length, record + 8, 4);
  if (message == PBT_TRANSITION && length != 0) {
    if (DebugOn) Log(u"Power State: 0x%0X LCD %d", flags, static_cast<int>(ScreenOff));
    switch (flags) {
      case POWER_STATE_UNATTENDED:
        SystemIdleTimerReset();
        SetTimer(MainWindow, TIMER_IDLE_RESET, static_cast<UINT>(IdleResetInterval.load()), nullptr);
        [[fallthrough]];
      case POWER_STATE_IDLE:
        ScreenOff = 1;
        KillTimer(MainWindow, TIMER_ANIMATION_FRAME);
        break;
      case 0x10000000u:
      case 0x12010000u:
        ScreenOff = 0;
        if (DebugOn) Log(u"LCD ON");
        LcdOnTick = GetTickCount();
        if (GetForegroundWindow() == MainWindow) {
          StartOffLcdTimers();
          SetTimer(MainWindow, TIMER_ANIMATION_FRAME, 60, nullptr);
        }
        break;
      default:
        break;
    }
  } else if (message == PBT_POWERINFOCHANGE && bytes >= 35 && length >= 23) {
    // The battery picture is drawn on the main thread.
    PostMessageW(MainWindow, MSG_BATTERY_CHANGED, record[34], record[32]);
  }
}

DWORD PowerNotifyThread(void* stop_event) {
  MSGQUEUEOPTIONS options = {sizeof(MSGQUEUEOPTIONS), 0, 20, POWER_BROADCAST_BYTES, TRUE};
  HANDLE queue = CreateMsgQueue(nullptr, &options);
  HANDLE notifications =
      queue ? RequestPowerNotifications(queue, PBT_TRANSITION | PBT_POWERINFOCHANGE) : nullptr;
  if (!notifications) {
    if (DebugOn) Log(u"Error: couldn't create MsgQueue or request PowerNotifications");
  } else {
    HANDLE waits[2] = {queue, static_cast<HANDLE>(stop_event)};
    while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) {
      BYTE record[POWER_BROADCAST_BYTES];
      DWORD bytes = 0, flags = 0;
      while (ReadMsgQueue(queue, record, sizeof record, &bytes, 0, &flags)) HandlePowerMessage(record, bytes);
    }
    StopPowerNotifications(notifications);
  }
  if (queue) CloseMsgQueue(queue);
  return 0;
}
