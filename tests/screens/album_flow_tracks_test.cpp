// The album flow's track list in landscape at both resolutions: the info button and a tap beside the
// panel flip between the centred cover and its album's tracks; a tapped row plays its song (searching
// the queue forward and backward for another album, stepping within the playing one) and is marked as
// playing; the list scrolls under the finger and springs back; reference screenshots of the list.
#include "screens/album_flow_tracks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/entry_list.h"
#include "core/folder_track_cache.h"
#include "core/media_host.h"
#include "core/play_queue.h"
#include "core/player_timers.h"
#include "platform/activex_host.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "screens/album_flow.h"
#include "screens/album_flow_motion.h"
#include "screens/album_flow_rotation.h"
#include "screens/album_flow_view.h"
#include "screens/row_ring.h"
#include "support/screenshot.h"
#include "support/scripted_media_player.h"
#include "views_fixture.h"

namespace {

class AlbumFlowTracksTest : public ViewsTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    Open(static_cast<BYTE>(GetParam()));
    // The hosted control, so that a played song reaches it.
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"TracksTest";
    RegisterClassW(&wc);
    window =
        CreateWindowExW(0, u"TracksTest", u"TracksTest", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SetActiveXControlFactory(ScriptedControlFactory);
    ASSERT_EQ(InitWMP(window), 0);
    SetRotation(&Display, 1);
    ScreenOrientation = 1;
    CalcLayout();
    PlayerState.AlbumFlowLocked = 0;
    PlayerState.CurrentView = VIEW_ALBUM_FLOW;
    PlayerState.Paused = 0;
    const BYTE s = HiResShift;
    const int32_t c = Layout.coverSize - (78 << s);
    AlbumFlowSpacing = (20 << s) + (c >> 1);
    MakeLibrary({{"Blue Hour", {"Morning", "Tide", "Lantern"}},
                 {"Copper", {"Anvil", "Ember", "Forge", "Slag"}},
                 {"Glass", {"Prism", "Shard"}}},
                c);
    TrackListShown = 0;
    AlbumFlowLoadedAlbum = -1;
    AlbumFlowEnterTicks = 2;
  }
  void TearDown() override {
    TrackListShown = 0;
    ClearEntries(DisplayList);
    ClearStrings(AlbumFlowSongList);
    PlayQueue.clear();
    AlbumTable.clear();
    AlbumTableBuilt = 0;
    AlbumCount = 0;
    AlbumFlowSpacing = 0;
    AlbumFlowEnterTicks = 0;
    PlayerState.AlbumFlowLocked = 1;
    CloseWMP();
    SetActiveXControlFactory(nullptr);
    DestroyWindow(window);
    SetRotation(&Display, 0);
    ScreenOrientation = 0;
    CalcLayout();
    ViewsTest::TearDown();
  }

  // Album folders "lib/<name>" with songs "0k <title>.mp3", queued whole in library order; each record
  // with a cover of two colour bands and its names loaded.
  void MakeLibrary(const std::vector<std::pair<std::string, std::vector<std::string>>>& albums, int32_t c) {
    std::vector<std::pair<std::string, std::string>> files;
    AlbumCount = static_cast<int32_t>(albums.size());
    AlbumTable.clear();
    for (size_t k = 0; k <= std::max<size_t>(albums.size(), 5); ++k)
      AlbumTable.push_back(std::make_unique<AlbumEntry>());
    CreateBlankImage(&AlbumTable[0]->cover, &Display, c, c, 0x80, 0, 0);
    PlayQueue.clear();
    for (size_t k = 1; k <= albums.size(); ++k) {
      const auto& [name, titles] = albums[k - 1];
      AlbumEntry& r = *AlbumTable[k];
      r.key = DevicePath(device.scratch() + "/lib/" + name);
      r.album = std::u16string(name.begin(), name.end());
      r.artist = u"Kaia";
      CreateBlankImage(&r.cover, &Display, c, c, 0, 0, 0);
      const uint16_t top = MakeColor(&Display, 60 * k % 256, 200 - 40 * k, 140);
      const uint16_t bottom = MakeColor(&Display, 230, 90 + 30 * k, 50);
      for (int32_t y = 0; y < c; ++y)
        for (int32_t x = 0; x < c; ++x) r.cover.pixels[y * c + x] = y < c / 2 ? top : bottom;
      r.state = 2;
      for (size_t i = 0; i < titles.size(); ++i) {
        const std::string file = "lib/" + name + "/0" + std::to_string(i + 1) + " " + titles[i] + ".mp3";
        files.push_back({file, ""});
        PlayQueue.push_back(ListEntry{DevicePath(device.scratch() + "/" + file)});
      }
    }
    MakeTree(device.scratch(), files);
    AlbumTableBuilt = 1;
    CurrentIndex = 0;
    LoadCurrentFolder(0);
  }

