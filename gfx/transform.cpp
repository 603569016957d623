/*
 * Builds a new picture in the destination by working out which source pixel belongs at each place;
 * scaled and slanted positions are kept in 8.8 fixed point and rounded down. Every public routine
 * first refuses a source that has no pixels or is the destination itself, then sizes the pixel
 * buffer, then any alpha plane, and writes the pixels last. A failure after that first test leaves
 * the destination 0 x 0. The warp with vertical sides reads a turned copy of the source, which
 * TurnImage can supply so that repeated warps need not turn it again.
 */
#include "gfx/transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

#include "gfx/blit_rotated.h"
#include "gfx/display.h"
#include "gfx/fit_size.h"
#include "gfx/image.h"
#include "gfx/pixel.h"
#include "gfx/warp_runs.h"

namespace {

// Level to which the warp's reflection is darkened, and the plane value of a reflection strip.
const uint32_t kReflectionLevel = 20;

// The buffers stay with the destination; the size 0 x 0 is what marks it as empty.
int Fail(GfxImage* destination) {
  destination->width = 0;
  destination->height = 0;
  return 0;
}

// Gives the destination a width x height pixel buffer (content not set) and that size.
bool PreparePixels(GfxImage* destination, int32_t width, int32_t height) {
  uint32_t count;
  // The size is cleared first so that a refused size or a failed growth does not leave the old
  // dimensions standing.
  destination->width = 0;
  destination->height = 0;
  if (!ImageSizeBytes(width, height, &count) || !GrowPixels(destination, count * 2)) return false;
  destination->width = width;
  destination->height = height;
  return true;
}

// Gives the destination an alpha plane of width x height bytes when the source has one, else none.
bool PrepareAlpha(GfxImage* destination, const GfxImage* source) {
  if (!HasAlphaPlane(source)) {
    FreeAlpha(destination);
    return true;
  }
  // Uses the size PreparePixels has just set, so it must run after it.
  return GrowAlpha(destination, static_cast<uint32_t>(destination->width) * destination->height);
}

bool Usable(const GfxImage* destination, const GfxImage* source) {
  // If both were the same image, resizing the destination would change the source while it is
  // still to be read.
  return source->pixels && destination != source;
}

}  // namespace

int MirrorImage(GfxImage* destination, const GfxImage* source) {
  if (!Usable(destination, source)) return 0;
  const int32_t w = source->width, h = source->height;
  if (!PreparePixels(destination, w, h) || !PrepareAlpha(destination, source)) return Fail(destination);
  const bool plane = HasAlphaPlane(source);
  for (int32_t y = 0; y < h; ++y) {
    const size_t row = static_cast<size_t>(y) * w;
    for (int32_t x = 0; x < w; ++x) {
      destination->pixels[row + x] = source->pixels[row + w - 1 - x];
      if (plane) destination->alpha[row + x] = source->alpha[row + w - 1 - x];
    }
  }
  return 1;
}

int CopyImage(GfxImage* destination, const GfxImage* source, int32_t width, int32_t height, int32_t x,
              int32_t y, BYTE fill) {
  if (!Usable(destination, source)) return 0;
  const int32_t w = source->width, h = source->height;
  const bool plane = HasAlphaPlane(source);
  if (width == 0 && height == 0 && x == 0 && y == 0) {
    if (!PreparePixels(destination, w, h) || !PrepareAlpha(destination, source)) return Fail(destination);
    const size_t count = static_cast<size_t>(w) * h;
    std::memcpy(destination->pixels, source->pixels, count * 2);
    if (plane) std::memcpy(destination->alpha, source->alpha, count);
    return 1;
  }
  if (width < 0 || height < 0 || x < 0 || y < 0) return Fail(destination);
  const int32_t dw = std::min(w, width), dh = std::min(h, height);
  if (!PreparePixels(destination, dw, dh) || !PrepareAlpha(destination, source)) return Fail(destination);
  if (fill) std::memset(destination->pixels, fill, destination->pixel_bytes);
  const int32_t rows = std::min(h - y, dh);
  // A source 100 wide with width 80 and x 50 leaves 50 columns to copy; columns 50 to 79 have no
  // source. With x or y past the source's edge the count is zero or negative and nothing is
  // copied.
  const int32_t cols = std::min(dw, w - x);
  for (int32_t r = 0; r < rows && cols > 0; ++r) {
    const size_t from = static_cast<size_t>(y + r) * w + x, to = static_cast<size_t>(r) * dw;
    std::memcpy(destination->pixels + to, source->pixels + from, static_cast<size_t>(cols) * 2);
    if (plane) std::memcpy(destination->alpha + to, source->alpha + from, static_cast<size_t>(cols));
  }
  return 1;
}

