// tarvo-device windows and post: the device's window directory from a shell.
//   windows                                  one line per window of the device:
//                                            "ID<tab>CLASS<tab>TITLE<tab>PID<tab>VISIBLE<tab>FOREGROUND"
//                                            (ID in 0x hex, VISIBLE and FOREGROUND 1 or 0)
//   post [--wait] WINDOW MESSAGE [WPARAM [LPARAM]]
//                                            posts the message to the window; with --wait returns once
//                                            the window has handled it or its process has ended
//   info                                     the device folder in use, the music folder and whether a
//                                            player runs there
// WINDOW is a window id (decimal or 0x hex) or a class name or title (e.g. Tarvo); MESSAGE is a number
// (decimal or 0x hex) or a name such as WM_CLOSE, WM_COMMAND, WM_QUIT or WM_APP+5; WPARAM and LPARAM
// are numbers, LPARAM may be negative; message names are taken in any case. Exit codes: 0 done, 1 no
// such window, 2 usage, 3 not delivered, 4 not handled within a minute (--wait).
#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "device_commands.h"
#include "platform/clock.h"
#include "platform/code_pages.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/window.h"
#include "platform/window_directory.h"

namespace {

constexpr int kDone = 0, kMissing = 1, kUsage = 2, kFailed = 3, kNotHandled = 4;
constexpr int kWaitLimitMs = 60000;

struct MessageName {
  const char* name;
  UINT number;
};

const MessageName kMessageNames[] = {
    {"WM_NULL", WM_NULL},
    {"WM_CREATE", WM_CREATE},
    {"WM_DESTROY", WM_DESTROY},
    {"WM_MOVE", WM_MOVE},
    {"WM_SIZE", WM_SIZE},
    {"WM_ACTIVATE", WM_ACTIVATE},
    {"WM_SETFOCUS", WM_SETFOCUS},
    {"WM_KILLFOCUS", WM_KILLFOCUS},
    {"WM_ENABLE", WM_ENABLE},
    {"WM_PAINT", WM_PAINT},
    {"WM_CLOSE", WM_CLOSE},
    {"WM_QUIT", WM_QUIT},
    {"WM_ERASEBKGND", WM_ERASEBKGND},
    {"WM_SHOWWINDOW", WM_SHOWWINDOW},
    {"WM_SETTINGCHANGE", WM_SETTINGCHANGE},
    {"WM_WININICHANGE", WM_WININICHANGE},
    {"WM_ACTIVATEAPP", WM_ACTIVATEAPP},
    {"WM_NCACTIVATE", WM_NCACTIVATE},
    {"WM_KEYDOWN", WM_KEYDOWN},
    {"WM_KEYUP", WM_KEYUP},
    {"WM_CHAR", WM_CHAR},
    {"WM_COMMAND", WM_COMMAND},
    {"WM_SYSCOMMAND", WM_SYSCOMMAND},
    {"WM_TIMER", WM_TIMER},
    {"WM_MOUSEMOVE", WM_MOUSEMOVE},
    {"WM_LBUTTONDOWN", WM_LBUTTONDOWN},
    {"WM_LBUTTONUP", WM_LBUTTONUP},
    {"WM_HIBERNATE", WM_HIBERNATE},
    {"WM_USER", WM_USER},
    {"WM_APP", WM_APP},
};

// A whole-text number: decimal, or hex after 0x; a leading '-' only when allowed.
bool ParseNumber(const char* text, bool allow_negative, long long* value) {
  if (!text || !*text) return false;
  bool negative = text[0] == '-';
  if (negative && !allow_negative) return false;
  const char* digits = negative ? text + 1 : text;
  int base = 10;
  if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits += 2;
  }
  if (!*digits || *digits == '-' || *digits == '+' || *digits == ' ') return false;
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(digits, &end, base);
  if (errno || *end) return false;
  if (negative) {
    if (v > 0x8000000000000000ull) return false;
    *value = static_cast<long long>(0 - v);
  } else {
    *value = static_cast<long long>(v);
  }
  return true;
}

bool ParseMessage(const char* text, UINT* message) {
  long long v;
  if (ParseNumber(text, false, &v)) {
    if (v < 0 || v > 0xFFFFFFFFll) return false;
    *message = static_cast<UINT>(v);
    return true;
  }
  std::string name = text, offset;
  size_t plus = name.find('+');
  if (plus != std::string::npos) {
    offset = name.substr(plus + 1);
    name = name.substr(0, plus);
  }
  for (const auto& m : kMessageNames) {
    if (strcasecmp(name.c_str(), m.name) != 0) continue;
    long long add = 0;
    if (!offset.empty() && (!ParseNumber(offset.c_str(), false, &add) || add > 0xFFFF)) return false;
    if (plus != std::string::npos && offset.empty()) return false;
    *message = m.number + static_cast<UINT>(add);
    return true;
  }
  return false;
}

