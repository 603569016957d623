// The status bar and the credit line.
#include "screens/status_bar.h"

#include <algorithm>
#include <cstring>

#include "core/globals.h"
#include "core/player_state.h"
#include "gfx/blit.h"
#include "gfx/brush.h"
#include "gfx/primitives.h"
#include "gfx/text.h"
#include "phone/phone_status.h"
#include "platform/clock.h"
#include "platform/wide_string.h"
#include "screens/layout.h"
#include "screens/skin.h"

// Draws the top strip from PhoneStatus and, separately, the scrolling credit line. Operator, clock
// and battery texts go through a small cache that renders a picture only when its text changes.
// DrawStatusBar ends by stepping the fade level and the battery blink, so it belongs in a frame
// once. The credit line instead moves by elapsed time, kept in CreditTick.
BYTE StatusBarAlpha = 0;
BYTE StatusBarGrey = 90;

namespace {

DWORD CreditTick = 0;

// Returns the cell's picture, rendering only when the text differs from the one kept. Callers test
// the width, since an empty text or a failed rendering gives an empty image.
const GfxImage* Rendered(StatusText* cell, const WCHAR* text) {
  if (!cell->image.pixels && !cell->valid) InitImage(&cell->image);  // never over a buffer it owns
  if (cell->valid && wcscmp(cell->text, text) == 0) return &cell->image;
  StringCchCopyW(cell->text, 260, text);
  // Set before rendering, so a text that fails is not tried again each frame but stays empty until
  // it changes or the cells are reset.
  cell->valid = 1;
  if (!text[0] || !RenderText(&cell->image, &Display, 13 << HiResShift, 400, RGB(255, 255, 255), text,
                              DT_SINGLELINE, 0, 0, 0, RGB(0, 0, 0), 0, 0))
    ResetImage(&cell->image, 0);
  return &cell->image;
}

void Fill(uint16_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2, BYTE alpha) {
  // The brush is set up on first use; afterwards only its colour changes.
  if (StatusBrush.kind != GFX_BRUSH) {
    InitBrush(&StatusBrush);
    StatusBrush.kind = GFX_BRUSH;
  }
  SetBrushColor(&StatusBrush, colour);
  GfxBrush* old = SelectBrush(&Display, &StatusBrush);
  FillRectangle(&Display, x1, y1, x2, y2, alpha);
  SelectBrush(&Display, old);
}

// The icon table is in units for shift 0, hence the shifts. The table index is not checked here,
// so callers keep it below 10.
void DrawIcon(int n, int32_t x, int32_t y, BYTE alpha) {
  const BYTE s = HiResShift;
  DrawImage(&StatusIcons, &Display, x, y, PlayerState.StatusIconWidths[n] << s, 0,
            PlayerState.StatusIconX[n] << s, 0, BLEND_TRANSPARENT, alpha);
}

}  // namespace

// Only the flags are cleared. Each image keeps its pixel buffer, which is why Rendered looks at
// the pixels before initialising it.
void ResetStatusPictures() { OperatorText.valid = ClockText.valid = BatteryText.valid = 0; }

