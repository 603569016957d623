// The trapezoid warp against a plain reference written pixel by pixel, over many random warps: sizes,
// corners, fill, reflection on and off, alpha plane on and off, both shapes, both pixel formats, and a
// destination reused from one warp to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "gfx/pixel.h"
#include "gfx/transform.h"
#include "gfx/warp_runs.h"
#include "gfx_fixture.h"

namespace {

struct Warp {
  int32_t x1, y1, x2, y2, x3, y3, x4, y4;
  uint32_t fill;
  int reflection, with_alpha;
};

struct Picture {
  int32_t width = 0, height = 0;
  std::vector<uint16_t> pixels;
  bool plane = false;
  std::vector<uint8_t> alpha;
};

constexpr uint32_t kLevel = 20;

// The vertical-sides warp stated per destination pixel: column i spans rows top..bottom, where row
// top + k shows source row (k * step) >> 8 of source column (i * sc) >> 8; the reflection row bottom + j
// (1 <= j <= min(r, bottom + 1)) shows row bottom + 1 - j of the same column darkened, fill included.
Picture VerticalReference(const GfxImage& s, const Warp& p, uint32_t shift, uint32_t mask) {
  const int64_t sw = s.width, sh = s.height;
  const int64_t w = std::max({p.x1, p.x2, p.x3, p.x4}), m = std::max({p.y1, p.y2, p.y3, p.y4});
  const int64_t r = p.reflection ? (m + 1) / 2 : 0;
  const uint16_t background = static_cast<uint16_t>((p.fill & 0xFF) * 0x101);
  Picture out;
  out.width = static_cast<int32_t>(w);
  out.height = static_cast<int32_t>(m + r);
  out.pixels.assign(static_cast<size_t>(w * (m + r)), background);
  out.plane = p.with_alpha;
  if (p.with_alpha) out.alpha.assign(out.pixels.size(), 0);
  const int64_t dt = (static_cast<int64_t>(p.y2 - p.y1) * 256) / w;
  const int64_t db = (static_cast<int64_t>(p.y4 - p.y3) * 256) / w;
  for (int64_t i = 0; i < w; ++i) {
    const int64_t top = p.y1 + static_cast<int64_t>(std::floor(i * dt / 256.0));
    const int64_t bottom = p.y3 + static_cast<int64_t>(std::floor(i * db / 256.0));
    const int64_t n = bottom - top + 1;
    if (n <= 0) continue;
    const int64_t column = i * ((sw * 256) / w) / 256;
    const int64_t step = (sh * 256) / n;
    auto drawn = [&](int64_t y) {
      return y < top ? background : s.pixels[((y - top) * step / 256) * sw + column];
    };
    for (int64_t y = 0; y < m + r; ++y) {
      uint16_t pixel;
      if (y >= top && y <= bottom)
        pixel = drawn(y);
      else if (y > bottom && y - bottom <= std::min(r, bottom + 1))
        pixel = GfxDarken(drawn(2 * bottom + 1 - y), kLevel, shift, mask);
      else
        continue;
      out.pixels[static_cast<size_t>(y * w + i)] = pixel;
      if (p.with_alpha) out.alpha[static_cast<size_t>(y * w + i)] = GFX_ALPHA_OPAQUE;
    }
  }
  return out;
}

// The horizontal-sides warp: spans written one after the other into a buffer one row taller than the
// picture, a span that runs past its row's end carrying on into the next row.
Picture HorizontalReference(const GfxImage& s, const Warp& p, uint32_t shift, uint32_t mask) {
  const int64_t sw = s.width, sh = s.height;
  const int64_t w = std::max({p.x1, p.x2, p.x3, p.x4}), m = std::max({p.y1, p.y2, p.y3, p.y4});
  const int64_t r = p.reflection ? (m + 1) / 2 : 0;
  const int64_t total = w * (m + 1 + r);
  std::vector<uint16_t> buffer(static_cast<size_t>(total), static_cast<uint16_t>((p.fill & 0xFF) * 0x101));
  std::vector<uint8_t> plane(static_cast<size_t>(total), 0);
  auto put = [&](int64_t index, uint16_t pixel) {
    if (index < 0 || index >= total) return;
    buffer[static_cast<size_t>(index)] = pixel;
    plane[static_cast<size_t>(index)] = GFX_ALPHA_OPAQUE;
  };
  const int64_t dl = (static_cast<int64_t>(p.x3 - p.x1) * 256) / (m + 1);
  const int64_t dr = (static_cast<int64_t>(p.x4 - p.x2) * 256) / (m + 1);
  auto left = [&](int64_t i) { return p.x1 + static_cast<int64_t>(std::floor(i * dl / 256.0)); };
  auto right = [&](int64_t i) { return p.x2 + static_cast<int64_t>(std::floor(i * dr / 256.0)); };
  for (int64_t i = 0; i <= m; ++i) {
    const int64_t l = left(i), n = right(i) - l + 1;
    if (n <= 0) continue;
    const int64_t row = i * ((sh * 256) / (m + 1)) / 256, step = (sw * 256) / n;
    for (int64_t k = 0; k < n; ++k) put(i * w + l + k, s.pixels[row * sw + k * step / 256]);
  }
  for (int64_t k = 0; k + 2 <= r; ++k) {
    const int64_t l = left(m - k), n = right(m - k) - l + 1;
    for (int64_t q = 0; q < n; ++q) {
      const int64_t from = (m - k) * w + l + q;
      if (from >= 0 && from < total)
        put((m + 1 + k) * w + l + q, GfxDarken(buffer[static_cast<size_t>(from)], kLevel, shift, mask));
    }
  }
  Picture out;
  out.width = static_cast<int32_t>(w);
  out.height = static_cast<int32_t>(m + r);
  out.plane = p.with_alpha;
  out.pixels.assign(buffer.begin(), buffer.begin() + w * (m + r));
  if (p.with_alpha) out.alpha.assign(plane.begin(), plane.begin() + w * (m + r));
  return out;
}

Picture Reference(const GfxImage& s, const Warp& p, uint32_t shift, uint32_t mask) {
  Picture out = p.y1 == p.y2 && p.y3 == p.y4 ? HorizontalReference(s, p, shift, mask)
                                             : VerticalReference(s, p, shift, mask);
  if (!p.with_alpha && !out.pixels.empty()) out.pixels[0] = static_cast<uint16_t>(p.fill & 0xFFFF);
  return out;
}

// A w x h image whose pixel (x, y) is 0x100 * y + x + 1.
std::vector<uint16_t> Grid(int w, int h) {
  std::vector<uint16_t> v(static_cast<size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) v[static_cast<size_t>(y * w + x)] = static_cast<uint16_t>(0x100 * y + x + 1);
  return v;
}

// A random warp of one of the two shapes into a box of up to `size` pixels a side.
Warp RandomWarp(std::mt19937& random, int32_t size, bool vertical) {
  auto pick = [&](int32_t hi) { return std::uniform_int_distribution<int32_t>(0, hi)(random); };
  Warp p{};
  const int32_t a = pick(size), b = pick(size), c = pick(size), d = pick(size);
  if (vertical) {
    p.x1 = p.x3 = a;
    p.x2 = p.x4 = std::max(b, a == 0 ? 1 : 0);
    p.y1 = c;
    p.y2 = d;
    p.y3 = pick(size);
    p.y4 = pick(size);
  } else {
    p.y1 = p.y2 = c;
    p.y3 = p.y4 = d;
    p.x1 = a;
    p.x2 = std::max(b, a == 0 ? 1 : 0);
    p.x3 = pick(size);
    p.x4 = pick(size);
  }
  p.fill = static_cast<uint32_t>(random());
  p.reflection = pick(1);
  p.with_alpha = pick(1);
  return p;
}

void ExpectSame(const GfxImage& got, const Picture& want, const Warp& p, int trial) {
  const auto where = [&] {
    return testing::Message() << "trial " << trial << " corners " << p.x1 << "," << p.y1 << " " << p.x2 << ","
                              << p.y2 << " " << p.x3 << "," << p.y3 << " " << p.x4 << "," << p.y4 << " fill "
                              << p.fill << " reflection " << p.reflection << " alpha " << p.with_alpha;
  };
  ASSERT_EQ(got.width, want.width) << where();
  ASSERT_EQ(got.height, want.height) << where();
  const size_t count = want.pixels.size();
  const auto first = std::mismatch(want.pixels.begin(), want.pixels.end(), got.pixels).first;
  ASSERT_TRUE(first == want.pixels.end())
      << where() << " first different pixel at x " << (first - want.pixels.begin()) % want.width << " y "
      << (first - want.pixels.begin()) / want.width;
  if (!want.plane) {
    ASSERT_EQ(got.alpha_bytes, 0u) << where();
    return;
  }
  ASSERT_NE(got.alpha_bytes, 0u) << where();
  ASSERT_GE(got.alpha_bytes, count) << where();
  const auto plane = std::mismatch(want.alpha.begin(), want.alpha.end(), got.alpha).first;
  ASSERT_TRUE(plane == want.alpha.end())
      << where() << " first different plane value at x " << (plane - want.alpha.begin()) % want.width << " y "
      << (plane - want.alpha.begin()) / want.width;
}

// Every path of the runs, whatever this CPU has: 2 the widest it has, 1 the shuffles at most, 0 the
// plain loops.
class WarpPaths : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { gfx_internal::LimitVectorRuns(GetParam()); }
  void TearDown() override { gfx_internal::LimitVectorRuns(2); }
};

