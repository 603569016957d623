// The On-The-Go add and edit modes driven by pen messages through the player's window procedure: add
// mode from the empty On-The-Go row, songs and whole albums added, Done; edit mode, rows deleted and
// dragged while the list plays, leaving it; "tarvo.m3u" after every edit; add mode and edit mode at
// both resolutions.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/entry_list.h"
#include "core/library_search.h"
#include "core/main_window.h"
#include "core/on_the_go.h"
#include "core/path_helpers.h"
#include "core/play_queue.h"
#include "core/playlist_files.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "screens/album_flow.h"
#include "screens/folder_caches.h"
#include "support/screenshot.h"
#include "support/test_audio.h"
#include "views_fixture.h"

namespace {

LRESULT CALLBACK ListScreensProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE || message == WM_CLOSE) return 0;
  return MainWndProc(window, message, wparam, lparam);
}

class OnTheGoEditTest : public ViewsTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    Open(static_cast<BYTE>(GetParam()));
    WNDCLASSW wc{};
    wc.lpfnWndProc = ListScreensProc;
    wc.lpszClassName = u"TarvoListScreens";
    RegisterClassW(&wc);
    window = CreateWindowExW(0, wc.lpszClassName, u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    MainWindow = window;
    StringCchCopyW(DataFolder, PLAYER_PATH_CHARS, DevicePath(folder).c_str());
    m3u = folder + "/tarvo.m3u";

    // Two artists, three albums; the Coastline folder has its tag cache with the album's own name.
    root = device.scratch() + "/card/Music";
    const std::vector<std::pair<std::string, std::vector<std::string>>> albums = {
        {"/Aurora Drive/Coastline", {"01 Harbour.wav", "02 Drift.wav", "03 Lanterns.wav"}},
        {"/Aurora Drive/Night Signals", {"01 Beacon.wav", "02 Low Tide.wav"}},
        {"/Mira Vale/Paper Moons", {"01 Paper Moons.wav"}},
    };
    StringCchCopyW(LibraryRoot, PLAYER_PATH_CHARS, DevicePath(root).c_str());
    ClearStrings(LibrarySongList);
    ClearEntries(DisplayList);
    for (const auto& [album, songs] : albums) {
      std::filesystem::create_directories(root + album);
      AppendEntry(DisplayList, DevicePath(root + album).c_str());
      for (const std::string& song : songs) {
        WriteWholeFile(root + album + "/" + song, WaveFileBytes(0.2));
        AppendString(LibrarySongList, DevicePath(root + album + "/" + song).c_str());
        songs_.push_back(DevicePath(root + album + "/" + song));
      }
    }
    WriteTagCacheFile(DevicePath(root + albums[0].first + "/tarvo1.tag").c_str(), u"Coastline (Live)",
                      u"Aurora Drive");
    LibrarySongCount = static_cast<int32_t>(LibrarySongList.size());
    LibraryFolderCount = static_cast<int32_t>(DisplayList.size());
    ClearStrings(PlayListFileList);
    AlbumCount = LibraryFolderCount;
    AssignAF();
    QueueFromLibrary();
    PlayingSubList = 0;
    NowPlayingAlpha = 10;  // nothing played yet
    IsPlayingOnTheGo = 0;
    for (ListView* list : {&SongsList, &ArtistsList, &ArtistAlbumsList, &AlbumsList, &AlbumSongsList,
                           &PlaylistsList, &OnTheGoList})
      list->Clear();
    InitializeSongList();
  }
  void TearDown() override {
    DestroyWindow(window);
    MainWindow = nullptr;
    for (ListView* list : {&ArtistsList, &ArtistAlbumsList, &AlbumsList, &AlbumSongsList, &PlaylistsList,
                           &PlaylistSongsList, &OnTheGoList})
      list->Clear();
    ResetImage(&HeaderHintImage, 0);
    ViewsTest::TearDown();
  }

  static LPARAM Point(int32_t x, int32_t y) { return MAKELPARAM(x, y); }
  // A press held 100 ms (a list row needs more than 80 ms) and released where it went down.
  void Tap(int32_t x, int32_t y) {
    SendMessageW(window, WM_LBUTTONDOWN, 1, Point(x, y));
    AdvanceManualClock(100);
    SendMessageW(window, WM_LBUTTONUP, 0, Point(x, y));
  }
  // The middle of raw row i of a list (head rows counted).
  int32_t RowY(const ListView& list, int32_t i) const {
    return list.list_top + list.offset + i * list.row_height + list.row_height / 2;
  }
  void TapRow(const ListView& list, int32_t i) { Tap(Layout.screenWidth / 2, RowY(list, i)); }
  void TapTab(int k) {
    Tap(TabButtons[k].x + TabButtons[k].label.width / 2, Layout.screenHeight - (20 << s));
  }
  void TapHeaderRight() {
    ASSERT_NE(MainHeader.right, nullptr);
    Tap(MainHeader.right_x + MainHeader.right->width / 2, MainHeader.right_y + MainHeader.right->height / 2);
  }
  void TapHeaderLeft() {
    ASSERT_NE(MainHeader.left, nullptr);
    Tap(MainHeader.left_x + MainHeader.left->width / 2, MainHeader.left_y + MainHeader.left->height / 2);
  }
  // The left (or only) button of the On-The-Go list's button row.
  void TapLeftButton() {
    const ListView& list = OnTheGoList;
    Tap(list.left_button_x + list.button_width / 2,
        list.list_top + list.offset + list.button_y + OnTheGoButtonPicture.height / 2);
  }
  // The delete picture at the left of raw row i in edit mode.
  void TapDelete(int32_t i) { Tap(OnTheGoList.left_inset + DeletePicture.width / 2, RowY(OnTheGoList, i)); }
  // Raw row i dragged by its grip `rows` rows down.
  void DragRow(int32_t i, int32_t rows) {
    const int32_t x = Layout.screenWidth - MoveGripPicture.width / 2, y = RowY(OnTheGoList, i);
    const int32_t step = OnTheGoList.row_height / 2;
    SendMessageW(window, WM_LBUTTONDOWN, 1, Point(x, y));
    for (int32_t k = 1; k <= 2 * rows; ++k) {
      AdvanceManualClock(30);
      SendMessageW(window, WM_MOUSEMOVE, 1, Point(x, y + k * step));
    }
    AdvanceManualClock(200);
    SendMessageW(window, WM_LBUTTONUP, 0, Point(x, y + 2 * rows * step));
  }

  // The lines of "tarvo.m3u" as device paths; empty when the file is missing.
  std::vector<std::u16string> M3uLines() const {
    std::vector<std::u16string> lines;
    std::ifstream in(m3u, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) lines.push_back(DevicePath(line));
    return lines;
  }
  std::vector<std::u16string> OnTheGoKeys() { return ListViewKeys(OnTheGoList); }
  // The header caption with the scratch root shown as a card path, so that pictures are stable.
  void StableCaption() {
    std::u16string caption = ListCaption(CurrentListView());
    const std::u16string library = LibraryRoot;
    if (caption.compare(0, library.size(), library) == 0)
      caption = u"\\Storage Card\\Music" + caption.substr(library.size());
    MainHeader.SetCaption(caption.c_str(), 15 << s, 400, RGB(255, 255, 255), RGB(10, 10, 10));
    AnimationTick();
  }

  const BYTE s = static_cast<BYTE>(GetParam());
  HWND window = nullptr;
  std::string root, m3u;
  std::vector<std::u16string> songs_;
};

