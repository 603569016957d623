/*
 * Writes small playlists to disk and checks the two parallel lists, titles and paths, that
 * ReadPlayListFile makes of them. Apart from the FIFO and round-trip tests, each test feeds its
 * text through Read, which stores it in the Lists folder and starts both lists with a stale entry.
 * The round trip uses SaveM3uPlayList and LoadOnTheGo instead, which meet at a file in the
 * DataFolder that SetUp sets. Expected paths build on lists, the device form of that folder, while
 * files are created through base, the host form.
 */
#include "core/playlist_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/entry_list.h"
#include "core/path_helpers.h"
#include "core/player_state.h"
#include "platform/wide_string.h"
#include "support/device_fixture.h"

using namespace std::string_literals;

namespace {

class PlaylistFilesTest : public DeviceTest {
 protected:
  void SetUp() override {
    base = device.scratch() + "/card";
    MakeTree(base, {{"Lists/music/a.mp3", "x"},
                    {"Lists/b.wma", "x"},
                    {"Lists/c.mp3", "x"},
                    {"Songs/d.mp3", "x"},
                    {"Program/tarvo.exe", "x"}});
    lists = DevicePath(base + "/Lists");
    StringCchCopyW(DataFolder, PLAYER_PATH_CHARS, DevicePath(base + "/Program").c_str());
  }
  // Writes a playlist into Lists and reads it.
  void Read(const std::string& name, const std::string& text) {
    WriteWholeFile(base + "/Lists/" + name, text);
    // A reader that appends, or returns without clearing, leaves "old" behind and fails the
    // comparison.
    titles = {u"old"};
    paths = {u"old"};
    ReadPlayListFile((lists + u"\\" + Utf8Wide(name)).c_str(), &titles, &paths);
  }
  // Widens each char by itself without decoding, so it suits ASCII names only; the test with an
  // accented name uses DevicePath instead.
  static std::u16string Utf8Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
  std::string base;
  std::u16string lists;
  StringList titles, paths;
};

}  // namespace

TEST_F(PlaylistFilesTest, M3uTitlesApplyToTheNextPathOnly) {
  // "My Song" goes to a.mp3 and is then used up, so c.mp3 falls back to its file name. "Ghost"
  // outlives the #comment line and reaches missing.mp3. Blank lines and trailing blanks drop out.
  Read("list.m3u",
       "#EXTM3U\r\n#EXTINF:123, My Song\r\nmusic\\a.mp3\r\n\r\nc.mp3  "
       "\n#EXTINF:5,Ghost\n#comment\nmissing.mp3");
  EXPECT_EQ(titles, (StringList{u"My Song", u"c.mp3", u"Ghost"}));
  // Entries that are not found as written resolve below the playlist's folder; a missing one below the
  // first component of that path.
  const std::u16string root = DevicePath(base).substr(0, DevicePath(base).find(u'\\', 1));
  // The search for root starts at index 1 to pass the leading backslash, so \x\y\card gives \x.
  EXPECT_EQ(paths, (StringList{lists + u"\\music\\a.mp3", lists + u"\\c.mp3", root + u"\\missing.mp3"}));

  // Removes the title along with its missing path, so that equal indexes still belong together.
  KeepExistingEntries(&titles, &paths);
  EXPECT_EQ(titles, (StringList{u"My Song", u"c.mp3"}));
}

TEST_F(PlaylistFilesTest, AbsolutePathsAreUsedAsWritten) {
  const std::u16string song = DevicePath(base + "/Songs/d.mp3");
  std::string utf8(song.begin(), song.end());
  Read("abs.m3u", utf8 + "\n");
  EXPECT_EQ(paths, StringList{song});
  EXPECT_EQ(titles, StringList{u"d.mp3"});
}

