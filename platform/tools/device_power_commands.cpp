// tarvo-device power: the simulated phone's power manager.
//   power screen on|off    the display comes back on (0x10000000) or goes to the idle state (0x00100000)
//   power unattended       the unattended mode (0x00400000)
//   power state FLAGS      any transition (decimal or 0x hex)
//   power ac on|off        the AC line (a battery change follows)
//   power status           the display's power, the battery and the requirements held on devices
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "device_commands.h"
#include "platform/code_pages.h"
#include "platform/power.h"
#include "platform/registry.h"

namespace {

int PowerUsage(const char* why) {
  std::fprintf(stderr, "tarvo-device power: %s\n", why);
  std::fprintf(stderr,
               "usage: tarvo-device power screen on|off | unattended | state FLAGS | ac on|off | status\n");
  return 2;
}

DWORD Read(const WCHAR* key, const WCHAR* name, DWORD missing) {
  DWORD v = missing;
  return SUCCEEDED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, key, name, &v)) ? v : missing;
}

int Status() {
  std::printf("display\t%s\n", Read(POWER_STATE_KEY, u"Display", 1) == 4 ? "off" : "on");
  std::printf("battery\t%u\nac\t%u\n", Read(BATTERY_STATE_KEY, u"Percent", 255),
              Read(BATTERY_STATE_KEY, u"AC", 0));
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, POWER_REQUIREMENTS_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  for (DWORD i = 0;; ++i) {
    WCHAR name[64];
    DWORD chars = 64, type = 0, data = 0, bytes = 4;
    if (RegEnumValueW(key, i, name, &chars, nullptr, &type, reinterpret_cast<BYTE*>(&data), &bytes) !=
        ERROR_SUCCESS)
      break;
    std::printf("requirement\t%s\tD%u\n", WideToUtf8(name).c_str(), data);
  }
  RegCloseKey(key);
  return 0;
}

}  // namespace

int RunPowerCommand(int argc, char** argv) {
  if (argc < 1) return PowerUsage("what happens is needed");
  const std::string what = argv[0];
  const std::string arg = argc > 1 ? argv[1] : "";
  if (what == "status") return Status();
  if (what == "unattended") {
    BroadcastPowerTransition(POWER_STATE_UNATTENDED);
  } else if (what == "screen" && (arg == "on" || arg == "off")) {
    BroadcastPowerTransition(arg == "on" ? 0x10000000u : POWER_STATE_IDLE);
  } else if (what == "state" && !arg.empty()) {
    char* end = nullptr;
    const unsigned long flags = std::strtoul(arg.c_str(), &end, 0);
    if (*end) return PowerUsage("FLAGS is a number");
    BroadcastPowerTransition(static_cast<DWORD>(flags));
  } else if (what == "ac" && (arg == "on" || arg == "off")) {
    if (FAILED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, BATTERY_STATE_KEY, u"AC", arg == "on" ? 1 : 0))) return 3;
    BroadcastPowerInfoChange();
  } else {
    return PowerUsage("unknown power event");
  }
  return 0;
}
