// Text of GDI: measuring (GetTextExtentExPointW, GetTextMetricsW) and drawing (DrawTextW): the text is
// cut into lines (line breaks, word breaks, ellipses, mnemonic prefixes), placed by the alignment flags,
// and its glyphs are blended over the DC's bitmap with their grey coverage.
#include <algorithm>
#include <climits>
#include <string>

#include "gdi_internal.h"
#include "platform/wide_string.h"

using namespace gdi;

namespace {

// Longest text measured or drawn at once; longer texts are refused.
#define GDI_MAX_TEXT (1 << 20)

struct Cell {
  uint32_t code_point;
  bool underline;
  int advance;
};

bool IsLineBreak(uint32_t c) { return c == '\r' || c == '\n'; }

// Code points of the text: surrogate pairs joined, a lone surrogate becomes U+FFFD.
template <typename Emit>
void Decode(const WCHAR* text, size_t count, Emit emit) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      emit((((c - 0xD800) << 10) | (text[i + 1] - 0xDC00u)) + 0x10000u, i, 2);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      emit(0xFFFDu, i, 1);
    } else {
      emit(c, i, 1);
    }
  }
}

// Control characters take no room and are not drawn.
int AdvanceOf(FontSize* font, uint32_t c) { return c < 0x20 ? 0 : font->GlyphFor(c).advance; }

bool TextLength(const WCHAR* text, int count, size_t* length) {
  if (!text) return count == 0 && (*length = 0, true);
  if (count < 0) {
    *length = wcsnlen(text, GDI_MAX_TEXT + 1);
  } else {
    *length = static_cast<size_t>(count);
  }
  return *length <= GDI_MAX_TEXT;
}

FontSize* FontOf(Dc* dc) { return Realize(dc->font->log); }

struct Line {
  std::vector<Cell> cells;
  int64_t width = 0;
};

int64_t WidthOf(const std::vector<Cell>& cells, size_t begin, size_t end) {
  int64_t w = 0;
  for (size_t i = begin; i < end; ++i) w += cells[i].advance;
  return w;
}

void TrimTrailingSpaces(std::vector<Cell>* cells) {
  while (!cells->empty() && cells->back().code_point == ' ') cells->pop_back();
}

// Breaks one paragraph into lines no wider than max_width where spaces allow; a word wider than that
// stands alone. Spaces at a break belong to neither line.
void BreakWords(const std::vector<Cell>& para, int64_t max_width, std::vector<Line>* lines) {
  size_t pos = 0;
  do {
    Line line;
    int64_t width = 0;
    size_t i = pos, break_end = SIZE_MAX, break_next = SIZE_MAX;
    bool broke = false;
    while (i < para.size()) {
      if (para[i].code_point == ' ') {
        if (i > pos && para[i - 1].code_point != ' ') break_end = i;
        width += para[i].advance;
        ++i;
        if (break_end != SIZE_MAX) break_next = i;
        continue;
      }
      if (width + para[i].advance > max_width && break_end != SIZE_MAX) {
        line.cells.assign(para.begin() + static_cast<ptrdiff_t>(pos),
                          para.begin() + static_cast<ptrdiff_t>(break_end));
        pos = break_next;
        while (pos < para.size() && para[pos].code_point == ' ') ++pos;
        broke = true;
        break;
      }
      width += para[i].advance;
      ++i;
    }
    if (!broke) {
      line.cells.assign(para.begin() + static_cast<ptrdiff_t>(pos), para.end());
      pos = para.size();
    }
    line.width = WidthOf(line.cells, 0, line.cells.size());
    lines->push_back(std::move(line));
  } while (pos < para.size());
}

// Cuts a line that is wider than max_width so that it ends in "..." within the width.
void Ellipsize(FontSize* font, int64_t max_width, Line* line) {
  if (line->width <= max_width) return;
  const int dot = AdvanceOf(font, '.');
  while (!line->cells.empty() && line->width + 3 * dot > max_width) {
    line->width -= line->cells.back().advance;
    line->cells.pop_back();
  }
  TrimTrailingSpaces(&line->cells);
  for (int k = 0; k < 3; ++k) line->cells.push_back({'.', false, dot});
  line->width = WidthOf(line->cells, 0, line->cells.size());
}

