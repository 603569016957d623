#include "gfx/transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "gfx/display.h"
#include "gfx/fit_size.h"
#include "gfx/image.h"
#include "gfx/pixel.h"

namespace {

// Level to which the warp's reflection is darkened, and the plane value of a reflection strip.
const uint32_t kReflectionLevel = 20;

int Fail(GfxImage* destination) {
  destination->width = 0;
  destination->height = 0;
  return 0;
}

// Gives the destination a width x height pixel buffer (content not set) and that size.
bool PreparePixels(GfxImage* destination, int32_t width, int32_t height) {
  uint32_t count;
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
  return GrowAlpha(destination, static_cast<uint32_t>(destination->width) * destination->height);
}

bool Usable(const GfxImage* destination, const GfxImage* source) {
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

int WarpImage(GfxImage* destination, const GfxDisplay* display, const GfxImage* source, int32_t x1,
              int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4,
              uint32_t fill, int reflection, int with_alpha) {
  if (!Usable(destination, source)) return 0;
  const int64_t sw = source->width, sh = source->height;
  const int64_t w = std::max({x1, x2, x3, x4});
  const int64_t m = std::max({y1, y2, y3, y4});
  if (std::min({x1, x2, x3, x4, y1, y2, y3, y4}) < 0 || w <= 0 || sw <= 0 || sh <= 0)
    return Fail(destination);
  const int64_t r = reflection ? (m + 1) >> 1 : 0;

  // The buffer holds one row more than the image: the overflow of the last drawn span lands there.
  destination->alpha_bytes = 0;
  const int64_t buffer_rows = m + 1 + r;
  if (buffer_rows > GFX_MAX_DIMENSION ||
      !PreparePixels(destination, static_cast<int32_t>(w), static_cast<int32_t>(buffer_rows)))
    return Fail(destination);
  const int64_t total = w * buffer_rows;
  std::memset(destination->pixels, static_cast<int>(fill & 0xFF), static_cast<size_t>(total) * 2);
  if (with_alpha) {
    if (!GrowAlpha(destination, static_cast<uint32_t>(total))) return Fail(destination);
    std::memset(destination->alpha, 0, static_cast<size_t>(total));
  }
  uint16_t* out = destination->pixels;
  uint8_t* plane = with_alpha ? destination->alpha : nullptr;
  const uint32_t shift = display->fold_shift, mask = display->blend_mask;
  auto put = [&](int64_t index, uint16_t pixel) {
    if (index < 0 || index >= total) return;
    out[index] = pixel;
    if (plane) plane[index] = GFX_ALPHA_OPAQUE;
  };

  if (y1 == y2 && y3 == y4) {
    // Horizontal parallel sides: one span per destination row, its ends moving along the slanted sides.
    const int64_t dl = (static_cast<int64_t>(x3 - x1) * 256) / (m + 1);
    const int64_t dr = (static_cast<int64_t>(x4 - x2) * 256) / (m + 1);
    const uint32_t sr = static_cast<uint32_t>((sh << 8) / (m + 1));
    auto left = [&](int64_t i) { return x1 + ((i * dl) >> 8); };
    auto right = [&](int64_t i) { return x2 + ((i * dr) >> 8); };
    for (int64_t i = 0; i <= m; ++i) {
      const int64_t l = left(i), n = right(i) - l + 1;
      if (n <= 0) continue;
      const uint16_t* row = source->pixels + ((static_cast<uint64_t>(i) * sr) >> 8) * sw;
      const uint32_t step = static_cast<uint32_t>((sw << 8) / n);
      uint32_t fx = 0;
      for (int64_t k = 0; k < n; ++k, fx += step) put(i * w + l + k, row[fx >> 8]);
    }
    for (int64_t k = 0; k + 2 <= r; ++k) {
      const int64_t l = left(m - k), n = right(m - k) - l + 1;
      for (int64_t p = 0; p < n; ++p) {
        const int64_t from = (m - k) * w + l + p;
        if (from >= 0 && from < total)
          put((m + 1 + k) * w + l + p, GfxDarken(out[from], kReflectionLevel, shift, mask));
      }
    }
  } else if (x1 == x3 && x2 == x4) {
    // Vertical parallel sides: one span per destination column.
    const int64_t dt = (static_cast<int64_t>(y2 - y1) * 256) / w;
    const int64_t db = (static_cast<int64_t>(y4 - y3) * 256) / w;
    const uint32_t sc = static_cast<uint32_t>((sw << 8) / w);
    for (int64_t i = 0; i < w; ++i) {
      const int64_t top = y1 + ((i * dt) >> 8), bottom = y3 + ((i * db) >> 8), n = bottom - top + 1;
      if (n <= 0) continue;
      const int64_t column = (static_cast<uint64_t>(i) * sc) >> 8;
      const uint32_t step = static_cast<uint32_t>((sh << 8) / n);
      uint32_t fy = 0;
      for (int64_t k = 0; k < n; ++k, fy += step)
        put((top + k) * w + i, source->pixels[(fy >> 8) * sw + column]);
      for (int64_t k = 0; k < r && bottom - k >= 0; ++k)
        put((bottom + 1 + k) * w + i, GfxDarken(out[(bottom - k) * w + i], kReflectionLevel, shift, mask));
    }
  } else {
    return Fail(destination);
  }

  if (!with_alpha) out[0] = static_cast<uint16_t>(fill & 0xFFFF);
  destination->width = static_cast<int32_t>(w);
  destination->height = static_cast<int32_t>(m + r);
  return 1;
}

int MakeReflection(GfxImage* destination, const GfxImage* source, int32_t rows) {
  if (!Usable(destination, source) || rows < 0) return 0;
  const int32_t w = source->width, h = source->height;
  if (rows == 0) rows = h / 2;
  rows = std::min(rows, h);
  uint32_t count;
  if (!ImageSizeBytes(w, rows, &count) || !PreparePixels(destination, w, rows) ||
      !GrowAlpha(destination, count))
    return Fail(destination);
  for (int32_t k = 0; k < rows; ++k)
    std::memcpy(destination->pixels + static_cast<size_t>(k) * w,
                source->pixels + static_cast<size_t>(h - 1 - k) * w, static_cast<size_t>(w) * 2);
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
  if (plane) std::memset(destination->alpha, 0, static_cast<size_t>(dw) * dh);
  for (int32_t q = 0; q < dh; ++q) {
    const int32_t y = min_y + q;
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
