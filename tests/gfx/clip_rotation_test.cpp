// Clipping of the blits at negative and overflowing coordinates, and the logical view at each rotation.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "gfx/blit.h"
#include "gfx/brush.h"
#include "gfx/primitives.h"
#include "gfx_fixture.h"

namespace {

// Draws images of numbered pixels at awkward places and compares the destination with expected
// pixels worked out in 64-bit arithmetic. The clipping tests cover the screen at each rotation
// code, a second image as target and a single stretched column. The rotation tests check where
// logical pixels land in the native buffer, what a refused code leaves alone and how angles become
// codes. The last test opens a memory display by hand and looks at its size and format values.
const int kRotations[] = {0, 1, 2, 4};

// With base 0x100 no value is 0, so a drawn pixel always differs from the empty background.
std::vector<uint16_t> Distinct(int n, uint16_t base) {
  std::vector<uint16_t> v(n);
  for (int i = 0; i < n; ++i) v[i] = static_cast<uint16_t>(base + i);
  return v;
}

struct RectCase {
  int32_t x, y, w, h, sx, sy;
};

// Reference: each pixel of the source rectangle (cut to the image) lands at its place when that place
// lies inside the destination; nothing else changes. A negative source position draws nothing.
template <typename Put>
void ReferenceBlit(const RectCase& c, int32_t iw, int32_t ih, Put put) {
  if (c.sx < 0 || c.sy < 0) return;
  // 64-bit sums keep a place such as INT_MAX + 1 from overflowing. A negative size gives a
  // negative count and a source position of 12 gives 12 - 12 = 0, so neither draws; a width of
  // INT_MAX from column 2 is cut to 10.
  const int64_t cols = std::min<int64_t>(c.w ? c.w : iw, int64_t{iw} - c.sx);
  const int64_t rows = std::min<int64_t>(c.h ? c.h : ih, int64_t{ih} - c.sy);
  for (int64_t j = 0; j < rows; ++j)
    for (int64_t i = 0; i < cols; ++i) put(int64_t{c.x} + i, int64_t{c.y} + j, c.sx + i, c.sy + j);
}

// Some cases sit on either side of an edge: (-11, -3) leaves one pixel, source (11, 3) at (0, 0),
// while x = -12 leaves none.
const RectCase kRectCases[] = {
    {0, 0, 0, 0, 0, 0},
    {-10, 0, 0, 0, 0, 0},
    {0, -3, 0, 0, 0, 0},
    {-2, -2, 0, 0, 1, 1},
    {5, 4, 0, 0, 0, 0},
    {3, 2, 100, 100, 0, 0},
    {0, 0, 0, 0, 3, 2},
    {1, 1, 4, 2, 5, 1},
    {0, 0, 0, 0, 12, 0},
    {0, 0, 0, 0, -1, 0},
    {0, 0, 0, 0, 0, -1},
    {INT_MIN, 0, 0, 0, 0, 0},
    {INT_MAX, INT_MAX, 0, 0, 0, 0},
    {-11, -3, 0, 0, 0, 0},
    {-12, 0, 0, 0, 0, 0},
    {2, 1, -3, 0, 0, 0},
    {0, 0, INT_MAX, INT_MAX, 2, 0},
};

TEST(Clipping, DrawImageCutsToImageAndLogicalViewAtEveryRotation) {
  for (int rotation : kRotations)
    for (const RectCase& c : kRectCases) {
      SCOPED_TRACE(testing::Message() << "rotation " << rotation << " case " << c.x << "," << c.y << " "
                                      << c.w << "x" << c.h << " from " << c.sx << "," << c.sy);
      TestDisplay d(8, 6);
      ASSERT_EQ(SetRotation(d.get(), rotation), 1);
      TestImage img(12, 4, Distinct(48, 0x100));
      const int lw = d->logical_width, lh = d->logical_height;
      std::vector<uint16_t> want(lw * lh, 0);
      ReferenceBlit(c, 12, 4, [&](int64_t x, int64_t y, int64_t sx, int64_t sy) {
        if (x >= 0 && x < lw && y >= 0 && y < lh) want[y * lw + x] = img.At(sx, sy);
      });
      // The call returns 1 even when nothing is left to draw, as with a negative source position
      // or width.
      ASSERT_EQ(DrawImage(img.get(), d.get(), c.x, c.y, c.w, c.h, c.sx, c.sy, SRCCOPY, 32), 1);
      for (int y = 0; y < lh; ++y)
        for (int x = 0; x < lw; ++x) ASSERT_EQ(d.Logical(x, y), want[y * lw + x]) << x << "," << y;
    }
}

TEST(Clipping, DrawImageAtMinusTenSkipsTheFirstTenColumns) {
  TestDisplay d(8, 6);
  TestImage img(12, 4, Distinct(48, 0x100));
  ASSERT_EQ(DrawImage(img.get(), d.get(), -10, 0, 0, 0, 0, 0, SRCCOPY, 32), 1);
  // Clipping on the left has to move the source on by as much as it cuts: columns 10 and 11 land
  // at 0 and 1, and column 2 stays empty.
  EXPECT_EQ(d.Logical(0, 0), img.At(10, 0));
  EXPECT_EQ(d.Logical(1, 3), img.At(11, 3));
  EXPECT_EQ(d.Logical(2, 0), 0);
}

TEST(Clipping, DrawImageToImageCutsToBothImages) {
  for (const RectCase& c : kRectCases) {
    SCOPED_TRACE(testing::Message() << "case " << c.x << "," << c.y << " " << c.w << "x" << c.h << " from "
                                    << c.sx << "," << c.sy);
    TestDisplay d(2, 2);
    TestImage src(12, 4, Distinct(48, 0x100));
    TestImage dst(7, 5, std::vector<uint16_t>(35, 0));
    std::vector<uint16_t> want(35, 0);
    if (c.sx < 12 && c.sy < 4)
      ReferenceBlit(c, 12, 4, [&](int64_t x, int64_t y, int64_t sx, int64_t sy) {
        if (x >= 0 && x < 7 && y >= 0 && y < 5) want[y * 7 + x] = src.At(sx, sy);
      });
    ASSERT_EQ(DrawImageToImage(dst.get(), d.get(), src.get(), c.x, c.y, c.w, c.h, c.sx, c.sy, SRCCOPY, 32),
              1);
    for (int i = 0; i < 35; ++i) ASSERT_EQ(dst->pixels[i], want[i]) << i;
  }
}

TEST(Clipping, DrawImageColumnCutsRowsAndWidth) {
  // The flag says whether any pixel must show. Columns -1 and 12 lie just outside the image's 12,
  // and INT_MIN + INT_MAX = -1, so that stretch ends left of the view.
  const struct {
    int32_t x, y, column, width, height;
    bool draws;
  } cases[] = {
      {-2, 0, 1, 5, 0, true},  {0, -2, 1, 3, 0, true},  {5, 4, 0, 10, 10, true},
      {0, 0, -1, 3, 0, false}, {0, 0, 12, 3, 0, false}, {INT_MIN, INT_MIN, 2, INT_MAX, 0, false},
      {1, 1, 3, 2, 2, true},
  };
  for (int rotation : kRotations)
    for (auto& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << "rotation " << rotation << " column " << c.column << " at " << c.x << "," << c.y);
      TestDisplay d(8, 6);
      ASSERT_EQ(SetRotation(d.get(), rotation), 1);
      TestImage img(12, 4, Distinct(48, 0x100));
      ASSERT_EQ(DrawImageColumn(img.get(), d.get(), c.x, c.y, c.column, c.width, c.height, SRCCOPY, 32), 1);
      const int lw = d->logical_width, lh = d->logical_height;
      const int rows = c.height ? std::min(c.height, 4) : 4;
      int drawn = 0;
      for (int y = 0; y < lh; ++y)
        for (int x = 0; x < lw; ++x) {
          // Taken in 64 bits because x - INT_MIN doesn't fit an int.
          const int64_t i = int64_t{x} - c.x, r = int64_t{y} - c.y;
          uint16_t want = 0;
          if (c.draws && i >= 0 && i < c.width && r >= 0 && r < rows)
            want = img.At(c.column, static_cast<int>(r));
          drawn += want != 0;
          ASSERT_EQ(d.Logical(x, y), want) << x << "," << y;
        }
      // Guards the table itself: a case meant to draw must have an expected pixel in the view at
      // this rotation, or the comparison would pass on an empty screen.
      if (c.draws) {
        EXPECT_GT(drawn, 0);
      }
    }
}

