// The front ends of the panel: headless (the panel in memory only), or an SDL2 window showing the
// screen as the user sees it at an integer zoom, whose mouse, keys, focus and close reach the
// program as the device's pen, keys and activation.
#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define TARVO_LSAN 1
#endif

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/shell_ui.h"
#include "screen_internal.h"
#include "window_internal.h"

extern char* program_invocation_short_name;

namespace {

std::atomic<bool> started{false};
std::atomic<bool> has_window{false};
std::atomic<bool> stopping{false};
std::atomic<uint32_t> change_event{0};
std::thread* front_end = nullptr;  // never destroyed; joined when the process exits
std::atomic<HCURSOR> window_cursor{nullptr};

bool Headless() {
  const char* h = std::getenv("TARVO_HEADLESS");
  if (h && std::strcmp(h, "0") != 0 && *h) return true;
  return !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER");
}

UINT KeyFor(SDL_Keycode key) {
  switch (key) {
    case SDLK_LEFT:
      return VK_LEFT;
    case SDLK_UP:
      return VK_UP;
    case SDLK_RIGHT:
      return VK_RIGHT;
    case SDLK_DOWN:
      return VK_DOWN;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return VK_RETURN;
    case SDLK_F1:
    case SDLK_F2:
    case SDLK_F3:
    case SDLK_F4:
    case SDLK_F5:
    case SDLK_F6:
    case SDLK_F7:
      return VK_F1 + static_cast<UINT>(key - SDLK_F1);
    case SDLK_LGUI:
    case SDLK_HOME:
      return VK_LWIN;
    case SDLK_RGUI:
      return VK_RWIN;
    case SDLK_VOLUMEUP:
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
      return VK_F6;
    case SDLK_VOLUMEDOWN:
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return VK_F7;
    case SDLK_F9:
    case SDLK_F10:
    case SDLK_F11:
    case SDLK_F12:
      return 0xC1 + static_cast<UINT>(key - SDLK_F9);
    case SDLK_END:
      return 0xC3;
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_BACKSPACE:
      return VK_BACK;
  }
  return 0;
}

struct Window {
  SDL_Window* window = nullptr;
  int width = 0, height = 0, zoom = 1;
  std::vector<uint16_t> view;
  bool pen = false;
  SDL_Cursor* arrow = nullptr;
  SDL_Cursor* wait = nullptr;
};

// The program's cursor over the window: the wait cursor while the program has set it, else the arrow.
void ApplyCursor(Window& w) {
  const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  const HCURSOR wanted = GetCursor() == wait ? wait : LoadCursorW(nullptr, IDC_ARROW);
  if (wanted == window_cursor) return;
  SDL_Cursor* shown = wanted == wait ? w.wait : w.arrow;
  if (shown) SDL_SetCursor(shown);
  window_cursor = wanted;
}

void Show(Window& w) {
  const DeviceScreenSettings s = ReadScreenSettings();
  const PanelMemory p = Panel();
  int width, height;
  screen::UserSize(p, s.orientation, &width, &height);
  if (width != w.width || height != w.height || s.zoom != w.zoom) {
    w.width = width;
    w.height = height;
    w.zoom = s.zoom;
    SDL_SetWindowSize(w.window, width * w.zoom, height * w.zoom);
  }
  w.view.resize(static_cast<size_t>(width) * height);
  screen::ReadUserView(p, s.orientation, w.view.data());
  SDL_Surface* target = SDL_GetWindowSurface(w.window);
  SDL_Surface* source =
      SDL_CreateRGBSurfaceWithFormatFrom(w.view.data(), width, height, 16, width * 2, SDL_PIXELFORMAT_RGB565);
  if (target && source) {
    SDL_Rect to = {0, 0, width * w.zoom, height * w.zoom};
    SDL_BlitScaled(source, nullptr, target, &to);
    SDL_UpdateWindowSurface(w.window);
  }
  if (source) SDL_FreeSurface(source);
}

void Handle(Window& w, const SDL_Event& e) {
  const int zoom = w.zoom > 0 ? w.zoom : 1;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) {
        w.pen = true;
        DeliverPen(kPenDown, e.button.x / zoom, e.button.y / zoom);
      }
      break;
    case SDL_MOUSEMOTION:
      if (w.pen) DeliverPen(kPenMove, e.motion.x / zoom, e.motion.y / zoom);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && w.pen) {
        w.pen = false;
        DeliverPen(kPenUp, e.button.x / zoom, e.button.y / zoom);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.keysym.sym == SDLK_r) {
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
          const int degrees = OrientationDegrees(ReadScreenSettings().orientation);
          RotateDeviceScreen(OrientationCode((degrees + 90) % 360));
        }
      } else if (UINT key = KeyFor(e.key.keysym.sym)) {
        DeliverKey(key, e.type == SDL_KEYDOWN, e.key.repeat != 0);
      }
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        if (HWND target = screen::InputWindow()) SetForegroundWindow(target);
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        if (HWND target = screen::InputWindow()) DeactivateLocalWindow(target);
      } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        if (HWND target = screen::InputWindow()) PostMessageW(target, WM_CLOSE, 0, 0);
      }
      break;
    case SDL_QUIT:
      if (HWND target = screen::InputWindow()) PostMessageW(target, WM_CLOSE, 0, 0);
      break;
  }
}

