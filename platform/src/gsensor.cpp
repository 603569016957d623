// The simulated G-sensor's library: tilt and light readings from the device registry.
#include "platform/gsensor.h"

#include <cstring>

#include "platform/registry.h"
#include "registry_store.h"

namespace {

DWORD Read(const WCHAR* name, DWORD missing) {
  DWORD v = missing;
  return SUCCEEDED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, GSENSOR_KEY, name, &v)) ? v : missing;
}

// The sensors are told apart by their handle values.
HANDLE const kTilt = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7E51));
HANDLE const kLight = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7E52));

// One tilt reading's share of the scripted swings: a reading at rest or a swing is taken off its count in
// one registry transaction, so a new script that tarvo-device writes between the read and the write is
// never overwritten with the old count. Gives the counts before the reading.
void TakeScriptedReading(DWORD* rest, DWORD* shake) {
  *rest = *shake = 0;
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, GSENSOR_KEY, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  registry::KeyRef ref;
  if (registry::LookUpKey(key, &ref) == ERROR_SUCCESS) {
    registry::RegistryTransaction(true, [&](registry::Db& db) {
      auto get = [&](const WCHAR* name) -> DWORD {
        registry::StoredValue v;
        DWORD n = 0;
        if (registry::GetValue(db, ref.id, registry::FoldName(name), &v) == ERROR_SUCCESS && v.exists &&
            v.type == REG_DWORD && v.data.size() == sizeof n)
          std::memcpy(&n, v.data.data(), sizeof n);
        return n;
      };
      auto put = [&](const WCHAR* name, DWORD n) {
        return registry::PutValue(db, ref, name, REG_DWORD,
                                  std::string(reinterpret_cast<const char*>(&n), sizeof n));
      };
      *rest = get(u"ShakeRest");
      *shake = *rest ? 0 : get(u"Shake");
      if (*rest) return put(u"ShakeRest", *rest - 1);
      if (*shake) return put(u"Shake", *shake - 1);
      return static_cast<LONG>(ERROR_SUCCESS);
    });
  }
  RegCloseKey(key);
}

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
  DWORD rest, shake;
  TakeScriptedReading(&rest, &shake);
  if (!rest && shake) {
    tilt.angleA = tilt.angleB = shake % 2 ? 90 : 270;
  } else {
    tilt.angleA = Read(u"TiltA", 0) % 360;
    tilt.angleB = Read(u"TiltB", 0) % 360;
  }
  std::memcpy(output, &tilt, sizeof tilt);
  return 1;
}