// Where logical (x, y) lies in the native layout of a w x h back buffer at each rotation.
void NativeOf(int rotation, int w, int h, int x, int y, int* nx, int* ny) {
  switch (rotation) {
    case 0:
      *nx = x, *ny = y;
      break;
    case 1:
      *nx = y, *ny = h - 1 - x;
      break;
    case 2:
      *nx = w - 1 - x, *ny = h - 1 - y;
      break;
    default:
      *nx = w - 1 - y, *ny = x;
      break;
  }
}

TEST(Rotation, MarkersLandWhereTheRotationPutsThem) {
  for (int rotation : kRotations) {
    SCOPED_TRACE(testing::Message() << "rotation " << rotation);
    TestDisplay d(5, 3);
    ASSERT_EQ(SetRotation(d.get(), rotation), 1);
    const bool swapped = rotation == 1 || rotation == 4;
    EXPECT_EQ(d->logical_width, swapped ? 3 : 5);
    EXPECT_EQ(d->logical_height, swapped ? 5 : 3);
    EXPECT_EQ(d->axes_swapped, swapped ? 1 : 0);
    EXPECT_EQ(d->current_rotation, rotation);
    // A 2 x 1 marker: its left pixel at each of a few logical points, its right pixel beside it.
    TestImage marker(2, 1, {0xAAAA, 0x5555});
    // The width less 2 leaves room for the marker's right pixel, so both pixels are in view at
    // every point.
    const int points[][2] = {{0, 0}, {1, 2}, {d->logical_width - 2, d->logical_height - 1}};
    for (auto& p : points) {
      ClearScreen(d.get(), 0);
      ASSERT_EQ(DrawImage(marker.get(), d.get(), p[0], p[1], 0, 0, 0, 0, SRCCOPY, 32), 1);
      int ax, ay, bx, by;
      NativeOf(rotation, 5, 3, p[0], p[1], &ax, &ay);
      NativeOf(rotation, 5, 3, p[0] + 1, p[1], &bx, &by);
      EXPECT_EQ(d.Native(ax, ay), 0xAAAA) << p[0] << "," << p[1];
      EXPECT_EQ(d.Native(bx, by), 0x5555) << p[0] << "," << p[1];
      int marked = 0;
      for (uint16_t v : d.Buffer()) marked += v != 0;
      EXPECT_EQ(marked, 2);
    }
    // A fill of the whole view covers the whole buffer and nothing beyond it.
    GfxBrush brush;
    SetBrushColor(&brush, 0x0F0F);
    SelectBrush(d.get(), &brush);
    ClearScreen(d.get(), 0);
    FillRectangle(d.get(), -5, -5, 100, 100, 32);
    for (uint16_t v : d.Buffer()) ASSERT_EQ(v, 0x0F0F);
  }
}

