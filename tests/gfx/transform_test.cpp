// Image transforms at exact pixels.
#include "gfx/transform.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/fit_size.h"
#include "gfx_fixture.h"

namespace {

// A w x h image whose pixel (x, y) is 0x100 * y + x + 1 (never 0, never the 0x1010 fill of the warps).
std::vector<uint16_t> Grid(int w, int h) {
  std::vector<uint16_t> v(w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) v[y * w + x] = static_cast<uint16_t>(0x100 * y + x + 1);
  return v;
}

TEST(Transforms, MirrorReversesRowsAndPlane) {
  TestImage src(3, 1, {1, 2, 3}, {0, 16, 32}), dst;
  ASSERT_EQ(MirrorImage(dst.get(), src.get()), 1);
  EXPECT_EQ(dst->width, 3);
  EXPECT_EQ(dst.At(0, 0), 3);
  EXPECT_EQ(dst.At(1, 0), 2);
  EXPECT_EQ(dst.At(2, 0), 1);
  EXPECT_EQ(dst.AlphaAt(0, 0), 32);
  EXPECT_EQ(dst.AlphaAt(2, 0), 0);
  TestImage plain(2, 2, {1, 2, 3, 4});
  ASSERT_EQ(MirrorImage(dst.get(), plain.get()), 1);
  EXPECT_EQ(dst->alpha_bytes, 0u);
  EXPECT_EQ(dst.At(0, 1), 4);
  EXPECT_EQ(MirrorImage(dst.get(), dst.get()), 0);
}

TEST(Transforms, CopyAndCrop) {
  TestImage src(100, 100, Grid(100, 100)), dst;
  // A crop that runs off the source's right edge: the rest keeps the fill.
  ASSERT_EQ(CopyImage(dst.get(), src.get(), 10, 10, 95, 0, 0x33), 1);
  EXPECT_EQ(dst->width, 10);
  EXPECT_EQ(dst->height, 10);
  EXPECT_EQ(dst.At(0, 0), src.At(95, 0));
  EXPECT_EQ(dst.At(4, 9), src.At(99, 9));
  EXPECT_EQ(dst.At(5, 0), 0x3333);
  EXPECT_EQ(dst.At(9, 9), 0x3333);
  // Fill 0 leaves uncopied pixels as they were in the buffer.
  ASSERT_EQ(CopyImage(dst.get(), src.get(), 10, 10, 98, 95, 0), 1);
  EXPECT_EQ(dst.At(1, 4), src.At(99, 99));
  EXPECT_EQ(dst.At(5, 0), 0x3333);
  // Full copy with plane, and its plane dropped by a copy of a plain image.
  TestImage planed(2, 1, {7, 8}, {32, 5});
  ASSERT_EQ(CopyImage(dst.get(), planed.get(), 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(dst->width, 2);
  EXPECT_EQ(dst.At(1, 0), 8);
  EXPECT_EQ(dst.AlphaAt(1, 0), 5);
  ASSERT_EQ(CopyImage(dst.get(), src.get(), 3, 2, 1, 1, 0), 1);
  EXPECT_EQ(dst->alpha_bytes, 0u);
  EXPECT_EQ(dst.At(2, 1), src.At(3, 2));
  // Negative positions are refused and leave the destination empty.
  EXPECT_EQ(CopyImage(dst.get(), src.get(), 3, 2, -1, 0, 0), 0);
  EXPECT_EQ(dst->width, 0);
}

TEST(Transforms, ScaleNearestWithFixedPointSteps) {
  TestDisplay d(2, 2);
  TestImage src(2, 2, {1, 2, 3, 4}, {0, 10, 20, 30}), dst;
  ASSERT_EQ(ScaleImage(dst.get(), d.get(), src.get(), 4, 4, 0, 0), 1);
  const uint16_t want[16] = {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(dst->pixels[i], want[i]) << i;
  EXPECT_EQ(dst.AlphaAt(3, 3), 30);
  EXPECT_EQ(dst.AlphaAt(1, 2), 20);

  // 3 -> 2 columns: step (3 << 8) / 2 = 384, so columns 0 and 1.
  TestImage row(3, 1, {5, 6, 7});
  ASSERT_EQ(ScaleImage(dst.get(), d.get(), row.get(), 2, 0, 0, 0), 1);
  EXPECT_EQ(dst->height, 1);
  EXPECT_EQ(dst.At(0, 0), 5);
  EXPECT_EQ(dst.At(1, 0), 6);
  EXPECT_EQ(dst->alpha_bytes, 0u);

  TestImage wide(100, 50, Grid(100, 50));
  ASSERT_EQ(ScaleImage(dst.get(), d.get(), wide.get(), 60, 60, 0, 1), 1);
  EXPECT_EQ(dst->width, 60);
  EXPECT_EQ(dst->height, 30);
  EXPECT_EQ(dst.At(59, 29), wide.At(98, 48));

  // A target of no pixels is refused.
  EXPECT_EQ(ScaleImage(dst.get(), d.get(), wide.get(), 0, 60, 0, 1), 0);
  EXPECT_EQ(dst->width, 0);
  EXPECT_EQ(ScaleImage(dst.get(), d.get(), wide.get(), -4, 3, 0, 0), 0);
}

TEST(Transforms, FitSizeKeepsAspectAndSnapsOffByOne) {
  const struct {
    int32_t bw, bh, w, h, rw, rh;
  } cases[] = {{240, 240, 1000, 800, 240, 192}, {240, 240, 100, 80, 240, 192},
               {200, 90, 100, 50, 180, 90},     {60, 60, 100, 50, 60, 30},
               {240, 100, 479, 200, 240, 100},  {240, 240, 241, 240, 240, 240}};
  for (auto& c : cases) {
    int32_t w = c.w, h = c.h;
    FitSizeKeepAspect(c.bw, c.bh, &w, &h);
    EXPECT_EQ(w, c.rw) << c.w << "x" << c.h << " into " << c.bw << "x" << c.bh;
    EXPECT_EQ(h, c.rh) << c.w << "x" << c.h << " into " << c.bw << "x" << c.bh;
  }
  EXPECT_EQ(GfxMulDiv(5, 3, 2), 8);
  EXPECT_EQ(GfxMulDiv(-5, 3, 2), -8);
  EXPECT_EQ(GfxMulDiv(1, 1, 0), -1);
  EXPECT_EQ(GfxMulDiv(0x7FFFFFFF, 4, 1), -1);
}

TEST(Transforms, WarpWithHorizontalSidesAndReflection) {
  TestDisplay d(2, 2);
  TestImage src(64, 40, Grid(64, 40)), dst;
  ASSERT_EQ(WarpImage(dst.get(), d.get(), src.get(), 0, 0, 100, 0, 10, 99, 90, 99, 0x10101010, 1, 0), 1);
  EXPECT_EQ(dst->width, 100);
  EXPECT_EQ(dst->height, 149);
  EXPECT_EQ(dst->alpha_bytes, 0u);
  EXPECT_EQ(dst.At(0, 0), 0x1010);  // the key pixel, written last
  // Row 0: 101 pixels, source column (k * ((64 << 8) / 101)) >> 8, source row 0.
  const uint32_t step0 = (64u << 8) / 101;
  EXPECT_EQ(dst.At(50, 0), src.At((50 * step0) >> 8, 0));
  EXPECT_EQ(dst.At(99, 0), src.At((99 * step0) >> 8, 0));
  // Row 99 spans columns 9 to 90 and reads source row (99 * ((40 << 8) / 100)) >> 8.
  const int srow = (99 * ((40 << 8) / 100)) >> 8;
  const uint32_t step99 = (64u << 8) / 82;
  EXPECT_EQ(dst.At(8, 99), 0x1010);
  EXPECT_EQ(dst.At(9, 99), src.At(0, srow));
  EXPECT_EQ(dst.At(90, 99), src.At((81 * step99) >> 8, srow));
  EXPECT_EQ(dst.At(91, 99), 0x1010);
  // Rows 100 to 148 mirror rows 99 down to 51, darkened to 20/32.
  for (int k : {0, 20, 48}) {
    EXPECT_EQ(dst.At(50, 100 + k), GfxDarken(dst.At(50, 99 - k), 20, 16, kGfxRgb565.blend_mask)) << k;
    EXPECT_EQ(dst.At(2, 100 + k), 0x1010) << k;
  }
}

TEST(Transforms, WarpOfAFullRectangleStaysInsideItsBuffer) {
  TestDisplay d(2, 2);
  TestImage src(4, 3, Grid(4, 3)), dst;
  // The last span (row 5) runs to column 8, one past the buffer without a reflection row.
  ASSERT_EQ(WarpImage(dst.get(), d.get(), src.get(), 0, 0, 8, 0, 0, 5, 8, 5, 0, 0, 1), 1);
  EXPECT_EQ(dst->width, 8);
  EXPECT_EQ(dst->height, 5);
  EXPECT_EQ(dst.At(0, 0), src.At(0, 0));  // with the alpha flag the first pixel is not the key
  EXPECT_EQ(dst.AlphaAt(7, 4), 32);
  EXPECT_EQ(dst.At(7, 4), src.At(3, (4 * ((3 << 8) / 6)) >> 8));
}

TEST(Transforms, WarpWithVerticalSides) {
  TestDisplay d(2, 2);
  TestImage src(20, 30, Grid(20, 30)), dst;
  ASSERT_EQ(WarpImage(dst.get(), d.get(), src.get(), 0, 0, 10, 2, 0, 9, 10, 7, 0, 0, 0), 1);
  EXPECT_EQ(dst->width, 10);
  EXPECT_EQ(dst->height, 9);
  // Column 9: top (9 * 51) >> 8 = 1, bottom 9 + ((9 * -51) >> 8) = 7, source column (9 * 512) >> 8 = 18.
  EXPECT_EQ(dst.At(9, 0), 0);
  EXPECT_EQ(dst.At(9, 1), src.At(18, 0));
  EXPECT_EQ(dst.At(9, 7), src.At(18, (6 * ((30 << 8) / 7)) >> 8));
  EXPECT_EQ(dst.At(9, 8), 0);
  EXPECT_EQ(dst.At(0, 0), 0);  // key pixel = the fill
  EXPECT_EQ(dst.At(0, 9 - 1), src.At(0, (8 * ((30 << 8) / 10)) >> 8));

  // With a reflection the five rows below each column's bottom repeat the rows above it, darkened.
  ASSERT_EQ(WarpImage(dst.get(), d.get(), src.get(), 0, 0, 10, 2, 0, 9, 10, 7, 0x10101010, 1, 0), 1);
  EXPECT_EQ(dst->height, 9 + 5);
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(dst.At(9, 8 + k), GfxDarken(dst.At(9, 7 - k), 20, 16, kGfxRgb565.blend_mask)) << k;
  EXPECT_EQ(dst.At(9, 13), 0x1010);
}

TEST(Transforms, WarpRefusesOtherShapesAndBadCorners) {
  TestDisplay d(2, 2);
  TestImage src(4, 4, Grid(4, 4)), dst;
  const int32_t corners[][8] = {
      {0, 0, 10, 1, 2, 9, 8, 8},    // no parallel sides
      {-1, 0, 10, 0, 0, 9, 10, 9},  // negative corner
      {0, 0, 0, 0, 0, 9, 0, 9},     // no width
  };
  for (auto& c : corners) {
    EXPECT_EQ(
        WarpImage(dst.get(), d.get(), src.get(), c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], 0, 1, 0), 0);
    EXPECT_EQ(dst->width, 0);
  }
}

TEST(Transforms, ReflectionStripFlipsTheLastRows) {
  TestImage src(10, 10, Grid(10, 10)), dst;
  ASSERT_EQ(MakeReflection(dst.get(), src.get(), 0), 1);
  EXPECT_EQ(dst->width, 10);
  EXPECT_EQ(dst->height, 5);
  EXPECT_EQ(dst.At(3, 0), src.At(3, 9));
  EXPECT_EQ(dst.At(3, 4), src.At(3, 5));
  ASSERT_EQ(dst->alpha_bytes, 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(dst->alpha[i], 20);
  ASSERT_EQ(MakeReflection(dst.get(), src.get(), 40), 1);
  EXPECT_EQ(dst->height, 10);
  EXPECT_EQ(dst.At(0, 9), src.At(0, 0));
}

TEST(Transforms, RotationFollowsTheFixedPointMapping) {
  TestImage src(6, 4, Grid(6, 4), std::vector<uint8_t>(24, 32)), dst;
  ASSERT_EQ(RotateImage(dst.get(), src.get(), 0, 0x77), 1);
  EXPECT_EQ(dst->width, 6);
  EXPECT_EQ(dst->height, 4);
  EXPECT_EQ(dst.At(5, 3), src.At(5, 3));

  // 90 degrees: cf 0, sf 256, the box from x -4; pixel (q, r) takes source (r, 4 - q), column 0 stays fill.
  ASSERT_EQ(RotateImage(dst.get(), src.get(), 90, 0x77), 1);
  EXPECT_EQ(dst->width, 4);
  EXPECT_EQ(dst->height, 6);
  EXPECT_EQ(dst.At(0, 2), 0x7777);
  EXPECT_EQ(dst.AlphaAt(0, 2), 0);
  EXPECT_EQ(dst.At(1, 0), src.At(0, 3));
  EXPECT_EQ(dst.At(3, 5), src.At(5, 1));
  EXPECT_EQ(dst.AlphaAt(3, 5), 32);

  // 180 degrees: pixel (q, r) takes source (6 - q, 4 - r); row 0 and column 0 stay fill.
  ASSERT_EQ(RotateImage(dst.get(), src.get(), 180, 0), 1);
  EXPECT_EQ(dst->width, 6);
  EXPECT_EQ(dst->height, 4);
  EXPECT_EQ(dst.At(1, 1), src.At(5, 3));
  EXPECT_EQ(dst.At(5, 3), src.At(1, 1));
  EXPECT_EQ(dst.At(3, 0), 0);

  // 135 degrees: the bounding box takes in the origin corner.
  TestImage square(10, 10, Grid(10, 10)), out;
  ASSERT_EQ(RotateImage(out.get(), square.get(), 135, 0), 1);
  EXPECT_EQ(out->width, 14);
  EXPECT_EQ(out->height, 14);
  EXPECT_EQ(out->alpha_bytes, 0u);
  EXPECT_EQ(RotateImage(out.get(), out.get(), 30, 0), 0);
}

TEST(Transforms, EmptySourceIsRefused) {
  TestDisplay d(2, 2);
  TestImage empty, dst;
  EXPECT_EQ(MirrorImage(dst.get(), empty.get()), 0);
  EXPECT_EQ(CopyImage(dst.get(), empty.get(), 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(ScaleImage(dst.get(), d.get(), empty.get(), 2, 2, 0, 0), 0);
  EXPECT_EQ(WarpImage(dst.get(), d.get(), empty.get(), 0, 0, 4, 0, 0, 4, 4, 4, 0, 0, 0), 0);
  EXPECT_EQ(MakeReflection(dst.get(), empty.get(), 0), 0);
  EXPECT_EQ(RotateImage(dst.get(), empty.get(), 90, 0), 0);
}

}  // namespace