bool OpenWindow(Window* w) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  const DeviceScreenSettings s = ReadScreenSettings();
  w->zoom = s.zoom;
  const bool turned = s.orientation == DMDO_90 || s.orientation == DMDO_270;
  w->width = turned ? s.height : s.width;
  w->height = turned ? s.width : s.height;
  w->window = SDL_CreateWindow(program_invocation_short_name, SDL_WINDOWPOS_UNDEFINED,
                               SDL_WINDOWPOS_UNDEFINED, w->width * w->zoom, w->height * w->zoom, 0);
  if (!w->window || !SDL_GetWindowSurface(w->window)) {
    if (w->window) SDL_DestroyWindow(w->window);
    SDL_Quit();
    return false;
  }
  return true;
}

void Run() {
#ifdef TARVO_LSAN
  // The system's window and graphics libraries that SDL loads on this thread keep some of their
  // allocations to the end of the process; the leak checker does not count this thread's.
  __lsan_disable();
#endif
  Window w;
  if (!OpenWindow(&w)) return;
  change_event = SDL_RegisterEvents(1);
  w.arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  w.wait = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
  has_window = true;
  while (!stopping) {
    SDL_Event e;
    // A raw frame buffer changes without telling anyone: the window is redrawn at least 30 times a
    // second, and at once after a present that does tell.
    if (SDL_WaitEventTimeout(&e, 33)) {
      Handle(w, e);
      while (SDL_PollEvent(&e)) Handle(w, e);
    }
    if (!stopping) {
      ApplyCursor(w);
      Show(w);
    }
  }
  has_window = false;
  window_cursor = nullptr;
  if (w.arrow) SDL_FreeCursor(w.arrow);
  if (w.wait) SDL_FreeCursor(w.wait);
  SDL_DestroyWindow(w.window);
  SDL_Quit();
}

// At exit the window goes away before the process's objects do.
void Stop() {
  stopping = true;
  SDL_Event e = {};
  e.type = SDL_USEREVENT;
  if (has_window) SDL_PushEvent(&e);
  if (front_end && front_end->joinable() && front_end->get_id() != std::this_thread::get_id())
    front_end->join();
}

}  // namespace

namespace screen {

void EnsureFrontEnd() {
  if (started.exchange(true)) return;
  if (Headless()) return;
  front_end = new std::thread(Run);
  std::atexit(Stop);
}

void PanelChanged() {
  if (!has_window) return;
  SDL_Event e = {};
  e.type = change_event;
  SDL_PushEvent(&e);
}

}  // namespace screen

bool ScreenHasWindow() { return has_window; }
HCURSOR ScreenWindowCursor() { return window_cursor; }
