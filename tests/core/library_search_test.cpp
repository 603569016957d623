#include "core/library_search.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/entry_list.h"
#include "core/path_helpers.h"
#include "core/player_state.h"
#include "platform/files.h"
#include "platform/shell_ui.h"
#include "platform/wide_string.h"
#include "support/device_fixture.h"

namespace {

class LibrarySearchTest : public DeviceTest {
 protected:
  void SetUp() override {
    lib = device.scratch() + "/lib";
    MakeTree(lib, {{"B.mp3", "x"},
                   {"a.mp3", "x"},
                   {"ab.MP3", "x"},
                   {"b.wav", "x"},
                   {"notes.txt", "x"},
                   {"song.mp5", "x"},
                   {"top.m3u", "x"},
                   {"Rock/x.mp3", "x"},
                   {"Rock/mix.asx", "x"},
                   {"Rock/Sub/y.m4a", "x"},
                   {"OnlySubs/Deep/z.aac", "x"},
                   {".hidden/h.mp3", "x"},
                   {".hidden/Inner/i.mp3", "x"},
                   {"Empty/", ""}});
    MakeTree(device.scratch() + "/music", {{"Playlists/fav.pls", "x"}});
    setenv("XDG_MUSIC_DIR", (device.scratch() + "/music").c_str(), 1);
    root = DevicePath(lib);
    LibrarySongList.clear();
  }
  std::u16string Lib(const char16_t* rest) { return root + rest; }
  std::string lib;
  std::u16string root;
};

std::vector<std::u16string> Texts(const EntryList& list) {
  std::vector<std::u16string> out;
  for (const ListEntry& e : list) out.push_back(e.text);
  return out;
}

}  // namespace

TEST(LibraryOrder, NameLessTable) {
  const struct {
    const char16_t *a, *b;
    bool less;
  } cases[] = {
      {u"a.mp3", u"B.mp3", true},    {u"B.mp3", u"a.mp3", false}, {u"a", u"ab", true},
      {u"ab", u"b", true},           {u"A", u"a", false},         {u"a", u"A", false},
      {u"\u00c9", u"\u00e9z", true}, {u"", u"a", true},           {u"a\\b", u"a_b", true},
  };
  for (const auto& c : cases) EXPECT_EQ(FileNameLess(c.a, c.b), c.less) << std::u16string(c.a).size();
  EXPECT_TRUE(AlbumNameLess({u"z", u"alpha"}, {u"a", u"Beta"}));

  // Equal names keep their order.
  StringList list = {u"b", u"A", u"a", u"B"};
  SortByFileName(list);
  EXPECT_EQ(list, (StringList{u"A", u"a", u"b", u"B"}));
}

TEST_F(LibrarySearchTest, SearchFindsFoldersSongsAndPlaylistsInOrder) {
  LibrarySongList = {u"kept"};
  const int32_t count = SearchMusic(root.c_str());
  EXPECT_EQ(count, 7);
  // Folders holding only sub-folders are not library folders; hidden folders are skipped with all below.
  EXPECT_EQ(Texts(DisplayList), (std::vector<std::u16string>{root, Lib(u"\\OnlySubs\\Deep"), Lib(u"\\Rock"),
                                                             Lib(u"\\Rock\\Sub")}));
  EXPECT_EQ(LibraryFolderCount, 4);
  EXPECT_EQ(LibrarySongList,
            (StringList{u"kept", Lib(u"\\a.mp3"), Lib(u"\\ab.MP3"), Lib(u"\\B.mp3"), Lib(u"\\b.wav"),
                        Lib(u"\\OnlySubs\\Deep\\z.aac"), Lib(u"\\Rock\\x.mp3"), Lib(u"\\Rock\\Sub\\y.m4a")}));
  // The default music folder's Playlists lie outside the root and are still found; the root's own
  // playlist is met twice (once as the root, once as a library folder).
  const std::u16string fav = DevicePath(device.scratch() + "/music/Playlists/fav.pls");
  StringList expected = {fav, Lib(u"\\Rock\\mix.asx"), Lib(u"\\top.m3u"), Lib(u"\\top.m3u")};
  SortByFileName(expected);
  EXPECT_EQ(PlayListFileList, expected);
  EXPECT_EQ(PlayListFileCount, 4);
}

