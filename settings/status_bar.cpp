// The settings program's status bar.
#include "settings/status_bar.h"

#include <algorithm>

#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/picture.h"
#include "gfx/primitives.h"
#include "gfx/text.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "platform/wide_string.h"
#include "settings/option_table.h"
#include "settings/screen_helpers.h"
#include "settings/settings_app.h"
#include "settings/settings_drawing.h"
#include "settings/settings_log.h"
#include "settings/settings_window.h"
#include "settings/text_helpers.h"

// Keeps the phone state shown across the top of the screen and draws it. InitStatusIcons,
// UpdateOperator and the status messages fill the shared globals, while UpdateOperator and
// UpdateClockText also render their text into pictures ahead of drawing. DrawTopBar reads that
// state without changing it, so a change appears at the next redraw. OperatorX has a second role:
// at S(1) it tells DrawTopBar that no network name was read, and the signal bars are left out.
BYTE StatusIcons[5] = {1, 0, 0, 0, 0};
BYTE BatteryLevel = 0, BatteryCharging = 0, SignalBars = 0, RadioConnected = 0;
WCHAR OperatorText[260] = u" ";
int32_t OperatorX = 0;
WCHAR ClockText[20] = {};

// Cell positions and widths at base scale: icon 4 covers x 89 to 101. Cell 0 is the battery frame,
// which is why 0 can mean "no icon" in StatusIcons.
const int32_t kStatusIconX[STATUS_ICON_COUNT] = {0, 23, 45, 66, 89, 110, 152, 170, 188, 206};
const int32_t kStatusIconWidth[STATUS_ICON_COUNT] = {21, 18, 18, 18, 13, 21, 17, 18, 17, 17};

namespace {

#define S ScaleValue

#define PHONE_STATE_KEY u"System\\State\\Phone"
#define HARDWARE_STATE_KEY u"System\\State\\Hardware"
#define CONNECTIONS_STATE_KEY u"System\\State\\Connections"
#define SHELL_OVERRIDES_KEY u"ControlPanel\\Notifications\\ShellOverrides"
#define PHONE_STATUS_FLIGHT_MODE 0x10u

constexpr COLORREF kStatusText = RGB(5, 5, 5);
constexpr COLORREF kStatusKey = RGB(200, 200, 200);

// Rows of the strip's battery part that hold the normal and the low fill (below the frame).
#define BATTERY_FILL_ROW 16
#define BATTERY_LOW_ROW 24

bool OperatorIsPicture = false;

// A failed read looks to the caller like the fallback value, so a missing ring mode counts as mode
// 2 and a missing flag word as no flags.
DWORD ReadDword(HKEY root, const WCHAR* key, const WCHAR* name, DWORD fallback) {
  DWORD value = 0;
  return SUCCEEDED(RegistryGetDWORD(root, key, name, &value)) ? value : fallback;
}

void RenderStatusText(GfxImage* image, const WCHAR* text) {
  RenderText(image, &Display, S(13), FW_NORMAL, kStatusText, text, DT_SINGLELINE, 0, 0, 0, kStatusKey, 0, 0);
}

// A file name from outside (the operator's name) is refused when it could leave the logo folder.
bool SafeFileName(const WCHAR* name) {
  if (!name[0] || wcsstr(name, u"..")) return false;
  for (const WCHAR* p = name; *p; ++p)
    if (*p == u'\\' || *p == u'/' || *p == u':' || *p < 0x20) return false;
  return true;
}

bool LoadOperatorPicture(const WCHAR* path) {
  if (!CheckFileExists(path)) return false;
  return LoadPicture(&Pictures.operatorPicture, &Display, path, FIT_NONE, 0, 0, 0) != 0;
}

}  // namespace

BOOL StatusStripWidthFits(int32_t width) {
  return width == S(STATUS_STRIP_WIDTH) - 1 || width == S(STATUS_STRIP_WIDTH);
}

void ReadRingModeIcon() {
  DWORD mode = ReadDword(HKEY_CURRENT_USER, SHELL_OVERRIDES_KEY, u"Mode", 2);
  // Mode 0 shows icon 2 and mode 1 icon 3; any other number shows icon 1.
  StatusIcons[0] = mode == 0 ? 2 : mode == 1 ? 3 : 1;
}

void InitStatusIcons() {
  ReadRingModeIcon();
  DWORD headset = ReadDword(HKEY_LOCAL_MACHINE, HARDWARE_STATE_KEY, u"Headset", 0);
  DWORD bluetooth = ReadDword(HKEY_LOCAL_MACHINE, HARDWARE_STATE_KEY, u"Bluetooth", 0);
  StatusIcons[1] = bluetooth & 1 ? 4 : 0;
  // Bits 0x04 and 0x10 of the Bluetooth value join the headset value and are tested before bit 1.
  // With headset 1 and Bluetooth 0x11 the merged value is 0x11, so slot 3 gets 8 and not the wired
  // icon 6.
  headset |= bluetooth & 0x14;
  StatusIcons[2] = ReadDword(HKEY_LOCAL_MACHINE, HARDWARE_STATE_KEY, u"Wifi", 0) & 2 ? 5 : 0;
  StatusIcons[3] = headset & 4 ? 9 : headset & 0x10 ? 8 : headset & 1 ? 6 : 0;
  StatusIcons[4] = ReadDword(HKEY_LOCAL_MACHINE, CONNECTIONS_STATE_KEY, u"Count", 0) ? 7 : 0;
  // The highest flag wins: 0x05 has bits 0 and 2 set and gives 3, which selects the third
  // connection cell.
  RadioConnected = static_cast<BYTE>(
      HighestBitNumber(ReadDword(HKEY_LOCAL_MACHINE, PHONE_STATE_KEY, u"Cellular System Connected", 0)));
}