TEST_F(PlaylistFilesTest, PlsReadsItsSectionOnly) {
  // The File1 of [other] and the File3 of [next] lie outside the section. File4 is not read
  // either, with no File3 before it and a count of 2. Trailing blanks are cut from b.wma and
  // Second.
  Read("list.pls",
       "[other]\nFile1=wrong.mp3\n[playlist]\n; comment\nNumberOfEntries=2\nFile1=c.mp3\n"
       "File2=b.wma \r\nTitle2=Second  \nFile4=after gap.mp3\n[next]\nFile3=not read.mp3\n");
  EXPECT_EQ(paths, (StringList{lists + u"\\c.mp3", lists + u"\\b.wma"}));
  EXPECT_EQ(titles, (StringList{u"c.mp3", u"Second"}));

  Read("none.pls", "[Playlist]\nFile1=c.mp3\n");  // section names are case-sensitive
  EXPECT_TRUE(paths.empty());

  std::string value;
  // "k =x" does not match because the blank counts as part of the name; of the two exact matches
  // the first wins, giving y.
  EXPECT_TRUE(ReadIniValue("[s]\nk =x\nk=y\nk=z\n", "s", "k", &value));
  EXPECT_EQ(value, "y");
  EXPECT_FALSE(ReadIniValue("[s]\nk=y\n", "s", "K", &value));
}

TEST_F(PlaylistFilesTest, AsxRefLines) {
  // Only two entries come out: the c.mp3 line is indented and is passed over, and the empty href
  // adds nothing.
  Read("list.asx",
       "<asx version=\"3.0\">\n<Entry>\n<Ref href=\"b.wma\"/>\n  <Ref href=\"c.mp3\"/>\n<Ref href=\"\"/>\n"
       "<Ref href=\"music\\a.mp3\" >\n</asx>\n");
  // A blank before the closing ">" keeps the quote in the name, which is then not found.
  EXPECT_EQ(paths,
            (StringList{lists + u"\\b.wma", lists.substr(0, lists.find(u'\\', 1)) + u"\\music\\a.mp3\" "}));
  EXPECT_EQ(titles[0], u"b.wma");

  // The quote goes only together with a closing ">" or "/>", so abc" without a bracket stays as it
  // is. Blanks and line ends after the bracket are cut first.
  const struct {
    const char *in, *out;
  } trims[] = {{"<Ref href=\"x\"/>\n", "<Ref href=\"x"},
               {"<Ref href=\"x\">  ", "<Ref href=\"x"},
               {">", ""},
               {"/>", ""},
               {"abc\"", "abc\""},
               {"", ""}};
  for (const auto& t : trims) {
    std::string line = t.in;
    TrimAsxLine(&line);
    EXPECT_EQ(line, t.out) << t.in;
  }
}

TEST_F(PlaylistFilesTest, ReaderChosenByExtension) {
  const struct {
    const char* name;
    size_t entries;
  } cases[] = {{"list.M3U", 1}, {"list.m3u8", 1}, {"list.txt", 0}, {"list.pl", 0}};
  for (const auto& c : cases) {
    Read(c.name, "c.mp3\n");
    // Zero means that an unknown extension still empties the lists, as Read put one entry in each.
    // It also shows that .pl does not pass for .pls and that case is ignored.
    EXPECT_EQ(paths.size(), c.entries) << c.name;
  }
  // A name without a dot reads nothing and leaves the lists alone.
  titles = {u"kept"};
  ReadPlayListFile(u"\\nodot", &titles, &paths);
  EXPECT_EQ(titles, StringList{u"kept"});
}

