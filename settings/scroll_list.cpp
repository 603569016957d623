// The scrolling text list widget.
#include "settings/scroll_list.h"

#include "gfx/blit.h"
#include "gfx/brush.h"
#include "gfx/display.h"
#include "gfx/primitives.h"
#include "gfx/text.h"
#include "platform/wide_string.h"

namespace {

// Implements a scrolling text list that renders each line to a picture once and reuses it from a
// ring while the list scrolls. InitScrollList comes first, then SetUpScrollList, which sizes the
// ring; entries can then be added and drawn. Drawing renders the missing lines before copying them
// to the display. Press and release share the selection and the press position, and a completed
// tap copies the entry's key and text. The scroll position is not stored here, so the caller must
// pass the same one to drawing and press for the finger to hit the line shown.
bool EqualIgnoringCase(const std::u16string& a, const WCHAR* b) {
  size_t n = wcslen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (WideToLower(a[i]) != WideToLower(b[i])) return false;
  return true;
}

// Destroys the pictures before dropping their slots, and empties both vectors together because
// they are indexed by the same slot number.
void ClearRing(ScrollList* list) {
  for (GfxImage& image : list->ring) DestroyImage(&image);
  list->ring.clear();
  list->ring_lines.clear();
}

// Both the ring and the selection picture are rendered through this, so they differ only in
// background. A result of 0 is treated by the callers as not rendered.
int RenderLine(const ScrollList* list, GfxImage* image, const GfxDisplay* display, int32_t line,
               COLORREF background) {
  return RenderText(image, display, list->font_height, list->font_weight, list->text_colour,
                    reinterpret_cast<const WCHAR*>(list->entries[line].text.c_str()),
                    DT_SINGLELINE | DT_VCENTER | DT_LEFT, list->width, list->line_height, 0, background, 0,
                    0);
}

void FillColour(GfxDisplay* display, COLORREF colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  GfxBrush brush;
  InitBrush(&brush);
  SetBrushColor(&brush, MakeColor(display, GetRValue(colour), GetGValue(colour), GetBValue(colour)));
  GfxBrush* before = SelectBrush(display, &brush);
  FillRectangle(display, x1, y1, x2, y2, 32);
  // The brush is a local variable, so the display must not keep pointing to it after the return.
  // When no brush was selected before, the slot is emptied directly.
  if (before)
    SelectBrush(display, before);
  else
    display->brush_slot = nullptr;
}

}  // namespace

// Meant for a new or freed list: the ring is emptied without destroying its pictures. The line
// height is left at 0, so SetUpScrollList has to run before anything divides by it.
void InitScrollList(ScrollList* list) {
  InitImage(&list->selection_line);
  list->selected_key.clear();
  list->selected_text.clear();
  list->entries.clear();
  list->ring.clear();
  list->ring_lines.clear();
  list->selected = -1;
  list->selection_rendered = -1;
  list->x = list->y = list->width = list->height = list->line_height = 0;
  list->font_height = 0;
  list->font_weight = FW_NORMAL;
  list->text_colour = RGB(5, 5, 5);
  list->selection_colour = RGB(82, 112, 246);
  list->background = RGB(200, 200, 200);
  list->view = {0, 0, 0, 0};
  list->visible_lines = 0;
  list->press_x = list->press_y = 0;
  list->press_tick = 0;
}

void FreeScrollList(ScrollList* list) {
  ClearRing(list);
  list->entries.clear();
  list->selected_key.clear();
  list->selected_text.clear();
  DestroyImage(&list->selection_line);
}

ScrollList* ClearScrollListSelection(ScrollList* list) {
  list->selected = -1;
  return list;
}

void SetUpScrollList(ScrollList* list, int32_t x, int32_t y, int32_t width, int32_t height,
                     int32_t line_height, int32_t font_height, int32_t font_weight, COLORREF text_colour) {
  list->x = x;
  list->y = y;
  list->width = width;
  list->height = height;
  // The line height is a divisor in the view, scroll and press calculations, so it is kept at 1 or
  // more.
  list->line_height = line_height > 0 ? line_height : 1;
  list->font_height = font_height;
  list->font_weight = font_weight;
  list->text_colour = text_colour;
  list->selection_colour = RGB(82, 112, 246);
  list->background = RGB(200, 200, 200);
  SetScrollListView(list, {x, y, x + width, y + height});
}

void SetScrollListView(ScrollList* list, const RECT& view) {
  list->view = view;
  int32_t height = view.bottom > view.top ? view.bottom - view.top : 0;
  // A view 100 high with lines of 30 gives 100 / 30 + 1 = 4 slots. An empty or inverted rectangle
  // still gives one.
  list->visible_lines = height / list->line_height + 1;
  ClearRing(list);
  list->ring.resize(list->visible_lines);
  for (GfxImage& image : list->ring) InitImage(&image);
  // Marking each slot as -1 makes the next draw render its line, since the new pictures hold
  // nothing yet.
  list->ring_lines.assign(list->visible_lines, -1);
}