BYTE SetSignalStrength(DWORD raw) {
  // A raw value of 75 gives 80 / 20 = 4 bars, and 200 gives 10, cut to 5 below. The remainder
  // wraps 251 to 255 round to 0 bars.
  SignalBars = static_cast<BYTE>(((raw + 5) % 256) / 20);
  if (SignalBars > 5) SignalBars = 5;
  LogPrint(u"Phone Signal: %d(%d)", SignalBars, raw);
  return SignalBars;
}

DWORD ReadSignalStrength() {
  return ReadDword(HKEY_LOCAL_MACHINE, PHONE_STATE_KEY, u"Signal Strength Raw", 0);
}

void SetBatteryState(BYTE level, BYTE charging) {
  BatteryLevel = level;
  BatteryCharging = charging;
}

void UpdateOperator() {
  // Flight mode and no service keep this position. A name that was read moves to S(22), which
  // leaves room for the five signal bars on its left.
  OperatorX = S(1);
  wcscpy(OperatorText, u" ");
  OperatorIsPicture = false;
  WCHAR path[MAX_PATH];
  DWORD status = ReadDword(HKEY_LOCAL_MACHINE, PHONE_STATE_KEY, u"Status", 0);
  if (status & PHONE_STATUS_FLIGHT_MODE) {
    if (SUCCEEDED(StringCchPrintfW(path, MAX_PATH, u"%s\\gfx\\stflight.png", ProgramDir)) &&
        LoadOperatorPicture(path))
      OperatorIsPicture = true;
    else
      StringCchCopyW(OperatorText, 260, Texts.flightMode);
  } else {
    WCHAR name[260];
    if (FAILED(RegistryGetString(HKEY_LOCAL_MACHINE, PHONE_STATE_KEY, u"Current Operator Name", name, 260))) {
      StringCchCopyW(OperatorText, 260, Texts.noService);
    } else {
      OperatorX = S(22);
      TrimSpaces(name);
      StringCchCopyW(OperatorText, 260, name);
      // OperatorText is already filled, so a name that is refused here or has no logo file is
      // still shown as text.
      if (SafeFileName(name) &&
          SUCCEEDED(StringCchPrintfW(path, MAX_PATH, u"%s\\gfx\\operator\\%s.png", ProgramDir, name))) {
        LogPrint(u"Operator Logo: %s", path);
        OperatorIsPicture = LoadOperatorPicture(path);
      }
    }
  }
  // The loaded logo occupies the same picture that the text would be rendered into.
  if (OperatorIsPicture) return;
  // The limit is shorter when a connection icon may follow the name. With n = 9 the dots go to
  // indexes 7 to 9, so a longer name keeps its first 7 characters and ends up 10 long.
  size_t n = StatusIcons[4] || RadioConnected ? 9 : 12;
  if (wcslen(OperatorText) > n) wcscpy(OperatorText + n - 2, u"...");
  RenderStatusText(&Pictures.operatorPicture, OperatorText);
}

void UpdateClockText() {
  WCHAR text[20];
  // The quoted colon is literal, so the separator does not follow the locale; five past nine reads
  // 9:05. On failure the previous text stays.
  if (GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, nullptr, u"H':'mm", text, 20) <= 0) return;
  // The clock timer ticks every second, but the text is rendered only when the minute has changed.
  if (wcscmp(text, ClockText) == 0) return;
  wcscpy(ClockText, text);
  RequestRedraw();
  RenderStatusText(&Pictures.clock, ClockText);
}

BOOL HandleStatusMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case MSG_BATTERY:
      SetBatteryState(static_cast<BYTE>(wparam), static_cast<BYTE>(lparam));
      break;
    case MSG_SIGNAL:
      SetSignalStrength(wparam & 0xFF);
      break;
    case MSG_OPERATOR:
      UpdateOperator();
      break;
    case MSG_RING_MODE:
      ReadRingModeIcon();
      break;
    case MSG_BLUETOOTH:
      StatusIcons[1] = wparam & 1 ? 4 : 0;
      break;
    case MSG_WIFI:
      StatusIcons[2] = wparam & 2 ? 5 : 0;
      break;
    case MSG_BT_HEADSET:
      // Here the latest message decides slot 3, whereas InitStatusIcons ranks the headset kinds
      // against each other.
      StatusIcons[3] = wparam ? 8 : 0;
      break;
    case MSG_CONNECTIONS:
      StatusIcons[4] = wparam ? 7 : 0;
      // The connection icon affects the length limit of the operator text, so that text is made
      // again.
      UpdateOperator();
      break;
    case MSG_HEADSET_FLAGS:
      StatusIcons[3] = wparam & 0x10 ? 8 : 0;
      if (wparam & 4) StatusIcons[3] = 9;
      break;
    case MSG_RADIO:
      // A connection cell of the strip "stconicon.png" (seven of them) or none.
      RadioConnected = static_cast<BYTE>(std::min<WPARAM>(wparam & 0xFF, 7));
      UpdateOperator();
      break;
    case MSG_WIRED_HEADSET:
      StatusIcons[3] = wparam ? 6 : 0;
      break;
    default:
      return FALSE;
  }
  RequestRedraw();
  return TRUE;
}