void DrawStatusBar() {
  if (!PlayerState.StatusBarShown && StatusBarAlpha == 0) return;
  const BYTE s = HiResShift;
  const int32_t u = 1 << s, W = Layout.screenWidth, bar = 16 << s;
  const BYTE view = PlayerState.CurrentView;
  // The grey moves by 10 a frame, so going from 90 to black takes nine frames after a change of
  // view.
  if (view == VIEW_NOW_PLAYING || view == VIEW_ALBUM_FLOW)
    StatusBarGrey = static_cast<BYTE>(std::max(StatusBarGrey - 10, 0));
  else
    StatusBarGrey = static_cast<BYTE>(std::min(StatusBarGrey + 10, 90));
  Fill(MakeColor(&Display, StatusBarGrey, StatusBarGrey, StatusBarGrey), 0, 0, W, bar, 32);

  const BYTE alpha = StatusBarAlpha, icons = std::min<BYTE>(StatusBarAlpha, 29);
  const GfxImage* op = Rendered(&OperatorText, PhoneStatus.operatorText);
  const int32_t op_x = PhoneStatus.operatorX;
  if (op->width) DrawImage(op, &Display, op_x, (bar - op->height) / 2, 0, 0, 0, 0, BLEND_TRANSPARENT, alpha);
  const BYTE* slots = PhoneStatus.iconSlots;
  // An operator name at x = u starts at the left edge, where the signal bars would be, so that
  // position also means that no bars are drawn.
  if (op_x != u) {
    if (slots[4] || PhoneStatus.cellularDataType) {
      const int32_t x = op_x + u + op->width;
      const BYTE t = PhoneStatus.cellularDataType;
      // Types count from 1 and frames from 0: type 3 shows the frame at index 2, and types above 7
      // share the last frame.
      if (t && DataFrameWidth > 0)
        DrawImage(&DataConnectionIcons, &Display, x, u, DataFrameWidth, 0,
                  (std::min<BYTE>(t, 7) - 1) * DataFrameWidth, 0, BLEND_TRANSPARENT, icons);
      else if (slots[4] < 10)
        DrawIcon(slots[4], x, 0, icons);
    }
    const uint16_t light = MakeColor(&Display, 230, 230, 230);
    const int32_t bars = std::clamp(PhoneStatus.signalBars, 0, 5);
    for (int32_t i = 0; i < 5; ++i) {
      const int32_t x = (1 << s) + i * (4 << s);
      // All bars stand on 12 << s. A lit bar is two units taller than the one before, a missing
      // one is a stub of one unit: with 3 bars at shift 1 the tops are 20, 16, 12, 22, 22.
      const int32_t top = i < bars ? (10 << s) - i * (2 << s) : 11 << s;
      Fill(light, x, top, x + (3 << s), 12 << s, icons);
    }
  } else if (slots[4] && slots[4] < 10) {
    DrawIcon(slots[4], u + op->width + op_x, 0, icons);
  }

  const GfxImage* clock = Rendered(&ClockText, PhoneStatus.clockText);
  if (clock->width)
    DrawImage(clock, &Display, Place.clockCentreX - clock->width / 2, (bar - clock->height) / 2, 0, 0, 0, 0,
              BLEND_TRANSPARENT, alpha);

  const int32_t percent = PhoneStatus.batteryPercent;
  const BYTE blink = std::min<BYTE>(PhoneStatus.batteryBlinkLevel, 32);
  // A percentage outside 0 to 100 counts as unknown and draws no battery at all.
  if (percent >= 0 && percent <= 100) {
    if (DigitalBattery) {
      WCHAR text[16];
      StringCchPrintfW(text, 16, u"%d%%", percent);
      const GfxImage* digits = Rendered(&BatteryText, text);
      if (digits->width)
        DrawImage(digits, &Display, W - digits->width, 2 << s, 0, 0, 0, 0, BLEND_TRANSPARENT, blink);
    } else {
      DrawIcon(0, Place.batteryX, 0, icons);
      const uint16_t fill = MakeColor(&Display, 230, 230, 230);
      // Adding 2 lets the integer division reach the ends: at shift 0, 100 percent gives 714 / 50
      // = 14 pixels, 50 percent 7 and 0 percent none.
      Fill(fill, Place.batteryFillX, 5 << s, Place.batteryFillX + (7 << s) * (percent + 2) / 50, 11 << s,
           std::min(blink, alpha));
    }
  }

  // Icons are placed from right to left, x moving by the icon's width and one unit before each
  // draw. Empty slots take no room. Slot 4 is left out because it belongs beside the operator
  // name.
  int32_t x = u + W - (21 << s);
  for (int slot = 0; slot < 4; ++slot) {
    const BYTE n = slots[slot];
    if (n == 0 || n >= 10) continue;
    x -= (1 + PlayerState.StatusIconWidths[n]) << s;
    DrawIcon(n, x, 0, icons);
  }

  if (PlayerState.StatusBarShown)
    StatusBarAlpha = static_cast<BYTE>(std::min(StatusBarAlpha + 4, 32));
  else
    StatusBarAlpha = static_cast<BYTE>(std::max(StatusBarAlpha - 4, 0));
  BYTE& level = PhoneStatus.batteryBlinkLevel;
  // In state 1 the level climbs from 3 to 45 and starts again; the cap of 32 above holds it at
  // full strength for the last part. 255 is left alone and so means steady.
  if (PhoneStatus.batteryState == 1 && level != 255) level = level > 44 ? 3 : static_cast<BYTE>(level + 1);
}

void ResetCreditLine() {
  PlayerState.CreditScrollStep = 100.0;
  // Restarting the clock keeps the time since the last draw out of the first step.
  CreditTick = GetTickCount();
}

void DrawCreditLine() {
  const int32_t u = 1 << HiResShift;
  double& position = PlayerState.CreditScrollStep;
  // A positive position is a waiting time: the line stands at 0 until it is used up. At shift 1
  // and 30 ms a frame it falls by 0.5, so 100.0 lasts about 6 seconds.
  const int32_t x = position > 0 ? 0 : static_cast<int32_t>(position);
  DrawImage(&CreditLineImage, &Display, x, Place.creditY, 0, 0, 0, 0, BLEND_TRANSPARENT, 28);
  // Scrolling ends when the last CreditDomainWidth pixels remain: for a 500 pixel line and a width
  // of 180, at about -320.
  if (position > static_cast<double>(CreditDomainWidth - CreditLineImage.width)) {
    const DWORD now = GetTickCount();
    const DWORD elapsed = now - CreditTick;
    if (elapsed > 60)
      position -= u / 2;
    else
      position -= static_cast<double>(u) * elapsed / 120.0;
    CreditTick = now;
  }
}
