// The library list screens built from a small library: Songs, Artists, an artist's albums, Albums, an
// album's songs and Playlists, their captions, head rows and header buttons, and each screen at both
// resolutions.
#include "screens/library_lists.h"

#include <filesystem>
#include <string>

#include "core/entry_list.h"
#include "core/globals.h"
#include "core/play_queue.h"
#include "core/player_state.h"
#include "gfx/primitives.h"
#include "gfx/text.h"
#include "platform/wide_string.h"
#include "screens/album_flow.h"
#include "screens/header_bar.h"
#include "screens/language.h"
#include "screens/layout.h"
#include "screens/now_playing.h"
#include "screens/skin.h"
#include "screens/status_bar.h"
#include "screens/tab_bar.h"
#include "screens/tab_buttons.h"
#include "screens/views.h"
#include "skin_fixture.h"
#include "support/screenshot.h"
#include "support/test_audio.h"

namespace {

class LibraryListsTest : public SkinTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    const BYTE s = static_cast<BYTE>(GetParam());
    Prepare(s);
    ASSERT_EQ(LoadGraphics(), 1);
    LoadLanguage();
    SongInfoFont = CreateTahomaFont(14 << s, 500);
    TitleFont = CreateTahomaFont(16 << s, 600);
    SmallFont = CreateTahomaFont(13 << s, 400);
    CalcLayout();
    LayoutScreens();
    LayoutTabButtons(Layout.screenWidth, Layout.screenHeight);
    PlayerState.TabBarShown = 1;
    TabBarAlpha = 32;
    // Music directly in the root, two artists with two albums and one album, and a playlist.
    const std::string root = device.scratch() + "/card/Music";
    const std::vector<std::pair<std::string, std::vector<std::string>>> albums = {
        {"", {"Intro.wav"}},
        {"/Aurora Drive/Night Signals", {"01 Beacon.wav", "02 Low Tide.wav"}},
        {"/Aurora Drive/Coastline", {"01 Harbour.wav", "02 Drift.wav", "03 Lanterns.wav"}},
        {"/Mira Vale/Paper Moons", {"01 Paper Moons.wav"}},
    };
    StringCchCopyW(LibraryRoot, PLAYER_PATH_CHARS, DevicePath(root).c_str());
    ClearStrings(LibrarySongList);
    ClearEntries(DisplayList);
    // The folders in sorted order, as the library search gives them.
    for (const auto& [folder, songs] : {albums[0], albums[2], albums[1], albums[3]}) {
      std::filesystem::create_directories(root + folder);
      AppendEntry(DisplayList, DevicePath(root + folder).c_str());
      for (const std::string& song : songs) {
        WriteWholeFile(root + folder + "/" + song, WaveFileBytes(0.2));
        AppendString(LibrarySongList, DevicePath(root + folder + "/" + song).c_str());
      }
    }
    LibrarySongCount = static_cast<int32_t>(LibrarySongList.size());
    LibraryFolderCount = static_cast<int32_t>(DisplayList.size());
    ClearStrings(PlayListFileList);
    AppendString(PlayListFileList, DevicePath(root + "/Road Trip.m3u").c_str());
    PlayListFileCount = 1;
    AlbumCount = LibraryFolderCount;
    AssignAF();
    for (ListView* list :
         {&SongsList, &ArtistsList, &ArtistAlbumsList, &AlbumsList, &AlbumSongsList, &PlaylistsList})
      list->Clear();
  }
  void Show(BYTE view, ListView* list, const std::string& name) {
    PlayerState.CurrentView = view;
    UpdateHeaderButtons();
    // The library root lies in the test's scratch folder: the header shows it as a card path, so that
    // the picture does not depend on the folder's name.
    std::u16string caption = ListCaption(list);
    const std::u16string root = LibraryRoot;
    if (caption.compare(0, root.size(), root) == 0)
      caption = u"\\Storage Card\\Music" + caption.substr(root.size());
    MainHeader.SetCaption(caption.c_str(), 15 << GetParam(), 400, RGB(255, 255, 255), RGB(10, 10, 10));
    if (list->thumbnail_mode) {
      list->BuildSlotCaches();
      list->RefreshRing();
    }
    ClearScreen(&Display, 255);
    list->Draw();
    MainHeader.Draw();
    DrawStatusBar();
    DrawTabBar(0);
    EXPECT_TRUE(MatchesScreenshot(&Display, "screens/" + name + "_s" + std::to_string(GetParam())));
  }
  std::vector<std::u16string> Texts(ListView& list) {
    std::vector<std::u16string> texts;
    // The ordinary items, without the head rows.
    for (int32_t i = 0; i < list.GetCount(); ++i) {
      const std::u16string& key = list.ItemAt(i)->key;
      if (key != KEY_SSHUFFLE && key != KEY_ASHUFFLE && key != KEY_ALL_SONGS && key != KEY_ON_THE_GO &&
          key != KEY_ADD_ALL_SONGS && key != KEY_BUTTON)
        texts.push_back(list.ItemAt(i)->text);
    }
    return texts;
  }
};