TEST_P(WarpPaths, RandomWarpsMatchPixelForPixel) {
  std::mt19937 random(20261231 + GetParam());
  for (uint32_t format : {GFX_PIXEL_FORMAT_RGB565, GFX_PIXEL_FORMAT_RGB555}) {
    TestDisplay d(2, 2, format);
    TestImage dst, turned, other(1, 401, Grid(1, 401));
    for (int trial = 0; trial < 10000; ++trial) {
      // Mostly small pictures, now and then one the size of a cover.
      const int32_t limit = trial % 25 == 0 ? 400 : 40;
      auto pick = [&](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(random);
      };
      const int32_t sw = pick(1, limit), sh = pick(1, limit);
      std::vector<uint16_t> pixels(static_cast<size_t>(sw * sh));
      for (auto& v : pixels) v = static_cast<uint16_t>(random());
      TestImage src(sw, sh, pixels);
      const Warp p = RandomWarp(random, limit, trial % 3 != 0);
      // Every other warp reads a turned copy of the source; now and then one of a size no source here
      // has, which must be passed over.
      const GfxImage* given = nullptr;
      if (trial % 2) {
        ASSERT_EQ(TurnImage(turned.get(), trial % 10 == 1 ? other.get() : src.get()), 1);
        given = turned.get();
      }
      ASSERT_EQ(WarpImage(dst.get(), d.get(), src.get(), p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, p.x4, p.y4,
                          p.fill, p.reflection, p.with_alpha, given),
                1);
      ExpectSame(dst.img, Reference(src.img, p, d->fold_shift, d->blend_mask), p, trial);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, WarpPaths, ::testing::Values(2, 1, 0));

TEST(WarpReference, TurnSwapsColumnsAndRows) {
  // Sizes around the 8 x 8 blocks the turn is made in.
  for (auto [w, h] : {std::pair{1, 1}, {8, 8}, {13, 21}, {40, 9}}) {
    TestImage src(w, h, Grid(w, h), std::vector<uint8_t>(static_cast<size_t>(w * h), 32)), dst;
    ASSERT_EQ(TurnImage(dst.get(), src.get()), 1);
    ASSERT_EQ(dst->width, h);
    ASSERT_EQ(dst->height, w);
    EXPECT_EQ(dst->alpha_bytes, 0u);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(dst.At(y, x), src.At(x, y)) << w << "x" << h << " at " << x << "," << y;
  }
  TestImage empty, dst;
  EXPECT_EQ(TurnImage(dst.get(), empty.get()), 0);
  EXPECT_EQ(TurnImage(dst.get(), dst.get()), 0);
}

}  // namespace
