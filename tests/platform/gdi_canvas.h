// A memory DC with a 24-bit top-down DIB section selected, for the GDI tests: pixels read back as
// COLORREF values and the box around every pixel that differs from the background.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gdi.h"

// Gives GDI tests a small bitmap to draw on and ways to measure the result. Canvas creates a DC,
// selects a DIB section into it and fills the background; drawing then goes through dc, while At
// and Ink read the same memory through bits. SelectedFont borrows a DC that it does not delete, so
// it has to be destroyed before the Canvas that owns the DC, which declaring it later ensures.
// Extent measures with whatever font is selected at the time of the call.
struct InkBox {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive; empty when no ink
  bool empty() const { return right <= left; }
};

struct Canvas {
  HDC dc = nullptr;
  HBITMAP dib = nullptr;
  HGDIOBJ old = nullptr;
  BYTE* bits = nullptr;
  int width, height;
  Canvas(int w, int h, COLORREF background = 0xFFFFFF) : width(w), height(h) {
    dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // The minus sign puts the top row first in memory, so At can index rows by y directly.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* p = nullptr;
    dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<BYTE*>(p);
    old = SelectObject(dc, dib);
    EXPECT_NE(old, nullptr);
    Fill(background);
  }
  ~Canvas() {
    // Deselection comes first because a bitmap still selected into a DC cannot be deleted.
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  void Fill(COLORREF colour) {
    HBRUSH b = CreateSolidBrush(colour);
    RECT all = {0, 0, width, height};
    FillRect(dc, &all, b);
    DeleteObject(b);
  }
  // Rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes of pixels and a stride of 16.
  size_t Stride() const { return (static_cast<size_t>(width) * 3 + 3) & ~size_t{3}; }
  COLORREF At(int x, int y) const {
    const BYTE* p = bits + y * Stride() + 3 * x;
    return RGB(p[2], p[1], p[0]);
  }
  InkBox Ink(COLORREF background = 0xFFFFFF) const {
    InkBox box;
    bool any = false;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        if (At(x, y) == background) continue;
        // The first differing pixel seeds the box; without this the zero defaults would hold left
        // and top at 0.
        if (!any) box = {x, y, x + 1, y + 1};
        any = true;
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
    return box;
  }
};

// A font selected into a DC for the life of the object.
struct SelectedFont {
  HDC dc;
  HFONT font;
  HGDIOBJ old;
  SelectedFont(HDC d, int height, int weight = FW_NORMAL, BYTE quality = DEFAULT_QUALITY) : dc(d) {
    LOGFONTW log = {};
    log.lfHeight = height;
    log.lfWeight = weight;
    log.lfQuality = quality;
    const char16_t face[] = u"Tahoma";
    for (size_t i = 0; i < sizeof face / sizeof face[0]; ++i) log.lfFaceName[i] = face[i];
    font = CreateFontIndirectW(&log);
    old = SelectObject(dc, font);
  }
  ~SelectedFont() {
    SelectObject(dc, old);
    DeleteObject(font);
  }
  SelectedFont(const SelectedFont&) = delete;
  SelectedFont& operator=(const SelectedFont&) = delete;
};

inline SIZE Extent(HDC dc, const char16_t* text) {
  SIZE size = {};
  int n = 0;
  while (text[n]) ++n;
  EXPECT_TRUE(GetTextExtentExPointW(dc, text, n, 0, nullptr, nullptr, &size));
  return size;
}