int ScaleImage(GfxImage* destination, const GfxDisplay*, const GfxImage* source, int32_t width,
               int32_t height, int, int keep_aspect) {
  if (!Usable(destination, source)) return 0;
  const int32_t w = source->width, h = source->height;
  int32_t tw, th;
  if (keep_aspect) {
    tw = w;
    th = h;
    FitSizeKeepAspect(width, height, &tw, &th);
  } else {
    tw = width ? width : w;
    th = height ? height : h;
  }
  if (tw <= 0 || th <= 0 || w <= 0 || h <= 0) return Fail(destination);
  if (!PreparePixels(destination, tw, th) || !PrepareAlpha(destination, source)) return Fail(destination);
  // Rounded down, the steps keep the last sample inside the source: 100 columns to 30 gives 25600
  // / 30 = 853, and column 29 reads 24737 >> 8 = 96.
  const uint32_t sx = (static_cast<uint32_t>(w) << 8) / static_cast<uint32_t>(tw);
  const uint32_t sy = (static_cast<uint32_t>(h) << 8) / static_cast<uint32_t>(th);
  const bool plane = HasAlphaPlane(source);
  uint32_t fy = 0;
  for (int32_t i = 0; i < th; ++i, fy += sy) {
    const size_t from = static_cast<size_t>(fy >> 8) * w, to = static_cast<size_t>(i) * tw;
    uint32_t fx = 0;
    for (int32_t j = 0; j < tw; ++j, fx += sx) {
      destination->pixels[to + j] = source->pixels[from + (fx >> 8)];
      if (plane) destination->alpha[to + j] = source->alpha[from + (fx >> 8)];
    }
  }
  return 1;
}

namespace {

// The vertical-sides warp is made kWarpBlock destination columns at a time: each column is built down
// a column-major scratch (its source column read down the turned source), then the block is turned
// into the destination's rows in 8 x 8 tiles, one band of 8 rows after the other, so that every read
// and write runs along memory.
constexpr int64_t kWarpBlock = 32;

struct WarpScratch {
  std::vector<uint16_t> turned;   // the source turned, when the caller has no turned copy
  std::vector<uint16_t> columns;  // kWarpBlock destination columns, one after the other
};
// Kept between calls so that successive warps reuse the memory; each thread has its own.
thread_local WarpScratch Scratch;

struct VerticalWarp {
  const uint16_t* turned;  // source column c is turned[c * sh ...]
  // `rows` is the whole column length with reflection and spare row, `r` the most reflection rows.
  // y1 and y3 are the top and bottom rows at the left edge, dt and db their change per column
  // times 256.
  int64_t sh, rows, r, y1, y3, dt, db;
  uint32_t sc;
  uint16_t background;
  uint32_t shift, mask;
};

// Destination column i down all rows: background above the span, the span scaled from its source
// column, the darkened mirror of the rows above its bottom, background below. Returns the first and
// last rows drawn (last below first when the span is empty).
std::pair<int64_t, int64_t> BuildColumn(uint16_t* column, int64_t i, const VerticalWarp& v) {
  // `bottom` is the last row drawn, hence the + 1. With y1 = 10, y2 = 30 and w = 100, dt is 51 and
  // column 50 starts at 10 + (2550 >> 8) = 19.
  const int64_t top = v.y1 + ((i * v.dt) >> 8), bottom = v.y3 + ((i * v.db) >> 8), n = bottom - top + 1;
  if (n <= 0) {
    gfx_internal::FillRun(column, v.rows, v.background);
    return {1, 0};
  }
  gfx_internal::FillRun(column, top, v.background);
  const uint16_t* from = v.turned + ((static_cast<uint64_t>(i) * v.sc) >> 8) * v.sh;
  gfx_internal::ScaleRun(column + top, from, n, static_cast<uint32_t>((v.sh << 8) / n), v.sh);
  // The mirror reads upwards from `bottom` and must stop at row 0: bottom 5 and r 10 give 6 rows,
  // 6 to 11, and end 12. It can reach above `top` and then mirrors background.
  const int64_t mirrored = std::min(v.r, bottom + 1), end = bottom + 1 + mirrored;
  gfx_internal::DarkenMirrored(column + bottom + 1, column + bottom, mirrored, kReflectionLevel, v.shift,
                               v.mask);
  gfx_internal::FillRun(column + end, v.rows - end, v.background);
  return {top, end - 1};
}

}  // namespace

