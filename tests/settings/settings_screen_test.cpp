// The settings program on the screen: the main menu, each page, the confirmation, at both resolutions.
#include "settings_screen_fixture.h"

namespace {

class Screens : public SettingsScreenTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(Screens, MainMenuEveryPageAndTheConfirmation) {
  // Stands before Start, so that a message box raised during start-up is recorded and answered
  // instead of waiting for a person.
  RecordMessageBoxes boxes;
  Start(GetParam());
  EXPECT_EQ(Ui.screenState, SCREEN_MAIN_MENU);
  EXPECT_TRUE(MatchesScreenshot(&Display, Shot("main_menu")));
  for (int page = 0; page < OPTION_SHOWN_PAGES; ++page) {
    Tap(Layout.width / 2, MenuRowY(page));
    // Both checks are asserted, because the rest of the turn captures the page this tap opened and
    // then leaves it through the back zone.
    ASSERT_EQ(Ui.screenState, SCREEN_PAGE) << page;
    ASSERT_EQ(Ui.currentPage, page);
    PumpFor(2 * FRAME_MS);
    EXPECT_TRUE(MatchesScreenshot(&Display, Shot("page" + std::to_string(page))));
    Tap(ZoneX(ZONE_BACK), BarY());
    ASSERT_EQ(Ui.screenState, SCREEN_MAIN_MENU);
  }
  Tap(Layout.okX + 2, BarY());
  EXPECT_EQ(Ui.confirmation, CONFIRM_SAVE);
  EXPECT_TRUE(MatchesScreenshot(&Display, Shot("confirm_save")));
  Tap(Layout.noX + 4, Layout.promptButtonTop + 4);
  EXPECT_EQ(Ui.confirmation, CONFIRM_NONE);
}

// The first three characters name each run: "480x800" becomes 480 and "240x320" becomes 240.
INSTANTIATE_TEST_SUITE_P(Models, Screens, ::testing::Values("480x800", "240x320"),
                         [](const auto& info) { return std::string(info.param).substr(0, 3); });

}  // namespace
