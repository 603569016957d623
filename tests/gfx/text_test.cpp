// Texts rendered into images: sizes, margins, the shadow, the format's flags, both pixel formats.
#include "gfx/text.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "gfx_fixture.h"
#include "platform/gdi.h"
#include "platform/wide_string.h"

namespace {

// The measured extent of a text in Tahoma of the given height and weight.
SIZE Measure(const char16_t* text, int height, int weight = FW_NORMAL) {
  // Zeroed first, because GDI reads the whole structure and a stray value in a field not set here
  // could select another face or style.
  LOGFONTW log = {};
  // A positive height asks for a font by its cell height, not its character height, which is why a
  // line of a 20-pixel font is expected to be 20 rows tall.
  log.lfHeight = height;
  log.lfWeight = weight;
  wcscpy(log.lfFaceName, u"Tahoma");
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontIndirectW(&log);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size = {};
  // With no pointer for the number of fitting characters, GDI ignores the maximum extent of 0 and
  // measures the whole string.
  EXPECT_TRUE(GetTextExtentExPointW(dc, text, static_cast<int>(wcslen(text)), 0, nullptr, nullptr, &size));
  // The old font goes back first, since GDI does not delete a font that is still selected into a
  // device context.
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return size;
}

// Left and top are inclusive, right and bottom exclusive. The starting values are inverted so that
// the first ink pixel replaces all four; a picture without ink keeps right and bottom at -1.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

// Scans the whole image and widens the box around each pixel that differs from the background in
// any bit, so the faint edge pixels of smoothed glyphs count as ink too.
Box InkOf(const TestImage& img, uint16_t background) {
  Box b;
  for (int y = 0; y < img.img.height; ++y)
    for (int x = 0; x < img.img.width; ++x)
      if (img.At(x, y) != background) {
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        // One past the pixel: a single ink pixel at x 3 gives left 3 and right 4, a width of 1.
        b.right = std::max(b.right, x + 1);
        b.bottom = std::max(b.bottom, y + 1);
      }
  return b;
}

TEST(RenderText, NaturalSizeIsOnePixelWiderThanMeasured) {
  TestDisplay d(16, 16);
  TestImage img;
  const SIZE size = Measure(u"Now Playing", 24);
  // A width of 0 asks for the natural size. The box height 99 and the extra width 7 are
  // deliberately odd values that must leave no trace in the result.
  ASSERT_EQ(RenderText(img.get(), d.get(), 24, FW_NORMAL, 0xFFFFFF, u"Now Playing", 0, 0, 99, 7, 0, 0, 0), 1);
  EXPECT_EQ(img->width, size.cx + 1);
  EXPECT_EQ(img->height, size.cy) << "the height DrawTextW reports, not the box's";
  EXPECT_EQ(img->pixel_bytes, static_cast<uint32_t>(img->width * img->height * 2));
  const Box ink = InkOf(img, 0);
  EXPECT_GE(ink.left, 1) << "one pixel of left margin";
  EXPECT_LE(ink.right, img->width);
}

TEST(RenderText, ExplicitBoxAndNoAlphaPlane) {
  TestDisplay d(16, 16);
  // The destination starts with pixels and an alpha plane of its own, so the checks below show
  // that rendering replaces the old size and drops the old plane.
  TestImage img(2, 2, {1, 2, 3, 4}, {32, 32, 32, 32});
  ASSERT_EQ(
      RenderText(img.get(), d.get(), 20, FW_BOLD, 0, u"Songs", DT_SINGLELINE, 100, 50, 8, 0xFFFFFF, 0, 0), 1);
  // The box width 100 plus the extra width 8, which counts here because the width is given.
  EXPECT_EQ(img->width, 108);
  EXPECT_EQ(img->height, 20) << "one line of a 20-pixel font in a 50-pixel box";
  EXPECT_EQ(img->alpha_bytes, 0u);
  EXPECT_FALSE(HasAlphaPlane(img.get()));
  // Word-wrapped text in a tall box gives as many lines as it needs.
  ASSERT_EQ(RenderText(img.get(), d.get(), 20, FW_NORMAL, 0, u"one two three four five six", DT_WORDBREAK, 60,
                       800, 0, 0xFFFFFF, 0, 0),
            1);
  // Lines are 20 pixels tall, so a wrapped text gives a multiple of 20; at least 60 means it broke
  // into three lines or more.
  EXPECT_EQ(img->height % 20, 0);
  EXPECT_GE(img->height, 60);
  EXPECT_LT(img->height, 800);
}

// Colours become pixels of the display's format; the DIB's bottom row is the image's last.
TEST(RenderText, BothPixelFormatsAndRowOrder) {
  struct Case {
    uint32_t format;
    uint16_t white, red;
  } cases[] = {{GFX_PIXEL_FORMAT_RGB565, 0xFFFF, 0xF800}, {GFX_PIXEL_FORMAT_RGB555, 0x7FFF, 0x7C00}};
  for (const Case& c : cases) {
    TestDisplay d(16, 16, c.format);
    TestImage img;
    ASSERT_EQ(RenderText(img.get(), d.get(), 30, FW_BOLD, RGB(255, 255, 255), u"I", DT_SINGLELINE | DT_BOTTOM,
                         40, 90, 0, RGB(255, 0, 0), 0, 0),
              1);
    EXPECT_EQ(img->height, 90) << "DT_BOTTOM reports the offset to the text's bottom";
    EXPECT_EQ(img.At(0, 0), c.red);
    const Box ink = InkOf(img, c.red);
    // A 30-pixel line at the bottom of 90 rows starts at row 60. Were the rows flipped, the ink
    // would lie in rows 0 to 29 and fail this.
    EXPECT_GT(ink.top, 50) << "text drawn at the bottom lies in the image's lower rows";
    bool full = false;
    // One pixel of pure white is enough, since smoothing may leave the edges of the stem at mixed
    // colours.
    for (int y = ink.top; y < ink.bottom; ++y)
      for (int x = ink.left; x < ink.right; ++x) full |= img.At(x, y) == c.white;
    EXPECT_TRUE(full) << "the stem of the I is drawn at full strength";
  }
}

// The pixels a 16-bit bitmap gives when it is copied into a 24-bit bottom-up DIB and every DIB pixel is
// converted into the display's format, rows beyond the bitmap holding the fill colour: the reference
// RenderText must match pixel for pixel, built here from the same GDI calls.
std::vector<uint16_t> ThroughA24BitDib(const GfxDisplay* display, int height, COLORREF colour,
                                       const char16_t* text, UINT format, int width, int box_height,
                                       COLORREF background, int shadow, int* out_width, int* out_height) {
  LOGFONTW log = {};
  log.lfHeight = height;
  log.lfWeight = FW_NORMAL;
  log.lfCharSet = DEFAULT_CHARSET;
  log.lfOutPrecision = OUT_RASTER_PRECIS;
  wcscpy(log.lfFaceName, u"Tahoma");
  HFONT font = CreateFontIndirectW(&log);
  HDC dc = CreateCompatibleDC(nullptr);
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old_font = SelectObject(dc, font);
  SIZE size = {};
  // The natural size adds one column for the left margin and one spare row. That row does not
  // reach the result, whose height comes from DrawTextW below.
  if (width == 0) {
    GetTextExtentExPointW(dc, text, static_cast<int>(wcslen(text)), 0, nullptr, nullptr, &size);
    width = size.cx + 1;
    box_height = size.cy + 1;
  }
  const int bw = width + shadow, bh = box_height + shadow;
  HBITMAP bitmap = CreateBitmap(bw, bh, 1, 16, nullptr);
  HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  // A shadow brings its own grey fill and overrides the background. The three bytes are equal, so
  // their order in a COLORREF does not matter.
  const COLORREF fill = shadow ? 0x5A5A5A : background;
  HBRUSH brush = CreateSolidBrush(fill);
  RECT all = {0, 0, bw, bh};
  FillRect(dc, &all, brush);
  // Without this flag DrawTextW takes an ampersand as a prefix that underlines the next character,
  // and the text with "&" in the cases would lose it.
  format |= DT_NOPREFIX;
  if (shadow) {
    // The shadow is drawn first so that the main text covers it. Only the left and top edges move,
    // so centred text shifts by half the offset: for width 180 and shadow 2 the centres are 91.5
    // and 92.5.
    RECT r = {shadow + 1, shadow, bw, bh};
    SetTextColor(dc, 0x0A0A0A);
    DrawTextW(dc, text, -1, &r, format);
  }
  RECT r = {1, 0, bw, bh};
  SetTextColor(dc, colour);
  // The height follows the text, not the box, and may exceed the bitmap: a 26-pixel line in an
  // 8-pixel box gives 26 rows.
  const int ih = shadow + DrawTextW(dc, text, -1, &r, format);
  BITMAPINFO info = {};
  // A positive height makes the DIB bottom-up, so its first row in memory is the lowest of the
  // picture.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), bw, ih, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dib_dc = CreateCompatibleDC(dc);
  HBITMAP dib = CreateDIBSection(dib_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old_dib = SelectObject(dib_dc, dib);
  RECT dib_all = {0, 0, bw, ih};
  // The fill must come before the copy: BitBlt has no source pixels for rows below the bitmap, and
  // those rows keep this colour.
  FillRect(dib_dc, &dib_all, brush);
  BitBlt(dib_dc, 0, 0, bw, ih, dc, 0, 0, SRCCOPY);
  std::vector<uint16_t> pixels(static_cast<size_t>(bw) * ih);
  // DIB rows are padded to multiples of four bytes: 150 pixels take 450 bytes and a stride of 452.
  const size_t stride = (static_cast<size_t>(bw) * 3 + 3) & ~size_t{3};
  for (int y = 0; y < ih; ++y)
    for (int x = 0; x < bw; ++x) {
      const uint8_t* p = static_cast<const uint8_t*>(bits) + (ih - 1 - y) * stride + 3 * x;
      // The DIB stores blue, green, red, and the low bits are cut off, not rounded. With a green
      // shift of 2 and a red shift of 11, RGB(250, 3, 129) becomes 0xF800 | 0 | 16 = 0xF810.
      pixels[static_cast<size_t>(y) * bw + x] = static_cast<uint16_t>(
          ((p[1] >> display->green_right_shift) << 5) | ((p[2] >> 3) << display->red_shift) | (p[0] >> 3));
    }
  // The bits belong to the DIB and go with it, so the pixels have been copied out before this
  // point. Each object is deselected before it is deleted.
  SelectObject(dib_dc, old_dib);
  DeleteObject(dib);
  DeleteDC(dib_dc);
  SelectObject(dc, old_bitmap);
  SelectObject(dc, old_font);
  DeleteObject(bitmap);
  DeleteObject(brush);
  DeleteObject(font);
  DeleteDC(dc);
  *out_width = bw;
  *out_height = ih;
  return pixels;
}

TEST(RenderText, PixelsAreThoseOfTheBitmapCopiedThroughA24BitDib) {
  struct Case {
    int font_height;
    COLORREF colour, background;
    const char16_t* text;
    UINT format;
    int width, height, shadow;
  } cases[] = {
      {24, RGB(255, 255, 255), RGB(18, 20, 23), u"Now Playing – été", DT_SINGLELINE, 0, 0, 0},
      {20, RGB(160, 166, 176), RGB(30, 33, 38), u"A Rather Long Album Title", DT_WORD_ELLIPSIS, 150, 40, 0},
      {22, RGB(45, 100, 255), RGB(0, 0, 0), u"Shadowed & more", DT_SINGLELINE | DT_CENTER, 180, 30, 2},
      {26, RGB(250, 3, 129), RGB(7, 200, 77), u"Taller than its box", 0, 160, 8, 0},
  };
  for (uint32_t format : {GFX_PIXEL_FORMAT_RGB565, GFX_PIXEL_FORMAT_RGB555})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << format << " " << std::dec << c.font_height << " shadow "
                                      << c.shadow << " width " << c.width);
      TestDisplay d(16, 16, format);
      TestImage img;
      // The case's shadow value serves twice, as the on/off flag and as the offset in pixels.
      ASSERT_EQ(RenderText(img.get(), d.get(), c.font_height, FW_NORMAL, c.colour, c.text, c.format, c.width,
                           c.height, 0, c.background, c.shadow ? 1 : 0, c.shadow),
                1);
      int w = 0, h = 0;
      const std::vector<uint16_t> want = ThroughA24BitDib(d.get(), c.font_height, c.colour, c.text, c.format,
                                                          c.width, c.height, c.background, c.shadow, &w, &h);
      // Fatal checks, because the loop below indexes both buffers with the reference's size.
      ASSERT_EQ(img->width, w);
      ASSERT_EQ(img->height, h);
      int bad = 0, ink = 0;
      for (int i = 0; i < w * h; ++i) {
        // The top left pixel stands for the background. Counting the reference's ink keeps two
        // blank pictures from passing as a match.
        ink += want[i] != want[0];
        // Every mismatch is counted, but the short circuit reports only the first three.
        if (img->pixels[i] != want[i] && ++bad < 4)
          ADD_FAILURE() << "pixel " << i % w << "," << i / w << ": " << img->pixels[i] << " != " << want[i];
      }
      EXPECT_EQ(bad, 0);
      EXPECT_GT(ink, 50) << "the text is drawn";
    }
}

