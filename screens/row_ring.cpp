// The row ring: filling it as a list moves, rendering its rows, and drawing the three lists.
#include "screens/row_ring.h"

#include <algorithm>
#include <cstdlib>

#include "core/debug_log.h"
#include "core/entry_list.h"
#include "core/globals.h"
#include "core/player_state.h"
#include "gfx/blit.h"
#include "gfx/brush.h"
#include "gfx/display.h"
#include "gfx/primitives.h"
#include "gfx/text.h"
#include "platform/wide_string.h"
#include "screens/album_flow_tracks.h"
#include "screens/header_bar.h"
#include "screens/kinetic_scroll.h"
#include "screens/layout.h"
#include "screens/skin.h"

// Scrolls and paints the folder, queue and track lists from rows rendered in advance as images. A
// draw call hands its scroll offset to FitRing, which has Fill render the rows that came into
// range and returns the position of the ring's first row; the draw loop then walks the slots from
// ring_start, wrapping at the ring's size. The lists share the ring and DisplayList, so
// ResetRowRing has to run between a change of the entries and the next draw, or rows of the old
// contents stay on screen.
int32_t FolderBounceMargin = 0;
int32_t FolderIndicatorDivisor = 0;
int32_t FolderIndicatorLength = 0;
BYTE FolderIndicatorAlpha = 0;

