// Reference screenshots of the header bar, the tab bar, the More menu and the about page at both
// resolutions, on the memory display with the manual clock (scripts/refresh-screenshots rewrites them).
#include <string>

#include "core/player_state.h"
#include "gfx/brush.h"
#include "gfx/primitives.h"
#include "platform/clock.h"
#include "screens/about_view.h"
#include "screens/button_menu.h"
#include "screens/header_bar.h"
#include "screens/language.h"
#include "screens/skin.h"
#include "screens/tab_bar.h"
#include "screens/tab_buttons.h"
#include "skin_fixture.h"
#include "support/screenshot.h"

namespace {

// Draws the real widgets into an in-memory display and compares the result with stored pictures.
// SetUp prepares the display, skin, texts and tab layout, and the tests then put the global
// widgets into the state to be pictured. A frame is painted back to front: ListScreen clears the
// display, then the header and the tab bar go on top. Time moves only when a test advances the
// manual clock, so animated frames come out the same on every run.
class ScreenshotTest : public SkinTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    // Has to come first: it sets the screen size and program folder that the loading and layout
    // calls below depend on.
    Prepare(static_cast<BYTE>(GetParam()));
    ASSERT_EQ(LoadGraphics(), 1);
    LoadLanguage();
    LayoutTabButtons(Layout.screenWidth, Layout.screenHeight);
    PlayerState.CurrentView = VIEW_SONGS;
    PlayerState.TabBarShown = 1;
    TabBarAlpha = 32;
  }
  std::string Name(const std::string& what) const {
    return "screens/" + what + "_s" + std::to_string(GetParam());
  }
  const int32_t s = GetParam();

  // A list screen behind the widgets: white rows under a grey status bar.
  void ListScreen() {
    ClearScreen(&Display, 255);
    InitBrush(&grey);
    grey.kind = GFX_BRUSH;
    SetBrushColor(&grey, MakeColor(&Display, 90, 90, 90));
    SelectBrush(&Display, &grey);
    FillRectangle(&Display, 0, 0, Layout.screenWidth, 16 << s, 32);
  }
  // A member rather than a local of ListScreen, because the display still refers to the selected
  // brush after that function returns.
  GfxBrush grey;  // stays selected after the status bar is filled
};

TEST_P(ScreenshotTest, HeaderBarWithALongCaptionMidMarquee) {
  MainHeader.SetButtons(&ArtistsBackButton, &NowPlayingButton);
  MainHeader.SetCaption(u"The Long Way Home: Songs from the Northern Coast (Deluxe Edition)", 15 << s, 400,
                        RGB(255, 255, 255), RGB(10, 10, 10));
  ASSERT_TRUE(MainHeader.marquee);
  MainHeader.last_tick = GetTickCount();
  // Each pass is one 60 ms frame, 186 in all, so the caption has 11160 ms of clock time to get
  // through its pause and scroll.
  for (int frame = 0; frame < 36 + 150; ++frame) {
    AdvanceManualClock(60);
    ListScreen();
    MainHeader.Draw();
    DrawTabBar(0);
  }
  // Guards the picture against showing a caption at rest; the limit grows with the resolution, 40
  // pixels at s = 0 and 80 at s = 1.
  EXPECT_GT(MainHeader.scrolled, 40.0f * (1 << s));
  EXPECT_TRUE(MatchesScreenshot(&Display, Name("header_marquee")));
}

TEST_P(ScreenshotTest, TabBarWithTheCurrentAndAPressedTab) {
  MainHeader.SetButtons(nullptr, &NowPlayingButton);
  MainHeader.SetCaption(u"Songs (128 songs)", 15 << s, 400, RGB(255, 255, 255), RGB(10, 10, 10));
  TabButtons[3].pressed = 1;
  ListScreen();
  MainHeader.Draw();
  DrawTabBar(0);
  EXPECT_TRUE(MatchesScreenshot(&Display, Name("tab_bar")));
}

TEST_P(ScreenshotTest, MoreMenuHalfWayAndOpen) {
  MainHeader.SetButtons(&UpButton, &NowPlayingButton);
  MainHeader.SetCaption(u"Albums", 15 << s, 400, RGB(255, 255, 255), RGB(10, 10, 10));
  BuildMoreMenu();
  MenuState = 1;
  auto frame = [&] {
    ListScreen();
    MainHeader.Draw();
    DrawTabBar(0);
  };
  // The menu slides up, so current_y falls from closed_y towards open_y, and the loop stops at the
  // first frame on or above the midpoint. DrawTabBar is what moves it, so this relies on MenuState
  // being set.
  const int32_t half = (PopupMenu.closed_y + PopupMenu.open_y) / 2;
  while (PopupMenu.current_y > half) frame();
  EXPECT_TRUE(MatchesScreenshot(&Display, Name("more_menu_half")));
  for (int i = 0; i < 20; ++i) frame();
  PopupMenu.pressed[2] = 1;  // Settings held
  frame();
  EXPECT_EQ(PopupMenu.current_y, PopupMenu.open_y);
  EXPECT_TRUE(MatchesScreenshot(&Display, Name("more_menu_open")));
}

TEST_P(ScreenshotTest, AboutPageScrolled) {
  ShowAbout();
  // The drag below can only move the page if its content is taller than the visible area.
  ASSERT_LT(About.minimum_y, About.top);
  About.PenDown(Layout.screenWidth / 2, Layout.screenHeight / 2, nullptr, nullptr);
  About.PenMove(Layout.screenWidth / 2, Layout.screenHeight / 2 - (100 << s), 100 << s, 40);
  About.PenUp(Layout.screenWidth / 2, Layout.screenHeight / 2 - (100 << s), 1);
  About.Draw();
  EXPECT_TRUE(MatchesScreenshot(&Display, Name("about_scrolled")));
  About.PenDown(About.left_button_x + 4, About.button_y + About.content_y + 4, nullptr, nullptr);
  ShowAbout();  // back at the top, Donate held
  About.left_pressed = 1;
  About.Draw();
  EXPECT_TRUE(MatchesScreenshot(&Display, Name("about_top")));
}

INSTANTIATE_TEST_SUITE_P(BothResolutions, ScreenshotTest, ::testing::Values(0, 1));

}  // namespace
