// The G-sensor: the orientation service's notification, the sensor library and the shake thread.
#include "phone/gsensor.h"

#include "core/debug_log.h"
#include "core/globals.h"
#include "core/main_window.h"
#include "core/play_queue.h"
#include "core/player_settings.h"
#include "core/player_state.h"
#include "gfx/display.h"
#include "platform/clock.h"
#include "platform/gsensor.h"
#include "platform/message_box.h"
#include "platform/modules.h"
#include "platform/registry.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/sync.h"
#include "platform/window.h"
#include "screens/album_flow_rotation.h"

HANDLE ShakeStartEvent = nullptr;
HANDLE ShakeQuitEvent = nullptr;
HANDLE ShakeThreadHandle = nullptr;
std::atomic<BYTE> ShakeStop{0};
int16_t ShakeBaselineX = 0;
int16_t ShakeBaselineY = 0;
ShakeState Shake = {};

namespace {

HREGNOTIFY RotationNotification = nullptr;
HMODULE SensorLibrary = nullptr;
SensorOpenFunction SensorOpenEntry = nullptr;
SensorCloseFunction SensorCloseEntry = nullptr;
SensorGetDataOutputFunction SensorDataEntry = nullptr;
HANDLE TiltSensor = nullptr;
HANDLE LightSensor = nullptr;

int32_t Fold(DWORD angle) {
  return angle > 180 ? static_cast<int32_t>(angle) - 360 : static_cast<int32_t>(angle);
}

int ReadLightLevel() {
  SensorLightData light = {};
  if (!SensorDataEntry || !SensorDataEntry(LightSensor, &light)) return 0;
  return light.level;
}

}  // namespace

BYTE GSensorPresenceTest() {
  DWORD value = 0;
  return SUCCEEDED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, GSENSOR_KEY, u"EventChanged", &value)) ? 1 : 0;
}

int RegisterRotationNotification() {
  DWORD value = 0;
  if (FAILED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, GSENSOR_KEY, u"EventChanged", &value))) return 0;
  if (!RotationNotification &&
      FAILED(RegistryNotifyWindow(HKEY_LOCAL_MACHINE, GSENSOR_KEY, u"EventChanged", MainWindow, MSG_GSENSOR,
                                  0, nullptr, &RotationNotification)))
    RotationNotification = nullptr;
  return static_cast<int>(value);
}

int CloseRotationNotification() {
  if (!RotationNotification) return 0;
  const HRESULT result = RegistryCloseNotification(RotationNotification);
  RotationNotification = nullptr;
  return SUCCEEDED(result) ? 1 : 0;
}

int OpenSensorLibrary() {
  SensorLibrary = LoadLibraryW(SENSOR_LIBRARY);
  if (!SensorLibrary) return 0;
  SensorOpenEntry = reinterpret_cast<SensorOpenFunction>(GetProcAddressW(SensorLibrary, u"HTCSensorOpen"));
  SensorCloseEntry = reinterpret_cast<SensorCloseFunction>(GetProcAddressW(SensorLibrary, u"HTCSensorClose"));
  SensorDataEntry = reinterpret_cast<SensorGetDataOutputFunction>(
      GetProcAddressW(SensorLibrary, u"HTCSensorGetDataOutput"));
  if (!SensorOpenEntry || !SensorCloseEntry || !SensorDataEntry) {
    CloseSensorLibrary();
    return 0;
  }
  TiltSensor = SensorOpenEntry(SENSOR_TILT);
  LightSensor = SensorOpenEntry(SENSOR_LIGHT);
  return 1;
}

int CloseSensorLibrary() {
  int closed = 0;
  if (SensorCloseEntry) {
    if (TiltSensor) closed += static_cast<int>(SensorCloseEntry(TiltSensor));
    if (LightSensor) closed += static_cast<int>(SensorCloseEntry(LightSensor));
  }
  TiltSensor = LightSensor = nullptr;
  SensorOpenEntry = nullptr;
  SensorCloseEntry = nullptr;
  SensorDataEntry = nullptr;
  if (SensorLibrary) FreeLibrary(SensorLibrary);
  SensorLibrary = nullptr;
  return closed;
}

void ReadTilt(int16_t* x_angle, int16_t* y_angle) {
  SensorTiltData tilt = {};
  if (SensorDataEntry) SensorDataEntry(TiltSensor, &tilt);
  *x_angle = static_cast<int16_t>(Fold(tilt.angleA));
  *y_angle = static_cast<int16_t>(Fold(tilt.angleB));
  Shake.lastA = *x_angle;
  Shake.lastB = *y_angle;
}