TEST(RenderText, ShadowGrowsThePictureAndLiesOneOffsetDownRight) {
  TestDisplay d(16, 16);
  const uint16_t shadow_background = MakeColor(d.get(), 0x5A, 0x5A, 0x5A);
  TestImage plain, shadowed;
  // The main text in the shadow background colour leaves only the shadow visible.
  ASSERT_EQ(RenderText(plain.get(), d.get(), 24, FW_NORMAL, RGB(10, 10, 10), u"Tx", DT_SINGLELINE, 0, 0, 0,
                       RGB(0x5A, 0x5A, 0x5A), 0, 0),
            1);
  ASSERT_EQ(RenderText(shadowed.get(), d.get(), 24, FW_NORMAL, RGB(0x5A, 0x5A, 0x5A), u"Tx", DT_SINGLELINE, 0,
                       0, 0, RGB(0, 255, 0), 1, 1),
            1);
  EXPECT_EQ(shadowed->width, plain->width + 1);
  EXPECT_EQ(shadowed->height, plain->height + 1);
  EXPECT_EQ(shadowed.At(0, 0), shadow_background) << "the background argument is not used with a shadow";
  // Boxes are compared, not pixels, because the main text is drawn in the fill colour over the
  // shadow and may hide parts of it.
  const Box a = InkOf(plain, shadow_background), b = InkOf(shadowed, shadow_background);
  EXPECT_EQ(b.left, a.left + 1);
  EXPECT_EQ(b.top, a.top + 1);
  EXPECT_EQ(b.right, a.right + 1);
  EXPECT_EQ(b.bottom, a.bottom + 1);
}

