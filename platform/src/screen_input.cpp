// The device's input as it reaches a program: the pen and the keys (from the window front end or
// another process), turning the screen, and screenshots asked for by another process.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>

#include "platform/device.h"
#include "platform/window_directory.h"
#include "regular_file.h"
#include "screen_internal.h"
#include "window_internal.h"

#define MK_LBUTTON 0x0001

namespace {

struct PenState {
  std::mutex lock;
  bool down = false;
  HWND window = nullptr;  // the window the pen went down on
};

PenState& Pen() {
  static PenState* p = new PenState();
  return *p;
}

struct TopLevel {
  HWND window;
  RECT rect;
  bool visible;
};

std::vector<TopLevel> LocalTopLevels() {
  std::vector<TopLevel> out;
  WindowState& s = Windows();
  std::lock_guard<std::mutex> g(s.lock);
  for (auto& [id, w] : s.windows)
    if (!w->parent && !w->destroying) out.push_back({ToHandle(id), w->rect, (w->style & WS_VISIBLE) != 0});
  return out;
}

std::string RequestBase(uint64_t token);

void HandleScreenshotRequest(uint64_t token) {
  const std::string base = RequestBase(token);
  const std::string request = base + ".request";
  // The request names the file to write: at most one line of a path, from this user's device folder.
  struct stat st;
  std::string path;
  if (lstat(request.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size < 4096) {
    if (std::FILE* f = OpenRegularStream(request.c_str(), "rb")) {
      char buf[4096];
      size_t n = std::fread(buf, 1, sizeof buf - 1, f);
      std::fclose(f);
      path.assign(buf, n);
      while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
      if (path.find('\0') != std::string::npos || path.find('\n') != std::string::npos || path[0] != '/')
        path.clear();
    }
  }
  const bool ok = !path.empty() && SaveScreenshot(path);
  const std::string done = base + ".done", temp = done + ".tmp";
  if (std::FILE* f = OpenRegularStream(temp.c_str(), "wb")) {
    std::fputs(ok ? "ok\n" : "failed\n", f);
    std::fclose(f);
    std::rename(temp.c_str(), done.c_str());
  }
  std::remove(request.c_str());
}

}  // namespace

namespace screen {

HWND InputWindow() {
  HWND active = GetActiveWindow();
  std::vector<TopLevel> windows = LocalTopLevels();
  for (const TopLevel& t : windows)
    if (t.window == active) return active;
  for (const TopLevel& t : windows)
    if (t.visible) return t.window;
  return windows.empty() ? nullptr : windows.front().window;
}

}  // namespace screen

void DeliverPen(PenAction action, int x, int y) {
  PenState& p = Pen();
  HWND window;
  UINT message;
  {
    std::lock_guard<std::mutex> g(p.lock);
    if (action == kPenDown) {
      p.window = screen::InputWindow();
      p.down = p.window != nullptr;
    } else if (!p.down) {
      return;  // the pen moves and lifts only while it is down
    }
    window = p.window;
    message = action == kPenDown ? WM_LBUTTONDOWN : action == kPenMove ? WM_MOUSEMOVE : WM_LBUTTONUP;
    if (action == kPenUp) p.down = false;
  }
  RECT r = {};
  GetWindowRect(window, &r);
  PostMessageW(window, message, action == kPenUp ? 0 : MK_LBUTTON, MAKELPARAM(x - r.left, y - r.top));
}

void DeliverKey(UINT virtual_key, bool down, bool repeat) {
  HWND window = GetFocus();
  if (!window) window = screen::InputWindow();
  if (!window) return;
  LPARAM flags = down ? (repeat ? 0x40000001 : 0x00000001) : static_cast<LPARAM>(0xC0000001u);
  PostMessageW(window, down ? WM_KEYDOWN : WM_KEYUP, virtual_key, flags);
}

void ApplyScreenOrientation(int orientation) {
  {
    std::lock_guard<std::mutex> g(screen::Lock());
    screen::SurfaceLostLocked() = true;  // another orientation: DirectDraw surfaces must be restored
  }
  const DeviceScreenSettings s = ReadScreenSettings();
  const bool turned = orientation == DMDO_90 || orientation == DMDO_270;
  const int width = turned ? s.height : s.width, height = turned ? s.width : s.height;
  for (const TopLevel& t : LocalTopLevels()) {
    const int w = t.rect.right - t.rect.left, h = t.rect.bottom - t.rect.top;
    const bool full_screen = t.rect.left == 0 && t.rect.top == 0 &&
                             ((w == s.width && h == s.height) || (w == s.height && h == s.width));
    if (full_screen && (w != width || h != height)) {
      MoveLocalWindow(t.window, 0, 0, width, height);
      NotifyWindow(t.window, WM_SIZE, 0, MAKELPARAM(width, height));
    }
  }
  for (const TopLevel& t : LocalTopLevels()) NotifyWindow(t.window, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0);
  screen::PanelChanged();
}

bool RotateDeviceScreen(int orientation) {
  if (OrientationDegrees(orientation) < 0 || !WriteScreenOrientation(orientation)) return false;
  ApplyScreenOrientation(orientation);
  std::set<int32_t> told = {static_cast<int32_t>(getpid())};
  for (const WindowDirectoryEntry& e : ListDeviceWindows())
    if (told.insert(e.pid).second)
      SendWindowDatagram(e.pid, kDatagramScreen, e.id, 0, static_cast<WPARAM>(orientation), 0);
  return true;
}

void HandleScreenDatagram(uint32_t kind, uint64_t wparam, int64_t lparam) {
  switch (kind) {
    case kDatagramPen:
      if (wparam <= kPenUp)
        DeliverPen(static_cast<PenAction>(wparam), static_cast<int32_t>(static_cast<uint64_t>(lparam) >> 32),
                   static_cast<int32_t>(lparam));
      break;
    case kDatagramKey:
      if (wparam > 0 && wparam < 0x100) {
        const UINT key = static_cast<UINT>(wparam);
        if (lparam == kKeyPress || lparam == kKeyDown || lparam == kKeyRepeat)
          DeliverKey(key, true, lparam == kKeyRepeat);
        if (lparam == kKeyPress || lparam == kKeyUp) DeliverKey(key, false, false);
      }
      break;
    case kDatagramScreen:
      if (OrientationDegrees(static_cast<int>(wparam)) >= 0) ApplyScreenOrientation(static_cast<int>(wparam));
      break;
    case kDatagramScreenshot:
      HandleScreenshotRequest(wparam);
      break;
  }
}

namespace {

bool ToWindowProcess(HWND window, uint32_t kind, uint64_t wparam, int64_t lparam) {
  if (FindLocalWindow(window)) {
    HandleScreenDatagram(kind, wparam, lparam);
    return true;
  }
  WindowDirectoryEntry e;
  if (!window || !ReadDirectoryEntry(ToId(window), &e)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  return SendWindowDatagram(e.pid, kind, e.id, 0, static_cast<WPARAM>(wparam), static_cast<LPARAM>(lparam));
}

std::string RequestBase(uint64_t token) {
  char name[40];
  std::snprintf(name, sizeof name, "/%016llx", static_cast<unsigned long long>(token));
  return DeviceFolder() + "/screenshots" + name;
}

}  // namespace

bool PenOnWindowScreen(HWND window, PenAction action, int x, int y) {
  const int64_t packed = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) |
                                              static_cast<uint32_t>(y));
  return ToWindowProcess(window, kDatagramPen, static_cast<uint64_t>(action), packed);
}