  // The flow centred on album position p, entered while the song at the queue index played.
  void Centre(int32_t p, int32_t playing_index) {
    CurrentIndex = playing_index;
    LoadCurrentFolder(0);
    EntryAlbumPos = FindPlayingAlbum();
    AlbumFlowPos = p;
    SetAlbumFlowCentre(p + 1);
    FaceAlbumCover(AlbumFlowCentre);
    PrepareAlbumFlowSides(1);
    PrepareAlbumFlowSides(2);
    RenderAlbumFlowCaption();
  }

  // The pen at layout point (x, y): the screen is turned by 90 degrees, so the touch arrives as the point
  // turned back.
  static void Down(int32_t x, int32_t y) { PenDown(y, Layout.screenWidth - x); }
  static void Move(int32_t x, int32_t y) { PenMove(y, Layout.screenWidth - x); }
  static void Up(int32_t x, int32_t y) { PenUp(y, Layout.screenWidth - x); }
  // A press and release held 40 ms on the manual clock.
  void Tap(int32_t x, int32_t y) {
    Down(x, y);
    AdvanceManualClock(40);
    Up(x, y);
    AdvanceManualClock(1000);  // no double tap with the next one
  }
  void TapInfo() { Tap(Place.flowInfoX + 2, Place.flowButtonsY + 2); }
  // The middle of track row `row` at the list's scroll offset.
  void TapRow(int32_t row) {
    const RECT r = TrackRowRect(row);
    Tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  void Frame() {
    ASSERT_TRUE(BeginDraw(&Display));
    RedrawAlbumFlow(0);
    DrawStatusBar();
    DrawAlbumFlowButtons();
    EndDraw(&Display);
  }
  std::string Name(const char* what) const {
    return "album_flow/" + std::string(what) + "_s" + std::to_string(GetParam());
  }
  std::u16string Song(int32_t index) const { return PlayQueue[static_cast<size_t>(index)].text; }

  HWND window = nullptr;
};

// The info button turns the centred cover over to its album's list in the flip's 18 frames (fold and
// unfold paced to 33 ms on the manual clock), ending on the list as the view draws it; the info button
// and a tap beside the panel turn it back. The list holds the album's songs by title, on a panel of the
// portrait width under the status bar.
TEST_P(AlbumFlowTracksTest, TheInfoButtonAndATapBesideThePanelFlipBetweenCoverAndList) {
  Centre(1, 0);
  const int32_t W = Layout.screenWidth, H = Layout.screenHeight;
  PresentedFrames presented(&Display);
  const std::vector<ScreenFrame>& frames = presented.frames;
  const std::vector<uint32_t>& ticks = presented.ticks;
  const struct {
    const char* what;
    int32_t x, y;  // where the list is closed again; (0, 0): the info button
  } closers[] = {{"info button", 0, 0}, {"beside the panel", 10 << HiResShift, H / 2}};
  for (const auto& closer : closers) {
    SCOPED_TRACE(closer.what);
    presented.Clear();
    TapInfo();
    ASSERT_EQ(TrackListShown, 1);
    ASSERT_NE(AlbumTrackPanel(), nullptr);
    EXPECT_EQ(AlbumTrackPanel()->width, std::min(W, H));
    EXPECT_EQ(AlbumTrackPanel()->height, H - (16 << HiResShift));
    ASSERT_EQ(DisplayList.size(), 4u);
    EXPECT_EQ(DisplayList[0].text, u"01 Anvil");
    EXPECT_EQ(DisplayList[3].text, u"04 Slag");
    EXPECT_EQ(PlayingTrackRow(), -1);  // the playing song is in another album
    // The flip and the tap's own frame.
    ASSERT_EQ(frames.size(), 19u);
    for (size_t i = 3; i < 16; ++i) EXPECT_GE(ticks[i] - ticks[i - 1], 33u) << i;
    if (closer.x == 0) {
      EXPECT_TRUE(MatchesScreenshot(frames[6], Name("flip_fold")));
    }
    // The flip ends on the panel where the view draws it, rows and header as on an unrotated screen (down
    // to the corner buttons, which glow while the info button is held).
    const ScreenFrame& last = frames[17];
    Frame();
    const ScreenFrame still = CaptureFrame(&Display);
    const int32_t left = (W - AlbumTrackPanel()->width) / 2, top = 16 << HiResShift;
    for (int32_t y = top; y < Place.flowButtonsY; y += 7) {
      const size_t from = (static_cast<size_t>(y) * W + left) * 3;
      const size_t bytes = static_cast<size_t>(AlbumTrackPanel()->width) * 3;
      ASSERT_TRUE(
          std::equal(still.rgb.begin() + from, still.rgb.begin() + from + bytes, last.rgb.begin() + from))
          << "row " << y;
    }
    presented.Clear();
    if (closer.x == 0)
      TapInfo();
    else
      Tap(closer.x, closer.y);
    EXPECT_EQ(TrackListShown, 0);
    EXPECT_EQ(frames.size(), 19u);
  }
  EXPECT_EQ(CurrentIndex, 0);  // nothing was played
}

// A row of another album plays its song: the queue is searched toward it (forward for an album after
// the playing one, backward for one before), that album becomes the playing one and its row is marked;
// a second row of the same album steps there.
TEST_P(AlbumFlowTracksTest, ATappedRowPlaysItsSongAndIsMarkedPlaying) {
  Centre(1, 0);
  TapInfo();
  TapRow(1);
  EXPECT_EQ(CurrentIndex, 4);
  EXPECT_EQ(ScriptedPlayer->url, Song(4));
  EXPECT_EQ(PlayerState.Paused, 0);
  EXPECT_EQ(EntryAlbumPos, AlbumFlowPos);
  EXPECT_EQ(PlayingTrackRow(), 1);
  Frame();
  EXPECT_TRUE(MatchesScreenshot(&Display, Name("tracks")));

  TapRow(3);
  EXPECT_EQ(CurrentIndex, 6);
  EXPECT_EQ(ScriptedPlayer->url, Song(6));
  EXPECT_EQ(PlayerState.FolderCursor, 3);
  EXPECT_EQ(PlayingTrackRow(), 3);

  TapInfo();
  Centre(0, 6);
  TapInfo();
  ASSERT_EQ(TrackListShown, 1);
  EXPECT_EQ(PlayingTrackRow(), -1);
  TapRow(2);
  EXPECT_EQ(CurrentIndex, 2);
  EXPECT_EQ(ScriptedPlayer->url, Song(2));
  EXPECT_EQ(PlayingTrackRow(), 2);
}

// A long list follows the finger, springs back when pulled past its top, and a slow drag ends at rest.
TEST_P(AlbumFlowTracksTest, TheListScrollsUnderTheFingerAndSpringsBack) {
  const int32_t c = Layout.coverSize - (78 << HiResShift);
  std::vector<std::string> titles;
  for (int i = 0; i < 30; ++i) titles.push_back("Song " + std::to_string(i + 10));
  MakeLibrary({{"Long", titles}}, c);
  Centre(0, 0);
  TapInfo();
  ASSERT_EQ(TrackListShown, 1);
  ASSERT_LT(TrackListScroll.minimum_offset, 0);
  const int32_t x = Layout.screenWidth / 2, y = Layout.screenHeight / 2, R = RingRowHeight();
  // Up by three rows, slowly: the content follows the finger and stays.
  Down(x, y);
  for (int i = 1; i <= 3; ++i) {
    AdvanceManualClock(200);
    Move(x, y - i * R);
  }
  AdvanceManualClock(200);
  Up(x, y - 3 * R);
  EXPECT_EQ(TrackListScroll.offset, -3 * R);
  CoastCurrentView();
  EXPECT_EQ(TrackListScroll.offset, -3 * R);
  // Down by five rows: past the top, and back to it after the release.
  Down(x, y);
  for (int i = 1; i <= 5; ++i) {
    AdvanceManualClock(200);
    Move(x, y + i * R);
  }
  EXPECT_EQ(TrackListScroll.offset, 2 * R);
  Up(x, y + 5 * R);
  CoastCurrentView();
  EXPECT_EQ(TrackListScroll.offset, 0);
  EXPECT_EQ(CurrentIndex, 0);  // no drag played a song
}

INSTANTIATE_TEST_SUITE_P(BothResolutions, AlbumFlowTracksTest, ::testing::Values(0, 1));

}  // namespace