HWND FindNamedWindow(const char* text) {
  long long id;
  if (ParseNumber(text, false, &id) && id > 0) {
    HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(id));
    if (IsWindow(window)) return window;
  }
  std::u16string name = Utf8ToWide(text);
  if (HWND w = FindWindowW(name.c_str(), nullptr)) return w;
  return FindWindowW(nullptr, name.c_str());
}

// A name as one column: control characters (tabs, line ends) are shown as '?'.
std::string Column(const std::u16string& text) {
  std::string out = WideToUtf8(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return out;
}

}  // namespace

int RunWindowsCommand(int argc, char**) {
  if (argc != 0) {
    std::fprintf(stderr, "usage: tarvo-device windows\n");
    return kUsage;
  }
  for (const auto& e : ListDeviceWindows())
    std::printf("0x%llx\t%s\t%s\t%d\t%d\t%d\n", static_cast<unsigned long long>(e.id),
                Column(e.class_name).c_str(), Column(e.title).c_str(), e.pid, e.visible ? 1 : 0,
                e.foreground ? 1 : 0);
  return kDone;
}

namespace {

// The process that owns a window of the device (0 when it is not listed).
int32_t OwnerOf(HWND window) {
  for (const auto& e : ListDeviceWindows())
    if (e.id == static_cast<uint64_t>(reinterpret_cast<uintptr_t>(window))) return e.pid;
  return 0;
}

// Posts with a reply to a window of our own and waits for the reply, or for the target's process to
// end (a message such as WM_CLOSE may end it before the reply is sent).
int PostAndWait(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"tarvo-device reply";
  RegisterClassW(&wc);
  HWND reply = CreateWindowExW(0, wc.lpszClassName, u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  const int32_t pid = OwnerOf(window);
  const uint64_t started = pid ? ProcessStartTime(pid) : 0;
  if (!reply || !PostMessageWithReply(window, message, wparam, lparam, reply)) {
    std::fprintf(stderr, "tarvo-device post: the message could not be delivered\n");
    return kFailed;
  }
  for (int waited = 0; waited < kWaitLimitMs; waited += 10) {
    MSG msg;
    if (PeekMessageW(&msg, reply, PostedMessageHandled(), PostedMessageHandled(), PM_REMOVE)) return kDone;
    if (pid && ProcessStartTime(pid) != started) return kDone;  // it has ended
    Sleep(10);
  }
  std::fprintf(stderr, "tarvo-device post: the window did not handle the message within %d s\n",
               kWaitLimitMs / 1000);
  return kNotHandled;
}

}  // namespace

int RunPostCommand(int argc, char** argv) {
  UINT message = 0;
  long long wparam = 0, lparam = 0;
  const bool wait = argc > 0 && std::strcmp(argv[0], "--wait") == 0;
  if (wait) {
    --argc;
    ++argv;
  }
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: tarvo-device post [--wait] WINDOW MESSAGE [WPARAM [LPARAM]]\n");
    return kUsage;
  }
  if (!ParseMessage(argv[1], &message)) {
    std::fprintf(stderr, "tarvo-device post: \"%s\" is not a message number or name\n", argv[1]);
    return kUsage;
  }
  if (argc > 2 && !ParseNumber(argv[2], false, &wparam)) {
    std::fprintf(stderr, "tarvo-device post: \"%s\" is not a number\n", argv[2]);
    return kUsage;
  }
  if (argc > 3 && !ParseNumber(argv[3], true, &lparam)) {
    std::fprintf(stderr, "tarvo-device post: \"%s\" is not a number\n", argv[3]);
    return kUsage;
  }
  HWND window = FindNamedWindow(argv[0]);
  if (!window) {
    std::fprintf(stderr, "tarvo-device post: no window \"%s\"\n", argv[0]);
    return kMissing;
  }
  if (wait) return PostAndWait(window, message, static_cast<WPARAM>(wparam), static_cast<LPARAM>(lparam));
  if (!PostMessageW(window, message, static_cast<WPARAM>(wparam), static_cast<LPARAM>(lparam))) {
    std::fprintf(stderr, "tarvo-device post: the message could not be delivered\n");
    return kFailed;
  }
  return kDone;
}

int RunInfoCommand(int argc, char**) {
  if (argc != 0) {
    std::fprintf(stderr, "usage: tarvo-device info\n");
    return kUsage;
  }
  std::printf("device folder: %s\n", DeviceFolder().c_str());
  WCHAR music[MAX_PATH] = {};
  if (SHGetSpecialFolderPath(nullptr, music, CSIDL_MYMUSIC, FALSE))
    std::printf("music folder: %s\n", DevicePathToLinux(music).c_str());
  bool player = false, settings = false;
  for (const auto& e : ListDeviceWindows()) {
    if (e.class_name == u"Tarvo" && e.title == u"Tarvo" && !player) {
      std::printf("player: running (pid %d, window 0x%llx)\n", e.pid, static_cast<unsigned long long>(e.id));
      player = true;
    }
    if (e.class_name == u"TarvoSettings" && !settings) {
      std::printf("settings program: running (pid %d)\n", e.pid);
      settings = true;
    }
  }
  if (!player) std::printf("player: not running\n");
  return kDone;
}
