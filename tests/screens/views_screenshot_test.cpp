// Reference screenshots of whole views at both resolutions, composed by the frame tick on the memory
// display with the manual clock: the Songs list with its bars, Now Playing with the cover, the song bar
// and the playback bar, the same with the options panel faded in, and the about page.
#include "platform/clock.h"
#include "screens/about_view.h"
#include "support/screenshot.h"
#include "views_fixture.h"

namespace {

class ViewScreenshotTest : public ViewsTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override { Open(static_cast<BYTE>(GetParam())); }
  std::string Name(const std::string& what) const {
    return "screens/view_" + what + "_s" + std::to_string(GetParam());
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      AdvanceManualClock(60);
      AnimationTick();
    }
  }
  void NowPlaying() {
    SongTexts(u"Morning Light", u"Aurora Quartet", u"Northern Lights");
    Text(&TrackCounterImage, u"3 of 14");
    Text(&ElapsedTimeImage, u"1:07");
    Text(&RemainingTimeImage, u"-2:41");
    PlayDuration = 228;
    PlayPosition = 67;
    MusicVolume = 70;
    PlayerState.Paused = 0;
    PlayerState.PreviousView = VIEW_SONGS;
    PlayerState.CurrentView = VIEW_NOW_PLAYING;
  }
};

TEST_P(ViewScreenshotTest, SongsList) {
  FillSongs({u"Intro", u"Morning Light", u"Riverside", u"Old Stones",
             u"A Song With A Title Much Longer Than The Row", u"Balloons", u"Evening", u"Far Away",
             u"Lanterns", u"Home Again", u"Reprise", u"Coda", u"Hidden Track", u"Bonus"});
  Frames(3);
  EXPECT_TRUE(MatchesScreenshot(&Display, Name("songs")));
}

TEST_P(ViewScreenshotTest, NowPlaying) {
  NowPlaying();
  Frames(10);  // the status bar turns black
  EXPECT_TRUE(MatchesScreenshot(&Display, Name("now_playing")));
  OptionsPanelShown = 1;
  Frames(6);
  EXPECT_EQ(OptionsPanelAlpha, 30);
  EXPECT_TRUE(MatchesScreenshot(&Display, Name("now_playing_options")));
  PlayDuration = PlayPosition = 0;
  OptionsPanelShown = 0;
}

TEST_P(ViewScreenshotTest, AboutPage) {
  PlayerState.CurrentView = VIEW_SONGS;
  ShowAbout();
  Frames(5);  // the tab bar has faded out
  EXPECT_TRUE(MatchesScreenshot(&Display, Name("about")));
  About.Free();
}

INSTANTIATE_TEST_SUITE_P(BothResolutions, ViewScreenshotTest, ::testing::Values(0, 1));

}  // namespace
