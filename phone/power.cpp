// Power: the audio device, the play status, the display and the timer sets.
#include "phone/power.h"

#include "core/debug_log.h"
#include "core/globals.h"
#include "core/player_settings.h"
#include "core/player_state.h"
#include "core/timer_ids.h"
#include "gfx/display.h"
#include "gfx/fade.h"
#include "platform/clock.h"
#include "platform/power.h"
#include "platform/window.h"

HANDLE AudioPowerHandle = nullptr;
BYTE LcdIsOff = 0;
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

// not built yet: asks the screen DC's driver for the SETPOWERMANAGEMENT escape (6147).
BYTE QueryLcdPowerSupport() { return 0; }

// not built yet: switches the panel off (LcdIsOff := 1, timer 1029 killed) or on (LcdIsOff := 0,
// LcdOnTick := now, timer 1029 := 60 ms) through ExtEscape SETPOWERMANAGEMENT when the driver has it.
void SetLcdPower(BYTE) {}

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

// not built yet: follows the power notifications (display on and off, unattended mode, battery) until
// the stop event is set.
DWORD PowerNotifyThread(void*) { return 0; }
