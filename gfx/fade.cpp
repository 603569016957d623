/*
 * Both fades paint the display's back buffer between BeginDraw and EndDraw, presenting each level
 * and then sleeping out the frame. Fading out darkens the buffer in place and so destroys the
 * picture, while fading in works from a heap copy of it.
 */
#include "gfx/fade.h"

#include <cstdlib>
#include <cstring>

#include "gfx/display.h"
#include "gfx/primitives.h"
#include "platform/clock.h"

namespace {

const DWORD kFrameMs = 50;

// Waits out the rest of a frame that began at `start`; no wait when the frame took longer.
void WaitFrame(DWORD start) {
  // Unsigned subtraction stays right when the tick counter wraps to zero between the readings.
  DWORD spent = GetTickCount() - start;
  if (spent < kFrameMs) Sleep(kFrameMs - spent);
}

}  // namespace

int FadeOutScreen(GfxDisplay* display, int32_t step) {
  if (!display->back_buffer) return 0;
  if (step < 1) step = 1;
  BeginDraw(display);
  for (int32_t level = 31; level > 5; level -= step) {
    DWORD start = GetTickCount();
    DarkenScreen(display, static_cast<BYTE>(level));
    PresentScreen(display);
    // A next level of 0 to 4 ends the loop without a wait: step 9 shows 31, 22 and 13, then black
    // at once.
    if (level - step >= 0 && level - step <= 4) break;
    WaitFrame(start);
  }
  ClearScreen(display, 0);
  PresentScreen(display);
  EndDraw(display);
  return 1;
}

int FadeInScreen(GfxDisplay* display, int32_t step) {
  if (!display->back_buffer) return 0;
  if (step < 1) step = 1;
  uint16_t* copy = static_cast<uint16_t*>(std::malloc(display->back_buffer_bytes));
  if (!copy) return 0;
  std::memcpy(copy, display->back_buffer, display->back_buffer_bytes);
  BeginDraw(display);
  const uint32_t shift = display->fold_shift, mask = display->blend_mask;
  for (int32_t level = 8; level <= GFX_ALPHA_OPAQUE; level += step) {
    DWORD start = GetTickCount();
    // Starting from the copy keeps the darkening from compounding.
    for (int32_t i = 0; i < display->pixel_count; ++i)
      display->back_buffer[i] = GfxDarken(copy[i], static_cast<uint32_t>(level), shift, mask);
    PresentScreen(display);
    WaitFrame(start);
  }
  EndDraw(display);
  std::free(copy);
  return 1;
}
