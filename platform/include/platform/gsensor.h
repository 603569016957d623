// The G-sensor of the simulated device: the orientation service's registry value and the sensor
// library "HTCSensorSDK.dll" (built into the layer, see platform/modules.h) with its tilt and light
// sensors.
//
// The service's value is HKEY_LOCAL_MACHINE "Software\HTC\HTCSensor\GSensor" DWORD "EventChanged" (the
// orientation code in its low 4 bits); the device has a G-sensor while that value exists. The sensors
// read values of the same key: "TiltA" and "TiltB" (degrees 0..359, at rest 0) and "Light" (the light
// level, 20 when missing). "Shake" N makes the next N tilt readings swing by 90 degrees either way
// (each reading takes one), as a hand shaking the phone would; "ShakeRest" M readings at rest come
// before them (the hand waits first).
#pragma once

#include "platform/types.h"

#define GSENSOR_KEY u"Software\\HTC\\HTCSensor\\GSensor"
#define SENSOR_LIBRARY u"HTCSensorSDK.dll"
#define SENSOR_TILT 1
#define SENSOR_LIGHT 2

// The data output of the tilt sensor: the third and fourth words are the two tilt angles.
struct SensorTiltData {
  DWORD reserved[2];
  DWORD angleB;
  DWORD angleA;
  DWORD reserved2[4];
};
// The data output of the light sensor: its fifth byte is the level.
struct SensorLightData {
  BYTE reserved[4];
  BYTE level;
  BYTE reserved2[11];
};

// The library's entries as its callers resolve them.
typedef HANDLE (*SensorOpenFunction)(DWORD kind);
typedef DWORD (*SensorCloseFunction)(HANDLE sensor);
typedef DWORD (*SensorGetDataOutputFunction)(HANDLE sensor, void* output);

HANDLE SensorOpen(DWORD kind);
DWORD SensorClose(HANDLE sensor);
DWORD SensorGetDataOutput(HANDLE sensor, void* output);
// True while the device has a G-sensor.
bool GSensorOnDevice();