void AddScrollListEntry(ScrollList* list, const WCHAR* key, const WCHAR* text) {
  list->entries.push_back({key ? key : u"", text ? text : u""});
}

// When several entries share a key, the first one is found.
int32_t FindScrollListKey(const ScrollList* list, const WCHAR* key) {
  if (!key) return -1;
  for (size_t i = 0; i < list->entries.size(); ++i)
    if (EqualIgnoringCase(list->entries[i].key, key)) return static_cast<int32_t>(i);
  return -1;
}

int RenderScrollListLines(ScrollList* list, const GfxDisplay* display, int32_t scroll) {
  if (list->visible_lines <= 0) return 0;
  // A scroll of -65 with lines of 30 starts at entry 2; a positive scroll starts at entry 0.
  int32_t first = scroll < 0 ? -scroll / list->line_height : 0;
  int32_t count = static_cast<int32_t>(list->entries.size());
  for (int32_t i = 0; i < list->visible_lines; ++i) {
    int32_t line = first + i;
    if (line >= count) break;
    int32_t slot = line % list->visible_lines;
    if (list->ring_lines[slot] == line) continue;
    // A failed rendering is recorded as -1, so the line is tried again at the next draw.
    list->ring_lines[slot] = RenderLine(list, &list->ring[slot], display, line, list->background) ? line : -1;
  }
  return 1;
}

int DrawScrollList(ScrollList* list, GfxDisplay* display, int32_t scroll) {
  if (!RenderScrollListLines(list, display, scroll)) return 0;
  const RECT& v = list->view;
  FillColour(display, list->background, v.left, v.top, v.right, v.bottom);
  int32_t count = static_cast<int32_t>(list->entries.size());
  for (int32_t slot = 0; slot < list->visible_lines; ++slot) {
    int32_t line = list->ring_lines[slot];
    if (line < 0 || line >= count) continue;
    int32_t top = v.top + line * list->line_height + scroll;
    // Also drops lines that have scrolled out but still sit in a slot.
    if (top >= v.bottom || top + list->line_height <= v.top) continue;
    // Lines cut by the view's edges show only their inside part.
    int32_t skip = top < v.top ? v.top - top : 0;
    int32_t rows = list->line_height - skip;
    // In a view 100 high, a line of 30 starting at 85 keeps only 15 rows.
    if (top + skip + rows > v.bottom) rows = v.bottom - top - skip;
    const GfxImage* image = &list->ring[slot];
    if (line == list->selected) {
      // The highlighted picture is rendered when a newly selected line is first drawn. If that
      // fails, the line is drawn from the ring without its highlight.
      if (list->selection_rendered != line &&
          RenderLine(list, &list->selection_line, display, line, list->selection_colour))
        list->selection_rendered = line;
      if (list->selection_rendered == line) image = &list->selection_line;
    }
    if (rows > 0 && image->height > skip)
      DrawImage(image, display, v.left, top + skip, v.right - v.left, rows, 0, skip, SRCCOPY, 32);
  }
  return 1;
}

BOOL ScrollListPress(ScrollList* list, int32_t x, int32_t y, int32_t scroll, DWORD tick) {
  const RECT& v = list->view;
  if (x < v.left || x >= v.right || y < v.top || y >= v.bottom) return FALSE;
  list->press_x = x;
  list->press_y = y;
  list->press_tick = tick;
  int32_t offset = y - scroll - v.top;
  // The sign is tested first because integer division rounds toward zero: an offset of -5 would
  // otherwise select entry 0.
  int32_t line = offset >= 0 ? offset / list->line_height : -1;
  if (line >= 0 && line < static_cast<int32_t>(list->entries.size())) list->selected = line;
  return TRUE;
}

BOOL ScrollListRelease(ScrollList* list, int32_t x, int32_t y) {
  // With lines of 30, a move of up to 14 pixels each way is still a tap; 15 is not.
  int32_t half = list->line_height / 2;
  int32_t dx = x - list->press_x, dy = y - list->press_y;
  bool tap = dx < half && dx > -half && dy < half && dy > -half;
  if (!tap || list->selected < 0) {
    ClearScrollListSelection(list);
    return FALSE;
  }
  // The strings are copied, so they remain readable after the selection is cleared.
  list->selected_key = list->entries[list->selected].key;
  list->selected_text = list->entries[list->selected].text;
  return TRUE;
}

// The pointer refers to the list's own string and is valid only until that string changes or the
// list is freed.
const WCHAR* ScrollListSelectedKey(const ScrollList* list) {
  return reinterpret_cast<const WCHAR*>(list->selected_key.c_str());
}

const WCHAR* ScrollListSelectedText(const ScrollList* list) {
  return reinterpret_cast<const WCHAR*>(list->selected_text.c_str());
}
