// tarvo-device screenshot, pen, tap, drag, key and rotate: the screen of a running program.
//   screenshot FILE.png          writes what the program's screen shows as a PNG file
//   pen down|move|up X Y         the pen at (X, Y) on the screen as the user sees it
//   tap X Y                      a finger's tap at (X, Y): the pen goes down, stays 120 ms and goes up
//                                (a list row takes a press of more than 80 ms, so an instant down and
//                                up is no tap there)
//   drag X1 Y1 X2 Y2 MS          pen down at the first point, moves to the second over MS milliseconds
//                                (one move about every 16 ms), pen up there
//   key NAME [down|up|hold MS]   presses and releases a key: LEFT, UP, RIGHT, DOWN, ENTER, F1..F7, LWIN,
//                                RWIN, VOLUMEUP, VOLUMEDOWN, APP1..APP6 (0xC1..0xC6), or a number; or
//                                only presses or releases it; or holds it MS milliseconds, repeating
//                                every 100 ms as a held key does
//   rotate DEG                   turns the device's screen to 0, 90, 180 or 270 degrees
// The program is the one whose window is in front, else the one of the newest visible window.
// Exit codes: 0 done, 1 no program has a window, 2 usage, 3 not delivered (or no screenshot written).
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "device_commands.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "platform/window_directory.h"

namespace {

constexpr int kDone = 0, kMissing = 1, kUsage = 2, kFailed = 3;
constexpr useconds_t kTapHoldMicroseconds = 120 * 1000;

int Usage(const char* command, const char* usage) {
  std::fprintf(stderr, "usage: tarvo-device %s %s\n", command, usage);
  return kUsage;
}

bool Coordinate(const char* text, int* out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < -32768 || v > 32767) return false;
  *out = static_cast<int>(v);
  return true;
}

// The window whose program gets the input: the device's foreground window, else the newest visible one.
HWND Target(const char* command) {
  HWND front = GetForegroundWindow();
  if (front) return front;
  HWND newest = nullptr, newest_visible = nullptr;
  for (const WindowDirectoryEntry& e : ListDeviceWindows()) {
    newest = reinterpret_cast<HWND>(static_cast<uintptr_t>(e.id));
    if (e.visible) newest_visible = newest;
  }
  if (!newest) std::fprintf(stderr, "tarvo-device %s: no program on the device has a window\n", command);
  return newest_visible ? newest_visible : newest;
}

int Delivered(const char* command, bool ok) {
  if (ok) return kDone;
  std::fprintf(stderr, "tarvo-device %s: the program could not be reached\n", command);
  return kFailed;
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return std::string();
  return std::string(cwd) + "/" + path;
}

}  // namespace

int RunScreenshotCommand(int argc, char** argv) {
  if (argc != 1) return Usage("screenshot", "FILE.png");
  HWND window = Target("screenshot");
  if (!window) return kMissing;
  const std::string path = Absolute(argv[0]);
  if (!ScreenshotOfWindowScreen(window, path, 10000)) {
    std::fprintf(stderr, "tarvo-device screenshot: no screenshot was written to %s\n", path.c_str());
    return kFailed;
  }
  return kDone;
}

int RunPenCommand(int argc, char** argv) {
  int x, y;
  if (argc != 3 || !Coordinate(argv[1], &x) || !Coordinate(argv[2], &y))
    return Usage("pen", "down|move|up X Y");
  PenAction action;
  if (std::strcmp(argv[0], "down") == 0)
    action = kPenDown;
  else if (std::strcmp(argv[0], "move") == 0)
    action = kPenMove;
  else if (std::strcmp(argv[0], "up") == 0)
    action = kPenUp;
  else
    return Usage("pen", "down|move|up X Y");
  HWND window = Target("pen");
  if (!window) return kMissing;
  return Delivered("pen", PenOnWindowScreen(window, action, x, y));
}

int RunTapCommand(int argc, char** argv) {
  int x, y;
  if (argc != 2 || !Coordinate(argv[0], &x) || !Coordinate(argv[1], &y)) return Usage("tap", "X Y");
  HWND window = Target("tap");
  if (!window) return kMissing;
  bool ok = PenOnWindowScreen(window, kPenDown, x, y);
  if (ok) usleep(kTapHoldMicroseconds);
  return Delivered("tap", ok && PenOnWindowScreen(window, kPenUp, x, y));
}

int RunDragCommand(int argc, char** argv) {
  int x1, y1, x2, y2, ms;
  if (argc != 5 || !Coordinate(argv[0], &x1) || !Coordinate(argv[1], &y1) || !Coordinate(argv[2], &x2) ||
      !Coordinate(argv[3], &y2) || !Coordinate(argv[4], &ms) || ms < 0)
    return Usage("drag", "X1 Y1 X2 Y2 MS");
  HWND window = Target("drag");
  if (!window) return kMissing;
  const int steps = ms / 16 > 0 ? ms / 16 : 1;
  bool ok = PenOnWindowScreen(window, kPenDown, x1, y1);
  for (int i = 1; ok && i <= steps; ++i) {
    usleep(static_cast<useconds_t>(ms * 1000 / steps));
    ok = PenOnWindowScreen(window, kPenMove, x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
  }
  ok = ok && PenOnWindowScreen(window, kPenUp, x2, y2);
  return Delivered("drag", ok);
}

int RunKeyCommand(int argc, char** argv) {
  int hold = 0;
  const bool down = argc == 2 && std::strcmp(argv[1], "down") == 0;
  const bool up = argc == 2 && std::strcmp(argv[1], "up") == 0;
  const bool held = argc == 3 && std::strcmp(argv[1], "hold") == 0 && Coordinate(argv[2], &hold) && hold >= 0;
  if (argc != 1 && !down && !up && !held) return Usage("key", "NAME [down|up|hold MS]");
  const UINT key = VirtualKeyByName(argv[0]);
  if (!key) {
    std::fprintf(stderr, "tarvo-device key: \"%s\" is not a key name or number\n", argv[0]);
    return kUsage;
  }
  HWND window = Target("key");
  if (!window) return kMissing;
  if (down) return Delivered("key", KeyOnWindowScreen(window, key, kKeyDown));
  if (up) return Delivered("key", KeyOnWindowScreen(window, key, kKeyUp));
  if (!held) return Delivered("key", KeyOnWindowScreen(window, key));
  bool ok = KeyOnWindowScreen(window, key, kKeyDown);
  for (int waited = 100; ok && waited <= hold; waited += 100) {
    usleep(100000);
    ok = KeyOnWindowScreen(window, key, kKeyRepeat);
  }
  return Delivered("key", ok && KeyOnWindowScreen(window, key, kKeyUp));
}

int RunRotateCommand(int argc, char** argv) {
  int degrees;
  if (argc != 1 || !Coordinate(argv[0], &degrees) || OrientationCode(degrees) < 0)
    return Usage("rotate", "0|90|180|270");
  if (!RotateDeviceScreen(OrientationCode(degrees))) {
    std::fprintf(stderr, "tarvo-device rotate: the screen settings cannot be written\n");
    return kFailed;
  }
  return kDone;
}