TEST_P(LibraryListsTest, SongsArtistsAndAlbumsWithTheirCaptions) {
  InitializeSongList();
  EXPECT_EQ(SongsList.GetItemCount(), 7);
  EXPECT_EQ(SongsList.shuffle_kind, SHUFFLE_SONGS);
  const std::u16string root = LibraryRoot;
  EXPECT_EQ(std::u16string(ListCaption(&SongsList)), root + u" (7 songs)");
  Show(VIEW_SONGS, &SongsList, "list_songs");

  // The music in the root itself is no artist.
  InitializeArtistList();
  EXPECT_EQ(Texts(ArtistsList), (std::vector<std::u16string>{u"Aurora Drive", u"Mira Vale"}));
  EXPECT_EQ(ArtistsList.ItemAt(ArtistsList.HeadRowCount())->key, root + u"\\Aurora Drive");
  EXPECT_EQ(std::u16string(ListCaption(&ArtistsList)), root + u" (2 artists)");
  Show(VIEW_ARTISTS, &ArtistsList, "list_artists");

  // The root's own album has an empty name and sorts first.
  InitializeAlbumList();
  EXPECT_EQ(Texts(AlbumsList),
            (std::vector<std::u16string>{u"", u"Coastline", u"Night Signals", u"Paper Moons"}));
  EXPECT_EQ(AlbumsList.shuffle_kind, SHUFFLE_ALBUMS);
  EXPECT_EQ(std::u16string(ListCaption(&AlbumsList)), root + u" (4 albums)");
  EXPECT_EQ(AlbumsSubState, 1);
  Show(VIEW_ALBUMS, &AlbumsList, "list_albums");
  // A built list is kept as it is.
  AlbumTable[2]->key = u"\\elsewhere";
  InitializeAlbumList();
  EXPECT_EQ(AlbumsList.GetItemCount(), 4);
}

TEST_P(LibraryListsTest, DrillDownsAndHeaderButtons) {
  AlbumCount = LibraryFolderCount;
  ArtistListAlbum(u"Aurora Drive");
  EXPECT_EQ(ArtistsSubState, 1);
  EXPECT_EQ(Texts(ArtistAlbumsList), (std::vector<std::u16string>{u"Coastline", u"Night Signals"}));
  EXPECT_TRUE(ArtistAlbumsList.on_the_go_row == 0);
  PlayerState.CurrentView = VIEW_ARTISTS;
  UpdateHeaderButtons();
  EXPECT_EQ(MainHeader.left, &ArtistsBackButton);
  EXPECT_EQ(std::u16string(ListCaption(&ArtistAlbumsList)), u"Aurora Drive (2 albums)");
  Show(VIEW_ARTISTS, &ArtistAlbumsList, "list_artist_albums");

  ShowArtistSongs(u"Aurora Drive");
  EXPECT_EQ(AlbumSongsList.GetItemCount(), 5);
  EXPECT_EQ(std::u16string(ListCaption(&AlbumSongsList)), u"Aurora Drive (5 songs)");

  // An artist with one album opens its songs at once, captioned with the folder's name; the back button
  // then goes to the artists.
  ArtistListAlbum(u"Mira Vale");
  EXPECT_EQ(ArtistsSubState, 2);
  EXPECT_EQ(std::u16string(ListCaption(&AlbumSongsList)), u"Paper Moons (1 song)");
  UpdateHeaderButtons();
  EXPECT_EQ(MainHeader.left, &ArtistsBackButton);

  ShowAlbumSongs(AlbumTable[2]->key.c_str(), u"Coastline");
  EXPECT_EQ(AlbumSongsList.GetItemCount(), 3);
  PlayerState.CurrentView = VIEW_ALBUMS;
  AlbumsSubState = 2;
  UpdateHeaderButtons();
  EXPECT_EQ(MainHeader.left, &AlbumsBackButton);
  EXPECT_EQ(MainHeader.right, nullptr);  // no song yet
  Show(VIEW_ALBUMS, &AlbumSongsList, "list_album_songs");
  AlbumsSubState = 1;
}

