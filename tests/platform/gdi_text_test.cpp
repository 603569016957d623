// Text measuring and DrawTextW: extents, line layout (DT_CALCRECT), placement by the alignment flags,
// grey-level edges, ellipses, prefixes and clipping.
#include <gtest/gtest.h>

#include <cstring>

#include "gdi_canvas.h"
#include "platform/gdi.h"

namespace {

// Checks text measuring and drawing by comparing DrawTextW with extents and with pixels read back,
// not with stored pictures. Expected widths are measured with the same font as the drawing, so the
// tests do not depend on exact glyph widths. Canvas serves the tests that need one 24-bit layout,
// and DibDc those that repeat a drawing across layouts, where GetPixel hides the differences in
// storage. Font, colours and background mode are state of the DC and are set before the drawing
// they affect. Font objects go out of scope before the DC they are selected into.
const char16_t kSample[] = u"Hello, World & friends";

// A memory DC with a DIB section of any layout selected, for the life of the object.
struct DibDc {
  HDC dc;
  HBITMAP dib;
  HGDIOBJ old;
  // The height keeps its sign on the way to the header: negative makes a top-down section,
  // positive a bottom-up one. The bits pointer is dropped because pixels are read through
  // GetPixel.
  DibDc(int width, int height, WORD bpp, DWORD compression, const DWORD (&masks)[3]) {
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, bpp, compression, 0, 0, 0, 0, 0};
    std::memcpy(info.bmiColors, masks, sizeof masks);
    dc = CreateCompatibleDC(nullptr);
    void* bits;
    dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    old = SelectObject(dc, dib);
    EXPECT_NE(old, nullptr);
  }
  ~DibDc() {
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
  }
  DibDc(const DibDc&) = delete;
  DibDc& operator=(const DibDc&) = delete;
};

TEST(GdiText, ExtentsAreStableMonotoneAndSumUp) {
  Canvas c(8, 8);
  SelectedFont f(c.dc, 24);
  // The array holds 23 two-byte units with its terminator, so n is 22.
  const int n = sizeof kSample / 2 - 1;
  std::vector<int> extents(n, -1);
  SIZE size = {}, again = {};
  int fit = -1;
  // A limit of 1 << 20 pixels is far wider than the text, so the whole string has to fit.
  ASSERT_TRUE(GetTextExtentExPointW(c.dc, kSample, n, 1 << 20, &fit, extents.data(), &size));
  // With a null fit pointer the limit of 0 does not shorten the measurement: the width must equal
  // the first one.
  ASSERT_TRUE(GetTextExtentExPointW(c.dc, kSample, n, 0, nullptr, nullptr, &again));
  EXPECT_EQ(size.cx, again.cx);
  EXPECT_EQ(size.cy, 24) << "a positive height is the cell height";
  EXPECT_EQ(fit, n);
  // Extents are running totals, entry i being the width of the first i + 1 characters, so the last
  // one is the full width.
  EXPECT_EQ(extents.back(), size.cx);
  for (int i = 1; i < n; ++i) EXPECT_LE(extents[i - 1], extents[i]) << i;
  EXPECT_GT(extents[0], 0);
  // The fit stops at the last character whose extent stays within the limit.
  const int limit = extents[5];
  // extents[5] covers six characters. A limit equal to it admits all six, and one pixel less drops
  // the sixth.
  ASSERT_TRUE(GetTextExtentExPointW(c.dc, kSample, n, limit, &fit, nullptr, &size));
  EXPECT_EQ(fit, 6);
  ASSERT_TRUE(GetTextExtentExPointW(c.dc, kSample, n, limit - 1, &fit, nullptr, &size));
  EXPECT_EQ(fit, 5);
  // A surrogate pair is one character: its second half adds nothing.
  const char16_t pair[] = u"a\U0001F600b";
  // Four units: the letter a, the two halves of the pair, and b.
  int pe[4];
  ASSERT_TRUE(GetTextExtentExPointW(c.dc, pair, 4, 0, nullptr, pe, &size));
  EXPECT_EQ(pe[1], pe[2]);
  EXPECT_EQ(pe[3], size.cx);
  EXPECT_FALSE(GetTextExtentExPointW(c.dc, kSample, -1, 0, nullptr, nullptr, &size));
  EXPECT_FALSE(GetTextExtentExPointW(nullptr, kSample, 3, 0, nullptr, nullptr, &size));
}