bool ShakeStep(ShakeState* state, int32_t a, int32_t b, int32_t threshold, DWORD now) {
  const int32_t da = state->lastA > a ? state->lastA - a : a - state->lastA;
  const int32_t db = state->lastB > b ? state->lastB - b : b - state->lastB;
  const int32_t t = threshold;
  bool accepted = false;
  if ((da > t && db > 15) || (da > 40 && db > t) || (da > t / 2 && db > t / 2)) {
    state->count += (da > 200 && db > 200) ? 2 : 1;
  } else {
    state->count = 0;
  }
  if (state->count >= 3) {
    state->count = 0;
    accepted = now - state->lastShakeTick > 1500;
    state->lastShakeTick = now;
  }
  state->lastA = a;
  state->lastB = b;
  return accepted;
}

BOOL IsShake() {
  if (ScreenOff || PlayerState.Paused) return FALSE;
  SensorTiltData tilt = {};
  if (!SensorDataEntry || !SensorDataEntry(TiltSensor, &tilt)) return FALSE;
  if (!ShakeStep(&Shake, Fold(tilt.angleA), Fold(tilt.angleB), PlayerState.ShakeThreshold.load(),
                 GetTickCount()))
    return FALSE;
  int sum = ReadLightLevel();
  for (int i = 0; i < 4; ++i) {
    Sleep(100);
    sum += ReadLightLevel();
  }
  if (DebugOn) Log(u"Luminance = %d", sum);
  return sum > 5 ? TRUE : FALSE;
}

void ShakeShuffleNext() {
  if (ShuffleMode == 0) ResetPlayIdentity();
  ShuffleMode = 1;
  SetRegByte(u"PlayShuffle", 1);
  PostMessageW(MainWindow, WM_COMMAND, 102, 0);
}

DWORD ShakeThread(void*) {
  if (!ShakeStartEvent || !ShakeQuitEvent) {
    if (DebugOn) Log(u"Start GShake Polling 6");
    return 0;
  }
  if (DebugOn) Log(u"Start GShake Polling 1");
  HANDLE waits[2] = {ShakeStartEvent, ShakeQuitEvent};
  DWORD result;
  while ((result = WaitForMultipleObjects(2, waits, FALSE, INFINITE)) == WAIT_OBJECT_0) {
    if (DebugOn) Log(u"Start GShake Polling 2");
    while (!ShakeStop) {
      if (IsShake()) {
        MessageBeep(MB_OKCANCEL);
        switch (ShakeAction) {
          case 1:
            PostMessageW(MainWindow, WM_COMMAND, 102, 0);
            break;
          case 2:
            PostMessageW(MainWindow, WM_COMMAND, 105, 0);
            break;
          case 3:
            // The queue is the main thread's: it turns shuffle on and skips there.
            PostMessageW(MainWindow, MSG_SHAKE_SHUFFLE, 0, 0);
            break;
          default:
            break;
        }
      }
      // The quit event ends the polling at once.
      if (WaitForSingleObject(ShakeQuitEvent, 0) == WAIT_OBJECT_0) break;
      Sleep(100);
    }
    if (WaitForSingleObject(ShakeQuitEvent, 0) == WAIT_OBJECT_0) {
      result = WAIT_OBJECT_0 + 1;
      break;
    }
  }
  if (DebugOn) {
    Log(result == WAIT_OBJECT_0 + 1 ? u"Start GShake Polling 3" : u"Start GShake Polling 4");
    Log(u"Start GShake Polling 5");
    Log(u"Start GShake Polling 6");
  }
  return 0;
}

int RotateScreenTo0() {
  DEVMODEW mode = {};
  mode.dmSize = sizeof mode;
  mode.dmFields = DM_DISPLAYORIENTATION;
  mode.dmDisplayOrientation = 0;
  return ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr) == DISP_CHANGE_SUCCESSFUL ? 1 : 0;
}

void HandleRotation(int orientation) {
  const int current = ScreenOrientation;
  if (PlayerState.CurrentView == VIEW_NOW_PLAYING && (current == 0 || current == 2)) {
    EnterAlbumFlow(orientation);
  } else if (PlayerState.CurrentView == VIEW_ALBUM_FLOW && (current == 1 || current == 4)) {
    if (orientation == 0 || orientation == 2) LeaveAlbumFlow();
  } else {
    ScreenOrientation = static_cast<BYTE>(orientation);
    HandleOrientationChange(&Display, orientation);
  }
}

void EnterOrLeaveAlbumFlow(int pending) {
  DWORD value = 0;
  if (FAILED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, GSENSOR_KEY, u"EventChanged", &value))) return;
  if (static_cast<int>(value & 0xF) != pending) return;  // the phone did not stay turned
  const BYTE last = PlayerState.SensorOrientation;
  if (PlayerState.CurrentView == VIEW_NOW_PLAYING && (last == 2 || last == 3)) {
    if (pending == 0) EnterAlbumFlow(1);
    if (pending == 1) EnterAlbumFlow(4);
  } else if (PlayerState.CurrentView == VIEW_ALBUM_FLOW && (last == 0 || last == 1) &&
             (pending == 2 || pending == 3)) {
    LeaveAlbumFlow();
  }
  if (pending < 4) PlayerState.SensorOrientation = static_cast<BYTE>(pending);
}