void DrawTopBar() {
  const int32_t W = Layout.width, bar = S(16);
  SelectBrush(&Display, &VeilBrush);
  FillRectangle(&Display, 0, 0, W, bar, 32);
  DrawHLine(&Display, 0, bar, W, bar, MakeColor(&Display, 170, 170, 170), 32);
  const GfxImage& strip = Pictures.system;
  if (strip.pixels) DrawImage(&strip, &Display, W - S(21), 0, S(21), S(16), 0, 0, BLEND_TRANSPARENT, 28);
  const GfxImage& op = Pictures.operatorPicture;
  if (op.pixels)
    DrawImage(&op, &Display, OperatorX, (bar - op.height) / 2, 0, 0, 0, 0, BLEND_TRANSPARENT, 32);
  const int32_t after = OperatorX + op.width + S(1);
  auto icon = [&](int c, int32_t x, int32_t y, uint32_t mode, BYTE alpha) {
    if (strip.pixels)
      DrawImage(&strip, &Display, x, y, S(kStatusIconWidth[c]), S(16), S(kStatusIconX[c]), 0, mode, alpha);
  };
  if (OperatorX == S(1)) {
    if (StatusIcons[4]) icon(StatusIcons[4], after, 0, BLEND_TRANSPARENT, 28);
  } else {
    // A known radio type takes precedence over the general connection icon. RadioConnected counts
    // from 1, so type 3 is copied from two cell widths into the picture.
    if (RadioConnected && Pictures.connection.pixels)
      DrawImage(&Pictures.connection, &Display, after, 0, Layout.connectionWidth, 0,
                (RadioConnected - 1) * Layout.connectionWidth, 0, SRCCOPY, 28);
    else if (StatusIcons[4])
      icon(StatusIcons[4], after, 0, BLEND_TRANSPARENT, 28);
    // The signal bars sit at the left edge, before the operator's name.
    SelectBrush(&Display, &HighlightBrush);
    // At scale 1 the lit bars have their tops at 10, 8, 6, 4 and 2 above a common foot at 12; a
    // bar that is not lit is a stub from 11 to 12.
    for (int i = 0; i < 5; ++i) {
      int32_t x = S(1) + i * S(4);
      int32_t top = i < SignalBars ? S(10) - i * S(2) : S(11);
      FillRectangle(&Display, x, top, x + S(3), S(12), 28);
    }
  }
  const GfxImage& clock = Pictures.clock;
  if (clock.pixels)
    DrawImage(&clock, &Display, W / 2 - clock.width / 2, (bar - clock.height) / 2, 0, 0, 0, 0,
              BLEND_TRANSPARENT, 32);
  // A level above 100 draws neither the fill nor the charging mark.
  if (BatteryLevel <= 100 && strip.pixels) {
    // At scale 1, level 100 gives 816 / 50 = 16 units and level 50 gives 8; levels 0 to 4 round
    // down to 0 and draw nothing.
    int32_t fill = ((BatteryLevel + 2) * S(8)) / 50;
    if (fill > 0) {
      int32_t row = S(BatteryLevel <= 20 ? BATTERY_LOW_ROW : BATTERY_FILL_ROW);
      if (row < strip.height)
        DrawImage(&strip, &Display, W - S(19), S(4), fill, std::min(S(8), strip.height - row), S(2), row,
                  SRCCOPY, 32);
    }
    if (BatteryCharging && Pictures.charge.pixels)
      DrawImage(&Pictures.charge, &Display, W - S(19) + S(2), S(4), Layout.chargeHalf, 0,
                BatteryLevel == 100 ? Layout.chargeHalf : 0, 0, BLEND_ALPHA, 32);
  }
  int32_t x = W - S(21) + S(1);
  // Icons are packed leftwards from the battery, and an empty slot takes no room. At scale 1 and
  // width 240, x starts at 220, ring icon 1 lands at 201 and Bluetooth at 187. Slot 4 is left out
  // because it is drawn beside the operator.
  for (int slot = 0; slot < 4; ++slot) {
    int c = StatusIcons[slot];
    if (c <= 0 || c >= STATUS_ICON_COUNT) continue;
    // The step is the icon's scaled width and a scaled gap, scaled once.
    x -= S(kStatusIconWidth[c]) + S(1);
    icon(c, x, 0, BLEND_TRANSPARENT, 28);
  }
}
