// The program's panel: its memory, the GDI surface turned onto it, what the user sees of it, the
// screenshot, the hardware keys and the test controls.
#include <png.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "screen_internal.h"

namespace screen {

namespace {

struct State {
  std::vector<uint8_t> memory;
  // Panels made before the settings changed: programs may still hold their frame pointers, so their
  // memory stays (it is not shown any more).
  std::vector<std::vector<uint8_t>> retired;
  PanelMemory panel = {};
  int padding = 0;
  ScreenCounters counters = {};
  bool lost = false;
  bool keys = false;
};

State& S() {
  static State* s = new State();
  return *s;
}

std::atomic<unsigned> faults{0};

uint16_t To565(uint16_t p, int format) {
  if (format == 565) return p;
  return static_cast<uint16_t>(((p & 0x7FE0) << 1) | ((p >> 4) & 0x20) | (p & 0x1F));
}

uint16_t From565(uint16_t p, int format) {
  if (format == 565) return p;
  return static_cast<uint16_t>(((p >> 1) & 0x7FE0) | (p & 0x1F));
}

}  // namespace

std::mutex& Lock() {
  static std::mutex* lock = new std::mutex();
  return *lock;
}

ScreenCounters& CountersLocked() { return S().counters; }
bool& SurfaceLostLocked() { return S().lost; }

PanelMemory PanelLocked() {
  State& s = S();
  const DeviceScreenSettings d = ReadScreenSettings();
  if (s.panel.pixels && s.panel.width == d.width && s.panel.height == d.height && s.padding == d.padding &&
      s.panel.format == d.format)
    return s.panel;
  s.padding = d.padding;
  s.panel.width = d.width;
  s.panel.height = d.height;
  s.panel.format = d.format;
  s.panel.row_bytes = 2 * d.width + d.padding;
  if (!s.memory.empty()) s.retired.push_back(std::move(s.memory));
  s.memory.assign(static_cast<size_t>(s.panel.row_bytes) * static_cast<size_t>(d.height), 0);
  s.panel.pixels = s.memory.data();
  return s.panel;
}

// The panel is read as display hardware scans a frame buffer: while the program may be writing it,
// without a lock and without the thread checker (a torn frame is what a real screen shows too).
__attribute__((no_sanitize("thread"))) void ReadUserView(const PanelMemory& p, int orientation,
                                                         uint16_t* out) {
  int width, height;
  UserSize(p, orientation, &width, &height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const volatile uint16_t* at =
          reinterpret_cast<const volatile uint16_t*>(UserPixel(p, orientation, x, y));
      *out++ = To565(*at, p.format);
    }
}

void SurfaceChanged(const uint8_t* pixels, int width, int height) {
  PanelMemory p;
  int orientation;
  {
    std::lock_guard<std::mutex> g(Lock());
    p = PanelLocked();
    orientation = ReadScreenSettings().orientation;
  }
  int uw, uh;
  UserSize(p, orientation, &uw, &uh);
  if (uw != width || uh != height) return;  // the surface is made again at the new size first
  // The user's pixel (0, 0) and its neighbours' distances on the panel at this orientation.
  uint8_t* origin = UserPixel(p, orientation, 0, 0);
  const intptr_t x_step = width > 1 ? UserPixel(p, orientation, 1, 0) - origin : 2;
  const intptr_t y_step = height > 1 ? UserPixel(p, orientation, 0, 1) - origin : p.row_bytes;
  for (int y = 0; y < height; ++y) {
    const uint16_t* row = reinterpret_cast<const uint16_t*>(pixels + static_cast<size_t>(y) * width * 2);
    uint8_t* to = origin + y * y_step;
    if (x_step == 2 && p.format == 565) {
      std::memcpy(to, row, static_cast<size_t>(width) * 2);
      continue;
    }
    for (int x = 0; x < width; ++x, to += x_step) {
      const uint16_t v = From565(row[x], p.format);
      std::memcpy(to, &v, 2);
    }
  }
  EnsureFrontEnd();
  PanelChanged();
}

}  // namespace screen

using namespace screen;

PanelMemory Panel() {
  PanelMemory p;
  {
    std::lock_guard<std::mutex> g(Lock());
    p = PanelLocked();
  }
  EnsureFrontEnd();
  return p;
}

bool CaptureScreen(std::vector<uint8_t>* rgb, int* width, int* height) {
  PanelMemory p;
  int orientation;
  {
    std::lock_guard<std::mutex> g(Lock());
    p = PanelLocked();
    orientation = ReadScreenSettings().orientation;
  }
  UserSize(p, orientation, width, height);
  std::vector<uint16_t> view(static_cast<size_t>(*width) * static_cast<size_t>(*height));
  ReadUserView(p, orientation, view.data());
  rgb->resize(view.size() * 3);
  uint8_t* o = rgb->data();
  for (uint16_t v : view) {
    const unsigned r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    *o++ = static_cast<uint8_t>((r << 3) | (r >> 2));
    *o++ = static_cast<uint8_t>((g << 2) | (g >> 4));
    *o++ = static_cast<uint8_t>((b << 3) | (b >> 2));
  }
  return true;
}

bool SaveScreenshot(const std::string& path) {
  std::vector<uint8_t> rgb;
  int width, height;
  if (!CaptureScreen(&rgb, &width, &height)) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  const std::string temp = path + ".tmp" + std::to_string(static_cast<long>(getpid()));
  if (!png_image_write_to_file(&image, temp.c_str(), 0, rgb.data(), width * 3, nullptr)) {
    std::remove(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

BOOL AllKeys(BOOL all) {
  std::lock_guard<std::mutex> g(Lock());
  S().keys = all != FALSE;
  if (all)
    ++S().counters.key_claims;
  else
    ++S().counters.key_releases;
  return TRUE;
}

bool HardwareKeysCaptured() {
  std::lock_guard<std::mutex> g(Lock());
  return S().keys;
}

void SetScreenFaults(unsigned f) { faults = f; }
unsigned ScreenFaults() { return faults; }

ScreenCounters GetScreenCounters() {
  std::lock_guard<std::mutex> g(Lock());
  return S().counters;
}

void LoseDirectDrawSurface() {
  std::lock_guard<std::mutex> g(Lock());
  S().lost = true;
}
