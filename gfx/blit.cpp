/*
 * Copies and blends 16-bit pixels from an image to the back buffer or to another image. The three
 * blits that take a mode share one path: mode, alpha planes and constant alpha choose a Rule, the
 * rectangle is clipped in 64-bit arithmetic, and a run function or a rotated copy then moves the
 * pixels. For the screen, LogicalPixel gives the first pixel's address and the display's two
 * signed steps lead on from it, so rotation changes just the steps and the loop order. Pixel runs
 * check no bounds themselves, so clipping has to come first.
 */
#include "gfx/blit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/blit_rotated.h"
#include "gfx/blit_run.h"
#include "gfx/display.h"
#include "gfx/image.h"

using gfx_internal::BlitRunFn;
using gfx_internal::Rule;
using gfx_internal::RunContext;
using gfx_internal::RunFor;

namespace {

// The rule for a blit of an image to the screen, or false when the mode draws nothing.
bool ScreenRule(const GfxImage* image, uint32_t mode, uint32_t alpha, Rule* rule) {
  // An alpha plane outranks the mode: even SRCCOPY or an unknown mode blends through the plane.
  // Without a plane, BLEND_TRANSPARENT_ALPHA reaches the default case and draws nothing.
  if (HasAlphaPlane(image)) {
    *rule = mode == BLEND_TRANSPARENT_ALPHA ? Rule::PlaneKey : Rule::Plane;
    return true;
  }
  switch (mode) {
    case SRCCOPY:
      *rule = Rule::Copy;
      return true;
    // Full alpha becomes a plain copy, which also lets DrawImage take its rotated copy paths.
    case BLEND_ALPHA:
      *rule = alpha >= GFX_ALPHA_OPAQUE ? Rule::Copy : Rule::Blend;
      return true;
    case BLEND_TRANSPARENT:
      *rule = alpha >= GFX_ALPHA_OPAQUE ? Rule::KeyCopy : Rule::KeyBlend;
      return true;
    default:
      return false;
  }
}

RunContext MakeContext(const GfxDisplay* display, uint32_t alpha, uint16_t key) {
  // The cap at 32 keeps d x 32 + (s - d) x a within the 16-bit lanes of the dense runs.
  return {std::min<uint32_t>(alpha, GFX_ALPHA_OPAQUE), key, display->fold_shift, display->blend_mask};
}

// Clips a blit of the source's area from (*sx, *sy), width by height (0: to the source's edge), placed
// at (*dx, *dy), to a destination of bound_w by bound_h. False when nothing is left to draw.
bool ClipBlit(const GfxImage* source, int64_t width, int64_t height, int64_t bound_w, int64_t bound_h,
              int64_t* sx, int64_t* sy, int64_t* dx, int64_t* dy, int64_t* cols, int64_t* rows) {
  *cols = std::min<int64_t>(width ? width : source->width, source->width - *sx);
  *rows = std::min<int64_t>(height ? height : source->height, source->height - *sy);
  // What hangs over the left edge is cut from the source too: dx = -3, sx = 2, cols = 10 become dx
  // = 0, sx = 5, cols = 7.
  if (*dx < 0) {
    *cols += *dx;
    *sx -= *dx;
    *dx = 0;
  }
  if (*dy < 0) {
    *rows += *dy;
    *sy -= *dy;
    *dy = 0;
  }
  *cols = std::min<int64_t>(*cols, bound_w - *dx);
  *rows = std::min<int64_t>(*rows, bound_h - *dy);
  // Counts can be negative here, for instance when the source position lies past the image, and
  // *sx or *sy may then be out of range. Callers must not form pointers from them after false.
  return *cols > 0 && *rows > 0;
}

}  // namespace