TEST(RenderText, AmpersandIsDrawn) {
  TestDisplay d(16, 16);
  TestImage img;
  ASSERT_EQ(RenderText(img.get(), d.get(), 24, FW_NORMAL, 0, u"&", 0, 0, 0, 0, 0xFFFFFF, 0, 0), 1);
  EXPECT_EQ(img->width, Measure(u"&", 24).cx + 1);
  // A swallowed ampersand would leave no ink, and right would stay at -1.
  EXPECT_GT(InkOf(img, 0xFFFF).right, 1) << "the ampersand itself is drawn";
}

TEST(RenderText, CallersFontIsKeptAndReleased) {
  TestDisplay d(16, 16);
  LOGFONTW log = {};
  log.lfHeight = 18;
  log.lfWeight = FW_NORMAL;
  wcscpy(log.lfFaceName, u"Tahoma");
  HFONT font = CreateFontIndirectW(&log);
  TestImage img;
  ASSERT_EQ(RenderTextWithFont(img.get(), d.get(), font, 0, u"Artists", 0, 0, 0, 0, 0xFFFFFF, 0, 0), 1);
  EXPECT_EQ(img->width, Measure(u"Artists", 18).cx + 1);
  EXPECT_EQ(img->height, 18);
  EXPECT_TRUE(DeleteObject(font)) << "deselected again and not deleted by the call";
}

