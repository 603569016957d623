// The about page: opening and closing it, its buttons, scrolling with bounce and coasting, and the
// start of the settings program.
#include "screens/about_view.h"

#include <filesystem>
#include <thread>

#include "core/player_state.h"
#include "platform/clock.h"
#include "screens/language.h"
#include "screens/skin.h"
#include "skin_fixture.h"

namespace {

class AboutViewTest : public SkinTest {
 protected:
  void Open(BYTE s) {
    Prepare(s);
    ASSERT_EQ(LoadGraphics(), 1);
    LoadLanguage();
    PlayerState.CurrentView = VIEW_ALBUMS;
    ShowAbout();
  }
  int32_t DonateX() const { return About.left_button_x + 5; }
  int32_t CancelX() const { return About.right_button_x + 5; }
  int32_t ButtonY() const { return About.button_y + About.content_y + 5; }
};

TEST_F(AboutViewTest, OpeningRemembersTheViewAndCancelReturnsToIt) {
  Open(0);
  EXPECT_EQ(PlayerState.CurrentView, VIEW_ABOUT);
  EXPECT_EQ(PlayerState.PreviousView, VIEW_ALBUMS);
  EXPECT_EQ(PlayerState.TabBarShown, 0);
  ASSERT_EQ(About.PenDown(CancelX(), ButtonY(), nullptr, nullptr), 1);
  const int action = About.PenUp(CancelX(), ButtonY(), 1);
  EXPECT_EQ(action, 2);
  TakeAboutAction(action);
  EXPECT_EQ(PlayerState.CurrentView, VIEW_ALBUMS);
  EXPECT_EQ(PlayerState.TabBarShown, 1);
  EXPECT_EQ(About.content.width, 0);
}

TEST_F(AboutViewTest, SlidingOffAPressedButtonChoosesNothing) {
  Open(0);
  ASSERT_EQ(About.PenDown(DonateX(), ButtonY(), nullptr, nullptr), 1);
  EXPECT_TRUE(About.left_pressed);
  EXPECT_EQ(About.PenUp(DonateX(), ButtonY() + 200, 0), 0);
  EXPECT_FALSE(About.left_pressed);
  TakeAboutAction(0);
  EXPECT_EQ(PlayerState.CurrentView, VIEW_ABOUT);
}

TEST_F(AboutViewTest, TheSmallScreenPageScrollsBouncesBackAndCoasts) {
  Open(0);
  ASSERT_LT(About.minimum_y, About.top);  // the notices do not fit on 240 x 320
  EXPECT_EQ(About.content.height, About.top + About.height - About.height / 8 - About.minimum_y - About.top);
  int32_t pen_y = 0;
  DWORD tick = 0;
  ASSERT_EQ(About.PenDown(120, 200, &pen_y, &tick), 1);
  EXPECT_EQ(pen_y, 200);
  // Pulling down past the top: overscrolled, then released it bounces home.
  About.PenMove(120, 230, -30, 20);
  EXPECT_EQ(About.content_y, About.top + 30);
  EXPECT_TRUE(About.overscrolled);
  About.PenUp(120, 230, 0);
  EXPECT_EQ(About.velocity, 30);
  for (int i = 0; i < 3 && About.velocity != 0; ++i) About.Coast();
  EXPECT_EQ(About.content_y, About.top);
  EXPECT_FALSE(About.overscrolled);
  // A flick upwards coasts and slows down; it never leaves the page beyond its end for good.
  ASSERT_EQ(About.PenDown(120, 250, nullptr, nullptr), 1);
  About.PenMove(120, 240, 10, 20);
  About.PenMove(120, 230, 10, 20);
  About.PenUp(120, 230, 0);
  const int32_t released_at = About.content_y;
  for (int i = 0; i < 400 && About.velocity != 0; ++i) About.Coast();
  EXPECT_LT(About.content_y, released_at);
  EXPECT_GE(About.content_y, About.minimum_y);
  EXPECT_EQ(About.velocity, 0);
}

TEST_F(AboutViewTest, OnAPageThatFitsDraggingDoesNothingAndTheButtonsStillWork) {
  Prepare(1);
  ASSERT_EQ(LoadGraphics(), 1);
  LoadLanguage();
  // A tall screen: 480 x 2000 holds the whole page.
  CloseDisplay(&Display);
  ASSERT_EQ(OpenMemoryDisplay(&Display, 480, 2000, GFX_PIXEL_FORMAT_RGB565), 1);
  Layout.screenHeight = 2000;
  ShowAbout();
  ASSERT_EQ(About.minimum_y, About.top);
  ASSERT_EQ(About.PenDown(240, 1500, nullptr, nullptr), 1);
  About.PenMove(240, 1400, 100, 20);
  EXPECT_EQ(About.content_y, About.top);
  About.PenUp(240, 1400, 0);
  ASSERT_EQ(About.PenDown(CancelX(), ButtonY(), nullptr, nullptr), 1);
  EXPECT_EQ(About.PenUp(CancelX(), ButtonY(), 1), 2);
}

// The settings program is started from the program folder with "-noprompt".
TEST_F(AboutViewTest, StartSettingsRunsTheSettingsProgramOfTheProgramFolder) {
  Prepare(0);
  ASSERT_EQ(LoadGraphics(), 1);
  const std::string marker = device.scratch() + "/started";
  WriteWholeFile(folder + "/tarvo settings",
                 "#!/bin/sh\necho \"$@\" > '" + marker + ".new'\nmv '" + marker + ".new' '" + marker + "'\n");
  std::filesystem::permissions(folder + "/tarvo settings", std::filesystem::perms::owner_all);
  StartSettings();
  // The child runs on its own; wait (up to a minute) for the file it writes.
  for (int i = 0; i < 6000 && !std::filesystem::exists(marker); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ReadWholeFile(marker), "-noprompt\n");
}

}  // namespace
