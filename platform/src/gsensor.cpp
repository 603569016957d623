// The simulated G-sensor's library: tilt and light readings from the device registry.
#include "platform/gsensor.h"

#include <cstring>

#include "platform/registry.h"

namespace {

DWORD Read(const WCHAR* name, DWORD missing) {
  DWORD v = missing;
  return SUCCEEDED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, GSENSOR_KEY, name, &v)) ? v : missing;
}

// The sensors are told apart by their handle values.
HANDLE const kTilt = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7E51));
HANDLE const kLight = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7E52));

}  // namespace

bool GSensorOnDevice() { return Read(u"EventChanged", 0xFFFFFFFF) != 0xFFFFFFFF; }

HANDLE SensorOpen(DWORD kind) {
  if (kind == SENSOR_TILT) return kTilt;
  if (kind == SENSOR_LIGHT) return kLight;
  return nullptr;
}

DWORD SensorClose(HANDLE sensor) { return sensor == kTilt || sensor == kLight ? 1 : 0; }

DWORD SensorGetDataOutput(HANDLE sensor, void* output) {
  if (!output) return 0;
  if (sensor == kLight) {
    SensorLightData light = {};
    const DWORD level = Read(u"Light", 20);
    light.level = static_cast<BYTE>(level > 255 ? 255 : level);
    std::memcpy(output, &light, sizeof light);
    return 1;
  }
  if (sensor != kTilt) return 0;
  SensorTiltData tilt = {};
  const DWORD rest = Read(u"ShakeRest", 0);
  const DWORD shake = rest ? 0 : Read(u"Shake", 0);
  if (rest) {
    RegistrySetDWORD(HKEY_LOCAL_MACHINE, GSENSOR_KEY, u"ShakeRest", rest - 1);
    tilt.angleA = Read(u"TiltA", 0) % 360;
    tilt.angleB = Read(u"TiltB", 0) % 360;
  } else if (shake) {
    RegistrySetDWORD(HKEY_LOCAL_MACHINE, GSENSOR_KEY, u"Shake", shake - 1);
    tilt.angleA = tilt.angleB = shake % 2 ? 90 : 270;
  } else {
    tilt.angleA = Read(u"TiltA", 0) % 360;
    tilt.angleB = Read(u"TiltB", 0) % 360;
  }
  std::memcpy(output, &tilt, sizeof tilt);
  return 1;
}