TEST(GdiText, SizeAndWeightWiden) {
  Canvas c(8, 8);
  int widths[3];
  const int heights[3] = {16, 24, 24};
  const int weights[3] = {FW_NORMAL, FW_NORMAL, FW_BOLD};
  for (int i = 0; i < 3; ++i) {
    // Declared inside the loop so that each font is deselected and deleted before the next one is
    // selected.
    SelectedFont f(c.dc, heights[i], weights[i]);
    widths[i] = Extent(c.dc, kSample).cx;
    TEXTMETRICW tm;
    ASSERT_TRUE(GetTextMetricsW(c.dc, &tm));
    EXPECT_EQ(tm.tmHeight, heights[i]);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  }
  EXPECT_LT(widths[0], widths[1]);
  EXPECT_LT(widths[1], widths[2]) << "bold is wider";
  int previous = 0;
  for (int height = 6; height <= 64; height += 2) {
    SelectedFont f(c.dc, height);
    const int w = Extent(c.dc, kSample).cx;
    // Neighbouring heights may round to the same width; only a decrease is an error.
    EXPECT_GE(w, previous) << "height " << height;
    previous = w;
  }
  {
    // The inner scope puts the earlier font back before em is selected. If both lived to the end
    // of the test, that would still unwind correctly, but the metrics read here belong clearly to
    // this font.
    SelectedFont huge(c.dc, 100000);
    TEXTMETRICW tm;
    ASSERT_TRUE(GetTextMetricsW(c.dc, &tm));
    EXPECT_EQ(tm.tmHeight, 1024) << "fonts stop growing at 1024 pixels";
  }
  SelectedFont em(c.dc, -24);
  TEXTMETRICW tm;
  ASSERT_TRUE(GetTextMetricsW(c.dc, &tm));
  EXPECT_GT(tm.tmHeight, 24) << "a negative height is the character height, less than the cell";
}

TEST(GdiText, CalcRectSizes) {
  Canvas c(8, 8);
  SelectedFont f(c.dc, 20);
  // A line is as high as the font's cell, which is the positive height given above.
  const int line = 20;
  const int word = Extent(c.dc, u"alpha").cx;
  const int two = Extent(c.dc, u"alpha beta").cx;
  struct Case {
    const char16_t* text;
    UINT format;
    int box_width;
    // Expected results follow from the words. A box of word + 2 has no room for "beta" after
    // "alpha", so there are two lines, the widest being "alpha". The three spaces before "gamma"
    // are left out of the width where the line breaks. A word longer than its box is not split and
    // widens the result, and empty text still takes one line.
    int width, lines;
  } cases[] = {
      {u"alpha beta", DT_SINGLELINE, 10, two, 1},
      {u"alpha beta", 0, 1000, two, 1},
      {u"alpha\r\nbeta\ngamma", 0, 1000, Extent(c.dc, u"gamma").cx, 3},
      {u"alpha\r\nbeta", DT_SINGLELINE, 1000, Extent(c.dc, u"alphabeta").cx, 1},
      {u"alpha beta", DT_WORDBREAK, word + 2, word, 2},
      {u"alpha beta   gamma", DT_WORDBREAK, two + 1, two, 2},
      {u"alphaalphaalpha beta", DT_WORDBREAK, word, Extent(c.dc, u"alphaalphaalpha").cx, 2},
      {u"", 0, 100, 0, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&k - cases));
    // The box is only 2 pixels high and does not start at the origin, so the height must come from
    // the text and the top-left corner must be kept.
    RECT r = {5, 7, 5 + k.box_width, 9};
    const int h = DrawTextW(c.dc, k.text, -1, &r, k.format | DT_CALCRECT);
    EXPECT_EQ(h, k.lines * line);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 7);
    EXPECT_EQ(r.right - r.left, k.width);
    EXPECT_EQ(r.bottom - r.top, k.lines * line);
  }
  EXPECT_EQ(c.Ink().empty(), true) << "DT_CALCRECT draws nothing";
}

