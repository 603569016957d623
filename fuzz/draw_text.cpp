// Fuzz target: texts from outside (file names, tags, language texts) measured and drawn with every
// combination of the DrawTextW flags, into a small bitmap and into rectangles partly or wholly off it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi.h"

// Builds a box, a font and a text from the input, draws the text, then measures it in two ways and
// traps on impossible results. The first eight bytes hold the settings and the rest is UTF-16
// text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  const UINT format = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<UINT>(data[3]) << 24);
  const int left = static_cast<int8_t>(data[4]), top = static_cast<int8_t>(data[5]);
  // Both run from -32 to 223, so the box can be inverted: a byte of 0 gives -32.
  const int width = data[6] - 32, height = data[7] - 32;
  std::u16string text;
  for (size_t i = 8; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));

  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(64, 48, 1, 16, nullptr);
  HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  LOGFONTW log = {};
  log.lfHeight = 4 + (data[0] & 31);
  log.lfWeight = (data[1] & 1) ? FW_BOLD : FW_NORMAL;
  HFONT font = CreateFontIndirectW(&log);
  HGDIOBJ old_font = SelectObject(dc, font);
  SetBkMode(dc, (data[2] & 1) ? OPAQUE : TRANSPARENT);

  RECT r = {left, top, left + width, top + height};
  const int n = static_cast<int>(text.size());
  DrawTextW(dc, text.c_str(), n, &r, format);
  RECT calc = {left, top, left + width, top + height};
  // A length of -1 ends at the first NUL, so this may measure less text than the counted call
  // above.
  if (DrawTextW(dc, text.c_str(), -1, &calc, format | DT_CALCRECT) < 0) __builtin_trap();
  if (calc.bottom < calc.top) __builtin_trap();

  std::vector<int> extents(text.size() + 1);
  int fit = -1;
  SIZE s;
  if (!GetTextExtentExPointW(dc, text.c_str(), n, width * 4, &fit, extents.data(), &s)) __builtin_trap();
  // Extents are running totals, so the last one must equal the whole width.
  if (fit < 0 || fit > n || s.cx < 0 || (n > 0 && extents[n - 1] != s.cx)) __builtin_trap();

  // The old objects go back first, since a font or bitmap must not be deleted while selected.
  SelectObject(dc, old_font);
  SelectObject(dc, old_bitmap);
  DeleteObject(font);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return 0;
}
