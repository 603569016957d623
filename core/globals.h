// The player's global objects that are built by the run-time start-up, in one fixed order (see
// globals.cpp), and destroyed in reverse order at exit: the hi-res shift, the music lists and album
// records, the base metrics, the display context, the pictures and brushes, the tab buttons, the media
// player control's transport controls, the log's closing line, the screens' widgets and the
// application module. Also the layout values and fonts that the main initialisation sets.
#pragma once

#include "gfx/display.h"
#include "platform/gdi.h"
#include "platform/types.h"

// Metrics fixed at start-up from the hi-res shift (s): base pixels shifted left by s.
struct BaseMetrics {
  int32_t listRowHeight;         // 28 << s, the list views' row height
  int32_t ringRowHeight;         // 28 << s, the row rings' row height
  int32_t pixelX;                // 1 << s
  int32_t pixelY;                // 1 << s
  int32_t bottomCoverRowHeight;  // 50 << s, the Now Playing cover row with "AlbumLayout" 1
  int32_t softKeyBarHeight;      // 16 << s
};
BaseMetrics ComputeBaseMetrics(BYTE hi_res_shift);
// 1 when the screen's logical horizontal DPI is at least 192, else 0.
BYTE HiResShiftForDpi(int dpi);

extern BaseMetrics Metrics;

// The construction steps as they ran: n when step n's objects were built, -n just before they are
// destroyed at exit. Tests read it; it is never destroyed itself.
#define GLOBAL_STEP_RECORD_SIZE 64
struct GlobalStepRecord {
  int8_t steps[GLOBAL_STEP_RECORD_SIZE];
  int32_t count;
};
extern GlobalStepRecord GlobalSteps;
// The one display context (written by the main thread only).
extern GfxDisplay Display;

// Layout values of the main initialisation (written there, read by the screens); s = HiResShift, w
// and h the screen's size.
struct ScreenLayout {
  int32_t screenWidth;
  int32_t screenHeight;
  int32_t coverRowHeight;    // the bottom cover row with "AlbumLayout" 1, else 60 << s
  int32_t smallTextHeight;   // 13 << s
  int32_t titleFontHeight;   // 14 << s
  int32_t leftOffset;        // minus the screen width
  int32_t headerHeight;      // 15 << s
  int32_t coverSize;         // Now Playing cover
  int32_t barHeight;         // 33 << s
  int32_t textRight;         // w - w / 3
  int32_t textLeft;          // w / 3
  int32_t textTop;           // h / 3
  int32_t textBottom;        // h - h / 3
  int32_t textLineY;         // cover size - (78 << s)
  int32_t textLineMiddleY;   // that plus 20 << s
  int32_t listRowsMinusOne;  // max(w, h) / row height - 1
};
extern ScreenLayout Layout;

// The three fonts of the main initialisation (Tahoma): 14 << s weight 500, 16 << s weight 600 and
// 13 << s weight 400; deleted at shutdown.
extern HFONT SongInfoFont;
extern HFONT TitleFont;
extern HFONT SmallFont;
