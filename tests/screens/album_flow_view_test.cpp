// The album flow on screen in landscape at both resolutions: seven albums with covers of their own, at
// rest and in the middle of a drag, compared with reference screenshots; the side covers prepared by the
// entering timer's two ticks.
#include "screens/album_flow_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/entry_list.h"
#include "core/play_queue.h"
#include "core/player_timers.h"
#include "gfx/display.h"
#include "gfx/image.h"
#include "gfx/picture_files.h"
#include "musicinfo/music_info.h"
#include "phone/gsensor.h"
#include "platform/clock.h"
#include "screens/album_flow.h"
#include "screens/album_flow_motion.h"
#include "screens/cover_threads.h"
#include "screens/folder_caches.h"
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
    MakeAlbums(kAlbums, c);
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
  // Records 1..count, each with a cover of two colour bands (so that its turn and its reflection show).
  static void MakeAlbums(int count, int32_t c) {
    AlbumCount = count;
    AlbumTable.clear();
    for (int k = 0; k <= std::max(count, 5); ++k) AlbumTable.push_back(std::make_unique<AlbumEntry>());
    CreateBlankImage(&AlbumTable[0]->cover, &Display, c, c, 0x80, 0, 0);
    for (int k = 1; k <= count; ++k) {
      AlbumEntry& r = *AlbumTable[k];
      const std::string digits = std::to_string(k);
      const std::u16string number(digits.begin(), digits.end());
      r.key = u"\\Music\\Album " + number;
      r.album = u"Album " + number;
      r.artist = u"Artist " + std::u16string(1, static_cast<char16_t>(u'A' + (k - 1) % 26));
      CreateBlankImage(&r.cover, &Display, c, c, 0, 0, 0);
      // A cover of two colour bands, so that its turn and its reflection show.
      const uint16_t top = MakeColor(&Display, 40 * k % 256, (255 - 30 * k) & 255, 120);
      const uint16_t bottom = MakeColor(&Display, 230, (60 + 20 * k) % 256, 30 * k % 256);
      for (int32_t y = 0; y < c; ++y)
        for (int32_t x = 0; x < c; ++x) r.cover.pixels[y * c + x] = y < c * 2 / 3 ? top : bottom;
      r.state = 2;
    }
    AlbumTableBuilt = 1;
  }
  void TearDown() override {
    TrackListShown = 0;  // a tap on the centred cover opens its track list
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

// A pen-down on a flow whose centre still has a side shape (a continuing move left it turned) settles
// the centre facing.
TEST_P(AlbumFlowViewTest, PenDownSettlesATurnedCentre) {
  WarpAlbumCover(AlbumTable[4].get(), 3, 1);
  AlbumFlowMotion = 2;
  PenDown(Layout.screenWidth / 2, Layout.screenHeight / 3);
  EXPECT_EQ(AlbumFlowMotion, 0);
  EXPECT_EQ(AlbumTable[4]->steps, 0);
  EXPECT_EQ(AlbumTable[4]->x, (Layout.screenWidth - AlbumTable[4]->warped.width) >> 1);
  AdvanceManualClock(40);
  PenUp(Layout.screenWidth / 2, Layout.screenHeight / 3);
}

// Rotations from Now Playing with a library of 50 albums, the playing song in album 30: with the lock
// cleared the flow opens on album 30 and a rotation back returns to Now Playing; with it set (the
// player's own value) the player stays in Now Playing in portrait.
TEST_P(AlbumFlowViewTest, RotationOpensAndLeavesTheFlowOnlyWhenUnlocked) {
  SetRotation(&Display, 0);
  ScreenOrientation = 0;
  CalcLayout();
  MakeAlbums(50, Layout.coverSize - (78 << HiResShift));
  PlayQueue.assign(1, ListEntry{u"\\Music\\Album 30\\03 Song.mp3"});
  CurrentIndex = 0;
  AlbumFlowPos = 0;
  for (BYTE locked : {1, 0}) {
    SCOPED_TRACE(testing::Message() << "locked " << int(locked));
    PlayerState.AlbumFlowLocked = locked;
    PlayerState.CurrentView = VIEW_NOW_PLAYING;
    HandleRotation(1);
    if (locked) {
      EXPECT_EQ(PlayerState.CurrentView, VIEW_NOW_PLAYING);
      EXPECT_EQ(ScreenOrientation, 0);
      EXPECT_LT(Layout.screenWidth, Layout.screenHeight);
      continue;
    }
    EXPECT_EQ(PlayerState.CurrentView, VIEW_ALBUM_FLOW);
    EXPECT_EQ(ScreenOrientation, 1);
    EXPECT_GT(Layout.screenWidth, Layout.screenHeight);
    EXPECT_EQ(AlbumFlowPos, 29);
    EXPECT_EQ(AlbumFlowCentre, 30);
    EXPECT_EQ(AlbumFlowPrev3, 27);
    EXPECT_EQ(AlbumFlowNext3, 33);
    EXPECT_EQ(AlbumTable[30]->steps, 0);
    EXPECT_EQ(AlbumTable[30]->x, (Layout.screenWidth - AlbumTable[30]->warped.width) >> 1);
    HandleRotation(0);
    EXPECT_EQ(PlayerState.CurrentView, VIEW_NOW_PLAYING);
    EXPECT_EQ(ScreenOrientation, 0);
    EXPECT_LT(Layout.screenWidth, Layout.screenHeight);
    EXPECT_EQ(CoverAbortFlag, 1);
  }
  PlayerState.AlbumFlowLocked = 1;
  PlayQueue.clear();
}

// A folder with its caption cache and picture, and one with neither: the main thread's load (state 2)
// and the cover thread's (state 1), which leaves a record that is already loaded as it is.
TEST_P(AlbumFlowViewTest, RecordsLoadTheirCaptionsAndCovers) {
  const std::string root = device.scratch() + "/lib", jpeg = device.scratch() + "/cover.jpg";
  ASSERT_TRUE(WriteJpegFile(jpeg, 120, 120, [](int x, int y) {
    return Rgba{static_cast<uint8_t>(2 * x), static_cast<uint8_t>(y), 90, 255};
  }));
  MakeTree(root, {{"Blue/tarvo1.tag", EncodeTagCache(u"Blue Hour", u"Kaia")},
                  {"Blue/folder.jpg", ReadWholeFile(jpeg)},
                  {"Empty/", ""}});
  const int32_t c = Layout.coverSize - (78 << HiResShift);
  MakeAlbums(2, c);
  AlbumTable[1]->key = DevicePath(root + "/Blue");
  AlbumTable[2]->key = DevicePath(root + "/Empty");
  for (int k : {1, 2}) {
    AlbumTable[k]->state = 0;
    ResetImage(&AlbumTable[k]->cover, 0);
  }
  MusicInfo* const saved = MediaInfo;
  MediaInfo = CreateMusicInfo();
  LoadAlbumCover(1);
  BuildAlbumCover(2);
  EXPECT_EQ(AlbumTable[1]->state, 2);
  EXPECT_EQ(AlbumTable[1]->album, u"Blue Hour");
  EXPECT_EQ(AlbumTable[1]->artist, u"Kaia");
  EXPECT_EQ(AlbumTable[1]->cover.width, c);
  EXPECT_NE(AlbumTable[1]->cover.pixels[0], AlbumTable[0]->cover.pixels[0]);
  EXPECT_EQ(AlbumTable[2]->state, 1);
  EXPECT_EQ(AlbumTable[2]->album, u"Empty");
  EXPECT_EQ(AlbumTable[2]->artist, u"");
  EXPECT_EQ(AlbumTable[2]->cover.width, AlbumTable[0]->cover.width);
  AlbumTable[1]->album = u"kept";
  BuildAlbumCover(1);
  EXPECT_EQ(AlbumTable[1]->album, u"kept");
  SetAlbumFlowCentre(2);
  EXPECT_EQ(CentredAlbumIndex(), 2);
  delete MediaInfo;
  MediaInfo = saved;
}

INSTANTIATE_TEST_SUITE_P(BothResolutions, AlbumFlowViewTest, ::testing::Values(0, 1));

}  // namespace