// The cover threads render texts while the interface thread does: every rendering comes out the same.
TEST(RenderText, SeveralThreadsAtOnce) {
  TestDisplay d(16, 16);
  TestImage reference;
  ASSERT_EQ(RenderText(reference.get(), d.get(), 22, FW_BOLD, 0, u"Album \u00e9t\u00e9", DT_SINGLELINE, 0, 0,
                       0, 0xFFFFFF, 1, 1),
            1);
  // Copied before the threads start and only read afterwards, so it needs no lock.
  const std::vector<uint16_t> expected(reference->pixels,
                                       reference->pixels + reference->width * reference->height);
  // One counter for each thread, sized in advance, so no two threads write to the same element.
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // The image is the thread's own; the display is shared by all of them.
      TestImage img;
      // The sizes of neighbouring threads overlap, 10 to 14 in the first and 13 to 17 in the
      // second, so two threads can ask for the same new font at once.
      for (int i = 0; i < 40; ++i) {
        // Other sizes in between, so the font cache is filled while the others read it.
        RenderText(img.get(), d.get(), 10 + t * 3 + i % 5, FW_NORMAL, 0, u"other text", 0, 0, 0, 0, 0, 0, 0);
        // The pixels are looked at only if the call returned 1; comparing vectors also catches a
        // different number of pixels.
        if (RenderText(img.get(), d.get(), 22, FW_BOLD, 0, u"Album \u00e9t\u00e9", DT_SINGLELINE, 0, 0, 0,
                       0xFFFFFF, 1, 1) != 1 ||
            std::vector<uint16_t>(img->pixels, img->pixels + img->width * img->height) != expected)
          ++mismatches[t];
      }
    });
  // Joined before the counters are read and before the locals captured by reference go out of
  // scope.
  for (std::thread& th : threads) th.join();
  for (int m : mismatches) EXPECT_EQ(m, 0);
}