int TurnImage(GfxImage* destination, const GfxImage* source) {
  if (!Usable(destination, source)) return 0;
  const int32_t w = source->width, h = source->height;
  // Width and height change places: source column c becomes row c, the layout WarpImage expects in
  // `turned`.
  if (!PreparePixels(destination, h, w)) return Fail(destination);
  FreeAlpha(destination);
  gfx_internal::CopyTransposed(destination->pixels, h, 1, source->pixels, w, w, h);
  return 1;
}

// Corners 1 and 2 are top left and top right, 3 and 4 bottom left and bottom right. Two shapes are
// accepted: top and bottom both level, or both sides upright. A rectangle fits both and takes the
// first path. The source's own alpha plane is not read.
int WarpImage(GfxImage* destination, const GfxDisplay* display, const GfxImage* source, int32_t x1,
              int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4,
              uint32_t fill, int reflection, int with_alpha, const GfxImage* turned) {
  if (!Usable(destination, source)) return 0;
  const int64_t sw = source->width, sh = source->height;
  const int64_t w = std::max({x1, x2, x3, x4});
  const int64_t m = std::max({y1, y2, y3, y4});
  if (std::min({x1, x2, x3, x4, y1, y2, y3, y4}) < 0 || w <= 0 || sw <= 0 || sh <= 0)
    return Fail(destination);
  // Half the height, rounded: m = 9 gives 5 rows and m = 10 also 5.
  const int64_t r = reflection ? (m + 1) >> 1 : 0;

  // The buffer holds one row more than the image: the overflow of the last drawn span lands there.
  destination->alpha_bytes = 0;
  const int64_t buffer_rows = m + 1 + r;
  if (buffer_rows > GFX_MAX_DIMENSION ||
      !PreparePixels(destination, static_cast<int32_t>(w), static_cast<int32_t>(buffer_rows)))
    return Fail(destination);
  const int64_t total = w * buffer_rows;
  if (with_alpha && !GrowAlpha(destination, static_cast<uint32_t>(total))) return Fail(destination);
  uint16_t* out = destination->pixels;
  uint8_t* plane = with_alpha ? destination->alpha : nullptr;
  const uint32_t shift = display->fold_shift, mask = display->blend_mask;

  if (y1 == y2 && y3 == y4) {
    // Horizontal parallel sides: one span per destination row, its ends moving along the slanted sides.
    std::memset(out, static_cast<int>(fill & 0xFF), static_cast<size_t>(total) * 2);
    if (plane) std::memset(plane, 0, static_cast<size_t>(total));
    auto put = [&](int64_t index, uint16_t pixel) {
      if (index < 0 || index >= total) return;
      out[index] = pixel;
      if (plane) plane[index] = GFX_ALPHA_OPAQUE;
    };
    // The slopes are per row, times 256: x1 = 0, x3 = 40 and m = 99 give dl = 102, and row 50
    // starts at 5100 >> 8 = 19.
    const int64_t dl = (static_cast<int64_t>(x3 - x1) * 256) / (m + 1);
    const int64_t dr = (static_cast<int64_t>(x4 - x2) * 256) / (m + 1);
    const uint32_t sr = static_cast<uint32_t>((sh << 8) / (m + 1));
    auto left = [&](int64_t i) { return x1 + ((i * dl) >> 8); };
    auto right = [&](int64_t i) { return x2 + ((i * dr) >> 8); };
    for (int64_t i = 0; i <= m; ++i) {
      const int64_t l = left(i), n = right(i) - l + 1;
      // Where the sides cross, the span is empty; skipping it also keeps the division below from
      // dividing by 0.
      if (n <= 0) continue;
      const uint16_t* row = source->pixels + ((static_cast<uint64_t>(i) * sr) >> 8) * sw;
      const uint32_t step = static_cast<uint32_t>((sw << 8) / n);
      uint32_t fx = 0;
      for (int64_t k = 0; k < n; ++k, fx += step) put(i * w + l + k, row[fx >> 8]);
    }
    // Row m - k goes to row m + 1 + k, up to row m + r - 1, the last one of the final image
    // height: m = 99 and r = 50 fill rows 100 to 148.
    for (int64_t k = 0; k + 2 <= r; ++k) {
      const int64_t l = left(m - k), n = right(m - k) - l + 1;
      for (int64_t p = 0; p < n; ++p) {
        const int64_t from = (m - k) * w + l + p;
        if (from >= 0 && from < total)
          put((m + 1 + k) * w + l + p, GfxDarken(out[from], kReflectionLevel, shift, mask));
      }
    }
  } else if (x1 == x3 && x2 == x4) {
    // Vertical parallel sides: one span per destination column, every span inside the buffer (its top
    // is at least min(y1, y2), its bottom at most max(y3, y4), its mirror at most r rows below).
    const uint16_t* columns_of;
    // A turned copy is accepted on its size alone, so the caller must have made it from this same
    // source. The destination is excluded because its buffer has been resized by now.
    if (turned && turned != destination && turned->pixels && turned->width == sh && turned->height == sw) {
      columns_of = turned->pixels;
    } else {
      Scratch.turned.resize(static_cast<size_t>(sw * sh));
      gfx_internal::CopyTransposed(Scratch.turned.data(), sh, 1, source->pixels, sw, sw, sh);
      columns_of = Scratch.turned.data();
    }
    // The background repeats the low byte of `fill`, 0x12 as 0x1212, to match the memset in the
    // other branch.
    const VerticalWarp v{columns_of,
                         sh,
                         buffer_rows,
                         r,
                         y1,
                         y3,
                         (static_cast<int64_t>(y2 - y1) * 256) / w,
                         (static_cast<int64_t>(y4 - y3) * 256) / w,
                         static_cast<uint32_t>((sw << 8) / w),
                         static_cast<uint16_t>((fill & 0xFF) * 0x101),
                         shift,
                         mask};
    Scratch.columns.resize(static_cast<size_t>(kWarpBlock * buffer_rows));
    uint16_t* columns = Scratch.columns.data();
    // The next block overwrites the scratch columns, so each column's drawn range is kept here
    // until the plane is written.
    std::vector<std::pair<int64_t, int64_t>> drawn(plane ? static_cast<size_t>(w) : 0);
    for (int64_t i0 = 0; i0 < w; i0 += kWarpBlock) {
      const int64_t count = std::min(kWarpBlock, w - i0);
      for (int64_t j = 0; j < count; ++j) {
        const auto rows = BuildColumn(columns + j * buffer_rows, i0 + j, v);
        if (plane) drawn[static_cast<size_t>(i0 + j)] = rows;
      }
      gfx_internal::TurnColumns(out + i0, w, columns, buffer_rows, count);
    }
    for (int64_t y = 0; plane && y < buffer_rows; ++y)
      for (int64_t i = 0; i < w; ++i) {
        const auto [first, last] = drawn[static_cast<size_t>(i)];
        // An empty column returned {1, 0}, which no y satisfies, so its alpha is 0 all the way
        // down.
        plane[y * w + i] = y >= first && y <= last ? GFX_ALPHA_OPAQUE : 0;
      }
  } else {
    return Fail(destination);
  }

  // This comes after the drawing, which may have covered pixel 0, and takes 16 bits of `fill`
  // where the background takes the low byte.
  if (!with_alpha) out[0] = static_cast<uint16_t>(fill & 0xFFFF);
  destination->width = static_cast<int32_t>(w);
  destination->height = static_cast<int32_t>(m + r);
  return 1;
}