// Placement: the ink of a drawing moves by exactly what the flags say against the top-left drawing.
TEST(GdiText, AlignmentPlacesTheInk) {
  const char16_t text[] = u"Align";
  Canvas probe(8, 8);
  SelectedFont pf(probe.dc, 18);
  const SIZE size = Extent(probe.dc, text);
  const int W = 200, H = 60;
  // Filled by the first case, plain DT_SINGLELINE, which therefore has to stay at the head of the
  // table; the later cases are compared with it.
  InkBox base;
  struct Case {
    UINT format;
    int dx, dy;
  } cases[] = {
      {DT_SINGLELINE, 0, 0},
      {DT_SINGLELINE | DT_CENTER, (W - size.cx) / 2, 0},
      {DT_SINGLELINE | DT_RIGHT, W - size.cx, 0},
      {DT_SINGLELINE | DT_VCENTER, 0, (H - size.cy) / 2},
      {DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, W - size.cx, H - size.cy},
      {DT_VCENTER, 0, 0},  // without DT_SINGLELINE vertical flags do nothing
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "format " << k.format);
    // Leaves 10 pixels around the 200 x 60 box, so ink that strays outside it can still be seen.
    Canvas c(W + 20, H + 20);
    SelectedFont f(c.dc, 18);
    SetBkMode(c.dc, TRANSPARENT);
    SetTextColor(c.dc, 0);
    RECT r = {10, 10, 10 + W, 10 + H};
    const int result = DrawTextW(c.dc, text, -1, &r, k.format);
    // With a vertical flag the result reaches from the top of the box to the bottom of the text.
    // At a text height of 18, centring gives 21 + 18 = 39 and DT_BOTTOM gives 42 + 18 = 60;
    // otherwise it is the text height alone.
    EXPECT_EQ(result,
              (k.format & DT_SINGLELINE) && (k.format & (DT_VCENTER | DT_BOTTOM)) ? k.dy + size.cy : size.cy);
    const InkBox ink = c.Ink();
    ASSERT_FALSE(ink.empty());
    if (k.format == DT_SINGLELINE) {
      base = ink;
      EXPECT_GE(base.left, 10);
      // Leaves up to 3 pixels for the blank space in front of the first letter.
      EXPECT_LE(base.left, 13);
      EXPECT_GE(base.top, 10);
      EXPECT_LE(base.right, 10 + size.cx + 2);
      EXPECT_LE(base.bottom, 10 + size.cy);
      continue;
    }
    EXPECT_EQ(ink.left - base.left, k.dx);
    EXPECT_EQ(ink.right - base.right, k.dx);
    EXPECT_EQ(ink.top - base.top, k.dy);
    EXPECT_EQ(ink.bottom - base.bottom, k.dy);
  }
}

TEST(GdiText, EdgesHaveGreyLevelsUnlessAntialiasingIsOff) {
  for (BYTE quality : {BYTE{DEFAULT_QUALITY}, BYTE{NONANTIALIASED_QUALITY}}) {
    Canvas c(120, 40);
    SelectedFont f(c.dc, 24, FW_NORMAL, quality);
    SetBkMode(c.dc, TRANSPARENT);
    SetTextColor(c.dc, 0);
    RECT r = {0, 0, 120, 40};
    DrawTextW(c.dc, u"Sorrow", -1, &r, DT_SINGLELINE);
    int black = 0, grey = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const COLORREF p = c.At(x, y);
        if (p == 0) ++black;
        if (p != 0 && p != 0xFFFFFF) {
          ++grey;
          EXPECT_TRUE(GetRValue(p) == GetGValue(p) && GetGValue(p) == GetBValue(p)) << "grey, not coloured";
        }
      }
    // Proves that text was drawn at all; a blank canvas would also have no grey pixels.
    EXPECT_GT(black, 20);
    if (quality == DEFAULT_QUALITY)
      EXPECT_GT(grey, 20);
    else
      EXPECT_EQ(grey, 0);
  }
}

