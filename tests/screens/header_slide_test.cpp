// Slides between whole views with their headers: the header stays in place while its caption and
// buttons slide from the old screen's to the new one's, and the slide to Now Playing and back moves the
// list header out and the song lines in (or the other way round). First, middle and last frames are
// compared with reference pictures at both resolutions.
#include <vector>

#include "platform/clock.h"
#include "screens/transitions.h"
#include "support/screenshot.h"
#include "views_fixture.h"

namespace {

class HeaderSlideTest : public ViewsTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    Open(static_cast<BYTE>(GetParam()));
    FillSongs({u"Intro", u"Morning Light", u"Riverside", u"Old Stones", u"Balloons", u"Evening", u"Far Away",
               u"Lanterns", u"Home Again", u"Reprise", u"Coda", u"Hidden Track"});
    SongTexts(u"Morning Light", u"Aurora Quartet", u"Northern Lights");
    MusicVolume = 70;
    PlayerState.Paused = 0;
    // The Songs list on screen.
    for (int i = 0; i < 3; ++i) {
      AdvanceManualClock(60);
      AnimationTick();
    }
    Display.present_context = &frames;
    Display.present_hook = [](void* context, const GfxDisplay* display) {
      static_cast<std::vector<ScreenFrame>*>(context)->push_back(CaptureFrame(display));
    };
  }
  void TearDown() override {
    Display.present_hook = nullptr;
    ViewsTest::TearDown();
  }
  void ExpectFrames(const std::string& name) {
    ASSERT_EQ(frames.size(), 8u);
    const std::string s = "_s" + std::to_string(GetParam());
    EXPECT_TRUE(MatchesScreenshot(frames[0], "screens/" + name + "_first" + s));
    EXPECT_TRUE(MatchesScreenshot(frames[3], "screens/" + name + "_middle" + s));
    EXPECT_TRUE(MatchesScreenshot(frames[7], "screens/" + name + "_last" + s));
  }
  std::vector<ScreenFrame> frames;
};

TEST_P(HeaderSlideTest, CaptionAndButtonSlideWhileTheHeaderStays) {
  // A drill-down: the header gets a back button and another caption, the list under it slides.
  MainHeader.SetButtons(&AlbumsBackButton, &NowPlayingButton);
  MainHeader.SetCaption(u"Northern Lights (12 songs)", 15 << HiResShift, 400, RGB(255, 255, 255),
                        RGB(10, 10, 10));
  EXPECT_EQ(MainHeader.changed_since_drawn, 1);
  SlideForward();
  EXPECT_EQ(MainHeader.slide_left, 1);   // the back button is new
  EXPECT_EQ(MainHeader.slide_right, 0);  // Now Playing stays
  ExpectFrames("slide_header");
  // Without a change since the last frame the header is not animated again.
  frames.clear();
  AnimationTick();
  EXPECT_EQ(MainHeader.changed_since_drawn, 0);
}

TEST_P(HeaderSlideTest, ToNowPlayingTheSongLinesComeInAndBackTheyLeave) {
  PlayerState.PreviousView = VIEW_SONGS;
  PlayerState.CurrentView = VIEW_NOW_PLAYING;
  SlideForwardWithSongBar();
  ExpectFrames("slide_to_now_playing");
  frames.clear();
  PM2Back();
  EXPECT_EQ(PlayerState.CurrentView, VIEW_SONGS);
  ExpectFrames("slide_from_now_playing");
}

INSTANTIATE_TEST_SUITE_P(BothResolutions, HeaderSlideTest, ::testing::Values(0, 1));

}  // namespace
