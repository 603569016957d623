// Shared inside the GDI piece: the objects behind the handles, pixel access to bitmaps, and the realised
// fonts with their glyph caches. Everything here is used with the GDI lock held.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/gdi.h"

namespace gdi {

std::mutex& Lock();

enum class Kind { Bitmap, Brush, Font };
enum class Layout { Rgb565, Rgb555, Bgr24, Bgrx32 };

struct Object {
  Kind kind;
  bool stock = false;  // never deleted
  int selections = 0;  // number of DCs it is selected into
  virtual ~Object() = default;
  explicit Object(Kind k) : kind(k) {}
};

struct Bitmap : Object {
  Bitmap() : Object(Kind::Bitmap) {}
  int width = 0, height = 0;
  int bits_per_pixel = 16;
  Layout layout = Layout::Rgb565;
  size_t stride = 0;  // bytes per row
  bool bottom_up = false;
  bool dib = false;
  std::vector<uint8_t> storage;  // bitmaps other than DIB sections
  uint8_t* bits = nullptr;       // first byte of the stored rows
  size_t bytes = 0;
};

struct Brush : Object {
  Brush() : Object(Kind::Brush) {}
  COLORREF colour = 0;
};

struct Font : Object {
  Font() : Object(Kind::Font) {}
  LOGFONTW log = {};
};

struct Dc {
  bool memory = false;       // a memory DC; else a window's or the screen's
  Bitmap* bitmap = nullptr;  // memory DC: the selected bitmap
  Font* font = nullptr;
  Brush* brush = nullptr;
  COLORREF text_colour = 0;
  COLORREF bk_colour = 0xFFFFFF;
  int bk_mode = OPAQUE;
};

// Handle lookups; null when the handle is not a live object of that kind.
Object* FindObject(HGDIOBJ handle);
Bitmap* FindBitmap(HGDIOBJ handle);
Font* FindFont(HGDIOBJ handle);
Dc* FindDc(HDC dc);
HGDIOBJ HandleOf(const Object* object);

// The bitmap a DC draws into (the screen surface for window and screen DCs); null when there is none.
Bitmap* TargetOf(Dc* dc);
// Tells the screen's listener, once the GDI lock is released, that the screen surface changed. Declared
// before the lock guard in every call that draws, so that it runs after the guard is gone.
struct Notify {
  ScreenSurfaceListener listener = nullptr;
  void* context = nullptr;
  ~Notify() {
    if (listener) listener(context);
  }
};
// Called after a DC's bitmap changed: arms the notice when that bitmap is the screen surface.
void Changed(Dc* dc, Notify* notify);

inline uint8_t* RowOf(const Bitmap* b, int y) {
  const int row = b->bottom_up ? b->height - 1 - y : y;
  return b->bits + static_cast<size_t>(row) * b->stride;
}

// Pixel (x, y), inside the bitmap, as a COLORREF, and a COLORREF stored there.
inline COLORREF ReadPixel(const Bitmap* b, int x, int y) {
  const uint8_t* row = RowOf(b, y);
  switch (b->layout) {
    case Layout::Rgb565: {
      const uint32_t p = row[2 * x] | (row[2 * x + 1] << 8);
      const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, bl = p & 31;
      return RGB((r << 3) | (r >> 2), (g << 2) | (g >> 4), (bl << 3) | (bl >> 2));
    }
    case Layout::Rgb555: {
      const uint32_t p = row[2 * x] | (row[2 * x + 1] << 8);
      const uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, bl = p & 31;
      return RGB((r << 3) | (r >> 2), (g << 3) | (g >> 2), (bl << 3) | (bl >> 2));
    }
    case Layout::Bgr24:
      return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    case Layout::Bgrx32:
      return RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
  }
  return 0;
}

inline void WritePixel(Bitmap* b, int x, int y, COLORREF c) {
  uint8_t* row = RowOf(b, y);
  const uint32_t r = GetRValue(c), g = GetGValue(c), bl = GetBValue(c);
  uint32_t p;
  switch (b->layout) {
    case Layout::Rgb565:
      p = ((r >> 3) << 11) | ((g >> 2) << 5) | (bl >> 3);
      row[2 * x] = static_cast<uint8_t>(p);
      row[2 * x + 1] = static_cast<uint8_t>(p >> 8);
      return;
    case Layout::Rgb555:
      p = ((r >> 3) << 10) | ((g >> 3) << 5) | (bl >> 3);
      row[2 * x] = static_cast<uint8_t>(p);
      row[2 * x + 1] = static_cast<uint8_t>(p >> 8);
      return;
    case Layout::Bgr24:
      row[3 * x] = static_cast<uint8_t>(bl);
      row[3 * x + 1] = static_cast<uint8_t>(g);
      row[3 * x + 2] = static_cast<uint8_t>(r);
      return;
    case Layout::Bgrx32:
      row[4 * x] = static_cast<uint8_t>(bl);
      row[4 * x + 1] = static_cast<uint8_t>(g);
      row[4 * x + 2] = static_cast<uint8_t>(r);
      row[4 * x + 3] = 0;
      return;
  }
}

// Bytes per pixel of a layout, and a colour as the bytes of one pixel (the first BytesPerPixel count).
inline int BytesPerPixel(Layout layout) {
  return layout == Layout::Bgr24 ? 3 : layout == Layout::Bgrx32 ? 4 : 2;
}
void EncodePixel(Layout layout, COLORREF colour, uint8_t out[4]);
// n pixels of row y from column x, read as or written from COLORREF values; the span lies inside.
void ReadRow(const Bitmap* b, int x, int y, int n, COLORREF* out);
void WriteRow(Bitmap* b, int x, int y, int n, const COLORREF* in);

// A glyph rendered at one size: grey coverage 0..255, placed relative to the pen on the baseline.
struct Glyph {
  int advance = 0;
  int left = 0, top = 0;  // offset of the bitmap's top-left corner: right of the pen, above the baseline
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;
};

// A font realised at one size. The glyph reference stays valid until the next GlyphFor call.
struct FontSize {
  int ascent = 0, descent = 0, height = 0;
  int average_width = 0, max_width = 0;
  virtual ~FontSize() = default;
  virtual const Glyph& GlyphFor(uint32_t code_point) = 0;
};

// The realised font of a LOGFONT; null when no font file can be loaded. Valid until the next call.
FontSize* Realize(const LOGFONTW& log);

}  // namespace gdi
