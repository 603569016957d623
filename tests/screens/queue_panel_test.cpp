// The Now Playing queue panel: the current album's rows over the panel picture (reference screenshots
// at both resolutions), its row presses and a tap that plays a queued song, its scroll range with the
// spring-back past either end, and the flip between the cover and the queue frame by frame.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/entry_list.h"
#include "core/folder_track_cache.h"
#include "core/globals.h"
#include "core/play_queue.h"
#include "core/player_state.h"
#include "gfx/text.h"
#include "musicinfo/music_tags.h"
#include "phone/phone_status.h"
#include "platform/clock.h"
#include "platform/wide_string.h"
#include "screens/kinetic_scroll.h"
#include "screens/layout.h"
#include "screens/now_playing.h"
#include "screens/pen_input.h"
#include "screens/row_ring.h"
#include "screens/skin.h"
#include "screens/song_bar.h"
#include "screens/status_bar.h"
#include "screens/transitions.h"
#include "screens/views.h"
#include "skin_fixture.h"
#include "support/screenshot.h"

namespace {

const std::string kSong = std::string(TARVO_SOURCE_DIR) + "/tests/fixtures/musicinfo/cbr_cover.mp3";
const std::string kCoverArt = std::string(TARVO_SOURCE_DIR) + "/tests/fixtures/pictures/album_cover.jpg";

const char* const kTitles[] = {"Northern Coast", "Harbour Lights", "Low Tide",   "Salt and Rope",
                               "The Lighthouse", "Gulls at Dawn",  "Fog Signal", "Driftwood",
                               "Second Harbour", "Breakwater",     "Last Ferry", "Evening Swell"};
const int kSongs = 12;

class QueuePanelTest : public SkinTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    const BYTE s = static_cast<BYTE>(GetParam());
    Prepare(s);
    ASSERT_EQ(LoadGraphics(), 1);
    SongInfoFont = CreateTahomaFont(14 << s, 500);
    TitleFont = CreateTahomaFont(16 << s, 600);
    SmallFont = CreateTahomaFont(13 << s, 400);
    ScreenOrientation = NativeOrientation = 0;
    CalcLayout();
    LayoutScreens();
    PlayerState.CurrentView = VIEW_NOW_PLAYING;
    PlayerState.Paused = 0;
    PlayerState.StatusBarShown = PlayerState.PlaybackBarShown = 1;
    StatusBarAlpha = 32;
    StatusBarGrey = 0;
    PhoneStatus = {};  // an empty status bar, whatever ran before
    ResetStatusPictures();
    MusicVolume = 70;
    PlayPosition = 0;
    PlayDuration = 0;
    PlaybackBarAlpha = 32;
    OptionsPanelShown = 0;
    OptionsPanelAlpha = 0;
    QueueListShown = 0;
    NowPlayingPressed = {};
    PenIsDown = 0;
    KineticVelocity = 0;
    KineticSampleTime = 0;
    QueueListScroll = {};
    NowPlayingAlpha = 32;
    PlayingSubList = 0;
    ShuffleMode = RepeatMode = 0;
    // One album folder with its picture; the queue holds its songs, the third one playing.
    const std::string dir = device.scratch() + "/card/Music/Harbour Lights";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(kCoverArt, dir + "/folder.jpg");
    ClearEntries(PlayQueue);
    for (int i = 0; i < kSongs; ++i) {
      const std::string file =
          dir + "/" + (i < 9 ? "0" : "") + std::to_string(i + 1) + " " + kTitles[i] + ".mp3";
      std::filesystem::copy_file(kSong, file);
      songs.push_back(DevicePath(file));
      AppendEntry(PlayQueue, songs.back().c_str());
    }
    QueueCount = kSongs;
    CurrentIndex = 2;
    LoadCurrentFolder(0);
    ASSERT_EQ(CurrentFolderCount, kSongs);
    ASSERT_EQ(PlayerState.FolderCursor, 2);
    ASSERT_TRUE(LoadAlbumPicture(songs[2].c_str()));
    MusicTags tags = {};
    StringCchCopyW(tags.title, MUSIC_TAG_TEXT, u"Low Tide");
    StringCchCopyW(tags.artist, MUSIC_TAG_TEXT, u"The Lanterns");
    StringCchCopyW(tags.album, MUSIC_TAG_TEXT, u"Harbour Lights");
    ShowSongTexts(&tags);
    LayoutSongBar();
    ResetNowPlayingMarquee();
    SetTrackListRange(CurrentFolderCount);
  }
  void TearDown() override {
    Display.present_hook = nullptr;
    ClearEntries(PlayQueue);
    ClearEntries(DisplayList);
    ClearStrings(CurrentFolderList);
    CurrentFolderCount = 0;
    QueueCount = 0;
    QueueListShown = 0;
    FreeRowRing();
    SkinTest::TearDown();
  }
  // The queue rows as the queue button loads them, with the songs' lengths.
  void LoadRows() {
    LoadCurrentFolderTracks(nullptr, songs[2].c_str());
    for (size_t i = 0; i < DisplayList.size(); ++i) DisplayList[i].value = 150 + 37 * static_cast<int32_t>(i);
    ResetRowRing(CurrentFolderCount);
  }
  void ShowQueue() {
    LoadRows();
    QueueListShown = 1;
  }
  int32_t RowCentre(int row) const {
    return QueuePanelTop() + QueueListScroll.offset + row * (28 << HiResShift) + (14 << HiResShift);
  }
  void Tap(int32_t x, int32_t y) {
    PenDown(x, y);
    AdvanceManualClock(40);
    PenUp(x, y);
    AdvanceManualClock(600);  // never a double tap with the next one
  }
  std::string Suffix() const { return "_s" + std::to_string(GetParam()); }
  std::vector<std::u16string> songs;
};

