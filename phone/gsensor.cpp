// The G-sensor.
#include "phone/gsensor.h"

HANDLE ShakeStartEvent = nullptr;
HANDLE ShakeQuitEvent = nullptr;
HANDLE ShakeThreadHandle = nullptr;
std::atomic<BYTE> ShakeStop{0};
int16_t ShakeBaselineX = 0;
int16_t ShakeBaselineY = 0;

// not built yet: tests for the G-sensor service.
BYTE GSensorPresenceTest() { return 0; }
// not built yet: registers the rotation notification on the main window.
int RegisterRotationNotification() { return 0; }
// not built yet: closes the rotation notification.
int CloseRotationNotification() { return 0; }
// not built yet: loads the sensor library.
int OpenSensorLibrary() { return 0; }
// not built yet: releases the sensor library.
int CloseSensorLibrary() { return 0; }
// not built yet: reads the tilt angles.
void ReadTilt(int16_t* x_angle, int16_t* y_angle) {
  *x_angle = 0;
  *y_angle = 0;
}
// not built yet: waits for the start event (or the quit event), then polls the tilt every 100 ms and posts
// the shake action's command until the stop flag or the quit event is set.
DWORD ShakeThread(void*) { return 0; }
// not built yet: rotates the display back to orientation 0.
int RotateScreenTo0() { return 1; }
// not built yet: hands the orientation to the display and lays the screens out again.
void HandleRotation(int) {}
// not built yet: enters the album flow for a landscape orientation, leaves it for portrait.
void EnterOrLeaveAlbumFlow(int) {}