// From the empty On-The-Go row into add mode on the Songs view; songs tapped there and a whole album
// from the Albums view go to the On-The-Go list and into "tarvo.m3u" at once; Done brings the lists
// back and shows the On-The-Go list.
TEST_P(OnTheGoEditTest, AddModeByTouch) {
  PlayerState.CurrentView = VIEW_PLAYLISTS;
  InitializePlaylistList();
  UpdateHeaderButtons();
  AnimationTick();
  ASSERT_EQ(PlaylistsList.on_the_go_row, 1);
  TapRow(PlaylistsList, 0);  // the empty On-The-Go row
  EXPECT_EQ(PlayerState.CurrentView, VIEW_SONGS);
  EXPECT_EQ(OTGstate, 1);
  EXPECT_GT(HeaderHintImage.height, 0);
  EXPECT_EQ(MainHeader.right, &DoneButton);
  EXPECT_EQ(SongsList.mode, LIST_MODE_ADD);
  EXPECT_EQ(SongsList.list_top, HeaderHintImage.height + (54 << s));
  EXPECT_EQ(SongsList.ItemAt(0)->key, KEY_ADD_ALL_SONGS);  // in place of Shuffle
  EXPECT_EQ(SongsList.GetItemCount(), 6);
  EXPECT_EQ(PlaylistsList.GetCount(), 0);  // the On-The-Go row is gone in add mode

  TapRow(SongsList, 2);  // the second song
  EXPECT_EQ(OnTheGoKeys(), (std::vector<std::u16string>{songs_[1]}));
  EXPECT_EQ(OnTheGoList.ItemAt(0)->text, u"02 Drift.wav");
  EXPECT_EQ(M3uLines(), OnTheGoKeys());
  TapRow(SongsList, 2);  // marked: not added twice
  EXPECT_EQ(OnTheGoList.GetItemCount(), 1);
  TapRow(SongsList, 6);  // the last song
  EXPECT_EQ(M3uLines(), (std::vector<std::u16string>{songs_[1], songs_[5]}));
  StableCaption();
  EXPECT_TRUE(MatchesScreenshot(&Display, "screens/on_the_go_add_mode_s" + std::to_string(s)));

  // The Albums view in add mode; an album's songs are captioned by the folder's tag cache, and Add All
  // Songs appends the album.
  TapTab(3);
  EXPECT_EQ(PlayerState.CurrentView, VIEW_ALBUMS);
  ASSERT_EQ(AlbumsList.mode, LIST_MODE_ADD);
  ASSERT_EQ(AlbumsList.ItemAt(0)->text, u"Aurora Drive\\Coastline");  // no Shuffle Albums row in add mode
  TapRow(AlbumsList, 0);
  EXPECT_EQ(AlbumsSubState, 2);
  EXPECT_EQ(std::u16string(ListCaption(&AlbumSongsList)), u"Coastline (Live) (3 songs)");
  ASSERT_EQ(AlbumSongsList.ItemAt(0)->key, KEY_ADD_ALL_SONGS);
  TapRow(AlbumSongsList, 0);
  EXPECT_EQ(M3uLines(), (std::vector<std::u16string>{songs_[1], songs_[5], songs_[0], songs_[1], songs_[2]}));
  EXPECT_EQ(AlbumSongsList.item_flags[3] & ITEM_MARKED, ITEM_MARKED);  // every row marked
  EXPECT_EQ(MainHeader.left, &AlbumsBackButton);                       // the drill-down's header
  TapHeaderLeft();
  EXPECT_EQ(AlbumsSubState, 1);
  EXPECT_EQ(MainHeader.left, nullptr);

  // Done: the On-The-Go list on the Playlists view, every list back in its normal form.
  TapHeaderRight();
  EXPECT_EQ(OTGstate, 0);
  EXPECT_EQ(PlayerState.CurrentView, VIEW_PLAYLISTS);
  EXPECT_EQ(PlaylistsSubState, 3);
  EXPECT_EQ(HeaderHintImage.height, 0);
  EXPECT_EQ(SongsList.mode, LIST_MODE_NORMAL);
  EXPECT_EQ(SongsList.list_top, 54 << s);
  EXPECT_EQ(SongsList.ItemAt(0)->key, KEY_SSHUFFLE);
  EXPECT_EQ(SongsList.GetItemCount(), 6);
  EXPECT_EQ(AlbumsList.ItemAt(0)->key, KEY_ASHUFFLE);
  EXPECT_EQ(AlbumsList.GetItemCount(), 3);
  EXPECT_EQ(PlaylistsList.on_the_go_row, 2);  // the row in its filled style
  EXPECT_EQ(PlaylistsList.ItemAt(0)->key, KEY_ON_THE_GO);
  EXPECT_EQ(OnTheGoList.left_caption, std::u16string(s_Edit));
  EXPECT_EQ(M3uLines(), OnTheGoKeys());
  EXPECT_EQ(OnTheGoList.GetItemCount(), 5);
}