TEST(Rotation, QuarterTurnOfPortraitScreenStartsAtTheLastNativeRow) {
  TestDisplay d(240, 320);
  ASSERT_EQ(SetRotation(d.get(), 1), 1);
  EXPECT_EQ(d->logical_width, 320);
  EXPECT_EQ(d->logical_height, 240);
  // NativeOf's rule for code 1 at (0, 0): native column 0, row 320 - 1 = 319, at 240 pixels a row.
  EXPECT_EQ(LogicalPixel(d.get(), 0, 0), d->back_buffer + 319 * 240);
  // Back to rotation 0 restores the plain view.
  ASSERT_EQ(SetRotation(d.get(), 0), 1);
  EXPECT_EQ(LogicalPixel(d.get(), 0, 0), d->back_buffer);
  EXPECT_EQ(d->logical_width, 240);
}

TEST(Rotation, UnknownCodeChangesNothing) {
  TestDisplay d(6, 4);
  ASSERT_EQ(SetRotation(d.get(), 2), 1);
  const GfxDisplay before = d.d;
  // 90 is an angle, not a code; AngleToOrientation turns it into 1.
  for (int code : {3, 5, -1, 90}) {
    EXPECT_EQ(SetRotation(d.get(), code), 0);
    EXPECT_EQ(d->last_error, static_cast<uint32_t>(GFX_ERR_BAD_ARGUMENT));
    EXPECT_EQ(d->origin, before.origin);
    EXPECT_EQ(d->logical_x_step, before.logical_x_step);
    EXPECT_EQ(d->current_rotation, 2);
  }
}

TEST(Rotation, AngleToOrientation) {
  // Whole turns drop out, so 630 = 360 + 270 gives 4, and -90 counts as 270. Anything off a
  // quarter turn gives 0, so the result can't tell 45 from 0; INT_MAX leaves 127 after whole
  // turns.
  const struct {
    int degrees, code;
  } cases[] = {{0, 0},    {90, 1},  {180, 2}, {270, 4}, {360, 0}, {-90, 4},     {-180, 2},
               {-270, 1}, {450, 1}, {630, 4}, {720, 0}, {45, 0},  {INT_MIN, 0}, {INT_MAX, 0}};
  for (auto& c : cases) EXPECT_EQ(AngleToOrientation(c.degrees), c.code) << c.degrees;
}

TEST(Display, MemoryDisplayRefusesBadSizesAndFormats) {
  GfxDisplay d;
  InitDisplay(&d);
  EXPECT_EQ(OpenMemoryDisplay(&d, 0, 10, GFX_PIXEL_FORMAT_RGB565), 0);
  EXPECT_EQ(OpenMemoryDisplay(&d, 10, -1, GFX_PIXEL_FORMAT_RGB565), 0);
  EXPECT_EQ(OpenMemoryDisplay(&d, 10, 10, 0x22009), 0);
  EXPECT_EQ(d.last_error, static_cast<uint32_t>(GFX_ERR_BAD_ARGUMENT));
  EXPECT_EQ(d.back_buffer, nullptr);
  ASSERT_EQ(OpenMemoryDisplay(&d, 10, 10, GFX_PIXEL_FORMAT_RGB555), 1);
  EXPECT_EQ(d.fold_shift, 15);
  // Green moved up by the fold shift, 0x03E0 << 15 = 0x01F00000, joined with red 0x7C00 and blue
  // 0x001F. Five clear bits follow blue and red, room for a 5-bit component times up to 32.
  EXPECT_EQ(d.blend_mask, 0x01F07C1Fu);
  EXPECT_EQ(d.screen_pixel_format, GFX_PIXEL_FORMAT_RGB555);
  // 10 x 10 pixels of 2 bytes, with no padding between rows.
  EXPECT_EQ(d.back_buffer_bytes, 200u);
  DestroyDisplay(&d);
  EXPECT_EQ(d.back_buffer, nullptr);
}

}  // namespace
