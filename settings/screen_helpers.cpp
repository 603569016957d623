// Screen metrics, orientation and input remapping.
#include "settings/screen_helpers.h"

#include "gfx/display.h"
#include "platform/gdi.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "settings/settings_log.h"
#include "settings/settings_values.h"

// Holds the pixel scale and the start and current orientation, and turns keys and touch points
// back into the start orientation's terms. The remapping depends on the start and current values
// having been set elsewhere.
int HiResShift = 0;
int32_t StartScreenWidth = 0, StartScreenHeight = 0;
BYTE StartOrientation = 0, CurrentOrientation = 0;

namespace {

// The code for 270 degrees is 4, which the mask would turn into 0, so it is mapped to 3 quarter
// turns separately.
int QuarterTurns(BYTE code) { return code == DMDO_270 ? 3 : code & 3; }

}  // namespace

void InitScaleShift() { HiResShift = GetScreenLogPixels() >= 192 ? 1 : 0; }

int GetScreenDeviceCaps(int index) {
  HDC dc = GetDC(nullptr);
  if (!dc) return -1;
  int value = GetDeviceCaps(dc, index);
  ReleaseDC(nullptr, dc);
  return value;
}

int GetScreenLogPixels() {
  static int dpi = GetScreenDeviceCaps(LOGPIXELSX);
  return dpi;
}

BYTE GetScreenAngle() {
  DEVMODEW mode = {};
  mode.dmSize = sizeof(mode);
  mode.dmFields = DM_DISPLAYORIENTATION;
  // With CDS_TEST the call only reports the orientation in mode and does not change the display.
  ChangeDisplaySettingsExW(nullptr, &mode, nullptr, CDS_TEST, nullptr);
  BYTE angle = static_cast<BYTE>(mode.dmDisplayOrientation & 0xFF);
  if (Settings.DebugOn) LogPrint(u"Angle=%d", angle);
  return angle;
}

int RotationSinceStart() {
  // Adding 4 keeps the difference from going negative: from 3 turns to 0 gives (0 - 3 + 4) % 4 =
  // 1.
  return (QuarterTurns(CurrentOrientation) - QuarterTurns(StartOrientation) + 4) % 4;
}

UINT RotateKey(UINT key) {
  static const UINT kArrows[4] = {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};
  if (key < VK_LEFT || key > VK_DOWN) return key;
  // The four arrow key codes are consecutive in the order of the table; after one quarter turn,
  // left becomes up.
  return kArrows[(key - VK_LEFT + RotationSinceStart()) % 4];
}

void RemapTouchPoint(int32_t* x, int32_t* y) {
  TurnTouchPoint(x, y, RotationSinceStart(), StartScreenWidth, StartScreenHeight);
}