// While the On-The-Go list plays: edit mode from its Edit button, a row above the playing one deleted
// (the song plays on at its new index), the playing row deleted (the next song plays), a row dragged
// (the queue follows), Done; then every row deleted stops playback and Done returns to the playlist
// files. "tarvo.m3u" follows every edit, and is gone with the last row.
TEST_P(OnTheGoEditTest, EditModeByTouchWhileTheListPlays) {
  for (int i : {0, 3, 4, 5}) {
    WCHAR name[PLAYER_PATH_CHARS];
    GetFileName(songs_[static_cast<size_t>(i)].c_str(), name, PLAYER_PATH_CHARS);
    OnTheGoList.AddItem(songs_[static_cast<size_t>(i)].c_str(), name);
  }
  PlayOnTheGoSong(songs_[3].c_str());  // the second row
  NowPlayingAlpha = 32;
  ASSERT_EQ(IsPlayingOnTheGo, 1);
  ASSERT_EQ(CurrentIndex, 1);
  PlayerState.CurrentView = VIEW_PLAYLISTS;
  PlaylistsSubState = 3;
  OTGstate = 0;
  InitializePlaylistList();
  InitializeOnTheGo();
  AnimationTick();

  TapLeftButton();  // Edit
  ASSERT_EQ(OTGstate, 2);
  EXPECT_EQ(OnTheGoList.mode, LIST_MODE_EDIT);
  EXPECT_EQ(OnTheGoList.left_caption, std::u16string(s_Done));
  EXPECT_EQ(MainHeader.left, &AddButtonPicture);
  EXPECT_EQ(OnTheGoList.ItemAt(1)->key, songs_[0]);  // no Shuffle row in edit mode
  StableCaption();
  EXPECT_TRUE(MatchesScreenshot(&Display, "screens/on_the_go_edit_mode_s" + std::to_string(s)));

  TapDelete(1);  // the first song, above the playing one
  EXPECT_EQ(OnTheGoKeys(), (std::vector<std::u16string>{songs_[3], songs_[4], songs_[5]}));
  EXPECT_EQ(M3uLines(), OnTheGoKeys());
  EXPECT_EQ(QueueCount, 3);
  EXPECT_EQ(CurrentIndex, 0);
  EXPECT_EQ(CurrentEntry()->text, songs_[3]);

  TapDelete(1);  // the playing song: the next one plays
  EXPECT_EQ(OnTheGoKeys(), (std::vector<std::u16string>{songs_[4], songs_[5]}));
  EXPECT_EQ(M3uLines(), OnTheGoKeys());
  ASSERT_EQ(QueueCount, 2);
  EXPECT_EQ(CurrentIndex, 0);
  EXPECT_EQ(CurrentEntry()->text, songs_[4]);

  DragRow(1, 1);  // the playing song below the other
  EXPECT_EQ(OnTheGoKeys(), (std::vector<std::u16string>{songs_[5], songs_[4]}));
  EXPECT_EQ(M3uLines(), OnTheGoKeys());
  EXPECT_EQ(CurrentIndex, 1);
  EXPECT_EQ(CurrentEntry()->text, songs_[4]);

  TapLeftButton();  // Done
  EXPECT_EQ(OTGstate, 0);
  EXPECT_EQ(PlaylistsSubState, 3);
  EXPECT_EQ(OnTheGoList.left_caption, std::u16string(s_Edit));
  EXPECT_EQ(MainHeader.left, &PlaylistsBackButton);

  TapLeftButton();  // Edit again, and every row deleted
  TapDelete(1);
  TapDelete(1);
  EXPECT_EQ(OnTheGoList.GetItemCount(), 0);
  EXPECT_EQ(IsPlayingOnTheGo, 0);  // playback stopped
  EXPECT_EQ(NowPlayingAlpha, 10);
  EXPECT_FALSE(std::filesystem::exists(m3u));
  TapLeftButton();  // Done: back to the playlist files
  EXPECT_EQ(OTGstate, 0);
  EXPECT_EQ(PlayerState.CurrentView, VIEW_PLAYLISTS);
  EXPECT_EQ(PlaylistsSubState, 0);
  EXPECT_EQ(PlaylistsList.on_the_go_row, 1);
}