// The same text drawn into DIB sections of every layout: the same ink, the text colour where a glyph
// covers a pixel fully, and the rows in the right order for bottom-up and top-down sections.
TEST(GdiText, DrawnIntoEveryDibLayout) {
  struct Case {
    WORD bpp;
    DWORD compression;
    DWORD masks[3];
    // Minus one makes a top-down section, one a bottom-up section.
    LONG height_sign;
  } cases[] = {{24, BI_RGB, {}, -1},
               {24, BI_RGB, {}, 1},
               {16, BI_RGB, {}, 1},
               {16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, -1},
               {32, BI_RGB, {}, 1}};
  const COLORREF colour = RGB(255, 0, 255);  // exact in every layout
  InkBox first;
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.bpp << " bits, sign " << k.height_sign);
    DibDc section(80, 30 * k.height_sign, k.bpp, k.compression, k.masks);
    const HDC dc = section.dc;
    {
      SelectedFont f(dc, 22, FW_BOLD);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, colour);
      RECT r = {0, 0, 80, 30};
      DrawTextW(dc, u"Ink", -1, &r, DT_SINGLELINE);
    }
    InkBox ink;
    bool any = false, full = false;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 80; ++x) {
        // Ink is what every layout keeps: a red level of 16 or more survives the 5-bit fields.
        const COLORREF p = GetPixel(dc, x, y);
        if (GetRValue(p) < 16) continue;
        // One pixel with exactly the text colour is enough to show full coverage.
        full |= p == colour;
        if (!any) ink = {x, y, x + 1, y + 1};
        any = true;
        ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
               std::max(ink.bottom, y + 1)};
      }
    ASSERT_TRUE(any);
    EXPECT_TRUE(full);
    // The first case supplies the reference box and then passes against itself; later layouts must
    // match it.
    if (&k == cases) first = ink;
    EXPECT_EQ(ink.left, first.left);
    EXPECT_EQ(ink.top, first.top);
    EXPECT_EQ(ink.right, first.right);
    EXPECT_EQ(ink.bottom, first.bottom);
  }
}

