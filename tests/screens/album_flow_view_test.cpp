// The album flow on screen in landscape at both resolutions: seven albums with covers of their own, at
// rest and in the middle of a drag, compared with reference screenshots; the side covers prepared by the
// entering timer's two ticks.
#include "screens/album_flow_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/player_timers.h"
#include "gfx/display.h"
#include "gfx/image.h"
#include "screens/album_flow.h"
#include "screens/album_flow_motion.h"
#include "support/screenshot.h"
#include "views_fixture.h"

namespace {

class AlbumFlowViewTest : public ViewsTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    Open(static_cast<BYTE>(GetParam()));
    SetRotation(&Display, 1);
    ScreenOrientation = 1;
    CalcLayout();
    PlayerState.CurrentView = VIEW_ALBUM_FLOW;
    const BYTE s = HiResShift;
    const int32_t c = Layout.coverSize - (78 << s);
    AlbumFlowSpacing = (20 << s) + (c >> 1);
    AlbumCount = kAlbums;
    AlbumTable.clear();
    for (int k = 0; k <= kAlbums; ++k) AlbumTable.push_back(std::make_unique<AlbumEntry>());
    CreateBlankImage(&AlbumTable[0]->cover, &Display, c, c, 0x80, 0, 0);
    for (int k = 1; k <= kAlbums; ++k) {
      AlbumEntry& r = *AlbumTable[k];
      r.key = u"\\Music\\Album " + std::u16string(1, static_cast<char16_t>(u'0' + k));
      r.album = u"Album " + std::u16string(1, static_cast<char16_t>(u'0' + k));
      r.artist = u"Artist " + std::u16string(1, static_cast<char16_t>(u'A' + k - 1));
      CreateBlankImage(&r.cover, &Display, c, c, 0, 0, 0);
      // A cover of two colour bands, so that its turn and its reflection show.
      const uint16_t top = MakeColor(&Display, 40 * k, 255 - 30 * k, 120);
      const uint16_t bottom = MakeColor(&Display, 230, 60 + 20 * k, 30 * k);
      for (int32_t y = 0; y < c; ++y)
        for (int32_t x = 0; x < c; ++x) r.cover.pixels[y * c + x] = y < c * 2 / 3 ? top : bottom;
      r.state = 2;
    }
    AlbumTableBuilt = 1;
    AlbumFlowPos = 3;
    EntryAlbumPos = -1;
    SetAlbumFlowCentre(4);
    FaceAlbumCover(AlbumFlowCentre);
    AlbumFlowEnterTicks = 0;
    PrepareAlbumFlowSides(1);
    PrepareAlbumFlowSides(2);
    AlbumFlowEnterTicks = 2;
    RenderAlbumFlowCaption();
  }
  void TearDown() override {
    AlbumTable.clear();
    AlbumTableBuilt = 0;
    AlbumCount = 0;
    AlbumFlowSpacing = 0;
    AlbumFlowEnterTicks = 0;
    AlbumFlowOffset = 0;
    SetRotation(&Display, 0);
    ScreenOrientation = 0;
    CalcLayout();
    ViewsTest::TearDown();
  }
  std::string Name(const char* what) const {
    return "album_flow/" + std::string(what) + "_s" + std::to_string(GetParam());
  }
  void Frame(float offset) {
    ASSERT_TRUE(BeginDraw(&Display));
    RedrawAlbumFlow(offset);
    DrawStatusBar();
    EndDraw(&Display);
  }
  static constexpr int kAlbums = 7;
};

TEST_P(AlbumFlowViewTest, LandscapeAtRestAndInTheMiddleOfADrag) {
  EXPECT_GT(Layout.screenWidth, Layout.screenHeight);
  // At rest: the centre facing, two covers on each side turned away, the centre's names.
  Frame(0);
  EXPECT_TRUE(MatchesScreenshot(&Display, Name("rest")));
  EXPECT_EQ(AlbumTable[4]->steps, 0);
  EXPECT_EQ(AlbumTable[3]->steps, 4);
  EXPECT_EQ(AlbumTable[5]->steps, 4);
  // Half a cover strip to the left: the centre turns away, the next album turns toward the user.
  Frame(-0.4f * static_cast<float>(AlbumFlowSpacing));
  EXPECT_TRUE(MatchesScreenshot(&Display, Name("drag")));
  EXPECT_EQ(AlbumTable[4]->steps, 4);
  EXPECT_EQ(AlbumTable[5]->steps, 0);
}

TEST_P(AlbumFlowViewTest, AMoveCentresTheNextAlbumFacing) {
  Move2NextAlbumFlow(0);
  EXPECT_EQ(AlbumFlowPos, 4);
  EXPECT_EQ(AlbumFlowCentre, 5);
  EXPECT_EQ(AlbumTable[5]->steps, 0);
  EXPECT_EQ(AlbumTable[5]->x, (Layout.screenWidth - AlbumTable[5]->warped.width) >> 1);
  EXPECT_EQ(AlbumTable[5]->y, Place.flowBaseY - AlbumTable[5]->cover.height);
  Frame(0);
  EXPECT_TRUE(MatchesScreenshot(&Display, Name("moved")));
}

INSTANTIATE_TEST_SUITE_P(BothResolutions, AlbumFlowViewTest, ::testing::Values(0, 1));

}  // namespace
