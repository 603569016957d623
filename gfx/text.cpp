// Text into images through GDI: a 16-bit RGB565 DIB section filled with the background, the text (and
// its shadow) drawn into it, and its rows taken straight into the image's pixels: as they are for an
// RGB565 display, with green cut to five bits for RGB555. That is the pixel a copy through a 24-bit DIB
// and the 24-bit conversion would give, without the round trip.
#include "gfx/text.h"

#include <algorithm>
#include <cstring>

#include "gfx/display.h"
#include "gfx/pixel.h"
#include "platform/wide_string.h"

namespace {

#define TEXT_SHADOW_BACKGROUND 0x5A5A5Au
#define TEXT_SHADOW_COLOUR 0x0A0A0Au

// Every GDI object of one rendering; the destructor restores the selections and deletes them all, on
// success and on failure alike.
struct TextGdi {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old_bitmap = nullptr, old_font = nullptr;
  HBRUSH brush = nullptr;
  HFONT own_font = nullptr;
  // The order matters: GDI does not delete a bitmap while it is selected into a DC, so the old
  // selections go back first, then the DC goes, then the objects. Members still null are skipped,
  // so Render may return at any point.
  ~TextGdi() {
    if (dc) {
      if (old_bitmap) SelectObject(dc, old_bitmap);
      if (old_font) SelectObject(dc, old_font);
      DeleteDC(dc);
    }
    if (bitmap) DeleteObject(bitmap);
    if (brush) DeleteObject(brush);
    if (own_font) DeleteObject(own_font);
  }
};

// Records each GDI object in `gdi` as soon as it exists and leaves the release to the caller's
// TextGdi. The image is first touched by GrowPixels, after the text has been drawn, so earlier
// failures leave it as it was.
int Render(TextGdi* gdi, GfxImage* image, const GfxDisplay* display, HFONT font, COLORREF text_colour,
           LPCWSTR text, UINT format, int32_t width, int32_t height, int32_t extra_width, COLORREF background,
           BYTE shadow, int32_t shadow_offset) {
  if (!image || !display || !text || !font || shadow_offset < 0) return 0;
  gdi->dc = CreateCompatibleDC(nullptr);
  if (!gdi->dc) return 0;
  SetBkMode(gdi->dc, TRANSPARENT);
  // The font goes in before the measuring below, which works with the selected font.
  gdi->old_font = SelectObject(gdi->dc, font);
  if (!gdi->old_font) return 0;

  int64_t box_width = width, box_height = height;
  if (width != 0) {
    box_width = static_cast<int64_t>(width) + extra_width;
  } else {
    SIZE measured;
    const size_t length = wcslen(text);
    if (length > INT32_MAX ||
        !GetTextExtentExPointW(gdi->dc, text, static_cast<int>(length), 0, nullptr, nullptr, &measured))
      return 0;
    // Text measured as 50 x 13 gets a box of 51 x 14; the extra column makes up for the text
    // starting at x = 1. `height` and `extra_width` have no effect in this case.
    box_width = static_cast<int64_t>(measured.cx) + 1;
    box_height = static_cast<int64_t>(measured.cy) + 1;
  }
  format |= DT_NOPREFIX;

  const int64_t grow = shadow ? shadow_offset : 0;
  const int64_t bitmap_width = box_width + grow, bitmap_height = box_height + grow;
  // Sizes stay in 64 bits until they have passed the limit, so a huge width plus extra width
  // cannot wrap to a small bitmap.
  if (bitmap_width <= 0 || bitmap_height <= 0 || bitmap_width > GFX_MAX_DIMENSION ||
      bitmap_height > GFX_MAX_DIMENSION)
    return 0;
  const int bw = static_cast<int>(bitmap_width), bh = static_cast<int>(bitmap_height);
  // Top-down, so that its rows are the image's rows.
  struct {
    BITMAPINFOHEADER header;
    DWORD masks[3];
  } info = {};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = bw;
  info.header.biHeight = -bh;
  info.header.biPlanes = 1;
  info.header.biBitCount = 16;
  // BI_BITFIELDS makes GDI read three colour masks straight after the header, which is why the
  // struct places them there.
  info.header.biCompression = BI_BITFIELDS;
  info.masks[0] = 0xF800;
  info.masks[1] = 0x07E0;
  info.masks[2] = 0x001F;
  void* bits = nullptr;
  gdi->bitmap =
      CreateDIBSection(gdi->dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!gdi->bitmap || !bits) return 0;
  gdi->old_bitmap = SelectObject(gdi->dc, gdi->bitmap);
  const COLORREF fill = shadow ? TEXT_SHADOW_BACKGROUND : background;
  gdi->brush = CreateSolidBrush(fill);
  if (!gdi->old_bitmap || !gdi->brush) return 0;
  const RECT all = {0, 0, bw, bh};
  FillRect(gdi->dc, &all, gdi->brush);

  if (shadow) {
    // This box starts `grow` further right and down than the text's box at (1, 0). The shadow
    // comes first so that the text covers it where they overlap.
    RECT shadow_box = {static_cast<LONG>(grow + 1), static_cast<LONG>(grow), bw, bh};
    SetTextColor(gdi->dc, TEXT_SHADOW_COLOUR);
    DrawTextW(gdi->dc, text, -1, &shadow_box, format);
  }
  RECT box = {1, 0, bw, bh};
  SetTextColor(gdi->dc, text_colour);
  const int drawn = DrawTextW(gdi->dc, text, -1, &box, format);
  if (drawn <= 0) return 0;
  // `shadow_offset` counts here even with the shadow off, so the image can be taller than the
  // bitmap: a box 14 high, offset 2 and 14 rows drawn give 16 rows, the last two filled at the
  // end.
  const int64_t image_height = static_cast<int64_t>(shadow_offset) + drawn;
  uint32_t pixel_count;
  if (!ImageSizeBytes(bw, image_height > INT32_MAX ? INT32_MAX : static_cast<int32_t>(image_height),
                      &pixel_count))
    return 0;
  const int ih = static_cast<int>(image_height);
  if (!GrowPixels(image, pixel_count * 2)) return 0;
  image->width = bw;
  image->height = ih;
  image->alpha_bytes = 0;

  // DIB rows are padded to 4 bytes and image rows are not, so rows are copied singly: a width of 5
  // takes 10 bytes in the image and 12 in the DIB.
  const size_t stride = (static_cast<size_t>(bw) * 2 + 3) & ~size_t{3};
  const uint8_t* rows = static_cast<const uint8_t*>(bits);
  const bool is565 = display->green_right_shift == 2 && display->red_shift == 11;
  for (int y = 0; y < ih && y < bh; ++y) {
    const uint8_t* row = rows + static_cast<size_t>(y) * stride;
    uint16_t* out = image->pixels + static_cast<size_t>(y) * bw;
    if (is565) {
      std::memcpy(out, row, static_cast<size_t>(bw) * 2);
      continue;
    }
    for (int x = 0; x < bw; ++x) {
      // The 8-bit components GDI reads from the pixel, then the 24-bit conversion.
      const uint32_t p = row[2 * x] | (row[2 * x + 1] << 8);
      // Repeating a component's top bits below it maps its full value to 255 and 0 to 0, so white
      // 0xFFFF becomes 0x7FFF in RGB555.
      const uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
      out[x] = GfxPixelFromRgb((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2),
                               display->red_shift, display->green_right_shift);
    }
  }
  // Rows below the bitmap (text taller than its box) hold the background.
  const uint16_t below = GfxPixelFromRgb(GetRValue(fill), GetGValue(fill), GetBValue(fill),
                                         display->red_shift, display->green_right_shift);
  for (int y = bh; y < ih; ++y) std::fill_n(image->pixels + static_cast<size_t>(y) * bw, bw, below);
  return 1;
}

}  // namespace

