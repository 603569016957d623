// Pixel arithmetic against its per-component definition, and the image record's lifecycle.
#include "gfx/pixel.h"

#include <gtest/gtest.h>

#include "gfx_fixture.h"

namespace {

// Describes a component independently of the library's masks, so that the expected values are not
// computed with the same constants as the code under test.
struct Component {
  int shift;  // bit position in the pixel
  int max;    // largest value
};

struct Format {
  const char* name;
  GfxPixelFormat f;
  Component comps[3];  // red, green, blue
};

const Format kFormats[] = {
    {"RGB565", kGfxRgb565, {{11, 31}, {5, 63}, {0, 31}}},
    {"RGB555", kGfxRgb555, {{10, 31}, {5, 31}, {0, 31}}},
};

// Division in C++ rounds toward zero, while the blend rounds down. Adding 31 first corrects this:
// -1 gives -(32 / 32) = -1 and -33 gives -(64 / 32) = -2, where plain division would give 0 and
// -1.
int FloorDiv32(int v) { return v >= 0 ? v / 32 : -((-v + 31) / 32); }

// Values must lie within 0 to max, because a larger one would spill into the neighbouring
// component.
uint16_t Pack(const Format& fmt, const int v[3]) {
  uint16_t p = 0;
  for (int c = 0; c < 3; ++c) p = static_cast<uint16_t>(p | (v[c] << fmt.comps[c].shift));
  return p;
}

int Get(const Format& fmt, uint16_t p, int c) { return (p >> fmt.comps[c].shift) & fmt.comps[c].max; }

// Every value pair of each component at every alpha, with the other two components held at their
// extremes and middle, must come out as d + floor((s - d) * a / 32) with the others likewise exact.
TEST(PixelArithmetic, BlendIsExactPerComponentOverAllInputs) {
  for (const Format& fmt : kFormats) {
    SCOPED_TRACE(fmt.name);
    for (int c = 0; c < 3; ++c) {
      const int max = fmt.comps[c].max;
      const int o = (c + 1) % 3, q = (c + 2) % 3;
      const int mo = fmt.comps[o].max, mq = fmt.comps[q].max;
      // The other two components of source and destination: {so, do, sq, dq}.
      const int others[4][4] = {{0, 0, 0, 0}, {mo, 0, 0, mq}, {0, mo, mq, 0}, {mo / 2, mo, 1, mq / 2}};
      int failures = 0;
      for (int s = 0; s <= max; ++s)
        for (int d = 0; d <= max; ++d)
          for (const auto& other : others) {
            int sv[3], dv[3];
            sv[c] = s, dv[c] = d;
            sv[o] = other[0], dv[o] = other[1], sv[q] = other[2], dv[q] = other[3];
            const uint16_t ps = Pack(fmt, sv), pd = Pack(fmt, dv);
            for (uint32_t a = 0; a <= 32; ++a) {
              const uint16_t r = GfxBlend(ps, pd, a, fmt.f.fold_shift, fmt.f.blend_mask);
              for (int k = 0; k < 3; ++k) {
                // Rounding down makes both directions agree in this case: 31 over 0 at 16 is 0 +
                // 15, and 0 over 31 is 31 + floor(-15.5) = 31 - 16 = 15.
                int want = dv[k] + FloorDiv32((sv[k] - dv[k]) * static_cast<int>(a));
                // The count rises for each mismatch but only the first four print a message, which
                // keeps a broken formula from flooding the log.
                if (Get(fmt, r, k) != want && ++failures < 5)
                  ADD_FAILURE() << "component " << k << " s=" << sv[k] << " d=" << dv[k] << " a=" << a;
              }
              // A fold shift of 15 means RGB555, whose top bit is unused and must stay 0. Get
              // cannot see that bit, so it is checked here.
              if (fmt.f.fold_shift == 15 && (r & 0x8000)) ++failures;
            }
          }
      EXPECT_EQ(failures, 0);
    }
  }
}

TEST(PixelArithmetic, DarkenIsExactPerComponentOverAllInputs) {
  for (const Format& fmt : kFormats) {
    SCOPED_TRACE(fmt.name);
    for (int c = 0; c < 3; ++c) {
      int failures = 0;
      for (int v = 0; v <= fmt.comps[c].max; ++v)
        for (uint32_t n = 0; n <= 32; ++n) {
          // Red starts at its maximum, green follows v and blue is a third of its maximum, 10. The
          // component under test is then overwritten with v, so the neighbours hold non-zero bits
          // in most rounds.
          int vals[3] = {fmt.comps[0].max, v, fmt.comps[2].max / 3};
          vals[c] = v;
          const uint16_t p = Pack(fmt, vals);
          const uint16_t r = GfxDarken(p, n, fmt.f.fold_shift, fmt.f.blend_mask);
          for (int k = 0; k < 3; ++k) failures += Get(fmt, r, k) != vals[k] * static_cast<int>(n) / 32;
        }
      EXPECT_EQ(failures, 0);
    }
  }
}

TEST(PixelArithmetic, KnownValues) {
  // White over black at half strength: 31 * 16 / 32 = 15 for red and blue, 63 * 16 / 32 = 31 for
  // green, packed as 0x7BEF.
  EXPECT_EQ(GfxBlend(0xFFFF, 0x0000, 16, 16, kGfxRgb565.blend_mask), 0x7BEF);
  // Level 32 must return the source and level 0 the destination bit for bit, without rounding
  // loss.
  EXPECT_EQ(GfxBlend(0x1234, 0xABCD, 32, 16, kGfxRgb565.blend_mask), 0x1234);
  EXPECT_EQ(GfxBlend(0x1234, 0xABCD, 0, 16, kGfxRgb565.blend_mask), 0xABCD);
  EXPECT_EQ(GfxBlend(0x1234, 0x2BCD, 32, 15, kGfxRgb555.blend_mask), 0x1234);
  EXPECT_EQ(GfxBlend(0x1234, 0x2BCD, 0, 15, kGfxRgb555.blend_mask), 0x2BCD);
  EXPECT_EQ(GfxDarken(0xBEEF, 32, 16, kGfxRgb565.blend_mask), 0xBEEF);
  EXPECT_EQ(GfxDarken(0xBEEF, 0, 16, kGfxRgb565.blend_mask), 0);

  const struct {
    uint32_t a8;
    uint8_t plane;
  } channel[] = {{255, 32}, {7, 1}, {6, 0}, {0, 0}, {127, 16}};
  for (auto& c : channel) EXPECT_EQ(GfxAlphaFromChannel(c.a8), c.plane) << c.a8;
  // Two levels are multiplied and divided by 32: 16 * 16 / 32 = 8, and two full levels stay full.
  EXPECT_EQ(GfxEffectiveAlpha(16, 16), 8u);
  EXPECT_EQ(GfxEffectiveAlpha(32, 32), 32u);

  // 24-bit colour: blue, green, red bytes.
  EXPECT_EQ(GfxPixelFromRgb(255, 255, 255, 11, 2), 0xFFFF);
  EXPECT_EQ(GfxPixelFromRgb(255, 255, 255, 10, 3), 0x7FFF);
  // The last two arguments are red's bit position and the bits dropped from green. Here 0x80 >> 3
  // = 16, 0x40 >> 2 = 16 and 0x20 >> 3 = 4.
  EXPECT_EQ(GfxPixelFromRgb(0x80, 0x40, 0x20, 11, 2), (16 << 11) | (16 << 5) | 4);
}

TEST(PixelArithmetic, MakeColorInBothFormats) {
  TestDisplay d565(4, 4, GFX_PIXEL_FORMAT_RGB565), d555(4, 4, GFX_PIXEL_FORMAT_RGB555);
  EXPECT_EQ(MakeColor(d565.get(), 255, 255, 255), 0xFFFF);
  EXPECT_EQ(MakeColor(d555.get(), 255, 255, 255), 0x7FFF);
  EXPECT_EQ(MakeColor(d565.get(), 255, 0, 0), 0xF800);
  EXPECT_EQ(MakeColor(d555.get(), 0, 255, 0), 0x03E0);
  EXPECT_EQ(MakeColor(d565.get(), 0, 0, 0x18), 3);
}

TEST(ImageRecord, BlankImageReuseAndReset) {
  TestDisplay d(6, 5);
  TestImage img;
  // A size of 0x0 takes the display's 6x5, so 30 pixels use 60 bytes. The fill value is a byte
  // that is repeated in both halves of a pixel: 0x10 gives 0x1010.
  ASSERT_EQ(CreateBlankImage(img.get(), d.get(), 0, 0, 0x10, 0, 0), 1);
  EXPECT_EQ(img->width, 6);
  EXPECT_EQ(img->height, 5);
  EXPECT_EQ(img->pixel_bytes, 60u);
  EXPECT_EQ(img->alpha_bytes, 0u);
  for (int i = 0; i < 30; ++i) ASSERT_EQ(img->pixels[i], 0x1010);

  // The same image is reused at a smaller size, so the byte counts must follow the new size. The
  // flag 1 asks for a plane, here filled with level 20.
  ASSERT_EQ(CreateBlankImage(img.get(), d.get(), 3, 2, 0xAB, 1, 20), 1);
  EXPECT_EQ(img->pixel_bytes, 12u);
  EXPECT_EQ(img->alpha_bytes, 6u);
  EXPECT_EQ(img->pixels[5], 0xABAB);
  EXPECT_EQ(img->alpha[5], 20);

  // Reset keeps the buffers for reuse unless told to free them.
  ResetImage(img.get(), 0);
  EXPECT_EQ(img->width, 0);
  EXPECT_EQ(img->alpha_bytes, 0u);
  EXPECT_NE(img->pixels, nullptr);
  EXPECT_NE(img->alpha, nullptr);
  ResetImage(img.get(), 1);
  EXPECT_EQ(img->pixels, nullptr);
  EXPECT_EQ(img->alpha, nullptr);

  // Negative and oversized requests are refused and leave the image empty.
  EXPECT_EQ(CreateBlankImage(img.get(), d.get(), -1, 4, 0, 0, 0), 0);
  EXPECT_EQ(CreateBlankImage(img.get(), d.get(), GFX_MAX_DIMENSION + 1, 1, 0, 0, 0), 0);
  // Each side is within the limit on its own, so it is the total size that has to be refused.
  EXPECT_EQ(CreateBlankImage(img.get(), d.get(), GFX_MAX_DIMENSION, GFX_MAX_DIMENSION, 0, 0, 0), 0);
  EXPECT_EQ(img->width, 0);
}

}  // namespace
