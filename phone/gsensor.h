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
// The shake thread's routine (polls the sensor every 100 ms after its start event).
DWORD ShakeThread(void* parameter);
// Rotates the screen back to portrait (0 on failure).
int RotateScreenTo0();
// The rotation handling for a new orientation code (album flow and layout).
void HandleRotation(int orientation);
// Enters or leaves the album flow by PendingOrientation.
void EnterOrLeaveAlbumFlow(int orientation);
