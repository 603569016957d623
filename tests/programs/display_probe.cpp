// A small program for the screen's end-to-end tests: opens its display on the back-end given as the
// first argument (1 raw frame buffer, 2 DirectDraw, 3 GDI), draws a test pattern, and writes to the
// log file given as the second argument "ready W H window|headless" once the pattern is shown, then one
// line per pen message ("down X Y", "move X Y", "up X Y", then "held MS": the milliseconds between the
// pen's down and up messages), key ("key VK 1" pressed, "key VK 2"
// repeated, "key VK 0" released), "turned W H" after the screen turned and "close" at WM_CLOSE. The pen
// leaves a white dot where it touches; turning the screen draws the pattern again in the new view.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/display.h"
#include "gfx/image.h"
#include "platform/screen.h"
#include "platform/window.h"

namespace {

GfxDisplay display;
std::FILE* log_file = nullptr;
DWORD pen_down_time = 0;

void Note(const char* text, int x, int y) {
  std::fprintf(log_file, "%s %d %d\n", text, x, y);
  std::fflush(log_file);
}

// Eight colour bars across the top half, a checkerboard below, a white frame around the view.
void DrawPattern() {
  static const uint8_t kBars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                      {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
  const int w = display.logical_width, h = display.logical_height;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint16_t c;
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
        c = MakeColor(&display, 255, 255, 255);
      } else if (y < h / 2) {
        const uint8_t* b = kBars[x * 8 / w];
        c = MakeColor(&display, b[0], b[1], b[2]);
      } else {
        c = ((x / 20 + y / 20) % 2) ? MakeColor(&display, 45, 100, 255) : MakeColor(&display, 18, 20, 23);
      }
      *LogicalPixel(&display, x, y) = c;
    }
}

void Dot(int cx, int cy) {
  for (int y = cy - 3; y <= cy + 3; ++y)
    for (int x = cx - 3; x <= cx + 3; ++x)
      if (x >= 0 && y >= 0 && x < display.logical_width && y < display.logical_height)
        *LogicalPixel(&display, x, y) = MakeColor(&display, 255, 255, 255);
  PresentScreen(&display);
}

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const int x = static_cast<int16_t>(LOWORD(lparam)), y = static_cast<int16_t>(HIWORD(lparam));
  switch (message) {
    case WM_LBUTTONDOWN:
      pen_down_time = GetMessageTime();
      Note("down", x, y);
      Dot(x, y);
      return 0;
    case WM_MOUSEMOVE:
      Note("move", x, y);
      Dot(x, y);
      return 0;
    case WM_LBUTTONUP:
      Note("up", x, y);
      std::fprintf(log_file, "held %u\n", static_cast<unsigned>(GetMessageTime() - pen_down_time));
      std::fflush(log_file);
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
      Note("key", static_cast<int>(wparam), message == WM_KEYUP ? 0 : (lparam & 0x40000000) ? 2 : 1);
      return 0;
    case WM_SETTINGCHANGE:
      if (wparam == SETTINGCHANGE_RESET) {
        HandleOrientationChange(&display, GetDisplayOrientation());
        SetRotation(&display, GetDisplayOrientation());
        DrawPattern();
        PresentScreen(&display);
        Note("turned", display.logical_width, display.logical_height);
      }
      return 0;
    case WM_CLOSE:
      Note("close", 0, 0);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: display_probe KIND LOG\n");
    return 2;
  }
  log_file = std::fopen(argv[2], "w");
  if (!log_file) return 2;
  WNDCLASSW wc = {};
  wc.lpfnWndProc = ProbeProc;
  wc.lpszClassName = u"DisplayProbe";
  RegisterClassW(&wc);
  HWND window =
      CreateWindowExW(0, u"DisplayProbe", u"DisplayProbe", WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                      GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
  InitDisplay(&display);
  uint8_t kind = static_cast<uint8_t>(std::atoi(argv[1]));
  if (!window || !OpenDisplay(&display, window, &kind)) {
    std::fprintf(stderr, "display_probe: the display does not open (error %u)\n", display.last_error);
    return 1;
  }
  SetForegroundWindow(window);
  DrawPattern();
  PresentScreen(&display);
  // The window front end opens on its own thread; wait for it a while when one is wanted.
  const char* headless = std::getenv("TARVO_HEADLESS");
  for (int i = 0; i < 1000 && !ScreenHasWindow() && !(headless && std::strcmp(headless, "1") == 0); ++i)
    usleep(10000);
  std::fprintf(log_file, "ready %d %d %s\n", display.logical_width, display.logical_height,
               ScreenHasWindow() ? "window" : "headless");
  std::fflush(log_file);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  ShutdownDisplay(&display);
  DestroyWindow(window);
  DestroyDisplay(&display);
  std::fclose(log_file);
  return 0;
}