namespace {

enum RingKind { kFolders, kQueue, kTracks };

// Layout units to pixels: S(28) is 28 at a HiResShift of 0 and 56 at 1.
int32_t S(int32_t n) { return n << HiResShift; }

GfxDisplay* RingDisplay() { return SharedRowRing.display ? SharedRowRing.display : &Display; }

int32_t ScreenWidth() {
  GfxDisplay* d = RingDisplay();
  return d ? d->logical_width : 0;
}
int32_t ScreenHeight() {
  GfxDisplay* d = RingDisplay();
  return d ? d->logical_height : 0;
}

int32_t EntryCount() { return static_cast<int32_t>(DisplayList.size()); }

int32_t PanelWidth() {
  const int32_t w = QueuePanelWidth();
  return w > 0 ? w : ScreenWidth();
}

// The first rendering measures the text; when it is wider than max_width, a second one replaces
// it, cut with an ellipsis and as high as the first. A max_width of 0 sets no limit.
void RenderLine(GfxImage* image, const WCHAR* text, COLORREF colour, COLORREF background, int32_t max_width) {
  GfxDisplay* d = RingDisplay();
  if (!RenderText(image, d, S(14), 500, colour, text, DT_SINGLELINE, 0, 0, 0, background, 0, 0)) return;
  if (max_width > 0 && image->width > max_width)
    RenderText(image, d, S(14), 500, colour, text, DT_SINGLELINE | DT_WORD_ELLIPSIS, max_width, image->height,
               0, background, 0, 0);
}

void RenderEntry(RingKind kind, int32_t slot, int32_t index) {
  RowRing& ring = SharedRowRing;
  const ListEntry& entry = DisplayList[static_cast<size_t>(index)];
  if (kind == kFolders) {
    // The shown name starts at the second character of the entry's text, which an empty text does
    // not have, hence the test.
    const WCHAR* name = entry.text.empty() ? u"" : entry.text.c_str() + 1;
    RenderLine(&ring.texts[slot], name, RGB(10, 10, 10), RGB(255, 255, 255), ScreenWidth());
    ring.flags[slot] = entry.flag;
    return;
  }
  const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  WCHAR number[8];
  _snwprintf(number, 7, u"%d", static_cast<int>(entry.flag));
  // _snwprintf adds no terminator when the output fills its count, so the end is set by hand, here
  // and for the time below.
  number[6] = 0;
  RenderLine(&ring.numbers[slot], number, white, black, 0);
  // The title is drawn at S(35) and the time at the panel's width less S(31), so this limit keeps
  // a gap of S(2) between them.
  RenderLine(&ring.texts[slot], entry.text.c_str(), white, black, PanelWidth() - S(68));
  const int32_t seconds = static_cast<int32_t>(entry.value);
  WCHAR time[TIME_FORMAT_CHARS];
  time[0] = 0;
  // 245 gives 4:05 and -75 gives -1:15; division truncates towards zero, so both parts are
  // negated. Zero leaves the text empty, and the image is then reset because the slot may still
  // hold the duration of an earlier row.
  if (seconds > 0)
    _snwprintf(time, TIME_FORMAT_CHARS, u"%d:%02d", seconds / 60, seconds % 60);
  else if (seconds < 0)
    _snwprintf(time, TIME_FORMAT_CHARS, u"-%d:%02d", -(seconds / 60), -(seconds % 60));
  time[TIME_FORMAT_CHARS - 1] = 0;
  if (time[0])
    RenderLine(&ring.times[slot], time, white, black, 0);
  else
    ResetImage(&ring.times[slot], 0);
}

void Fill(RingKind kind, int32_t p) {
  RowRing& ring = SharedRowRing;
  const int32_t n = EntryCount();
  const int32_t c = std::min(ring.capacity, n);
  if (c <= 0) return;
  const int32_t i = std::max(p, 0) / RingRowHeight();
  // A ring marked for refill starts at row 0 whatever p is; a later call moves it on from there.
  if (ring.ring_start < 0 || ring.ring_start >= c) {
    for (int32_t s = 0; s < c; ++s) RenderEntry(kind, s, s);
    ring.ring_start = 0;
    ring.top_index = 0;
    return;
  }
  const int32_t d = std::abs(i - ring.top_index);
  if (d == 0) return;
  // A short move reuses the slots that drop out. With 4 slots, 10 entries and row 0 in slot 0,
  // moving to row 2 renders row 4 into slot 0 and row 5 into slot 1; ring_start and top_index
  // become 2, and slots 2, 3, 0, 1 hold rows 2 to 5. The bounds stop the ring at either end of the
  // list.
  if (d < c) {
    while (i > ring.top_index && ring.top_index + c < n) {
      RenderEntry(kind, ring.ring_start, ring.top_index + c);
      ++ring.top_index;
      ring.ring_start = (ring.ring_start + 1) % c;
    }
    while (i < ring.top_index && ring.top_index > 0) {
      ring.ring_start = ring.ring_start == 0 ? c - 1 : ring.ring_start - 1;
      --ring.top_index;
      RenderEntry(kind, ring.ring_start, ring.top_index);
    }
    return;
  }
  // The clamp keeps the ring full at the list's end: 20 entries in 10 slots never start beyond row
  // 10.
  const int32_t top = std::clamp(i, 0, n - c);
  if (top == ring.top_index) return;  // the ring already holds those rows
  ring.top_index = top;
  for (int32_t s = 0; s < c; ++s) RenderEntry(kind, s, ring.top_index + s);
  ring.ring_start = 0;
}

// The offset fitted to the ring (step 1 to 3 of every draw).
int32_t FitRing(RingKind kind, int32_t y) {
  const int32_t R = RingRowHeight();
  const int32_t n = EntryCount();
  const int32_t c = std::min(SharedRowRing.capacity, n);
  const int32_t last = R * (n - c);
  // Past the last full ring the first row stays at n - c and the remainder shifts the drawing.
  // With R 28, 20 entries and 10 slots, last is 280, so an offset of -300 returns -20.
  if (-y > last) {
    y += last;
    if (SharedRowRing.top_index < n - c) Fill(kind, last);
  } else if (y <= 0) {
    Fill(kind, -y);
    y %= R;
  }
  return y;
}

void DrawText(const GfxImage* image, int32_t x, int32_t row_y, int32_t max_width) {
  if (!image->pixels) return;
  const int32_t width = max_width > 0 ? std::min(image->width, max_width) : 0;
  DrawImage(image, RingDisplay(), x, row_y + (RingRowHeight() - image->height) / 2, width, 0, 0, 0,
            BLEND_TRANSPARENT, 32);
}

// The queue and track rows: number, title and time columns.
void DrawSongRows(int32_t y, int32_t left) {
  RowRing& ring = SharedRowRing;
  const int32_t R = RingRowHeight();
  const int32_t c = std::min(ring.capacity, EntryCount());
  if (c <= 0 || ring.ring_start < 0) return;
  const int32_t panel = PanelWidth();
  // y advances in the loop header, so a row skipped by the continue below still takes up its
  // height.
  for (int32_t k = 0; k < c; ++k, y += R) {
    const int32_t s = (ring.ring_start + k) % c;
    if (y + (R - ring.texts[s].height) / 2 <= S(32)) continue;
    DrawText(&ring.numbers[s], left + S(3), y, 0);
    DrawText(&ring.texts[s], left + S(35), y, 0);
    DrawText(&ring.times[s], left + panel - S(31), y, 0);
  }
}

}  // namespace

