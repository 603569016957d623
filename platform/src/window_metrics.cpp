// GetSystemMetrics: the screen as the user sees it, from the device's screen settings.
#include "platform/screen.h"
#include "platform/window.h"

int GetSystemMetrics(int index) {
  if (index != SM_CXSCREEN && index != SM_CYSCREEN) return 0;
  const DeviceScreenSettings s = ReadScreenSettings();
  const bool turned = s.orientation == DMDO_90 || s.orientation == DMDO_270;
  const int width = turned ? s.height : s.width, height = turned ? s.width : s.height;
  return index == SM_CXSCREEN ? width : height;
}
