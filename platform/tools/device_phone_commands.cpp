// tarvo-device phone: the simulated phone's status values. Each writes the state value other programs
// watch (a registry notification follows on its own) and, for the values only the lock-screen program
// reports, posts its status message to the player's window "Tarvo" when one runs.
//   phone operator NAME | flight on|off | signal BARS (0..5) | cellular TYPE (0..7) | data COUNT
//   phone battery PERCENT [charging] | headset on|off | bluetooth on|off | bt-headset stereo|handsfree|off
//   phone wifi on|off | ring normal|silent|vibrate
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "device_commands.h"
#include "platform/code_pages.h"
#include "platform/power.h"
#include "platform/registry.h"
#include "platform/window.h"

namespace {

constexpr WCHAR kPhone[] = u"System\\State\\Phone";
constexpr WCHAR kHardware[] = u"System\\State\\Hardware";

// Returns the exit code 2 so that callers can return it directly; a failed registry write gives 3.
int PhoneUsage(const char* why) {
  std::fprintf(stderr, "tarvo-device phone: %s\n", why);
  std::fprintf(
      stderr,
      "usage: tarvo-device phone operator NAME | flight on|off | signal 0..5 | cellular 0..7 | data N |\n"
      "       battery PERCENT [charging] | headset on|off | bluetooth on|off |\n"
      "       bt-headset stereo|handsfree|off | wifi on|off | ring normal|silent|vibrate\n");
  return 2;
}

// The whole text must be a number: "12x" leaves end at the x and is refused. Empty text needs its
// own test, since strtol gives 0 with nothing left over. Overflow is clamped by strtol and then
// fails the range check. On failure out is untouched.
bool ParseNumber(const char* text, long low, long high, DWORD* out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < low || v > high) return false;
  *out = static_cast<DWORD>(v);
  return true;
}

// 1 on, 0 off, -1 neither.
int OnOff(const char* text) {
  if (std::strcmp(text, "on") == 0) return 1;
  if (std::strcmp(text, "off") == 0) return 0;
  return -1;
}

// A value that cannot be read counts as 0, so SetBits then starts with no bits set.
DWORD Read(HKEY root, const WCHAR* key, const WCHAR* name) {
  DWORD v = 0;
  return SUCCEEDED(RegistryGetDWORD(root, key, name, &v)) ? v : 0;
}

// Returns an exit code, 0 or 3, which callers pass on when it is not zero.
int Write(HKEY root, const WCHAR* key, const WCHAR* name, DWORD value) {
  if (FAILED(RegistrySetDWORD(root, key, name, value))) {
    std::fprintf(stderr, "tarvo-device phone: the registry cannot be written\n");
    return 3;
  }
  return 0;
}

// The status message of the lock-screen program, to the player when it runs.
void Tell(UINT message, WPARAM wparam) {
  if (HWND player = FindWindowW(u"Tarvo", u"Tarvo")) PostMessageW(player, message, wparam, 0);
}

// Other bits in the value are kept: with 0x05 stored, switching 0x10 on gives 0x15 and off gives
// 0x05 again.
void SetBits(const WCHAR* key, const WCHAR* name, DWORD bits, bool on) {
  const DWORD old = Read(HKEY_LOCAL_MACHINE, key, name);
  Write(HKEY_LOCAL_MACHINE, key, name, on ? (old | bits) : (old & ~bits));
}

}  // namespace

