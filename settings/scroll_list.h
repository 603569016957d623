// ScrollList: a widget for choosing one entry of a list of texts. Each entry is a pair of UTF-16
// strings (a key and the text shown); the visible lines are kept as a ring of line pictures rendered
// once each, the list is drawn at a scroll position inside its view rectangle, a press selects the line
// under the finger and a release away from the press clears the selection again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/image.h"
#include "platform/gdi.h"
#include "platform/types.h"

struct GfxDisplay;

struct ScrollListEntry {
  std::u16string key;
  std::u16string text;
};

struct ScrollList {
  GfxImage selection_line;  // the selected line's text on the selection colour
  std::u16string selected_key, selected_text;
  std::vector<ScrollListEntry> entries;
  std::vector<GfxImage> ring;       // line pictures of the visible lines
  std::vector<int32_t> ring_lines;  // the entry each ring slot holds, -1 none
  int32_t selected;                 // -1 none
  int32_t selection_rendered;       // the entry selection_line holds, -1 none
  int32_t x, y, width, height, line_height;
  int32_t font_height, font_weight;
  COLORREF text_colour, selection_colour, background;
  RECT view;
  int32_t visible_lines;
  int32_t press_x, press_y;
  DWORD press_tick;
};

void InitScrollList(ScrollList* list);
void FreeScrollList(ScrollList* list);
ScrollList* ClearScrollListSelection(ScrollList* list);

// Position, size, line height, the "Tahoma" font and the text colour; selection colour (82, 112, 246)
// and background (200, 200, 200). The view rectangle becomes the list's own rectangle.
void SetUpScrollList(ScrollList* list, int32_t x, int32_t y, int32_t width, int32_t height,
                     int32_t line_height, int32_t font_height, int32_t font_weight, COLORREF text_colour);
// The lines visible in the rectangle: its height / line height + 1. The ring is emptied.
void SetScrollListView(ScrollList* list, const RECT& view);
void AddScrollListEntry(ScrollList* list, const WCHAR* key, const WCHAR* text);
// The index of the entry whose key equals `key` without regard to case, -1 when none.
int32_t FindScrollListKey(const ScrollList* list, const WCHAR* key);

// Renders the lines visible at the scroll position (0 shows the first entry at the top; negative values
// scroll the list up) into the ring; lines already in the ring are not rendered again.
int RenderScrollListLines(ScrollList* list, const GfxDisplay* display, int32_t scroll);
// Draws the list clipped to its view: the background, each visible line, the selected line on the
// selection colour.
int DrawScrollList(ScrollList* list, GfxDisplay* display, int32_t scroll);

// A press inside the view selects the line under it (when there is an entry there); TRUE when inside.
BOOL ScrollListPress(ScrollList* list, int32_t x, int32_t y, int32_t scroll, DWORD tick);
// A release: a tap (within half a line height of the press both ways) keeps the selection and fills the
// selected key and text; anything else clears the selection. TRUE for a tap on an entry.
BOOL ScrollListRelease(ScrollList* list, int32_t x, int32_t y);

const WCHAR* ScrollListSelectedKey(const ScrollList* list);
const WCHAR* ScrollListSelectedText(const ScrollList* list);