// The lines of a DrawTextW call.
std::vector<Line> LayOut(FontSize* font, const WCHAR* text, size_t length, UINT format, int64_t max_width) {
  std::vector<Cell> cells;
  cells.reserve(length);
  bool pending_prefix = false;
  Decode(text, length, [&](uint32_t c, size_t, int) {
    if (!(format & DT_NOPREFIX)) {
      if (c == '&' && !pending_prefix) {
        pending_prefix = true;
        return;
      }
      const bool underline = pending_prefix && c != '&';
      pending_prefix = false;
      cells.push_back({c, underline, AdvanceOf(font, c)});
      return;
    }
    cells.push_back({c, false, AdvanceOf(font, c)});
  });

  std::vector<Line> lines;
  const bool single = (format & DT_SINGLELINE) != 0;
  size_t start = 0;
  for (size_t i = 0; i <= cells.size(); ++i) {
    const bool end = i == cells.size();
    if (!end && (single || !IsLineBreak(cells[i].code_point))) continue;
    std::vector<Cell> para(cells.begin() + static_cast<ptrdiff_t>(start),
                           cells.begin() + static_cast<ptrdiff_t>(i));
    if ((format & DT_WORDBREAK) && !single) {
      BreakWords(para, max_width, &lines);
    } else {
      Line line;
      line.cells = std::move(para);
      line.width = WidthOf(line.cells, 0, line.cells.size());
      lines.push_back(std::move(line));
    }
    if (end) break;
    // CR LF is one break.
    if (cells[i].code_point == '\r' && i + 1 < cells.size() && cells[i + 1].code_point == '\n') ++i;
    start = i + 1;
  }
  if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))
    for (Line& line : lines) Ellipsize(font, max_width, &line);
  return lines;
}

int Clamp(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN / 2, INT_MAX / 2)); }

// n / 255 for 0 <= n < 65535, without a division.
inline int Div255(int n) { return (n + 1 + (n >> 8)) >> 8; }

// One 8-bit component moved from dst toward src by coverage / 255, rounded to the nearest value (half
// away from dst).
inline int Mix(int dst, int src, int coverage) {
  const int t = (src - dst) * coverage;
  return t >= 0 ? dst + Div255(t + 127) : dst - Div255(127 - t);
}

// The 8-bit value of a 5- or 6-bit component, as GDI reads a 16-bit pixel.
inline int Widen5(uint32_t v) { return static_cast<int>((v << 3) | (v >> 2)); }
inline int Widen6(uint32_t v) { return static_cast<int>((v << 2) | (v >> 4)); }

// Blends the colour over the pixels [x0, x1) of row y with the coverage bytes `coverage` (one per
// pixel; a null pointer means full coverage). The pixels lie inside the bitmap. The 16-bit layouts
// are read and written in place; the others go through COLORREF values.
template <Layout L>
void BlendSpan(Bitmap* to, int y, int x0, int x1, const uint8_t* coverage, int tr, int tg, int tb) {
  uint8_t* row = RowOf(to, y);
  for (int x = x0; x < x1; ++x) {
    const int c = coverage ? coverage[x - x0] : 255;
    if (c == 0) continue;
    if constexpr (L == Layout::Rgb565 || L == Layout::Rgb555) {
      uint8_t* at = row + 2 * static_cast<size_t>(x);
      const uint32_t p = at[0] | (at[1] << 8);
      const bool is565 = L == Layout::Rgb565;
      const uint32_t r = is565 ? p >> 11 : (p >> 10) & 31, g = is565 ? (p >> 5) & 63 : (p >> 5) & 31;
      const int nr = Mix(Widen5(r & 31), tr, c), nb = Mix(Widen5(p & 31), tb, c);
      const int ng = Mix(is565 ? Widen6(g) : Widen5(g), tg, c);
      const uint32_t q = is565 ? ((nr >> 3) << 11) | ((ng >> 2) << 5) | (nb >> 3)
                               : ((nr >> 3) << 10) | ((ng >> 3) << 5) | (nb >> 3);
      at[0] = static_cast<uint8_t>(q);
      at[1] = static_cast<uint8_t>(q >> 8);
    } else {
      const COLORREF d = ReadPixel(to, x, y);
      WritePixel(to, x, y, RGB(Mix(GetRValue(d), tr, c), Mix(GetGValue(d), tg, c), Mix(GetBValue(d), tb, c)));
    }
  }
}

typedef void (*SpanFn)(Bitmap*, int, int, int, const uint8_t*, int, int, int);

SpanFn SpanFor(Layout layout) {
  switch (layout) {
    case Layout::Rgb565:
      return BlendSpan<Layout::Rgb565>;
    case Layout::Rgb555:
      return BlendSpan<Layout::Rgb555>;
    case Layout::Bgr24:
      return BlendSpan<Layout::Bgr24>;
    case Layout::Bgrx32:
      return BlendSpan<Layout::Bgrx32>;
  }
  return BlendSpan<Layout::Bgr24>;
}

// Blends the text colour over the bitmap with each glyph's coverage, inside the clip rectangle.
void DrawLine(FontSize* font, Bitmap* to, const Line& line, int64_t x, int64_t y, COLORREF colour,
              const RECT& clip) {
  const int64_t baseline = y + font->ascent;
  const int tr = GetRValue(colour), tg = GetGValue(colour), tb = GetBValue(colour);
  const SpanFn span = SpanFor(to->layout);
  // The part of a w x h coverage block at (bx, by) that lies inside the clip, row by row.
  auto blend = [&](int64_t bx, int64_t by, int64_t w, int64_t h, const uint8_t* coverage, int64_t pitch) {
    const int64_t x0 = std::max<int64_t>(bx, clip.left), x1 = std::min<int64_t>(bx + w, clip.right);
    const int64_t y0 = std::max<int64_t>(by, clip.top), y1 = std::min<int64_t>(by + h, clip.bottom);
    for (int64_t r = y0; r < y1; ++r)
      span(to, static_cast<int>(r), static_cast<int>(x0), static_cast<int>(x1),
           coverage ? coverage + (r - by) * pitch + (x0 - bx) : nullptr, tr, tg, tb);
  };
  int64_t pen = x;
  for (const Cell& cell : line.cells) {
    if (cell.code_point >= 0x20) {
      const Glyph& g = font->GlyphFor(cell.code_point);
      if (g.width > 0 && g.height > 0)
        blend(pen + g.left, baseline - g.top, g.width, g.height, g.coverage.data(), g.width);
    }
    if (cell.underline) blend(pen, baseline + std::max(1, font->descent / 2), cell.advance, 1, nullptr, 0);
    pen += cell.advance;
  }
}

}  // namespace

