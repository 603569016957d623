// tarvo-device gsensor, shake and light: the simulated phone's G-sensor (see platform/gsensor.h).
//   gsensor CODE   the orientation service reports CODE (0..15; the device has a G-sensor from then on)
//   gsensor off    the device has no G-sensor
//   shake [N [M]]  the next N tilt readings (default 4) swing as a shaking hand, after M readings at rest
//                  (default 0; the sensor is read every 100 ms while the player polls it)
//   light N        the light sensor's level (0..255)
//   tilt A B       the tilt at rest (degrees 0..359)
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "device_commands.h"
#include "platform/gsensor.h"
#include "platform/registry.h"

namespace {

bool Number(const char* text, unsigned long high, DWORD* out) {
  char* end = nullptr;
  const unsigned long v = std::strtoul(text, &end, 0);
  if (!*text || *end || v > high) return false;
  *out = static_cast<DWORD>(v);
  return true;
}

int Set(const WCHAR* name, DWORD value) {
  return SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, GSENSOR_KEY, name, value)) ? 0 : 3;
}

int Usage(const char* command, const char* usage) {
  std::fprintf(stderr, "usage: tarvo-device %s %s\n", command, usage);
  return 2;
}

}  // namespace

int RunGSensorCommand(int argc, char** argv) {
  DWORD code = 0;
  if (argc == 1 && std::strcmp(argv[0], "off") == 0) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, GSENSOR_KEY, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
      RegDeleteValueW(key, u"EventChanged");
      RegCloseKey(key);
    }
    return 0;
  }
  if (argc != 1 || !Number(argv[0], 15, &code)) return Usage("gsensor", "CODE (0..15) | off");
  return Set(u"EventChanged", code);
}

int RunShakeCommand(int argc, char** argv) {
  DWORD readings = 4, rest = 0;
  if (argc > 2 || (argc >= 1 && !Number(argv[0], 100, &readings)) ||
      (argc == 2 && !Number(argv[1], 1000, &rest)))
    return Usage("shake", "[READINGS [REST]]");
  return Set(u"ShakeRest", rest) || Set(u"Shake", readings) ? 3 : 0;
}

int RunLightCommand(int argc, char** argv) {
  DWORD level = 0;
  if (argc != 1 || !Number(argv[0], 255, &level)) return Usage("light", "LEVEL (0..255)");
  return Set(u"Light", level);
}

int RunTiltCommand(int argc, char** argv) {
  DWORD a = 0, b = 0;
  if (argc != 2 || !Number(argv[0], 359, &a) || !Number(argv[1], 359, &b))
    return Usage("tilt", "A B (0..359)");
  return Set(u"TiltA", a) || Set(u"TiltB", b) ? 3 : 0;
}