TEST_F(LibrarySearchTest, EmptyOrMissingRootGivesNothing) {
  const std::u16string missing = Lib(u"\\nothing here");
  EXPECT_EQ(SearchMusic(missing.c_str()), 0);
  EXPECT_TRUE(DisplayList.empty());
  EXPECT_EQ(LibraryFolderCount, 0);
  const std::u16string empty = Lib(u"\\Empty");
  EXPECT_EQ(SearchMusic(empty.c_str()), 0);
  EXPECT_TRUE(LibrarySongList.empty());
}

TEST_F(LibrarySearchTest, FolderMusicJoinsTheFolderAsGiven) {
  const std::u16string other_case = Lib(u"\\ROCK");
  EXPECT_EQ(FindFolderMusic(other_case.c_str()), 1);
  EXPECT_EQ(CurrentFolderList, StringList{Lib(u"\\ROCK\\x.mp3")});
  StringList list;
  EXPECT_EQ(FindFolderMusicInto(root.c_str(), list), 4);
  EXPECT_EQ(list.size(), 4u);  // unsorted, B.mp3 and the others as listed
}

TEST_F(LibrarySearchTest, RescanReplacesTheLibrary) {
  StringCchCopyW(LibraryRoot, PLAYER_PATH_CHARS, Lib(u"\\Rock").c_str());
  LibrarySongList = {u"old"};
  ShowWaitCursor(true);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
  RescanLibrary();
  EXPECT_EQ(LibrarySongList, (StringList{Lib(u"\\Rock\\x.mp3"), Lib(u"\\Rock\\Sub\\y.m4a")}));
  EXPECT_EQ(LibrarySongCount, 2);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));  // the arrow again after the search
}

TEST_F(LibrarySearchTest, FolderChooserRows) {
  StringCchCopyW(BrowseFolder, PLAYER_PATH_CHARS, root.c_str());
  EXPECT_EQ(LoadFolderList(), 3);
  ASSERT_EQ(DisplayList.size(), 3u);
  const struct {
    const char16_t* text;
    BYTE flag;
  } rows[] = {{u"\\Empty", 0}, {u"\\OnlySubs", 1}, {u"\\Rock", 1}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(DisplayList[i].text, rows[i].text);
    EXPECT_EQ(DisplayList[i].flag, rows[i].flag) << i;
  }
  EXPECT_TRUE(HasSubfolder(u"\\WINDOWS"));
}

TEST_F(LibrarySearchTest, ClearCachesDeletesFolderCachesAndSearchesAgain) {
  MakeTree(lib, {{"Rock/tarvo1.tag", "1"},
                 {"Rock/tarvo2.tag", "2"},
                 {"Rock/tarvo3.tag", "3"},
                 {"Empty/tarvo2.tag", "2"}});
  StringCchCopyW(LibraryRoot, PLAYER_PATH_CHARS, root.c_str());
  RescanLibrary();
  PlayQueue = {ListEntry{u"x", 0, 0}};
  QueueCount = 1;
  MakeTree(lib, {{"Rock/new.mp3", "x"}});
  ClearCaches();
  for (const char* name : {"tarvo1.tag", "tarvo2.tag", "tarvo3.tag"})
    EXPECT_FALSE(FileExists(DevicePath(lib + "/Rock/" + name).c_str())) << name;
  EXPECT_TRUE(FileExists(DevicePath(lib + "/Empty/tarvo2.tag").c_str()));  // not a library folder
  EXPECT_TRUE(PlayQueue.empty());
  EXPECT_EQ(QueueCount, 0);
  EXPECT_EQ(LibrarySongCount, 8);
}

TEST_F(LibrarySearchTest, AFolderNamedAsASongCountsAsOneAndIsSearchedToo) {
  const std::string odd = device.scratch() + "/odd";
  MakeTree(odd, {{"a.mp3", "x"}, {"b.mp3/c.mp3", "x"}, {"b.mp3/list.m3u", "x"}});
  const std::u16string top = DevicePath(odd);
  EXPECT_EQ(SearchMusic(top.c_str()), 3);
  EXPECT_EQ(Texts(DisplayList), (std::vector<std::u16string>{top, top + u"\\b.mp3"}));
  // The folder's name makes it a song of its parent, as the listing is classified by names alone.
  EXPECT_EQ(LibrarySongList, (StringList{top + u"\\a.mp3", top + u"\\b.mp3", top + u"\\b.mp3\\c.mp3"}));
  EXPECT_EQ(PlayListFileList, (StringList{DevicePath(device.scratch() + "/music/Playlists/fav.pls"),
                                          top + u"\\b.mp3\\list.m3u"}));
}