HFONT CreateTahomaFont(int32_t height, int32_t weight) {
  LOGFONTW log = {};
  log.lfHeight = height;
  log.lfWeight = weight;
  log.lfCharSet = DEFAULT_CHARSET;
  log.lfOutPrecision = OUT_RASTER_PRECIS;
  log.lfQuality = DEFAULT_QUALITY;
  log.lfPitchAndFamily = DEFAULT_PITCH;
  wcscpy(log.lfFaceName, u"Tahoma");
  return CreateFontIndirectW(&log);
}

int RenderText(GfxImage* image, const GfxDisplay* display, int32_t font_height, int32_t font_weight,
               COLORREF text_colour, LPCWSTR text, UINT format, int32_t width, int32_t height,
               int32_t extra_width, COLORREF background, BYTE shadow, int32_t shadow_offset) {
  // The font is stored in `gdi` at once, so it is deleted on each return, after the DC that used
  // it.
  TextGdi gdi;
  gdi.own_font = CreateTahomaFont(font_height, font_weight);
  if (!gdi.own_font) return 0;
  return Render(&gdi, image, display, gdi.own_font, text_colour, text, format, width, height, extra_width,
                background, shadow, shadow_offset);
}

int RenderTextWithFont(GfxImage* image, const GfxDisplay* display, HFONT font, COLORREF text_colour,
                       LPCWSTR text, UINT format, int32_t width, int32_t height, int32_t extra_width,
                       COLORREF background, BYTE shadow, int32_t shadow_offset) {
  // `own_font` stays null here, so the destructor deselects the caller's font without deleting it.
  TextGdi gdi;
  return Render(&gdi, image, display, font, text_colour, text, format, width, height, extra_width, background,
                shadow, shadow_offset);
}
