// Shared inside the screen piece: the panel's state, the GDI surface's way onto the panel, and the
// front end's hooks.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/screen.h"

namespace screen {

// Guards the panel's bookkeeping (not its pixels: programs write those without a lock, as they
// write a frame buffer).
std::mutex& Lock();

// Counters and the surface's lost flag, with Lock() held.
ScreenCounters& CountersLocked();
bool& SurfaceLostLocked();

// GDI drew into the screen surface (the screen as the user sees it, RGB565, top row first, `width`
// pixels a row): the system turns it onto the panel. Called with the GDI lock held.
void SurfaceChanged(const uint8_t* pixels, int width, int height);

// Tells the front end that the panel changed (a present, an unlock, a GDI drawing) or that the
// program set another cursor.
void PanelChanged();

// Address of the pixel the user sees at (x, y), on a panel of the given geometry and orientation.
inline uint8_t* UserPixel(const PanelMemory& p, int orientation, int x, int y) {
  int px = x, py = y;
  switch (orientation) {
    case DMDO_90:
      px = y, py = p.height - 1 - x;
      break;
    case DMDO_180:
      px = p.width - 1 - x, py = p.height - 1 - y;
      break;
    case DMDO_270:
      px = p.width - 1 - y, py = x;
      break;
  }
  return p.pixels + static_cast<intptr_t>(py) * p.row_bytes + 2 * static_cast<intptr_t>(px);
}

// The size of the screen as the user sees it.
inline void UserSize(const PanelMemory& p, int orientation, int* width, int* height) {
  const bool turned = orientation == DMDO_90 || orientation == DMDO_270;
  *width = turned ? p.height : p.width;
  *height = turned ? p.width : p.height;
}

// Reads the user's view of the panel as RGB565 pixels (the panel's own format converted). The
// panel is read as the display hardware reads a frame buffer, while programs may write it.
void ReadUserView(const PanelMemory& p, int orientation, uint16_t* out);

// The front end (screen_window.cpp): starts it when the program first uses its screen.
void EnsureFrontEnd();
// The window that receives this program's input (its active window, else its first visible
// top-level window); null when it has none.
HWND InputWindow();

}  // namespace screen
