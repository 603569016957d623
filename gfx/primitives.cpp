/*
 * Puts one solid colour into a clipped area of the back buffer, or changes the whole buffer at
 * once. The line and rectangle calls reduce their corners to a half-open logical area and pass it
 * to FillArea, which chooses the direction of the inner loop and leaves the pixels to FillRun or
 * the dense blend. The two whole-screen calls skip logical coordinates and go through the buffer
 * as one flat array.
 */
#include "gfx/primitives.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/blit_run.h"
#include "gfx/brush.h"
#include "gfx/display.h"

namespace {

// Here `step` counts pixels, not bytes. Alpha above 32 is treated as opaque, which keeps GfxBlend
// within its scale.
void FillRun(uint16_t* d, ptrdiff_t step, int64_t n, uint16_t colour, uint32_t alpha,
             const GfxDisplay* display) {
  if (alpha >= GFX_ALPHA_OPAQUE) {
    for (int64_t i = 0; i < n; ++i) d[i * step] = colour;
  } else {
    const uint32_t shift = display->fold_shift, mask = display->blend_mask;
    for (int64_t i = 0; i < n; ++i) d[i * step] = GfxBlend(colour, d[i * step], alpha, shift, mask);
  }
}

// Fills logical x in [x0, x1) and y in [y0, y1), already clipped to the view.
void FillArea(GfxDisplay* display, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint16_t colour,
              uint32_t alpha) {
  if (x1 <= x0 || y1 <= y0) return;
  // The logical steps are in bytes; halved, they suit pointer arithmetic on 16-bit pixels.
  const ptrdiff_t lx = display->logical_x_step / 2, ly = display->logical_y_step / 2;
  uint16_t* p = LogicalPixel(display, static_cast<int32_t>(x0), static_cast<int32_t>(y0));
  if (!display->axes_swapped && lx == 1 && alpha < GFX_ALPHA_OPAQUE) {
    // Blended rows go through the blitter's dense blend (its vector lanes) from one row of the colour.
    thread_local std::vector<uint16_t> row;
    // The vector keeps its storage between calls on a thread, so it has to be refilled with this
    // call's colour.
    row.assign(static_cast<size_t>(x1 - x0), colour);
    const gfx_internal::RunContext c = {alpha, 0, display->fold_shift, display->blend_mask};
    const gfx_internal::BlitRunFn blend = gfx_internal::RunFor(gfx_internal::Rule::Blend, true);
    for (int64_t y = 0; y < y1 - y0; ++y)
      blend(p + y * ly, 1, nullptr, row.data(), nullptr, 1, static_cast<int32_t>(x1 - x0), c);
  } else if (!display->axes_swapped) {
    for (int64_t y = 0; y < y1 - y0; ++y) FillRun(p + y * ly, lx, x1 - x0, colour, alpha, display);
  } else {
    for (int64_t x = 0; x < x1 - x0; ++x) FillRun(p + x * lx, ly, y1 - y0, colour, alpha, display);
  }
}

}  // namespace

int DrawHLine(GfxDisplay* display, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour,
              BYTE alpha) {
  if (!display->back_buffer) return 0;
  if (y1 != y2 || x1 < 0 || y1 < 0 || y1 >= display->logical_height) return 1;
  int64_t from = std::max<int64_t>(std::min(x1, x2), 0);
  int64_t to = std::min<int64_t>(std::max(x1, x2), display->logical_width);
  FillArea(display, from, y1, to, int64_t{y1} + 1, colour, alpha);
  return 1;
}

int FillRectangle(GfxDisplay* display, int32_t x1, int32_t y1, int32_t x2, int32_t y2, BYTE alpha) {
  if (!display->back_buffer) return 0;
  if (!display->brush_slot) return 1;
  // Clipping can turn the range round: in a view 240 wide, x 250..300 gives left 250 and right
  // 240, and FillArea draws nothing.
  int64_t left = std::max<int64_t>(std::min(x1, x2), 0);
  int64_t right = std::min<int64_t>(std::max(x1, x2), display->logical_width);
  int64_t top = std::max<int64_t>(std::min(y1, y2), 0);
  int64_t bottom = std::min<int64_t>(std::max(y1, y2), display->logical_height);
  FillArea(display, left, top, right, bottom, display->brush_slot->colour, alpha);
  return 1;
}

// Both halves of a pixel get the same byte, so 0xFF gives 0xFFFF.
int ClearScreen(GfxDisplay* display, BYTE byte) {
  if (display->back_buffer) std::memset(display->back_buffer, byte, display->back_buffer_bytes);
  return 1;
}

int DarkenScreen(GfxDisplay* display, BYTE n) {
  if (!display->back_buffer) return 0;
  const uint32_t shift = display->fold_shift, mask = display->blend_mask;
  // A level above 32 could carry a component into its neighbour. At 16, RGB565 white 0xFFFF
  // becomes 0x7BEF.
  const uint32_t level = std::min<uint32_t>(n, GFX_ALPHA_OPAQUE);
  uint16_t* p = display->back_buffer;
  for (int32_t i = 0; i < display->pixel_count; ++i) p[i] = GfxDarken(p[i], level, shift, mask);
  return 1;
}