TEST_P(LibraryListsTest, PlaylistsCountTheOnTheGoRow) {
  InitializePlaylistList();
  const std::u16string root = LibraryRoot;
  EXPECT_EQ(std::u16string(ListCaption(&PlaylistsList)), root + u" (2 playlist)");
  Show(VIEW_PLAYLISTS, &PlaylistsList, "list_playlists");
  // Cleared (a new library) and built again, the list gets its On-The-Go row again.
  PlaylistsList.Clear();
  ClearStrings(PlayListFileList);
  InitializePlaylistList();
  EXPECT_EQ(std::u16string(ListCaption(&PlaylistsList)), root + u" (1 playlist)");
  ASSERT_EQ(PlaylistsList.GetCount(), 1);
  EXPECT_EQ(PlaylistsList.ItemAt(0)->key, KEY_ON_THE_GO);
}

TEST_P(LibraryListsTest, PlaylistSongsAndTheOnTheGoList) {
  const std::string root = device.scratch() + "/card/Music";
  const std::string a = root + "/Aurora Drive/Coastline/01 Harbour.wav";
  const std::string b = root + "/Mira Vale/Paper Moons/01 Paper Moons.wav";
  WriteWholeFile(root + "/Road Trip.m3u", "#EXTM3U\r\n" + a + "\r\n" + b + "\r\n");
  ShowPlaylistSongs(DevicePath(root + "/Road Trip.m3u").c_str());
  EXPECT_EQ(PlaylistSongsList.GetItemCount(), 2);
  EXPECT_EQ(std::u16string(ListCaption(&PlaylistSongsList)), u"Road Trip.m3u (2 songs)");

  OnTheGoList.Clear();
  OnTheGoList.AddItem(DevicePath(a).c_str(), u"Harbour");
  OnTheGoList.AddItem(DevicePath(b).c_str(), u"Paper Moons");
  OTGstate = 0;
  InitializeOnTheGo();
  EXPECT_EQ(OnTheGoList.GetItemCount(), 2);
  EXPECT_EQ(OnTheGoList.shuffle_kind, SHUFFLE_SONGS);
  EXPECT_EQ(OnTheGoList.has_button_row, 1);
  EXPECT_EQ(std::u16string(ListCaption(&OnTheGoList)), u"On-The-Go (2 songs)");
  PlayerState.CurrentView = VIEW_PLAYLISTS;
  PlaylistsSubState = 3;
  Show(VIEW_PLAYLISTS, &OnTheGoList, "list_on_the_go");
  // Clear Playlist empties the list; the playing queue is not touched.
  AppendEntry(PlayQueue, DevicePath(a).c_str());
  QueueCount = 1;
  MenuState = 1;
  OnTheGoMenuCommand(0);
  EXPECT_EQ(MenuState, 0);
  EXPECT_EQ(OnTheGoList.GetItemCount(), 0);
  EXPECT_EQ(QueueCount, 1);
  EXPECT_EQ(std::u16string(ListCaption(&OnTheGoList)), u"On-The-Go (0 song)");
  PlaylistsSubState = 0;
}

INSTANTIATE_TEST_SUITE_P(BothResolutions, LibraryListsTest, ::testing::Values(0, 1));

}  // namespace