// Each component of a glyph's pixel moves from the background toward the text colour by the coverage,
// rounded to the nearest level: dst + ((src - dst) x coverage +- 127) / 255. White on black in 24 bits
// gives the coverage itself, which then predicts every other colour pair in every layout.
TEST(GdiText, GlyphsBlendEachComponentByCoverageRoundedToNearest) {
  const int w = 90, h = 30;
  auto draw = [&](HDC dc, COLORREF colour) {
    SelectedFont f(dc, 22);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    RECT r = {0, 0, w, h};
    // DT_NOPREFIX keeps the ampersand as a drawn character instead of turning it into an
    // underline.
    DrawTextW(dc, u"Wavy &g", -1, &r, DT_SINGLELINE | DT_NOPREFIX);
  };
  // With black behind white text the blend is (255 x coverage + 127) / 255, which is the coverage
  // itself, so any channel can be read as coverage.
  Canvas coverage(w, h, 0);
  draw(coverage.dc, 0xFFFFFF);
  int partial = 0;
  // The remainder is zero just for 0 and 255, so this counts the partly covered pixels.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) partial += GetRValue(coverage.At(x, y)) % 255 != 0;
  ASSERT_GT(partial, 20) << "the text has grey edges";

  struct Layout {
    WORD bpp;
    DWORD compression;
    DWORD masks[3];
    int bits[3];  // red, green, blue field widths
  } layouts[] = {{24, BI_RGB, {}, {8, 8, 8}},
                 {32, BI_RGB, {}, {8, 8, 8}},
                 {16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, {5, 6, 5}},
                 {16, BI_RGB, {}, {5, 5, 5}}};
  // Text colour first, background second. A COLORREF holds red in its lowest byte, so 0x0080FF is
  // red 255, green 128, blue 0.
  const COLORREF pairs[][2] = {{0x123456, 0xA0B0C0}, {0x0080FF, 0xFF0000}, {0x000000, 0xFFFFFF}};
  // A component as the layout stores and GDI reads it back.
  auto keep = [](int v, int bits) {
    const int q = v >> (8 - bits);
    // The top bits are repeated in the empty low ones. With 5 bits, 200 becomes 25, then 25 << 3 |
    // 25 >> 2 = 206; with 6 bits it becomes 50, then 203.
    return bits == 8 ? v : (q << (8 - bits)) | (q >> (2 * bits - 8));
  };
  for (const Layout& k : layouts)
    for (const auto& pair : pairs) {
      SCOPED_TRACE(testing::Message()
                   << k.bpp << " bits, colour " << std::hex << pair[0] << " over " << pair[1]);
      DibDc section(w, -h, k.bpp, k.compression, k.masks);
      const HDC dc = section.dc;
      HBRUSH brush = CreateSolidBrush(pair[1]);
      RECT all = {0, 0, w, h};
      FillRect(dc, &all, brush);
      DeleteObject(brush);
      // Read back instead of taken from the pair, because blending starts from the stored value: a
      // red of 192 in a 5-bit field reads back as 198.
      const COLORREF background = GetPixel(dc, 0, 0);
      draw(dc, pair[0]);
      int bad = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const int c = GetRValue(coverage.At(x, y));
          const int src[3] = {GetRValue(pair[0]), GetGValue(pair[0]), GetBValue(pair[0])};
          const int dst[3] = {GetRValue(background), GetGValue(background), GetBValue(background)};
          int want[3];
          for (int i = 0; i < 3; ++i) {
            // Integer division cuts toward zero, so the 127 must carry the sign of the difference
            // to round to the nearest level. At coverage 128, going from 0 to 255 gives 128 and
            // going from 255 to 0 gives 255 - 128 = 127.
            const int mixed =
                c == 0 ? dst[i] : dst[i] + ((src[i] - dst[i]) * c + (src[i] > dst[i] ? 127 : -127)) / 255;
            want[i] = keep(mixed, k.bits[i]);
          }
          // The mismatch is tested before the counter moves, so bad counts all wrong pixels while
          // only the first three are printed.
          if (GetPixel(dc, x, y) != RGB(want[0], want[1], want[2]) && ++bad < 4)
            ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << GetPixel(dc, x, y)
                          << " != " << RGB(want[0], want[1], want[2]);
        }
      EXPECT_EQ(bad, 0);
    }
}

TEST(GdiText, OpaqueModeFillsTheLineBox) {
  Canvas c(100, 40);
  SelectedFont f(c.dc, 16);
  SetBkColor(c.dc, RGB(0, 0, 255));
  SetTextColor(c.dc, RGB(255, 255, 255));
  RECT r = {0, 0, 100, 40};
  DrawTextW(c.dc, u"ab", -1, &r, DT_SINGLELINE);
  // No background mode is set, so the DC's initial opaque mode applies. The blue fill differs from
  // white and counts as ink, which makes the box the line's full extent and not just the glyphs.
  const InkBox ink = c.Ink();
  EXPECT_EQ(ink.left, 0);
  EXPECT_EQ(ink.top, 0);
  EXPECT_EQ(ink.right, Extent(c.dc, u"ab").cx);
  EXPECT_EQ(ink.bottom, 16);
}