int RunPhoneCommand(int argc, char** argv) {
  if (argc < 2) return PhoneUsage("a value and its setting are needed");
  const std::string what = argv[0];
  const char* arg = argv[1];
  DWORD n = 0;
  // Worked out before the value is known. A setting that is neither word gives -1, fails the tests
  // for on/off values and ends at the usage error.
  const int on = OnOff(arg);
  if (what == "operator") {
    const std::u16string name = Utf8ToWide(arg);
    // The length is in UTF-16 units, so a character outside the basic plane counts as two.
    if (name.size() > 120) return PhoneUsage("the operator name is longer than 120 characters");
    if (FAILED(RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Current Operator Name", name.c_str())))
      return 3;
    // Sent after the registry write, so a player that reads the value on this message finds the
    // new one.
    Tell(0x8013, 0);
  } else if (what == "flight" && on >= 0) {
    SetBits(kPhone, u"Status", 0x10, on);
    Tell(0x8013, 0);
  } else if (what == "signal" && ParseNumber(arg, 0, 5, &n)) {
    // Bars are stored as a percentage: 3 bars give 60, and the message carries the same number.
    if (int r = Write(HKEY_LOCAL_MACHINE, kPhone, u"Signal Strength Raw", n * 20)) return r;
    Tell(0x800A, n * 20);
  } else if (what == "cellular" && ParseNumber(arg, 0, 7, &n)) {
    // The type becomes a single bit: 1 gives 1, 3 gives 4. Type 0 is handled apart because the
    // shift would be by -1. The message below carries the type itself, not the bit.
    if (int r = Write(HKEY_LOCAL_MACHINE, kPhone, u"Cellular System Connected", n ? 1u << (n - 1) : 0))
      return r;
    Tell(0x8042, n);
  } else if (what == "data" && ParseNumber(arg, 0, 99, &n)) {
    if (int r = Write(HKEY_LOCAL_MACHINE, u"System\\State\\Connections", u"Count", n)) return r;
    Tell(0x802C, n);
  } else if (what == "battery" && ParseNumber(arg, 0, 100, &n)) {
    const bool charging = argc > 2 && std::strcmp(argv[2], "charging") == 0;
    // Checked before anything is written, so a mistyped word leaves the battery values as they
    // were.
    if (argc > 2 && !charging) return PhoneUsage("battery PERCENT [charging]");
    if (int r = Write(HKEY_LOCAL_MACHINE, BATTERY_STATE_KEY, u"Percent", n)) return r;
    // Leaving out "charging" also sets AC to 0. The broadcast follows once both values are stored.
    if (int r = Write(HKEY_LOCAL_MACHINE, BATTERY_STATE_KEY, u"AC", charging ? 1 : 0)) return r;
    BroadcastPowerInfoChange();
  } else if (what == "headset" && on >= 0) {
    return Write(HKEY_LOCAL_MACHINE, kHardware, u"Headset", on ? 1 : 0);
  } else if (what == "bluetooth" && on >= 0) {
    SetBits(kHardware, u"Bluetooth", 0x01, on);
  } else if (what == "bt-headset") {
    // Zero covers both "off" and an unknown word; the next line tells them apart.
    const DWORD bits = std::strcmp(arg, "stereo") == 0 ? 0x10 : std::strcmp(arg, "handsfree") == 0 ? 0x04 : 0;
    if (!bits && std::strcmp(arg, "off") != 0) return PhoneUsage("bt-headset stereo|handsfree|off");
    const DWORD old = Read(HKEY_LOCAL_MACHINE, kHardware, u"Bluetooth");
    // Both headset bits are cleared first, so stereo and handsfree exclude each other while the
    // 0x01 bit set by "bluetooth" survives: 0x05 with stereo becomes 0x11.
    return Write(HKEY_LOCAL_MACHINE, kHardware, u"Bluetooth", (old & ~0x14u) | bits);
  } else if (what == "wifi" && on >= 0) {
    SetBits(kHardware, u"Wifi", 0x02, on);
    Tell(0x8020, on ? 2 : 0);
  } else if (what == "ring") {
    // Mode 2 stands for "normal" and, until the next line refuses it, for an unknown word.
    const DWORD mode = std::strcmp(arg, "silent") == 0 ? 0 : std::strcmp(arg, "vibrate") == 0 ? 1 : 2;
    if (mode == 2 && std::strcmp(arg, "normal") != 0) return PhoneUsage("ring normal|silent|vibrate");
    if (int r = Write(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\ShellOverrides", u"Mode", mode))
      return r;
    Tell(0x801E, 0);
  } else {
    // Out-of-range numbers end here too: "signal 9" fails ParseNumber and matches no later branch,
    // so nothing is written.
    return PhoneUsage("unknown value or setting");
  }
  return 0;
}
