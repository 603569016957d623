// The slide-up menu: which items each menu offers, where they stand, how presses become choices, and
// how it slides open and closed.
#include "screens/button_menu.h"

#include <filesystem>

#include "core/player_state.h"
#include "screens/language.h"
#include "screens/skin.h"
#include "skin_fixture.h"

namespace {

// Every test works on the one global menu object, so what a build or a slide leaves in it lasts
// until the next build or step changes it.
class ButtonMenuTest : public SkinTest {
 protected:
  void SetUp() override {
    Prepare(0);
    ASSERT_EQ(LoadGraphics(), 1);
    LoadLanguage();
  }
  ButtonMenu& menu = PopupMenu;
};

TEST_F(ButtonMenuTest, TheMoreMenuIsShortInTheFolderChooserAndWhileTheOnTheGoListIsEdited) {
  struct Case {
    BYTE view, otg;
    int32_t count;
  } cases[] = {{VIEW_SONGS, 0, 6},
               {VIEW_PLAYLISTS, 0, 6},
               {VIEW_FOLDER_CHOOSER, 0, 4},
               {VIEW_PLAYLISTS, 1, 4},
               {VIEW_PLAYLISTS, 2, 4}};
  for (const Case& c : cases) {
    PlayerState.CurrentView = c.view;
    OTGstate = c.otg;
    BuildMoreMenu();
    EXPECT_EQ(menu.count, c.count);
    EXPECT_TRUE(menu.opening);
    for (int32_t i = 0; i < menu.count; ++i) EXPECT_GT(menu.captions[i].width, 0);
  }
  // This is a global, and the last case leaves it at 2, which would shorten the menu for whatever
  // runs next.
  OTGstate = 0;
}

TEST_F(ButtonMenuTest, CancelIsLastAndStandsHalfAGapLower) {
  PlayerState.CurrentView = VIEW_SONGS;
  BuildMoreMenu();
  const int32_t h = menu.button.height, gap = 8;
  EXPECT_EQ(menu.gap, gap);
  EXPECT_EQ(menu.ItemY(1) - menu.ItemY(0), h + gap);
  // With a gap of 8, the step down to Cancel is the button height plus 12 instead of plus 8.
  EXPECT_EQ(menu.ItemY(5) - menu.ItemY(4), h + gap + gap / 2);
  EXPECT_EQ(menu.MenuHeight(), 6 * (h + gap) + 2 * gap);
  EXPECT_EQ(menu.open_y, 320 - menu.MenuHeight());
  EXPECT_EQ(menu.closed_y, 320 - h);
}

TEST_F(ButtonMenuTest, APressThatMovesTooFarIsReleasedAndChoosesNothing) {
  // The slide is run to its end first, so that the item positions used below are those of the open
  // menu.
  BuildClearPlaylistMenu();
  while (menu.current_y > menu.open_y) menu.Step();
  const int32_t x = menu.ItemX() + 10, y = menu.ItemY(0) + 5;
  ASSERT_EQ(menu.OnPress(x, y), 1);
  menu.OnMove(x + 3, y + 3);
  EXPECT_EQ(menu.OnRelease(x + 3, y + 3), 0);
  ASSERT_EQ(menu.OnPress(x, y), 1);
  menu.OnMove(x, y + menu.button.height + 1);
  // The pen is back on the item here, yet nothing is chosen: the move beyond one button height has
  // already dropped the press for good.
  EXPECT_EQ(menu.OnRelease(x, y), -1);
  ASSERT_EQ(menu.OnPress(menu.ItemX() + 5, menu.ItemY(1) + 5), 1);     // Cancel
  // No move is reported in between, so the release has to compare its own position with the
  // pressed item.
  EXPECT_EQ(menu.OnRelease(menu.ItemX() + 5, menu.ItemY(0) + 5), -1);  // let go over another item
  EXPECT_EQ(menu.OnPress(1, menu.ItemY(0) + 5), 0);                    // beside the buttons
}

TEST_F(ButtonMenuTest, ItSlidesOpenStaysOpenAndSlidesClosed) {
  BuildMoreMenu();
  const int32_t step = 2 * menu.button.height;
  EXPECT_EQ(menu.current_y, menu.closed_y);
  EXPECT_EQ(menu.Step(), 1);
  EXPECT_EQ(menu.current_y, menu.closed_y - step);
  // Steps at the open position still return 1 and leave the menu there; only a closing menu that
  // has arrived returns 0.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(menu.Step(), 1);
  EXPECT_EQ(menu.current_y, menu.open_y);
  menu.opening = 0;
  int frames = 0;
  while (menu.Step()) ++frames;
  EXPECT_EQ(menu.current_y, menu.closed_y);
  // The distance is divided by the step and rounded up, less one because the arriving step returns
  // 0 and is not counted. A distance of 5 with a step of 2 takes 3 steps and counts 2.
  EXPECT_EQ(frames, (menu.closed_y - menu.open_y + step - 1) / step - 1);
  EXPECT_EQ(menu.Step(), 0);
}

TEST_F(ButtonMenuTest, TheLastButtonPictureIsLoadedOnlyOnce) {
  BuildMoreMenu();
  const int32_t width = menu.last_button.width;
  ASSERT_GT(width, 0);
  // With the file gone, the second build can only show the same width if it keeps the picture
  // already loaded.
  std::filesystem::remove(Gfx("buttonL.png"));
  BuildClearPlaylistMenu();
  EXPECT_EQ(menu.last_button.width, width);
  EXPECT_EQ(menu.count, 2);
}

}  // namespace