int DrawImage(const GfxImage* image, GfxDisplay* display, int32_t x, int32_t y, int32_t width, int32_t height,
              int32_t source_x, int32_t source_y, uint32_t mode, BYTE alpha) {
  if (!image->pixels) return 0;
  if (!display->back_buffer || source_x < 0 || source_y < 0) return 1;
  Rule rule;
  if (!ScreenRule(image, mode, alpha, &rule)) return 1;

  int64_t sx = source_x, sy = source_y, dx = x, dy = y, cols, rows;
  if (!ClipBlit(image, width, height, display->logical_width, display->logical_height, &sx, &sy, &dx, &dy,
                &cols, &rows))
    return 1;

  const RunContext c = MakeContext(display, alpha, image->pixels[0]);
  // The steps are held in bytes; halved, they count 16-bit pixels.
  const ptrdiff_t lx = display->logical_x_step / 2, ly = display->logical_y_step / 2;
  // With swapped axes the source is walked one row per pixel, so the dense run is ruled out even
  // where the destination step is 1.
  const BlitRunFn run = RunFor(rule, !display->axes_swapped && lx == 1);
  const ptrdiff_t w = image->width;
  const uint16_t* src = image->pixels + sy * w + sx;
  const uint8_t* sa = HasAlphaPlane(image) ? image->alpha + sy * w + sx : nullptr;
  uint16_t* dst = LogicalPixel(display, static_cast<int32_t>(dx), static_cast<int32_t>(dy));
  // Quarter turns with a plain copy go through the block transpose; blended or keyed ones use the
  // column loop below.
  if (rule == Rule::Copy && display->axes_swapped && (ly == 1 || ly == -1)) {
    gfx_internal::CopyTransposed(dst, lx, ly, src, w, cols, rows);
  } else if (rule == Rule::Copy && !display->axes_swapped && lx == -1) {
    for (int64_t r = 0; r < rows; ++r) gfx_internal::CopyReversed(dst + r * ly, src + r * w, cols);
  } else if (!display->axes_swapped) {
    for (int64_t r = 0; r < rows; ++r)
      run(dst + r * ly, lx, nullptr, src + r * w, sa ? sa + r * w : nullptr, 1, static_cast<int32_t>(cols),
          c);
  } else {
    // Columns outer, so that the inner loop walks the back buffer's memory in order.
    for (int64_t k = 0; k < cols; ++k)
      run(dst + k * lx, ly, nullptr, src + k, sa ? sa + k : nullptr, w, static_cast<int32_t>(rows), c);
  }
  return 1;
}

int DrawImageColumn(const GfxImage* image, GfxDisplay* display, int32_t x, int32_t y, int32_t source_column,
                    int32_t width, int32_t height, uint32_t mode, BYTE alpha) {
  if (!image->pixels) return 0;
  if (!display->back_buffer || source_column < 0 || source_column >= image->width) return 1;
  Rule rule;
  if (!ScreenRule(image, mode, alpha, &rule)) return 1;

  int64_t dx = x, dy = y, first_row = 0;
  // Unlike in DrawImage, a width of 0 is not a default: it leaves no columns and nothing is drawn.
  int64_t cols = width;
  int64_t rows = (height == 0 || height > image->height) ? image->height : height;
  // Cutting the left edge needs no source offset, since each row repeats a single pixel.
  if (dx < 0) {
    cols += dx;
    dx = 0;
  }
  if (dy < 0) {
    rows += dy;
    // With y = -4 and 10 rows, rows 4 to 9 of the source column remain and start at logical row 0.
    first_row = -dy;
    dy = 0;
  }
  cols = std::min<int64_t>(cols, display->logical_width - dx);
  rows = std::min<int64_t>(rows, display->logical_height - dy);
  if (cols <= 0 || rows <= 0) return 1;

  const RunContext c = MakeContext(display, alpha, image->pixels[0]);
  // The strided run serves the two loops at the end, where the source step is 0 or a whole row.
  const BlitRunFn run = RunFor(rule, false);
  const ptrdiff_t w = image->width;
  const uint16_t* src = image->pixels + first_row * w + source_column;
  const uint8_t* sa = HasAlphaPlane(image) ? image->alpha + first_row * w + source_column : nullptr;
  const ptrdiff_t lx = display->logical_x_step / 2, ly = display->logical_y_step / 2;
  uint16_t* dst = LogicalPixel(display, static_cast<int32_t>(dx), static_cast<int32_t>(dy));
  if (!display->axes_swapped && lx == 1) {
    // One source pixel repeated across each row: the row is spelled out once so the dense run (the
    // vector lanes) does the blend.
    thread_local std::vector<uint16_t> row;
    thread_local std::vector<uint8_t> row_alpha;
    // The buffers keep their contents from earlier calls on this thread, so row 0 must always be
    // filled afresh, as the r == 0 tests below ensure.
    row.resize(static_cast<size_t>(cols));
    if (sa) row_alpha.resize(static_cast<size_t>(cols));
    const BlitRunFn dense = RunFor(rule, true);
    for (int64_t r = 0; r < rows; ++r) {
      // A refill is needed just where the pixel differs from the one above it. Pixel and plane
      // value are compared separately, as either can change alone.
      if (r == 0 || src[r * w] != src[(r - 1) * w]) std::fill(row.begin(), row.end(), src[r * w]);
      if (sa && (r == 0 || sa[r * w] != sa[(r - 1) * w]))
        std::fill(row_alpha.begin(), row_alpha.end(), sa[r * w]);
      dense(dst + r * ly, 1, nullptr, row.data(), sa ? row_alpha.data() : nullptr, 1,
            static_cast<int32_t>(cols), c);
    }
  } else if (!display->axes_swapped) {
    for (int64_t r = 0; r < rows; ++r)
      run(dst + r * ly, lx, nullptr, src + r * w, sa ? sa + r * w : nullptr, 0, static_cast<int32_t>(cols),
          c);
  } else {
    // Every logical column draws the same source column, so src and sa stay put while the
    // destination moves.
    for (int64_t k = 0; k < cols; ++k)
      run(dst + k * lx, ly, nullptr, src, sa, w, static_cast<int32_t>(rows), c);
  }
  return 1;
}