int32_t RingRowHeight() { return S(28); }

// The longer side counts, so the limit is the same in portrait and landscape: 320 by 480 at shift
// 0 gives 480 / 28 - 1 = 16.
int32_t RingRowLimit() { return std::max(ScreenWidth(), ScreenHeight()) / RingRowHeight() - 1; }

void CalcFolderListMetrics(int32_t n) {
  const int32_t H = ScreenHeight();
  const int32_t R = RingRowHeight();
  const int32_t m = H / 2 - n * R;
  // The test for n <= 0 also keeps the division by n * R below from dividing by zero on a very low
  // screen. The margin and divisor keep their old values here; DrawFolderList ignores them while
  // minimum_offset is 0.
  if (n < H / R - 3 || n <= 0) {
    FolderListScroll.offset = 0;
    FolderListScroll.minimum_offset = 0;
    FolderIndicatorLength = 0;
  } else {
    // For 20 folders on a screen 480 high at shift 0: limit 240 - 560 = -320, margin 120, divisor
    // -440, travel 388 and indicator length 388 * 388 / 560 = 268.
    FolderListScroll.minimum_offset = m;
    FolderBounceMargin = H / 4;
    FolderIndicatorDivisor = m - H / 4;
    const int32_t travel = H - S(92);
    FolderIndicatorLength = static_cast<int32_t>(static_cast<int64_t>(travel) * travel / (n * R));
  }
  if (DebugOn) Log(u"nF=%d mc=%d", n, FolderListScroll.minimum_offset);
}

void ResetRowRing(int32_t count) {
  RowRing& ring = SharedRowRing;
  // The mark forces rendering even if the new list has the same length and position as the old
  // one; Fill compares row indexes, not contents. TrackListScroll is not touched here.
  ring.ring_start = -1;
  ring.top_index = 0;
  ring.capacity = std::clamp(std::min(RingRowLimit(), count), 0, ROW_RING_SLOTS);
  QueueListScroll.offset = 0;
  FolderListScroll.offset = 0;
  if (DebugOn) Log(u"ABmx=%d", ring.capacity);
}

void FillFolderRing(int32_t p) { Fill(kFolders, p); }
void FillQueueRing(int32_t p) { Fill(kQueue, p); }
void FillTrackRing(int32_t p) { Fill(kTracks, p); }

void DrawFolderList(int32_t offset) {
  RowRing& ring = SharedRowRing;
  GfxDisplay* display = RingDisplay();
  if (!display) return;
  const int32_t W = ScreenWidth();
  const int32_t H = ScreenHeight();
  const int32_t R = RingRowHeight();
  int32_t y = FitRing(kFolders, offset) + FolderHeaderHeight() + S(16);
  const int32_t c = std::min(ring.capacity, EntryCount());
  const GfxImage* icon = SkinFolderIcon();
  const GfxImage* sub = SkinSubFolderButton();
  const int32_t name_x = S(6) + (icon ? icon->width : 0) + S(6);
  for (int32_t k = 0; c > 0 && ring.ring_start >= 0 && k < c; ++k, y += R) {
    const int32_t s = (ring.ring_start + k) % c;
    if (y + (R - ring.texts[s].height) / 2 <= S(32)) continue;
    if (icon && icon->pixels)
      DrawImage(icon, display, S(6), y + (R - icon->height) / 2, 0, 0, 0, 0, BLEND_ALPHA, 32);
    DrawText(&ring.texts[s], name_x, y, W - name_x);
    if (ring.flags[s] && sub && sub->pixels)
      DrawImage(sub, display, W - S(10) - sub->width, y + (R - sub->height) / 2, 0, 0, 0, 0,
                BLEND_TRANSPARENT, 32);
  }
  // The scroll indicator while the list moves.
  if (FolderListScroll.minimum_offset != 0 && FolderIndicatorDivisor != 0) {
    const bool moving = KineticVelocity != 0 || PenIsDown;
    // The indicator gains 4 per draw up to 12 while the list moves, then loses 1 per draw, so it
    // fades over 12 draws.
    if (moving)
      FolderIndicatorAlpha = static_cast<BYTE>(std::min(FolderIndicatorAlpha + 4, 12));
    else if (FolderIndicatorAlpha > 0)
      --FolderIndicatorAlpha;
    if (FolderIndicatorAlpha > 0) {
      static GfxBrush brush;  // not on the stack: the display keeps it selected when none was before
      InitBrush(&brush);
      brush.kind = GFX_BRUSH;
      SetBrushColor(&brush, MakeColor(display, 45, 100, 255));
      GfxBrush* old = SelectBrush(display, &brush);
      // Offset and divisor are both negative once the list is scrolled, so the indicator moves
      // down: with H 480, offset -110 and divisor -440 it stands 97 below its start at 52.
      const int32_t top = S(16) + S(36) +
                          static_cast<int32_t>(static_cast<int64_t>(FolderListScroll.offset) * (H - S(92)) /
                                               FolderIndicatorDivisor);
      FillRectangle(display, W - S(6), top, W - S(1), top + FolderIndicatorLength, FolderIndicatorAlpha);
      SelectBrush(display, old);
    }
  }
  // The header comes last so that it covers rows scrolled up beneath it.
  DrawFolderHeader();
}

