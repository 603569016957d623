// Fuzz target: the device's screen settings (the "screen" file and TARVO_SCREEN).
#include <cstdint>
#include <string>

#include "platform/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DeviceScreenSettings s;
  ParseScreenSettings(std::string(reinterpret_cast<const char*>(data), size), true, &s);
  // Whatever the text, the settings stay a screen the panel can be made of.
  if (s.width < 1 || s.width > 8192 || s.height < 1 || s.height > 8192 || s.dpi < 48 || s.dpi > 960 ||
      (s.format != 565 && s.format != 555) || OrientationDegrees(s.orientation) < 0 || s.padding < 0 ||
      s.padding > 4096 || s.padding % 2 || s.zoom < 1 || s.zoom > 8 || s.oem.size() >= 256)
    __builtin_trap();
  return 0;
}
