// Test fixture of the settings program's screen: a device of one of the two models, a program folder
// with the skin of that resolution, the manual clock, and the program set up in this process as its
// start-up does it, with pen and key input sent to its window.
#pragma once

#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "platform/window.h"
#include "settings/option_table.h"
#include "settings/screen_helpers.h"
#include "settings/settings_app.h"
#include "settings/settings_drawing.h"
#include "settings/settings_input.h"
#include "settings/settings_window.h"
#include "settings_fixture.h"
#include "support/message_pump.h"
#include "support/screenshot.h"

inline LPARAM Point(int x, int y) { return static_cast<LPARAM>((y & 0xFFFF) << 16 | (x & 0xFFFF)); }

class SettingsScreenTest : public SettingsTest {
 protected:
  // Starts the program on the model ("480x800" or "240x320") and runs its first appearance.
  void Start(const std::string& model, const std::string& stored_settings = "") {
    (void)stored_settings;
    WriteWholeFile(device.folder() + "/screen", "model " + model + "\n");
    hi_res_ = model == "480x800";
    std::filesystem::copy(std::string(TARVO_SKINS_DIR) + (hi_res_ ? "/s1/gfx" : "/s0/gfx"),
                          program_dir_ + "/gfx", std::filesystem::copy_options::recursive);
    InitScaleShift();
    ASSERT_TRUE(InitInstance(nullptr, SW_SHOW));
    PumpFor(10);  // timer 1032: the first appearance
    ASSERT_TRUE(Ui.started);
    PumpFor(FRAME_MS);
  }
  void TearDown() override {
    if (MainWindow) DestroyWindow(MainWindow);
    SettingsTest::TearDown();
  }

  // A finger's press and release at the same point, `hold` ms apart, then one frame.
  void Tap(int x, int y, int hold = 150) {
    SendMessageW(MainWindow, WM_LBUTTONDOWN, 1, Point(x, y));
    AdvanceManualClock(hold);
    SendMessageW(MainWindow, WM_LBUTTONUP, 0, Point(x, y));
    PumpFor(FRAME_MS);
  }
  // A drag from y0 to y1 at x in `steps` moves of `step_ms` each, then the release.
  void Drag(int x, int y0, int y1, int steps, int step_ms) {
    SendMessageW(MainWindow, WM_LBUTTONDOWN, 1, Point(x, y0));
    for (int i = 1; i <= steps; ++i) {
      AdvanceManualClock(step_ms);
      SendMessageW(MainWindow, WM_MOUSEMOVE, 1, Point(x, y0 + (y1 - y0) * i / steps));
    }
    SendMessageW(MainWindow, WM_LBUTTONUP, 0, Point(x, y1));
  }
  int S(int n) const { return ScaleValue(n); }
  // The y of the middle of a main-menu row or of a page row (from 0), as drawn.
  int MenuRowY(int row) const { return S(40) + Ui.offset + row * Layout.rowHeight + Layout.rowHeight / 2; }
  int PageRowTop(int row) const {
    int y = S(40) + Ui.offset;
    for (int i = 0; i < row; ++i)
      y += OptionRows[Ui.currentPage][i].kind == ROW_LABEL ? S(20) : Layout.rowHeight;
    return y;
  }
  // Points on the controls of a page row, inside the areas the press tests.
  int LeftArrowX() const { return Layout.stepperX + 2; }
  int RightArrowX() const { return Layout.stepperX + Layout.stepperHalf - 2; }
  int SwitchX() const { return Layout.switchX + Layout.onOffHalf / 2; }
  int ControlY(int row) const { return PageRowTop(row) + S(5) + S(4); }
  int ZoneX(int zone) const { return Layout.width / 4 * zone + Layout.width / 8; }
  int BarY() const { return Layout.height - S(20); }
  std::string Shot(const std::string& name) const {
    return "settings/" + name + (hi_res_ ? "_480x800" : "_240x320");
  }

  ManualClock clock_;
  bool hi_res_ = true;
};
