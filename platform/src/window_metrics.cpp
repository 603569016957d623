// Screen size for GetSystemMetrics, from the device's screen settings ("screen" in the device folder:
// a line "width height"); 480 by 800 when the file is missing or does not hold two sizes in range.
#include <cstdio>

#include "platform/device.h"
#include "platform/window.h"
#include "regular_file.h"

namespace {

void ScreenSize(int* width, int* height) {
  *width = 480;
  *height = 800;
  std::FILE* f = OpenRegularStream((DeviceFolder() + "/screen").c_str(), "r");
  if (!f) return;
  int w = 0, h = 0;
  if (std::fscanf(f, "%d %d", &w, &h) == 2 && w > 0 && h > 0 && w <= 8192 && h <= 8192) {
    *width = w;
    *height = h;
  }
  std::fclose(f);
}

}  // namespace

int GetSystemMetrics(int index) {
  int width, height;
  if (index != SM_CXSCREEN && index != SM_CYSCREEN) return 0;
  ScreenSize(&width, &height);
  return index == SM_CXSCREEN ? width : height;
}