// Deleting a row of the playing On-The-Go list by the modes: the queue always mirrors the list and its
// current entry is a listed song, or playback stops.
TEST_P(OnTheGoEditTest, DeletingRowsOfThePlayingListByTheModes) {
  struct Case {
    const char* name;
    BYTE shuffle, repeat;
    int32_t playing, deleted;  // list rows
    bool plays_on;
    int32_t index;  // the current index after, -1: any listed song but the deleted one
  } cases[] = {
      {"a row below the playing one", 0, 0, 1, 3, true, 1},
      {"a row above the playing one", 0, 0, 2, 0, true, 1},
      {"the playing row: the next song", 0, 0, 1, 1, true, 1},
      {"the playing row with repeat one: stopped", 0, 3, 1, 1, false, 0},
      {"the playing row with shuffle: another song", 1, 0, 1, 1, true, -1},
      {"the playing last row with repeat all", 0, 1, 3, 3, true, -1},
  };
  for (const Case& c : cases) {
    OnTheGoList.Clear();
    for (int i = 0; i < 4; ++i) {
      WCHAR name[PLAYER_PATH_CHARS];
      GetFileName(songs_[static_cast<size_t>(i)].c_str(), name, PLAYER_PATH_CHARS);
      OnTheGoList.AddItem(songs_[static_cast<size_t>(i)].c_str(), name);
    }
    ShuffleMode = c.shuffle;
    RepeatMode = c.repeat;
    PlayOnTheGoSong(songs_[static_cast<size_t>(c.playing)].c_str());
    NowPlayingAlpha = 32;
    PlayerState.CurrentView = VIEW_PLAYLISTS;
    PlaylistsSubState = 3;
    OTGstate = 2;
    InitializeOnTheGo();
    AnimationTick();
    TapDelete(1 + c.deleted);  // below the button row
    const std::vector<std::u16string> listed = OnTheGoKeys();
    ASSERT_EQ(listed.size(), 3u) << c.name;
    EXPECT_EQ(M3uLines(), listed) << c.name;
    EXPECT_EQ(IsPlayingOnTheGo, c.plays_on ? 1 : 0) << c.name;
    if (!c.plays_on) continue;
    ASSERT_EQ(QueueCount, 3) << c.name;
    for (int32_t i = 0; i < 3; ++i)
      EXPECT_EQ(PlayQueue[static_cast<size_t>(i)].text, listed[static_cast<size_t>(i)]);
    ASSERT_NE(CurrentEntry(), nullptr) << c.name;
    if (c.index >= 0) {
      EXPECT_EQ(CurrentIndex, c.index) << c.name;
    }
    EXPECT_NE(CurrentEntry()->text, songs_[static_cast<size_t>(c.deleted)]) << c.name;
  }
  ShuffleMode = 0;
  RepeatMode = 0;
}

