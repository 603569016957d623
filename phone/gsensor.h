// The G-sensor: its presence, the rotation notification, the shake thread and the screen's rotation.
#pragma once

#include <atomic>

#include "platform/types.h"

// The shake thread's start event, its quit event (manual reset: set once at shutdown, the thread ends
// whichever event it waits on), its handle and its stop flag (made by the main window's creation).
extern HANDLE ShakeStartEvent;
extern HANDLE ShakeQuitEvent;
extern HANDLE ShakeThreadHandle;
extern std::atomic<BYTE> ShakeStop;

// 1 when the G-sensor service is present.
BYTE GSensorPresenceTest();
// Registers the G-sensor's rotation notification; the orientation code it reports.
int RegisterRotationNotification();
// Closes the rotation notification; its result.
int CloseRotationNotification();
// Opens and closes the sensor library (1 on success), and reads the tilt's two angle words.
int OpenSensorLibrary();
int CloseSensorLibrary();
void ReadTilt(int16_t* x_angle, int16_t* y_angle);
// The shake baseline.
extern int16_t ShakeBaselineX;
extern int16_t ShakeBaselineY;
// The shake detection's state: the last folded angles (-179..180), the step count and the tick of the
// last time the count reached 3.
struct ShakeState {
  int32_t lastA;
  int32_t lastB;
  int32_t count;
  DWORD lastShakeTick;
};
extern ShakeState Shake;
// One tilt reading (folded angles) against the last: true when it completes a shake that is accepted
// (more than 1500 ms after the last completed one).
bool ShakeStep(ShakeState* state, int32_t a, int32_t b, int32_t threshold, DWORD now);
// One poll: false while the screen is off or the music paused; a completed shake counts only when the
// light sensor's five readings over 400 ms sum to more than 5 (not in a pocket).
BOOL IsShake();
// The shake action 3 on the main thread: shuffle on (a fresh order when it was off), "PlayShuffle" 1,
// and the next song.
void ShakeShuffleNext();
// The shake thread's routine: waits for its start event, then polls every 100 ms and posts the shake
// action's command until the stop flag; its quit event ends it at any point.
DWORD ShakeThread(void* parameter);
// Rotates the screen back to portrait (0 on failure).
int RotateScreenTo0();
// The display's own rotation (timer 1050): in Now Playing turned from 0 or 2 the album flow is entered, in
// the album flow turned back to 0 or 2 it is left, else the screens follow the new orientation.
void HandleRotation(int orientation);
// Timer 1045, 500 ms after the service reported `pending`: when the phone stayed turned, enters or
// leaves the album flow and keeps the orientation.
void EnterOrLeaveAlbumFlow(int pending);