TEST(RenderText, Failures) {
  TestDisplay d(16, 16);
  TestImage img;
  EXPECT_EQ(RenderText(img.get(), d.get(), 20, 400, 0, nullptr, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(RenderText(img.get(), nullptr, 20, 400, 0, u"x", 0, 0, 0, 0, 0, 0, 0), 0);
  // A given width turns off the natural size, so a height of 0 is an error here although it is
  // accepted together with width 0.
  EXPECT_EQ(RenderText(img.get(), d.get(), 20, 400, 0, u"x", 0, 100, 0, 0, 0, 0, 0), 0) << "no height";
  EXPECT_EQ(RenderText(img.get(), d.get(), 20, 400, 0, u"x", 0, 100000, 20, 0, 0, 0, 0), 0) << "too wide";
  EXPECT_EQ(RenderTextWithFont(img.get(), d.get(), nullptr, 0, u"x", 0, 0, 0, 0, 0, 0, 0), 0);
  // An empty text is one empty line.
  ASSERT_EQ(RenderText(img.get(), d.get(), 20, 400, 0, u"", 0, 0, 0, 0, 0, 0, 0), 1);
  // The measured width is 0, which leaves just the one-pixel margin.
  EXPECT_EQ(img->width, 1);
  EXPECT_EQ(img->height, 20);
}

}  // namespace
