// Every blit mode x alpha plane x alpha value in both pixel formats, against the per-pixel rules,
// with an independent per-component blend as the reference.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/blit.h"
#include "gfx_fixture.h"

namespace {

// Draws small images through DrawImage, DrawImageColumn and DrawImageToImage and compares the
// resulting pixels with values worked out one at a time. ScreenRule and ImageRule choose between
// keeping the destination, copying the source and mixing the two, and both leave the mixing to
// RefBlend. The expected value depends on what was there before, so the tests keep the old content
// at hand. The colour key is passed in, because its place in the source differs between a screen
// target and an image target.
struct FormatCase {
  uint32_t id;
  // Blue starts at bit 0 and green at bit 5 in both formats, so red's place and green's width are
  // all that differ.
  int red_shift, green_bits;
};
const FormatCase kFormats[] = {{GFX_PIXEL_FORMAT_RGB565, 11, 6}, {GFX_PIXEL_FORMAT_RGB555, 10, 5}};
const uint32_t kModes[] = {SRCCOPY, BLEND_ALPHA, BLEND_TRANSPARENT, BLEND_TRANSPARENT_ALPHA, 7};
const uint32_t kAlphas[] = {0, 1, 16, 31, 32};
const int kRotations[] = {0, 1, 2, 4};

// Rounds down where C++ division rounds toward zero: -1 gives -(32 / 32) = -1 instead of 0, and
// -33 gives -(64 / 32) = -2 instead of -1.
int FloorDiv32(int v) { return v >= 0 ? v / 32 : -((-v + 31) / 32); }

// Moves each component from d towards s by a/32, rounding the step down. With sc = 0, dc = 31 and
// a = 16 the step is floor(-496 / 32) = -16, giving 15. For a in 0..32 the result stays between
// the two components, so it can't spill into the next field. In RGB555 no field covers bit 15, so
// a blended pixel has it clear, even at a = 0.
uint16_t RefBlend(const FormatCase& f, uint16_t s, uint16_t d, uint32_t a) {
  const int shifts[3] = {f.red_shift, 5, 0};
  const int maxes[3] = {31, (1 << f.green_bits) - 1, 31};
  uint16_t r = 0;
  for (int k = 0; k < 3; ++k) {
    int sc = (s >> shifts[k]) & maxes[k], dc = (d >> shifts[k]) & maxes[k];
    r = static_cast<uint16_t>(r | ((dc + FloorDiv32((sc - dc) * static_cast<int>(a))) << shifts[k]));
  }
  return r;
}

// Blits to the screen: the image's first pixel is the key.
uint16_t ScreenRule(const FormatCase& f, bool plane, uint32_t mode, uint32_t alpha, uint16_t s, uint8_t v,
                    uint16_t key, uint16_t d) {
  // With a plane the mode matters just for the key test of BLEND_TRANSPARENT_ALPHA; SRCCOPY blends
  // like the others.
  if (plane) {
    // The pixel's plane value scaled by the call's alpha: 16 and 16 give 8, a quarter blend, while
    // 8 and 1 give 0, which leaves the destination as it was.
    uint32_t e = (v * alpha) >> 5;
    if (mode == BLEND_TRANSPARENT_ALPHA && s == key) return d;
    if (e == 0) return d;
    // A plane value beyond 32 is allowed: 238 at alpha 32 gives 238 and copies the source, but at
    // alpha 1 it gives 7 and blends.
    return e >= 32 ? s : RefBlend(f, s, d, e);
  }
  switch (mode) {
    case SRCCOPY:
      return s;
    case BLEND_ALPHA:
      // 32 is handled apart because a copy keeps bit 15, which RefBlend would clear in RGB555.
      return alpha == 32 ? s : RefBlend(f, s, d, alpha);
    case BLEND_TRANSPARENT:
      return s == key ? d : (alpha == 32 ? s : RefBlend(f, s, d, alpha));
    // BLEND_TRANSPARENT_ALPHA ends here when the image has no plane, so it draws nothing.
    default:
      return d;
  }
}

// Pixels valid in both formats; the key 0x1234 appears again at indices 5 and 10.
std::vector<uint16_t> SourcePixels() {
  return {0x1234, 0x7FFF, 0x0000, 0x4210, 0x2A5F, 0x1234, 0x03E0, 0x7C00, 0x001F, 0x5555, 0x1234, 0x6B3A};
}
// The repeated key pixels, 5 and 10, have plane value 32, so at alpha 32 the screen rule copies
// them in the other modes and leaves them out in BLEND_TRANSPARENT_ALPHA.
const std::vector<uint8_t> kPlane = {0, 8, 16, 32, 24, 32, 32, 0, 31, 16, 32, 4};

std::vector<uint16_t> Background(int n) {
  std::vector<uint16_t> bg(n);
  // The odd step makes all the values different at the sizes used here, so a pixel from the wrong
  // place shows.
  for (int i = 0; i < n; ++i) bg[i] = static_cast<uint16_t>((i * 0x0741 + 0x0123) & 0x7FFF);
  return bg;
}

TEST(BlitRules, DrawImageAndColumnFollowThePixelRulesInEveryModeFormatAndRotation) {
  for (const FormatCase& f : kFormats)
    for (bool plane : {false, true})
      for (uint32_t mode : kModes)
        for (uint32_t alpha : kAlphas)
          for (int rotation : kRotations) {
            SCOPED_TRACE(testing::Message()
                         << "format " << std::hex << f.id << std::dec << " plane " << plane << " mode "
                         << mode << " alpha " << alpha << " rotation " << rotation);
            TestDisplay d(8, 6, f.id);
            ASSERT_EQ(SetRotation(d.get(), rotation), 1);
            TestImage img(4, 3, SourcePixels(), plane ? kPlane : std::vector<uint8_t>{});
            const uint16_t key = img.At(0, 0);

            // The whole image at (2, 1), then a sub-rectangle without the first pixel at (0, 4).
            d.Fill(Background(48));
            // Fill writes in the buffer's native order, so the logical view is read back before
            // drawing; after a rotation its pixels no longer follow Background's order.
            std::vector<uint16_t> before(d->logical_width * d->logical_height);
            for (int y = 0; y < d->logical_height; ++y)
              for (int x = 0; x < d->logical_width; ++x) before[y * d->logical_width + x] = d.Logical(x, y);
            ASSERT_EQ(DrawImage(img.get(), d.get(), 2, 1, 0, 0, 0, 0, mode, static_cast<BYTE>(alpha)), 1);
            ASSERT_EQ(DrawImage(img.get(), d.get(), 0, 4, 3, 2, 1, 1, mode, static_cast<BYTE>(alpha)), 1);
            int bad = 0;
            for (int y = 0; y < d->logical_height; ++y)
              for (int x = 0; x < d->logical_width; ++x) {
                uint16_t want = before[y * d->logical_width + x];
                auto apply = [&](int sx, int sy) {
                  want = ScreenRule(f, plane, mode, alpha, img.At(sx, sy), plane ? img.AlphaAt(sx, sy) : 0,
                                    key, want);
                };
                if (x >= 2 && x < 6 && y >= 1 && y < 4) apply(x - 2, y - 1);
                if (x < 3 && y >= 4 && y < 6) apply(x + 1, y - 4 + 1);
                // The first three mismatches are reported singly; later ones are just counted, and
                // the check on bad still fails.
                if (d.Logical(x, y) != want && ++bad < 4)
                  ADD_FAILURE() << "DrawImage at " << x << "," << y << ": " << d.Logical(x, y)
                                << " != " << want;
              }

            // Column 1 stretched across 3 pixels from (4, 2), every row.
            d.Fill(Background(48));
            for (int y = 0; y < d->logical_height; ++y)
              for (int x = 0; x < d->logical_width; ++x) before[y * d->logical_width + x] = d.Logical(x, y);
            // Height 0 takes all three rows. The column's middle pixel has the key colour and its
            // top pixel doesn't, so a key taken from the column's own top would fail in the keyed
            // modes. At rotations 1 and 4 the view is 6 wide, so x = 6 is clipped.
            ASSERT_EQ(DrawImageColumn(img.get(), d.get(), 4, 2, 1, 3, 0, mode, static_cast<BYTE>(alpha)), 1);
            for (int y = 0; y < d->logical_height; ++y)
              for (int x = 0; x < d->logical_width; ++x) {
                uint16_t want = before[y * d->logical_width + x];
                if (x >= 4 && x < 7 && y >= 2 && y < 5)
                  want = ScreenRule(f, plane, mode, alpha, img.At(1, y - 2),
                                    plane ? img.AlphaAt(1, y - 2) : 0, key, want);
                if (d.Logical(x, y) != want && ++bad < 4)
                  ADD_FAILURE() << "DrawImageColumn at " << x << "," << y;
              }
            EXPECT_EQ(bad, 0);
          }
}

// Image-to-image: the key is the source pixel at the source position; a destination plane is written.
struct Expect {
  uint16_t pixel;
  uint8_t plane;
};
// The source plane is looked at first, and then mode and key play no part. With a destination
// plane alone, every mode but SRCCOPY leaves out key pixels, BLEND_ALPHA included. With neither,
// dv passes through and isn't compared.
Expect ImageRule(const FormatCase& f, bool dst_plane, bool src_plane, uint32_t mode, uint32_t alpha,
                 uint16_t s, uint8_t v, uint16_t key, uint16_t d, uint8_t dv) {
  if (src_plane) {
    uint32_t e = (v * alpha) >> 5;
    if (e == 0) return {d, dv};
    // The plane receives the scaled value e and not v: v = 24 at alpha 16 stores 12. It isn't
    // capped either, so 238 at alpha 32 stores 238.
    return {e >= 32 ? s : RefBlend(f, s, d, e), dst_plane ? static_cast<uint8_t>(e) : dv};
  }
  if (dst_plane) {
    // A copy at alpha 0 still replaces the pixel and writes 0 to the plane.
    if (mode == SRCCOPY) return {s, static_cast<uint8_t>(alpha)};
    if (alpha != 0 && s != key)
      return {alpha == 32 ? s : RefBlend(f, s, d, alpha), static_cast<uint8_t>(alpha)};
    return {d, dv};
  }
  switch (mode) {
    case BLEND_ALPHA:
      return {alpha == 32 ? s : RefBlend(f, s, d, alpha), dv};
    case BLEND_TRANSPARENT:
      return {s == key ? d : (alpha == 32 ? s : RefBlend(f, s, d, alpha)), dv};
    case SRCCOPY:
      return {s, dv};
    default:
      return {d, dv};
  }
}

TEST(BlitRules, DrawImageToImageFollowsThePixelRulesForEveryPlaneCombination) {
  for (const FormatCase& f : kFormats)
    for (bool dst_plane : {false, true})
      for (bool src_plane : {false, true})
        for (uint32_t mode : kModes)
          for (uint32_t alpha : kAlphas) {
            SCOPED_TRACE(testing::Message()
                         << "format " << std::hex << f.id << std::dec << " dst plane " << dst_plane
                         << " src plane " << src_plane << " mode " << mode << " alpha " << alpha);
            TestDisplay d(2, 2, f.id);
            // Source position (1, 0): the key is 0x7FFF, which also sits at index 5 below.
            std::vector<uint16_t> sp = SourcePixels();
            // This leaves 0x1234 at index 10, source (2, 2), inside the drawn part. It must now be
            // drawn like any other pixel, which fails if the key is taken from the image's corner.
            sp[5] = 0x7FFF;
            TestImage src(4, 3, sp, src_plane ? kPlane : std::vector<uint8_t>{});
            std::vector<uint8_t> dplane(30);
            for (int i = 0; i < 30; ++i) dplane[i] = static_cast<uint8_t>((i * 7) % 33);
            TestImage dst(6, 5, Background(30), dst_plane ? dplane : std::vector<uint8_t>{});
            const std::vector<uint16_t> bg = Background(30);
            ASSERT_EQ(DrawImageToImage(dst.get(), d.get(), src.get(), 2, 1, 0, 0, 1, 0, mode,
                                       static_cast<BYTE>(alpha)),
                      1);
            int bad = 0;
            for (int y = 0; y < 5; ++y)
              for (int x = 0; x < 6; ++x) {
                Expect want = {bg[y * 6 + x], dplane[y * 6 + x]};
                // Columns 1..3 of the source land at x 2..4, rows 0..2 at y 1..3.
                if (x >= 2 && x < 5 && y >= 1 && y < 4) {
                  const int sx = x - 1, sy = y - 1;
                  want = ImageRule(f, dst_plane, src_plane, mode, alpha, src.At(sx, sy),
                                   src_plane ? src.AlphaAt(sx, sy) : 0, 0x7FFF, want.pixel, want.plane);
                }
                if (dst.At(x, y) != want.pixel && ++bad < 4) ADD_FAILURE() << "pixel at " << x << "," << y;
                if (dst_plane && dst.AlphaAt(x, y) != want.plane && ++bad < 4)
                  ADD_FAILURE() << "plane at " << x << "," << y << ": " << int(dst.AlphaAt(x, y))
                                << " != " << int(want.plane);
              }
            EXPECT_EQ(bad, 0);
          }
}

// Long rows, so that the vector loops run with their tails: every pixel value at random (bit 15 set
// too, which RGB555 ignores when it blends and keeps when it copies), plane values across 0..32 and a
// few beyond, and the key scattered through the rows.
TEST(BlitRules, LongRowsGiveThePerPixelResultsInEveryRule) {
  uint32_t seed = 2024;
  // The fixed seed makes each run repeat the same pixels. The low 8 bits are dropped because in
  // this kind of generator they repeat after at most 256 steps.
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  const int w = 67, h = 3, n = w * h;
  for (const FormatCase& f : kFormats)
    for (bool src_plane : {false, true})
      for (bool dst_plane : {false, true})
        for (uint32_t mode : kModes)
          for (uint32_t alpha : kAlphas) {
            SCOPED_TRACE(testing::Message()
                         << "format " << std::hex << f.id << std::dec << " src plane " << src_plane
                         << " dst plane " << dst_plane << " mode " << mode << " alpha " << alpha);
            std::vector<uint16_t> sp(n), bg(n);
            std::vector<uint8_t> splane(n), dplane(n);
            for (int i = 0; i < n; ++i) {
              sp[i] = static_cast<uint16_t>(next());
              bg[i] = static_cast<uint16_t>(next());
              const uint32_t r = next() % 40;
              // Of the 40 outcomes 33 give 0..32 directly, five more give 32, and 38 and 39 give
              // 238 and 239.
              splane[i] = static_cast<uint8_t>(r < 33 ? r : r < 38 ? 32 : 200 + r);
              dplane[i] = static_cast<uint8_t>(next() % 33);
            }
            // The step is 1 to 9, so the loop always advances and key pixels can fall side by side
            // or well apart.
            for (int i = 0; i < n; i += 1 + static_cast<int>(next() % 9)) sp[i] = sp[0];
            TestImage src(w, h, sp, src_plane ? splane : std::vector<uint8_t>{});
            const uint16_t key = sp[0];
            int bad = 0;

            if (!dst_plane) {
              TestDisplay d(w, h, f.id);
              d.Fill(bg);
              ASSERT_EQ(DrawImage(src.get(), d.get(), 0, 0, 0, 0, 0, 0, mode, static_cast<BYTE>(alpha)), 1);
              for (int i = 0; i < n; ++i) {
                const uint16_t want = ScreenRule(f, src_plane, mode, alpha, sp[i], splane[i], key, bg[i]);
                if (d->back_buffer[i] != want && ++bad < 4)
                  ADD_FAILURE() << "DrawImage pixel " << i << ": " << d->back_buffer[i] << " != " << want;
              }
            }

            TestDisplay d(2, 2, f.id);
            TestImage dst(w, h, bg, dst_plane ? dplane : std::vector<uint8_t>{});
            ASSERT_EQ(DrawImageToImage(dst.get(), d.get(), src.get(), 0, 0, 0, 0, 0, 0, mode,
                                       static_cast<BYTE>(alpha)),
                      1);
            for (int i = 0; i < n; ++i) {
              const Expect want =
                  ImageRule(f, dst_plane, src_plane, mode, alpha, sp[i], splane[i], key, bg[i], dplane[i]);
              if (dst->pixels[i] != want.pixel && ++bad < 4)
                ADD_FAILURE() << "DrawImageToImage pixel " << i << ": " << dst->pixels[i]
                              << " != " << want.pixel;
              if (dst_plane && dst->alpha[i] != want.plane && ++bad < 4)
                ADD_FAILURE() << "DrawImageToImage plane " << i;
            }
            EXPECT_EQ(bad, 0);
          }
}

// Plain copies into every rotation, with sizes that leave partial 8 x 8 blocks on both axes and a
// negative position that clips: each logical pixel holds its source pixel, everything else is untouched.
TEST(BlitRules, CopiesIntoEveryRotationPutEachPixelInItsLogicalPlace) {
  for (int rotation : kRotations)
    for (int x : {-3, 0, 5}) {
      SCOPED_TRACE(testing::Message() << "rotation " << rotation << " x " << x);
      TestDisplay d(37, 29);
      ASSERT_EQ(SetRotation(d.get(), rotation), 1);
      std::vector<uint16_t> sp(27 * 21);
      // Values run from 1 to 566 * 7 + 1 = 3963, all different, so none can be mistaken for the
      // 0xFFFF background.
      for (size_t i = 0; i < sp.size(); ++i) sp[i] = static_cast<uint16_t>(i * 7 + 1);
      TestImage img(27, 21, sp);
      d.Fill(std::vector<uint16_t>(37 * 29, 0xFFFF));
      ASSERT_EQ(DrawImage(img.get(), d.get(), x, 2, 0, 0, 0, 0, SRCCOPY, 32), 1);
      int bad = 0;
      for (int ly = 0; ly < d->logical_height; ++ly)
        for (int lx = 0; lx < d->logical_width; ++lx) {
          // At x = -3 logical column 0 must show source column 3. At x = 5 the image ends at 32,
          // past the 29 columns of a quarter-turned view, so its right edge is clipped there.
          const int sx = lx - x, sy = ly - 2;
          const uint16_t want = (sx >= 0 && sx < 27 && sy >= 0 && sy < 21) ? img.At(sx, sy) : 0xFFFF;
          if (d.Logical(lx, ly) != want && ++bad < 4) ADD_FAILURE() << "at " << lx << "," << ly;
        }
      EXPECT_EQ(bad, 0);
    }
}

}  // namespace