TEST_F(PlaylistFilesTest, HostileLinesAreSkippedWhole) {
  const std::string long_line(600, 'x');
  const std::string long_path = std::string(300, 'y') + ".mp3";
  // Each overlong line is dropped whole and reading goes on with the next. The s suffix keeps the
  // zero byte in the text; the entry then ends at that byte, as "nul".
  Read("bad.m3u",
       "\xEF\xBB\xBF"
       "c.mp3\n" +
           long_line + "\nb.wma\n" + long_path + "\nnul\0.mp3\n"s);
  EXPECT_EQ(paths, (StringList{lists + u"\\c.mp3", lists + u"\\b.wma",
                               lists.substr(0, lists.find(u'\\', 1)) + u"\\nul"}));
  EXPECT_EQ(paths.size(), titles.size());

  // PLS lines hold at most 259 bytes before their line end.
  const std::string fits = std::string(249, 'f') + ".mp3", too_long = std::string(250, 'g') + ".mp3";
  // "File1=" takes 6 bytes and the name 253, which makes 259 and just fits; the second line has
  // 260 and is dropped.
  Read("edge.pls", "[playlist]\nFile1=" + fits + "\r\nFile2=" + too_long + "\n");
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(titles[0], std::u16string(fits.begin(), fits.end()));

  Read("big.m3u", std::string(PLAYLIST_MAX_BYTES + 1, '\n'));
  EXPECT_TRUE(paths.empty());
}

TEST_F(PlaylistFilesTest, OnTheGoRoundTrip) {
  const std::string file = base + "/Program/tarvo.m3u";
  const std::u16string a = lists + u"\\music\\a.mp3", gone = lists + u"\\gone.mp3";
  const std::u16string accented = DevicePath(base + "/Songs/caf\xc3\xa9.mp3");
  MakeTree(base, {{"Songs/caf\xc3\xa9.mp3", "x"}});
  // The missing file is saved like the others; it is LoadOnTheGo that leaves it out, so three
  // entries go in and two come back.
  ASSERT_TRUE(SaveM3uPlayList({a, gone, accented}));
  const std::string a8(a.begin(), a.end()), gone8(gone.begin(), gone.end());
  // The 2 stands for the two line feeds.
  EXPECT_EQ(ReadWholeFile(file).substr(0, a8.size() + gone8.size() + 2), a8 + "\n" + gone8 + "\n");

  StringList t, p;
  LoadOnTheGo(&t, &p);
  EXPECT_EQ(p, (StringList{a, accented}));
  EXPECT_EQ(t, (StringList{u"a.mp3", u"caf\u00e9.mp3"}));

  // Saving an empty list removes the file. The load after it must also clear p, which still holds
  // two entries.
  ASSERT_TRUE(SaveM3uPlayList({}));
  EXPECT_FALSE(FileExists(DevicePath(file).c_str()));
  LoadOnTheGo(&t, &p);
  EXPECT_TRUE(p.empty());
}

// A relative entry resolves against the playlist's folder, even when the working folder holds a file of
// that name.
TEST_F(PlaylistFilesTest, RelativeEntriesNeverResolveAgainstTheWorkingFolder) {
  MakeTree(device.scratch() + "/cwd", {{"c.mp3", "x"}, {"music/a.mp3", "x"}});
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir((device.scratch() + "/cwd").c_str()), 0);
  Read("rel.m3u", "c.mp3\nmusic\\a.mp3\nmusic/a.mp3\n");
  // The working folder belongs to the whole process, so it is put back before the checks and later
  // tests are not affected.
  ASSERT_EQ(chdir(old), 0);
  // The last entry keeps its forward slash: the text is joined to the folder as written.
  EXPECT_EQ(paths, (StringList{lists + u"\\c.mp3", lists + u"\\music\\a.mp3", lists + u"\\music/a.mp3"}));
}

// A FIFO named like a playlist reads as an empty playlist at once.
TEST_F(PlaylistFilesTest, AFifoNamedLikeAPlaylistReadsEmpty) {
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a plain
  // open would hang the test.
  ASSERT_EQ(mkfifo((base + "/Lists/pipe.m3u").c_str(), 0600), 0);
  titles = {u"old"};
  ReadPlayListFile((lists + u"\\pipe.m3u").c_str(), &titles, &paths);
  EXPECT_TRUE(titles.empty());
  EXPECT_TRUE(paths.empty());
}