TEST_P(QueuePanelTest, PanelShowsTheAlbumsRowsWithThePlayingMarker) {
  ShowQueue();
  ASSERT_EQ(QueuePanelPicture.width, QueuePanelWidth());
  EXPECT_EQ(QueuePanelPicture.height, Layout.screenHeight - QueuePanelTop());
  DrawNowPlaying(0);
  DrawStatusBar();
  EXPECT_TRUE(MatchesScreenshot(&Display, "screens/now_playing_queue" + Suffix()));
}

TEST_P(QueuePanelTest, TappedRowPlaysItsSongAndAMovedPressDoesNot) {
  ShowQueue();
  const int32_t x = Layout.screenWidth / 2;
  // A press on row 4 marks that row's rectangle while the pen is down.
  PenDown(x, RowCentre(4));
  EXPECT_EQ(NowPlayingPressed.queue_row, 1);
  EXPECT_EQ(QueuePressRect.top, QueuePanelTop() + 4 * (28 << HiResShift));
  EXPECT_EQ(QueuePressRect.right, QueuePanelWidth());
  AdvanceManualClock(40);
  PenUp(x, RowCentre(4));
  EXPECT_EQ(CurrentIndex, 4);
  EXPECT_EQ(PlayerState.FolderCursor, 4);
  EXPECT_EQ(NowPlayingPressed.queue_row, 0);
  AdvanceManualClock(600);
  // A press that moves a row's height is a scroll, not a tap.
  PenDown(x, RowCentre(1));
  AdvanceManualClock(20);
  PenMove(x, RowCentre(1) - (28 << HiResShift));
  EXPECT_EQ(NowPlayingPressed.queue_row, 0);
  AdvanceManualClock(40);
  PenUp(x, RowCentre(1) - (28 << HiResShift));
  EXPECT_EQ(CurrentIndex, 4);
  // Below the last row nothing is pressed; with the cover shown no row is.
  QueueListScroll.offset = QueueListScroll.minimum_offset;
  PenDown(x, RowCentre(kSongs));
  EXPECT_EQ(NowPlayingPressed.queue_row, 0);
  PenUp(x, RowCentre(kSongs));
  AdvanceManualClock(600);
  QueueListShown = 0;
  QueueListScroll.offset = 0;
  PenDown(x, RowCentre(1));
  EXPECT_EQ(NowPlayingPressed.queue_row, 0);
  PenUp(x, RowCentre(1));
}