// From edit mode, a tab of a library view and the header's Add button each enter add mode there.
TEST_P(OnTheGoEditTest, EditModeLeadsIntoAddMode) {
  OnTheGoList.AddItem(songs_[0].c_str(), u"01 Harbour.wav");
  PlayerState.CurrentView = VIEW_PLAYLISTS;
  PlaylistsSubState = 3;
  OTGstate = 2;
  InitializeOnTheGo();
  UpdateHeaderButtons();
  AnimationTick();
  TapTab(2);
  EXPECT_EQ(PlayerState.CurrentView, VIEW_ARTISTS);
  EXPECT_EQ(OTGstate, 1);
  EXPECT_EQ(ArtistsList.mode, LIST_MODE_ADD);  // built for the view
  EXPECT_EQ(ArtistsSubState, 0);

  // An artist's Add All Songs takes every song of the artist.
  TapRow(ArtistsList, 0);
  ASSERT_EQ(ArtistsSubState, 1);
  ASSERT_EQ(ArtistAlbumsList.ItemAt(0)->key, KEY_ADD_ALL_SONGS);
  TapRow(ArtistAlbumsList, 0);
  EXPECT_EQ(ArtistsSubState, 1);
  EXPECT_EQ(M3uLines(),
            (std::vector<std::u16string>{songs_[0], songs_[0], songs_[1], songs_[2], songs_[3], songs_[4]}));
  TapHeaderRight();  // Done
  EXPECT_EQ(PlaylistsSubState, 3);

  OTGstate = 2;
  InitializeOnTheGo();
  UpdateHeaderButtons();
  TapHeaderLeft();  // Add
  EXPECT_EQ(PlayerState.CurrentView, VIEW_SONGS);
  EXPECT_EQ(OTGstate, 1);
}

INSTANTIATE_TEST_SUITE_P(BothResolutions, OnTheGoEditTest, ::testing::Values(0, 1));

}  // namespace
