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
  LOGFONTW log = {};
  log.lfHeight = height;
  log.lfWeight = weight;
  wcscpy(log.lfFaceName, u"Tahoma");
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontIndirectW(&log);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size = {};
  EXPECT_TRUE(GetTextExtentExPointW(dc, text, static_cast<int>(wcslen(text)), 0, nullptr, nullptr, &size));
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return size;
}

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

Box InkOf(const TestImage& img, uint16_t background) {
  Box b;
  for (int y = 0; y < img.img.height; ++y)
    for (int x = 0; x < img.img.width; ++x)
      if (img.At(x, y) != background) {
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x + 1);
        b.bottom = std::max(b.bottom, y + 1);
      }
  return b;
}

TEST(RenderText, NaturalSizeIsOnePixelWiderThanMeasured) {
  TestDisplay d(16, 16);
  TestImage img;
  const SIZE size = Measure(u"Now Playing", 24);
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
  TestImage img(2, 2, {1, 2, 3, 4}, {32, 32, 32, 32});
  ASSERT_EQ(
      RenderText(img.get(), d.get(), 20, FW_BOLD, 0, u"Songs", DT_SINGLELINE, 100, 50, 8, 0xFFFFFF, 0, 0), 1);
  EXPECT_EQ(img->width, 108);
  EXPECT_EQ(img->height, 20) << "one line of a 20-pixel font in a 50-pixel box";
  EXPECT_EQ(img->alpha_bytes, 0u);
  EXPECT_FALSE(HasAlphaPlane(img.get()));
  // Word-wrapped text in a tall box gives as many lines as it needs.
  ASSERT_EQ(RenderText(img.get(), d.get(), 20, FW_NORMAL, 0, u"one two three four five six", DT_WORDBREAK, 60,
                       800, 0, 0xFFFFFF, 0, 0),
            1);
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
    EXPECT_GT(ink.top, 50) << "text drawn at the bottom lies in the image's lower rows";
    bool full = false;
    for (int y = ink.top; y < ink.bottom; ++y)
      for (int x = ink.left; x < ink.right; ++x) full |= img.At(x, y) == c.white;
    EXPECT_TRUE(full) << "the stem of the I is drawn at full strength";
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
  const std::vector<uint16_t> expected(reference->pixels,
                                       reference->pixels + reference->width * reference->height);
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      TestImage img;
      for (int i = 0; i < 40; ++i) {
        // Other sizes in between, so the font cache is filled while the others read it.
        RenderText(img.get(), d.get(), 10 + t * 3 + i % 5, FW_NORMAL, 0, u"other text", 0, 0, 0, 0, 0, 0, 0);
        if (RenderText(img.get(), d.get(), 22, FW_BOLD, 0, u"Album \u00e9t\u00e9", DT_SINGLELINE, 0, 0, 0,
                       0xFFFFFF, 1, 1) != 1 ||
            std::vector<uint16_t>(img->pixels, img->pixels + img->width * img->height) != expected)
          ++mismatches[t];
      }
    });
  for (std::thread& th : threads) th.join();
  for (int m : mismatches) EXPECT_EQ(m, 0);
}

TEST(RenderText, Failures) {
  TestDisplay d(16, 16);
  TestImage img;
  EXPECT_EQ(RenderText(img.get(), d.get(), 20, 400, 0, nullptr, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(RenderText(img.get(), nullptr, 20, 400, 0, u"x", 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(RenderText(img.get(), d.get(), 20, 400, 0, u"x", 0, 100, 0, 0, 0, 0, 0), 0) << "no height";
  EXPECT_EQ(RenderText(img.get(), d.get(), 20, 400, 0, u"x", 0, 100000, 20, 0, 0, 0, 0), 0) << "too wide";
  EXPECT_EQ(RenderTextWithFont(img.get(), d.get(), nullptr, 0, u"x", 0, 0, 0, 0, 0, 0, 0), 0);
  // An empty text is one empty line.
  ASSERT_EQ(RenderText(img.get(), d.get(), 20, 400, 0, u"", 0, 0, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(img->width, 1);
  EXPECT_EQ(img->height, 20);
}

}  // namespace