bool KeyOnWindowScreen(HWND window, UINT virtual_key, KeyAction action) {
  return virtual_key > 0 && virtual_key < 0x100 && ToWindowProcess(window, kDatagramKey, virtual_key, action);
}

bool ScreenshotOfWindowScreen(HWND window, const std::string& path, int timeout_ms) {
  if (path.empty() || path[0] != '/' || path.find('\n') != std::string::npos) return false;
  uint64_t token = 0;
  if (std::FILE* r = std::fopen("/dev/urandom", "rb")) {
    if (std::fread(&token, sizeof token, 1, r) != 1) token = 0;
    std::fclose(r);
  }
  token ^= static_cast<uint64_t>(getpid()) << 32 ^ static_cast<uint64_t>(time(nullptr));
  mkdir((DeviceFolder() + "/screenshots").c_str(), 0700);
  const std::string base = RequestBase(token);
  if (std::FILE* f = OpenRegularStream((base + ".request").c_str(), "wb")) {
    std::fputs((path + "\n").c_str(), f);
    std::fclose(f);
  } else {
    return false;
  }
  bool ok = false;
  if (ToWindowProcess(window, kDatagramScreenshot, token, 0)) {
    const std::string done = base + ".done";
    for (int waited = 0; waited <= timeout_ms; waited += 10) {
      std::FILE* f = OpenRegularStream(done.c_str(), "rb");
      if (f) {
        char answer[8] = {};
        ok = std::fread(answer, 1, 2, f) == 2 && std::strncmp(answer, "ok", 2) == 0;
        std::fclose(f);
        break;
      }
      usleep(10000);
    }
    std::remove(done.c_str());
  }
  std::remove((base + ".request").c_str());
  return ok;
}

UINT VirtualKeyByName(const char* name) {
  static const struct {
    const char* name;
    UINT key;
  } kNames[] = {{"LEFT", VK_LEFT},     {"UP", VK_UP},         {"RIGHT", VK_RIGHT}, {"DOWN", VK_DOWN},
                {"ENTER", VK_RETURN},  {"RETURN", VK_RETURN}, {"F1", VK_F1},       {"F2", VK_F2},
                {"F3", VK_F3},         {"F4", VK_F4},         {"F5", VK_F5},       {"F6", VK_F6},
                {"F7", VK_F7},         {"LWIN", VK_LWIN},     {"RWIN", VK_RWIN},   {"WIN", VK_LWIN},
                {"VOLUMEUP", VK_F6},   {"VOLUMEDOWN", VK_F7}, {"APP1", 0xC1},      {"APP2", 0xC2},
                {"APP3", 0xC3},        {"APP4", 0xC4},        {"APP5", 0xC5},      {"APP6", 0xC6},
                {"ESCAPE", VK_ESCAPE}, {"BACK", VK_BACK}};
  if (!name || !*name) return 0;
  for (const auto& n : kNames)
    if (strcasecmp(name, n.name) == 0) return n.key;
  char* end = nullptr;
  unsigned long v = std::strtoul(name, &end, 0);
  return (*end == 0 && v > 0 && v < 0x100) ? static_cast<UINT>(v) : 0;
}