int MakeReflection(GfxImage* destination, const GfxImage* source, int32_t rows) {
  if (!Usable(destination, source) || rows < 0) return 0;
  const int32_t w = source->width, h = source->height;
  // Zero asks for half the height, 101 giving 50; the cap on the next line keeps h - 1 - k from
  // going below 0.
  if (rows == 0) rows = h / 2;
  rows = std::min(rows, h);
  uint32_t count;
  if (!ImageSizeBytes(w, rows, &count) || !PreparePixels(destination, w, rows) ||
      !GrowAlpha(destination, count))
    return Fail(destination);
  for (int32_t k = 0; k < rows; ++k)
    std::memcpy(destination->pixels + static_cast<size_t>(k) * w,
                source->pixels + static_cast<size_t>(h - 1 - k) * w, static_cast<size_t>(w) * 2);
  // The whole strip gets plane value 20, so under a constant alpha of 16 it is drawn with (20 *
  // 16) >> 5 = 10.
  std::memset(destination->alpha, kReflectionLevel, count);
  return 1;
}

int RotateImage(GfxImage* destination, const GfxImage* source, int32_t degrees, BYTE fill) {
  if (!Usable(destination, source)) return 0;
  const int32_t w = source->width, h = source->height;
  const float theta = static_cast<float>(degrees * std::numbers::pi * (1.0 / 180));
  const float c = static_cast<float>(std::cos(static_cast<double>(theta)));
  const float s = static_cast<float>(std::sin(static_cast<double>(theta)));
  const int32_t cf = static_cast<int32_t>(c * 256.0), sf = static_cast<int32_t>(s * 256.0);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  // The source's four corners, turned about its top left one; y grows downwards, so positive
  // degrees turn clockwise. Their extremes give the new size: 100 x 50 at 90 degrees becomes 50 x
  // 100.
  const int32_t xs[4] = {0, static_cast<int32_t>(fw * c), static_cast<int32_t>(-fh * s),
                         static_cast<int32_t>(fw * c - fh * s)};
  const int32_t ys[4] = {0, static_cast<int32_t>(fw * s), static_cast<int32_t>(fh * c),
                         static_cast<int32_t>(fw * s + fh * c)};
  const int32_t min_x = *std::min_element(xs, xs + 4), max_x = *std::max_element(xs, xs + 4);
  const int32_t min_y = *std::min_element(ys, ys + 4), max_y = *std::max_element(ys, ys + 4);
  const int32_t dw = max_x - min_x, dh = max_y - min_y;
  if (!PreparePixels(destination, dw, dh) || !PrepareAlpha(destination, source)) return Fail(destination);
  std::memset(destination->pixels, fill, static_cast<size_t>(dw) * dh * 2);
  const bool plane = HasAlphaPlane(source);
  // With a plane, the areas outside the turned source are invisible; without one they show the
  // fill.
  if (plane) std::memset(destination->alpha, 0, static_cast<size_t>(dw) * dh);
  for (int32_t q = 0; q < dh; ++q) {
    const int32_t y = min_y + q;
    // The inverse rotation gives the source position of the row's first pixel. Each destination
    // pixel looks up its own source, so the result has no holes; one pixel to the right adds cf to
    // u and takes sf from v.
    int32_t u = min_x * cf + y * sf, v = y * cf - min_x * sf;
    const size_t row = static_cast<size_t>(q) * dw;
    for (int32_t p = 0; p < dw; ++p, u += cf, v -= sf) {
      if (u < 0 || v < 0 || (u >> 8) >= w || (v >> 8) >= h) continue;
      const size_t from = static_cast<size_t>(v >> 8) * w + (u >> 8);
      destination->pixels[row + p] = source->pixels[from];
      if (plane) destination->alpha[row + p] = source->alpha[from];
    }
  }
  return 1;
}