int DrawTextW(HDC handle, LPCWSTR text, int count, RECT* rect, UINT format) {
  Notify notify;
  std::lock_guard<std::mutex> g(Lock());
  Dc* dc = FindDc(handle);
  size_t length = 0;
  if (!dc || !rect || !TextLength(text, count, &length)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  FontSize* font = FontOf(dc);
  if (!font) return 0;
  const int64_t rect_width = static_cast<int64_t>(rect->right) - rect->left;
  const int64_t rect_height = static_cast<int64_t>(rect->bottom) - rect->top;
  std::vector<Line> lines = LayOut(font, text ? text : u"", length, format, rect_width);
  const int64_t line_height = font->height;
  const int64_t total = line_height * static_cast<int64_t>(lines.size());

  if (format & DT_CALCRECT) {
    int64_t widest = 0;
    for (const Line& line : lines) widest = std::max(widest, line.width);
    rect->right = Clamp(rect->left + widest);
    rect->bottom = Clamp(rect->top + total);
    return Clamp(total);
  }

  int64_t y = rect->top;
  int64_t result = total;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = rect->top + (rect_height - line_height) / 2;
    else if (format & DT_BOTTOM)
      y = rect->bottom - line_height;
    if (format & (DT_VCENTER | DT_BOTTOM)) result = y - rect->top + line_height;
  }

  Bitmap* to = TargetOf(dc);
  if (!to) return 0;
  RECT clip = {0, 0, to->width, to->height};
  if (!(format & DT_NOCLIP)) {
    clip.left = std::max(clip.left, rect->left);
    clip.top = std::max(clip.top, rect->top);
    clip.right = std::min(clip.right, rect->right);
    clip.bottom = std::min(clip.bottom, rect->bottom);
  }
  for (const Line& line : lines) {
    int64_t x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (rect_width - line.width) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - line.width;
    if (dc->bk_mode == OPAQUE) {
      for (int64_t r = std::max<int64_t>(y, clip.top); r < std::min<int64_t>(y + line_height, clip.bottom);
           ++r)
        for (int64_t c = std::max<int64_t>(x, clip.left); c < std::min<int64_t>(x + line.width, clip.right);
             ++c)
          WritePixel(to, static_cast<int>(c), static_cast<int>(r), dc->bk_colour);
    }
    if (y < clip.bottom && y + line_height > clip.top) DrawLine(font, to, line, x, y, dc->text_colour, clip);
    y += line_height;
  }
  Changed(dc, &notify);
  return Clamp(result);
}

BOOL GetTextExtentExPointW(HDC handle, LPCWSTR text, int count, int max_extent, int* fit, int* extents,
                           SIZE* size) {
  std::lock_guard<std::mutex> g(Lock());
  Dc* dc = FindDc(handle);
  size_t length = 0;
  if (!dc || count < 0 || !TextLength(text, count, &length)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FontSize* font = FontOf(dc);
  if (!font) return FALSE;
  int64_t width = 0;
  int fitted = 0;
  bool within = true;
  Decode(text ? text : u"", length, [&](uint32_t c, size_t at, int units) {
    width += AdvanceOf(font, c);
    if (within && width <= max_extent)
      fitted += units;
    else
      within = false;
    if (extents) {
      extents[at] = Clamp(width);
      if (units == 2) extents[at + 1] = Clamp(width);
    }
  });
  if (fit) *fit = fitted;
  if (size) {
    size->cx = Clamp(width);
    size->cy = font->height;
  }
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
  return GetTextExtentExPointW(dc, text, count, 0, nullptr, nullptr, size);
}

BOOL GetTextMetricsW(HDC handle, TEXTMETRICW* metrics) {
  std::lock_guard<std::mutex> g(Lock());
  Dc* dc = FindDc(handle);
  FontSize* font = dc ? FontOf(dc) : nullptr;
  if (!font || !metrics) return FALSE;
  *metrics = {};
  metrics->tmHeight = font->height;
  metrics->tmAscent = font->ascent;
  metrics->tmDescent = font->descent;
  metrics->tmAveCharWidth = font->average_width;
  metrics->tmMaxCharWidth = font->max_width;
  metrics->tmWeight = dc->font->log.lfWeight;
  return TRUE;
}
