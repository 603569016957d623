// Power: the audio device "WAV1:" held at full power while music plays, the recorded play status
// ("Status" in the registry), the display switched off and on, the timer sets that start and stop the
// interface's periodic work, and the power-notification thread.
#pragma once

#include "platform/types.h"

// The requirement held on "WAV1:" (null when none is held).
extern HANDLE AudioPowerHandle;
// Tick of the last switch-on, 0 before any.
extern DWORD LcdOnTick;

// Whether the display driver can switch the panel off (ExtEscape QUERYESCSUPPORT with
// SETPOWERMANAGEMENT).
BYTE QueryLcdPowerSupport();

// Takes the full-power requirement on "WAV1:" when none is held and the device answers.
void PowerUpWav();
// Releases the requirement on "WAV1:" when one is held (logs "Restore WAV %d" with the handle).
void ReleaseWav();

// Records the play status: Paused := (status is 1), the DWORD "Status" := status, and the audio
// device's requirement released (paused) or taken (playing).
void SetPlayStatus(DWORD status);

// Switches the panel off (1) or on (0) through the display's power escape.
void SetLcdPower(BYTE off);
// Switches the panel off again when it was switched on less than 2500 ms ago (a remote button must not
// leave it lit).
void LcdOffFollowUp();
// The screen-off timers: 1036 after OffLCD seconds, 1037 after ACOffLCD seconds (each only when set).
void StartOffLcdTimers();
// Timers 1029 (60 ms), 1031 (1 s), 1035 (IdleResetInterval), then the screen-off timers.
void SetAllTimer();
// Kills 1029, 1031, 1036 and 1037.
void KillAllTimer();
// Fades the screen out, suspends the display, minimises the main window and keeps the tick.
void MinimizePlayer();

// One power notification record of `bytes` bytes: a transition switches the display state and its
// timers, a battery change is posted to the main window. A record too short for what its kind carries
// is skipped.
void HandlePowerMessage(const BYTE* record, DWORD bytes);

// The power-notification thread, its stop event (auto-reset) and its routine (whose parameter is the
// stop event).
extern HANDLE PowerThreadHandle;
extern HANDLE PowerStopEvent;
DWORD PowerNotifyThread(void* stop_event);