void DrawQueueList(int32_t offset, int32_t x) {
  if (!RingDisplay()) return;
  DrawSongRows(FitRing(kQueue, offset) + SongBarHeight() + S(16), x);
}

void DrawTrackList(int32_t offset) {
  if (!RingDisplay()) return;
  DrawSongRows(FitRing(kTracks, offset) + S(16) + 2 * RingRowHeight(), (ScreenWidth() - PanelWidth()) / 2);
}

// The order makes the layers: the panel's lower part, the glow of a pressed row, the playing
// marker, then the transparent row texts over them all.
void DrawAlbumTrackList() {
  GfxDisplay* display = RingDisplay();
  if (!display) return;
  const GfxImage* panel = AlbumTrackPanel();
  const int32_t R = RingRowHeight();
  const int32_t x = panel ? (ScreenWidth() - panel->width) / 2 : 0;
  if (panel && panel->pixels && panel->height > 2 * R)
    DrawImage(panel, display, x, S(16) + 2 * R, panel->width, panel->height - 2 * R, 0, 2 * R, SRCCOPY, 32);
  RECT pressed;
  if (PressedTrackRow(&pressed)) {
    static GfxBrush brush;  // not on the stack: the display keeps it selected when none was before
    InitBrush(&brush);
    brush.kind = GFX_BRUSH;
    SetBrushColor(&brush, MakeColor(display, 45, 100, 255));
    GfxBrush* old = SelectBrush(display, &brush);
    FillRectangle(display, pressed.left, pressed.top, pressed.right, pressed.bottom, 32);
    SelectBrush(display, old);
  }
  const int32_t playing = PlayingTrackRow();
  const GfxImage* marker = SkinPlayingMarker(PlayerState.Paused);
  if (playing >= 0 && marker && marker->pixels) {
    // Must match the row positions of DrawTrackList: at shift 0 with offset -28, row 3 lies at 16
    // + 56 - 28 + 84 = 128.
    const int32_t row_y = S(16) + 2 * R + TrackListScroll.offset + playing * R;
    if (row_y > S(16))
      DrawImage(marker, display, x + S(18), row_y + (R - marker->height) / 2, 0, 0, 0, 0, BLEND_TRANSPARENT,
                32);
  }
  DrawTrackList(TrackListScroll.offset);
  // The panel's top two rows are painted again, over any track rows that scrolled up into them.
  if (panel && panel->pixels) DrawImage(panel, display, x, S(16), panel->width, 2 * R, 0, 0, SRCCOPY, 32);
}

// Only the images go; ring_start and top_index still describe rendered rows, so ResetRowRing is
// needed before the lists are drawn again.
void FreeRowRing() {
  for (int32_t s = 0; s < ROW_RING_SLOTS; ++s) {
    DestroyImage(&SharedRowRing.texts[s]);
    DestroyImage(&SharedRowRing.numbers[s]);
    DestroyImage(&SharedRowRing.times[s]);
  }
}