int DrawImageToImage(GfxImage* destination, const GfxDisplay* display, const GfxImage* source, int32_t x,
                     int32_t y, int32_t width, int32_t height, int32_t source_x, int32_t source_y,
                     uint32_t mode, BYTE alpha) {
  if (!destination->pixels) return 0;
  // The position is checked ahead of ClipBlit because the key pixel is read from it before
  // clipping.
  if (!source->pixels || source_x < 0 || source_y < 0 || source_x >= source->width ||
      source_y >= source->height)
    return 1;

  const bool dst_plane = HasAlphaPlane(destination), src_plane = HasAlphaPlane(source);
  const uint32_t a = std::min<uint32_t>(alpha, GFX_ALPHA_OPAQUE);
  Rule rule;
  // A source plane makes the mode irrelevant. With a plane on the destination alone, every mode
  // but SRCCOPY is treated as keyed, so an unknown mode still draws; it is refused when neither
  // image has a plane.
  if (src_plane) {
    rule = dst_plane ? Rule::PlanesBoth : Rule::Plane;
  } else if (dst_plane) {
    rule = mode == SRCCOPY ? Rule::ToPlaneCopy : Rule::ToPlaneKey;
  } else {
    switch (mode) {
      case SRCCOPY:
        rule = Rule::Copy;
        break;
      case BLEND_ALPHA:
        rule = a >= GFX_ALPHA_OPAQUE ? Rule::Copy : Rule::Blend;
        break;
      case BLEND_TRANSPARENT:
        rule = a >= GFX_ALPHA_OPAQUE ? Rule::KeyCopy : Rule::KeyBlend;
        break;
      default:
        return 1;
    }
  }

  const ptrdiff_t sw = source->width, dw = destination->width;
  // The key stays the pixel at the requested position, even when a negative x or y makes ClipBlit
  // start further into the source.
  const uint16_t key = source->pixels[source_y * sw + source_x];
  int64_t sx = source_x, sy = source_y, dx = x, dy = y, cols, rows;
  if (!ClipBlit(source, width, height, destination->width, destination->height, &sx, &sy, &dx, &dy, &cols,
                &rows))
    return 1;

  // The display supplies just the pixel format's fold shift and mask; its back buffer is not
  // touched.
  const RunContext c = MakeContext(display, a, key);
  // An image drawn onto itself may overlap, which the dense runs' memcpy and vector loops do not
  // allow.
  const BlitRunFn run = RunFor(rule, destination != source);
  const uint16_t* src = source->pixels + sy * sw + sx;
  const uint8_t* sa = src_plane ? source->alpha + sy * sw + sx : nullptr;
  uint16_t* dst = destination->pixels + dy * dw + dx;
  uint8_t* da = dst_plane ? destination->alpha + dy * dw + dx : nullptr;
  for (int64_t r = 0; r < rows; ++r)
    run(dst + r * dw, 1, da ? da + r * dw : nullptr, src + r * sw, sa ? sa + r * sw : nullptr, 1,
        static_cast<int32_t>(cols), c);
  return 1;
}

int DrawScreenImage(const GfxImage* image, GfxDisplay* display, BYTE brightness) {
  if (!display->back_buffer) return 0;
  if (!image->pixels) {
    std::memset(display->back_buffer, 0, display->back_buffer_bytes);
    return 0;
  }
  // The product is taken in 64 bits, and the smaller of the two pixel counts bounds both the read
  // and the write.
  const int64_t count =
      std::min<int64_t>(static_cast<int64_t>(image->width) * image->height, display->pixel_count);
  if (count <= 0) return 1;
  if (brightness >= GFX_ALPHA_OPAQUE) {
    std::memcpy(display->back_buffer, image->pixels, static_cast<size_t>(count) * 2);
  } else {
    const uint32_t shift = display->fold_shift, mask = display->blend_mask;
    // Pixels are matched by index alone, without the logical steps, so width and height matter
    // just through their product.
    for (int64_t i = 0; i < count; ++i)
      display->back_buffer[i] = GfxDarken(image->pixels[i], brightness, shift, mask);
  }
  return 1;
}