TEST_P(QueuePanelTest, ListFollowsTheFingerAndSpringsBackPastEitherEnd) {
  ShowQueue();
  const int32_t area = Place.bottomBarTop - QueuePanelTop();
  const int32_t content = kSongs * (28 << HiResShift);
  if (content < area) {
    EXPECT_EQ(QueueListScroll.minimum_offset, 0);
    return;
  }
  EXPECT_EQ(QueueListScroll.minimum_offset, area - area / 4 - content);
  SetTrackListRange(3);  // three rows fit: no scrolling
  EXPECT_EQ(QueueListScroll.minimum_offset, 0);
  SetTrackListRange(kSongs);
  const int32_t x = Layout.screenWidth / 2, y = RowCentre(3), step = 10 << HiResShift;
  auto drag = [&](int32_t dy, int moves) {
    PenDown(x, y);
    for (int i = 1; i <= moves; ++i) {
      AdvanceManualClock(10);
      PenMove(x, y + i * dy);
    }
    AdvanceManualClock(10);
    PenUp(x, y + moves * dy);
  };
  // The finger moving up moves the rows up.
  drag(-step, 3);
  EXPECT_EQ(QueueListScroll.offset, -3 * step);
  for (int i = 0; i < 200 && KineticVelocity != 0; ++i) CoastRingList(&QueueListScroll);
  EXPECT_LE(QueueListScroll.offset, -3 * step);
  // Pulled down past the top, the list comes back to the top when released.
  QueueListScroll.offset = 0;
  drag(step, 4);
  EXPECT_GT(QueueListScroll.offset, 0);
  EXPECT_NE(KineticVelocity, 0);
  for (int i = 0; i < 200 && KineticVelocity != 0; ++i) CoastRingList(&QueueListScroll);
  EXPECT_EQ(QueueListScroll.offset, 0);
  // Pushed up past the end, it comes back to the last position.
  QueueListScroll.offset = QueueListScroll.minimum_offset;
  drag(-step, 4);
  EXPECT_LT(QueueListScroll.offset, QueueListScroll.minimum_offset);
  for (int i = 0; i < 200 && KineticVelocity != 0; ++i) CoastRingList(&QueueListScroll);
  EXPECT_EQ(QueueListScroll.offset, QueueListScroll.minimum_offset);
}

TEST_P(QueuePanelTest, CoverFlipsOverToTheQueueAndBack) {
  LoadRows();
  PresentedFrames presented(&Display);
  const std::vector<ScreenFrame>& frames = presented.frames;
  const std::vector<uint32_t>& ticks = presented.ticks;
  OptionsPanelShown = 1;
  OptionsPanelAlpha = 30;
  const int32_t x = Layout.screenWidth - (10 << HiResShift), y = 30 << HiResShift;
  // The song bar's right button: shrink 2, fold 7, unfold 7, grow 2 frames.
  PenDown(x, y);
  EXPECT_EQ(NowPlayingPressed.right, 1);
  AdvanceManualClock(40);
  NowPlayingPenUp(x, y);
  ASSERT_EQ(frames.size(), 18u);
  EXPECT_EQ(QueueListShown, 1);
  EXPECT_EQ(OptionsPanelAlpha, 6);  // it fades in again when the cover returns
  // Fold and unfold frames are at least 33 ms apart; shrink and grow are not paced.
  for (size_t i = 3; i < 16; ++i) EXPECT_GE(ticks[i] - ticks[i - 1], 33u) << i;
  EXPECT_EQ(ticks[1], ticks[0]);
  EXPECT_EQ(ticks[17], ticks[16]);
  const std::string s = Suffix();
  EXPECT_TRUE(MatchesScreenshot(frames[0], "screens/flip_to_queue_first" + s));
  EXPECT_TRUE(MatchesScreenshot(frames[5], "screens/flip_to_queue_fold" + s));
  EXPECT_TRUE(MatchesScreenshot(frames[12], "screens/flip_to_queue_unfold" + s));
  EXPECT_TRUE(MatchesScreenshot(frames[17], "screens/flip_to_queue_last" + s));
  // The last frame shows the queue where the panel stands: the same rows as the panel drawn plainly.
  DrawNowPlaying(0);
  DrawStatusBar();
  const ScreenFrame still = CaptureFrame(&Display);
  const size_t top_byte = static_cast<size_t>(QueuePanelTop()) * still.width * 3;
  const size_t bottom_byte = static_cast<size_t>(Place.bottomBarTop) * still.width * 3;
  EXPECT_TRUE(std::equal(still.rgb.begin() + top_byte, still.rgb.begin() + bottom_byte,
                         frames[17].rgb.begin() + top_byte));
  // And back: the queue turns over to the cover.
  presented.Clear();
  PenDown(x, y);
  AdvanceManualClock(40);
  NowPlayingPenUp(x, y);
  EXPECT_EQ(frames.size(), 18u);
  EXPECT_EQ(QueueListShown, 0);
}

TEST_P(QueuePanelTest, LeavingNowPlayingStopsTheQueueButKeepsItsRange) {
  ShowQueue();
  const int32_t range = QueueListScroll.minimum_offset;
  QueueListScroll.offset = range / 2;
  KineticVelocity = 30;
  KineticSampleTime = 10;
  PlayerState.PreviousView = VIEW_SONGS;
  PM2Back();
  EXPECT_EQ(PlayerState.CurrentView, VIEW_SONGS);
  EXPECT_EQ(QueueListScroll.offset, 0);
  EXPECT_EQ(KineticVelocity, 0);
  EXPECT_EQ(QueueListScroll.minimum_offset, range);  // the queue still scrolls when Now Playing returns
}

INSTANTIATE_TEST_SUITE_P(BothResolutions, QueuePanelTest, ::testing::Values(0, 1));

}  // namespace
