// Fixture of the skin, text and widget tests: the player's display opened on a memory back-end at the
// size of the normal (240 x 320, s = 0) or the high-resolution (480 x 800, s = 1) device, the program
// folder in the test's scratch folder holding a copy of the generated skin of that resolution, the
// manual clock, and the message boxes recorded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/globals.h"
#include "core/player_state.h"
#include "gfx/display.h"
#include "platform/files.h"
#include "support/device_fixture.h"
#include "support/message_box_hook.h"

class SkinTest : public DeviceTest {
 protected:
  // Opens the display and lays out the program folder for hi-res shift s; the skin is copied unless
  // told otherwise.
  void Prepare(BYTE s, bool copy_skin = true) {
    HiResShift = s;
    const int32_t w = 240 << s, h = s ? 800 : 320;
    InitDisplay(&Display);
    ASSERT_EQ(OpenMemoryDisplay(&Display, w, h, GFX_PIXEL_FORMAT_RGB565), 1);
    Layout.screenWidth = w;
    Layout.screenHeight = h;
    // The Now Playing cover box of a portrait screen with the full-screen album (the default).
    Layout.coverSize = std::max(w, h - 3 * ((13 << s) + (2 << s)) - (60 << s) - (16 << s));
    folder = device.scratch() + "/tarvo";
    std::filesystem::create_directories(folder);
    SetModuleFileOverride(folder + "/tarvo");
    if (copy_skin)
      std::filesystem::copy(SkinFolder(s), folder + "/gfx", std::filesystem::copy_options::recursive);
  }
  void TearDown() override {
    SetModuleFileOverride("");
    CloseDisplay(&Display);
  }
  static std::string SkinFolder(BYTE s) {
    return std::string(TARVO_SKINS_DIR) + "/s" + std::to_string(s) + "/gfx";
  }
  std::string Gfx(const std::string& name) const { return folder + "/gfx/" + name; }

  ManualClock clock;
  RecordMessageBoxes boxes{IDOK};
  std::string folder;
};
