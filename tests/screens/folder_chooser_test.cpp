// The folder chooser: the chosen folder becomes the library (queue emptied, library searched, lists and
// album records rebuilt, the library caches written for the next start), and its screen at both
// resolutions.
#include "screens/folder_chooser.h"

#include <filesystem>
#include <string>

#include "core/entry_list.h"
#include "core/globals.h"
#include "core/library_cache.h"
#include "core/play_queue.h"
#include "core/player_state.h"
#include "gfx/text.h"
#include "platform/clock.h"
#include "platform/wide_string.h"
#include "screens/album_flow.h"
#include "screens/header_bar.h"
#include "screens/kinetic_scroll.h"
#include "screens/language.h"
#include "screens/layout.h"
#include "screens/library_lists.h"
#include "screens/pen_input.h"
#include "screens/skin.h"
#include "screens/tab_bar.h"
#include "screens/tab_buttons.h"
#include "skin_fixture.h"
#include "support/screenshot.h"
#include "support/test_audio.h"

namespace {

class FolderChooserTest : public SkinTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    const BYTE s = static_cast<BYTE>(GetParam());
    Prepare(s);
    ASSERT_EQ(LoadGraphics(), 1);
    LoadLanguage();
    CalcLayout();
    LayoutScreens();
    LayoutTabButtons(Layout.screenWidth, Layout.screenHeight);
    TabBarAlpha = 32;
    card = device.scratch() + "/card";
    for (const char* song :
         {"/Music/Aurora Drive/Coastline/01 Harbour.wav", "/Music/Aurora Drive/Coastline/02 Drift.wav",
          "/Music/Mira Vale/01 Paper Moons.wav"}) {
      std::filesystem::create_directories(std::filesystem::path(card + song).parent_path());
      WriteWholeFile(card + song, WaveFileBytes(0.2));
    }
    std::filesystem::create_directories(card + "/Podcasts");
    std::filesystem::create_directories(card + "/Pictures/Holiday");
  }
  std::string card;
};

TEST_P(FolderChooserTest, TheChosenFolderBecomesTheSearchedAndCachedLibrary) {
  // An old library with a playing queue.
  StringCchCopyW(LibraryRoot, PLAYER_PATH_CHARS, u"\\Old Library");
  AppendEntry(PlayQueue, u"\\Old Library\\old.mp3");
  QueueCount = 1;
  StringCchCopyW(BrowseFolder, PLAYER_PATH_CHARS, DevicePath(card + "/Music").c_str());
  SetLibraryFolder();
  EXPECT_EQ(std::u16string(LibraryRoot), DevicePath(card + "/Music"));
  EXPECT_EQ(PlayerState.CurrentView, VIEW_SONGS);
  ASSERT_EQ(QueueCount, 3);
  EXPECT_EQ(FindEntry(PlayQueue, u"\\Old Library\\old.mp3"), -1);
  EXPECT_EQ(SongsList.GetItemCount(), 3);
  EXPECT_EQ(AlbumCount, 2);
  ASSERT_GE(AlbumTable.size(), 3u);
  EXPECT_EQ(AlbumTable[1]->key, DevicePath(card + "/Music/Aurora Drive/Coastline"));

  // The caches hold the new library: reading them gives the same songs.
  ClearStrings(LibrarySongList);
  LibrarySongCount = 0;
  ClearEntries(PlayQueue);
  QueueCount = 0;
  ReadLibraryCaches();
  EXPECT_EQ(LibrarySongList.size(), 3u);
  EXPECT_EQ(LibrarySongList.front(), DevicePath(card + "/Music/Aurora Drive/Coastline/01 Harbour.wav"));
}

TEST_P(FolderChooserTest, ScreenWithTheCardsFolders) {
  StringCchCopyW(BrowseStartFolder, PLAYER_PATH_CHARS, DevicePath(card).c_str());
  OpenFolderChooser();
  EXPECT_EQ(PlayerState.CurrentView, VIEW_FOLDER_CHOOSER);
  ASSERT_EQ(DisplayList.size(), 3u);
  EXPECT_EQ(DisplayList[0].text, u"\\Music");
  EXPECT_EQ(DisplayList[0].flag, 1);  // has sub-folders
  EXPECT_EQ(DisplayList[2].text, u"\\Podcasts");
  EXPECT_EQ(DisplayList[2].flag, 0);
  EXPECT_EQ(FolderHeader.left, &UpButton);
  // The caption names the scratch folder: shown as a card path so that the picture is the same each run.
  FolderHeader.SetCaption(u"\\Storage Card (3)", 15 << GetParam(), 400, RGB(255, 255, 255), RGB(10, 10, 10));
  RedrawFoldersScreen();
  EXPECT_TRUE(MatchesScreenshot(&Display, "screens/folder_chooser_s" + std::to_string(GetParam())));
}

TEST_P(FolderChooserTest, TheFolderListFollowsTheFingerAndCoastsOn) {
  for (int i = 0; i < 40; ++i)
    std::filesystem::create_directories(card + "/Many/Folder " + std::to_string(i));
  StringCchCopyW(BrowseStartFolder, PLAYER_PATH_CHARS, DevicePath(card + "/Many").c_str());
  OpenFolderChooser();
  ASSERT_EQ(PlayerState.CurrentView, VIEW_FOLDER_CHOOSER);
  ASSERT_LT(FolderListScroll.minimum_offset, 0);
  const int32_t x = Layout.screenWidth / 2, y = Layout.screenHeight / 2, step = 10 << GetParam();
  PenDown(x, y);
  ASSERT_EQ(PenIsDown, 1);
  for (int i = 1; i <= 3; ++i) {
    AdvanceManualClock(10);
    PenMove(x, y - i * step);
  }
  // The finger moving up moves the folders up, and the movement is gathered for the glide.
  EXPECT_EQ(FolderListScroll.offset, -3 * step);
  EXPECT_GT(KineticVelocity, 0);
  AdvanceManualClock(10);
  PenUp(x, y - 3 * step);
  for (int i = 0; i < 200 && KineticVelocity != 0; ++i) CoastRingList(&FolderListScroll);
  EXPECT_LT(FolderListScroll.offset, -3 * step);
  EXPECT_EQ(PlayerState.CurrentView, VIEW_FOLDER_CHOOSER);  // a drag is no folder tap
}

INSTANTIATE_TEST_SUITE_P(BothResolutions, FolderChooserTest, ::testing::Values(0, 1));

}  // namespace