TEST(GdiText, EllipsisKeepsTheLineInsideTheBox) {
  Canvas c(300, 30);
  SelectedFont f(c.dc, 16);
  SetBkMode(c.dc, TRANSPARENT);
  const char16_t text[] = u"A rather long title that cannot fit";
  const int dots = Extent(c.dc, u"...").cx;
  for (UINT ellipsis : {UINT{DT_END_ELLIPSIS}, UINT{DT_WORD_ELLIPSIS}}) {
    RECT r = {0, 0, 90, 30};
    DrawTextW(c.dc, text, -1, &r, ellipsis | DT_CALCRECT);
    EXPECT_LE(r.right, 90);
    // Wider than the dots alone, so some of the title must be left in front of them.
    EXPECT_GT(r.right, dots);
    // Without clearing, the second round would also measure the ink of the first.
    c.Fill(0xFFFFFF);
    RECT d = {0, 0, 90, 30};
    // DT_NOCLIP is needed here: clipping would hide a line that was cut too late.
    DrawTextW(c.dc, text, -1, &d, ellipsis | DT_NOCLIP);
    EXPECT_LE(c.Ink().right, 91) << "even unclipped the cut line ends inside";
  }
  RECT fits = {0, 0, 300, 30};
  DrawTextW(c.dc, u"short", -1, &fits, DT_END_ELLIPSIS | DT_CALCRECT);
  EXPECT_EQ(fits.right, Extent(c.dc, u"short").cx) << "a line that fits is left whole";
  RECT plain = {0, 0, 90, 30};
  DrawTextW(c.dc, text, -1, &plain, DT_CALCRECT);
  // Without an ellipsis flag the rectangle grows past its 90 pixels to the whole text.
  EXPECT_EQ(plain.right, Extent(c.dc, text).cx);
}

TEST(GdiText, PrefixesUnlessNoPrefix) {
  Canvas c(200, 30);
  SelectedFont f(c.dc, 16);
  struct Case {
    const char16_t* text;
    UINT format;
    // The characters that should remain visible. A doubled ampersand leaves one, and a single one
    // at the end vanishes.
    const char16_t* measured_as;
  } cases[] = {
      {u"&File", 0, u"File"},
      {u"&File", DT_NOPREFIX, u"&File"},
      {u"Rock && Roll", 0, u"Rock & Roll"},
      {u"end&", 0, u"end"},
  };
  for (const Case& k : cases) {
    RECT r = {0, 0, 200, 30};
    DrawTextW(c.dc, k.text, -1, &r, k.format | DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(r.right, Extent(c.dc, k.measured_as).cx);
  }
  // The marked letter is underlined: ink below the baseline where "File" alone has none.
  SetBkMode(c.dc, TRANSPARENT);
  RECT r = {0, 0, 200, 30};
  DrawTextW(c.dc, u"File", -1, &r, DT_SINGLELINE | DT_NOPREFIX);
  const int plain_bottom = c.Ink().bottom;
  c.Fill(0xFFFFFF);
  DrawTextW(c.dc, u"&File", -1, &r, DT_SINGLELINE);
  // "File" has no letter that goes below the baseline, so a lower edge can only come from the
  // underline.
  EXPECT_GT(c.Ink().bottom, plain_bottom);
}

TEST(GdiText, DrawingStaysInsideTheRectangleUnlessNoClip) {
  Canvas c(100, 100);
  SelectedFont f(c.dc, 40);
  SetBkMode(c.dc, TRANSPARENT);
  // A box of 20 x 15 is too small for a 40-pixel font, so the text would run over its right and
  // bottom edges.
  RECT r = {30, 30, 50, 45};
  DrawTextW(c.dc, u"WWWW", -1, &r, DT_SINGLELINE);
  InkBox ink = c.Ink();
  EXPECT_GE(ink.left, 30);
  EXPECT_GE(ink.top, 30);
  EXPECT_LE(ink.right, 50);
  EXPECT_LE(ink.bottom, 45);
  // Drawn over the clipped text without clearing, which is fine as only ink beyond the box is
  // looked for.
  DrawTextW(c.dc, u"WWWW", -1, &r, DT_SINGLELINE | DT_NOCLIP);
  ink = c.Ink();
  EXPECT_GT(ink.right, 50);
  EXPECT_GT(ink.bottom, 45);
  // Text far outside the bitmap is harmless.
  RECT away = {-100000, 2000000000, 2000000000, 2100000000};
  // The coordinates come close to the 32-bit limit of 2,147,483,647, so placement has little room
  // for sums. The height is still returned although no pixel lands in the bitmap.
  EXPECT_GT(DrawTextW(c.dc, u"far", -1, &away, DT_NOCLIP), 0);
}

}  // namespace
