// The screen transitions: the frames a slide and a scroll present (first, middle and last compared with
// reference pictures at both resolutions), their pacing on the manual clock, and leaving Now Playing.
#include "screens/transitions.h"

#include <string>
#include <vector>

#include "core/player_state.h"
#include "gfx/brush.h"
#include "gfx/picture.h"
#include "gfx/primitives.h"
#include "platform/clock.h"
#include "screens/language.h"
#include "screens/layout.h"
#include "screens/skin.h"
#include "screens/tab_bar.h"
#include "screens/tab_buttons.h"
#include "skin_fixture.h"
#include "support/screenshot.h"

namespace {

class TransitionsTest : public SkinTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    Prepare(static_cast<BYTE>(GetParam()));
    ASSERT_EQ(LoadGraphics(), 1);
    LoadLanguage();
    CalcLayout();
    LayoutTabButtons(Layout.screenWidth, Layout.screenHeight);
    PlayerState.CurrentView = VIEW_SONGS;
    PlayerState.TabBarShown = 1;
    TabBarAlpha = 32;
    Display.present_context = this;
    Display.present_hook = [](void* context, const GfxDisplay* display) {
      auto* test = static_cast<TransitionsTest*>(context);
      test->frames.push_back(CaptureFrame(display));
      test->ticks.push_back(GetTickCount());
    };
  }
  // A screen of horizontal bands in one colour family, so that each image's place shows.
  void Screen(GfxImage* image, int red, int green, int blue) {
    const int32_t W = Layout.screenWidth, H = Layout.screenHeight;
    GfxBrush brush;
    InitBrush(&brush);
    brush.kind = GFX_BRUSH;
    GfxBrush* old = SelectBrush(&Display, &brush);
    for (int band = 0; band < 8; ++band) {
      const int k = 60 + band * 24;
      SetBrushColor(&brush, MakeColor(&Display, red * k / 255, green * k / 255, blue * k / 255));
      FillRectangle(&Display, 0, band * H / 8, W, H / 8 + 1, 32);
    }
    SelectBrush(&Display, old);  // the display never keeps this function's brush
    ASSERT_EQ(LoadPicture(image, &Display, nullptr, 0, 0, 0, 0), 1);
  }
  void ExpectFrames(const std::string& name) {
    ASSERT_GE(frames.size(), 3u);
    const std::string s = "_s" + std::to_string(GetParam());
    EXPECT_TRUE(MatchesScreenshot(frames.front(), "screens/" + name + "_first" + s));
    EXPECT_TRUE(MatchesScreenshot(frames[frames.size() / 2], "screens/" + name + "_middle" + s));
    EXPECT_TRUE(MatchesScreenshot(frames.back(), "screens/" + name + "_last" + s));
  }
  std::vector<ScreenFrame> frames;
  std::vector<DWORD> ticks;
  Snapshot a, b;
};

TEST_P(TransitionsTest, SlideForwardAndBackFrames) {
  Screen(&a.image, 255, 140, 40);
  Screen(&b.image, 60, 140, 255);
  const DWORD start = GetTickCount();
  SlideScreen(&a.image, &b.image, SLIDE_FORWARD, 1);
  EXPECT_EQ(frames.size(), 8u);
  // Each step begins at least 50 ms after the one before.
  for (size_t i = 1; i < ticks.size(); ++i) EXPECT_GE(ticks[i] - ticks[i - 1], 50u);
  EXPECT_GE(ticks.front() - start, 0u);
  ExpectFrames("slide_forward");
  frames.clear();
  SlideScreen(&a.image, &b.image, SLIDE_BACK, 2);
  EXPECT_EQ(frames.size(), 8u);
  ExpectFrames("slide_back");
}

TEST_P(TransitionsTest, ScrollFrames) {
  Screen(&a.image, 255, 140, 40);
  Screen(&b.image, 60, 200, 120);
  ScrollScreen(&a.image, &b.image, 1);
  EXPECT_EQ(frames.size(), 4u);
  for (size_t i = 1; i < ticks.size(); ++i) EXPECT_GE(ticks[i] - ticks[i - 1], 66u);
  ExpectFrames("scroll_up");
}

TEST(Transitions, SlidePositions) {
  Layout.screenWidth = 240;
  HiResShift = 0;
  // The entering full-width image starts W + u to the right and arrives at step 8 at the latest.
  EXPECT_EQ(SlideFrameX(1, SLIDE_FORWARD, 240, true), 241 - 30);
  EXPECT_EQ(SlideFrameX(7, SLIDE_FORWARD, 240, true), 241 - 210);
  EXPECT_EQ(SlideFrameX(8, SLIDE_FORWARD, 240, true), 0);
  EXPECT_EQ(SlideFrameX(4, SLIDE_FORWARD, 240, false), -120);
  EXPECT_EQ(SlideFrameX(1, SLIDE_BACK, 240, true), -241 + 30);
  EXPECT_EQ(SlideFrameX(4, SLIDE_BACK, 240, false), 120);
  // A narrower entering image stops at its centred x.
  EXPECT_EQ(SlideFrameX(8, SLIDE_FORWARD, 200, true), 20);
  EXPECT_EQ(SlideFrameX(7, SLIDE_FORWARD, 200, true), std::max(20, 20 + 241 - 210));
}

TEST(Transitions, LeavingNowPlayingOnlyFromNowPlaying) {
  PlayerState.CurrentView = VIEW_ALBUMS;
  PlayerState.PreviousView = VIEW_SONGS;
  PM2Back();
  EXPECT_EQ(PlayerState.CurrentView, VIEW_ALBUMS);
}

INSTANTIATE_TEST_SUITE_P(BothResolutions, TransitionsTest, ::testing::Values(0, 1));

}  // namespace
