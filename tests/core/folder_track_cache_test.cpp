/*
 * Tests the cache of titles, track numbers and durations that a folder keeps in tarvo2.tag. The
 * format tests encode and decode byte images directly; the fixture tests build an album of real
 * files, let the loading functions create the cache and compare the rows with ExpectRows. Rows
 * belong to files by position alone, so the order of the file list matters throughout.
 */
#include "core/folder_track_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "core/entry_list.h"
#include "core/path_helpers.h"
#include "musicinfo/music_info.h"
#include "support/device_fixture.h"

using namespace std::string_literals;

namespace {

const std::string kFixtures = TARVO_SOURCE_DIR "/tests/fixtures/musicinfo/";

class FolderTrackCacheTest : public DeviceTest {
 protected:
  void SetUp() override {
    album = device.scratch() + "/album";
    MakeTree(album, {{"01 first.mp3", ReadWholeFile(kFixtures + "cbr_info.mp3")},
                     {"02 second.wav", ReadWholeFile(kFixtures + "pcm16.wav")},
                     {"03 junk.mp3", "not music"},
                     {"cover.jpg", "x"}});
    folder = DevicePath(album);
    DisplayList.clear();
    CurrentFolderList.clear();
    AlbumFlowSongList.clear();
  }
  std::string CacheFile() { return album + "/tarvo2.tag"; }
  // cover.jpg is no song and is left out; a further name here would shift the rows after it.
  StringList SortedFiles() {
    return {folder + u"\\01 first.mp3", folder + u"\\02 second.wav", folder + u"\\03 junk.mp3"};
  }
  std::string album;
  std::u16string folder;
  MusicInfo info;
};

// The first title comes from inside the file, the other two are file names without their
// extension, and the file that isn't music has 0 seconds. A failed ASSERT here leaves this helper,
// not the calling test.
void ExpectRows(const EntryList& rows) {
  ASSERT_EQ(rows.size(), 3u);
  const struct {
    const char16_t* title;
    BYTE track;
    uint32_t seconds;
  } want[] = {{u"Plain Song", 1, 2}, {u"02 second", 2, 1}, {u"03 junk", 3, 0}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i].text, want[i].title);
    EXPECT_EQ(rows[i].flag, want[i].track);
    EXPECT_EQ(rows[i].value, want[i].seconds);
  }
}

}  // namespace

TEST(FolderTrackCacheFormat, ByteImage) {
  std::string bytes;
  ASSERT_TRUE(EncodeFolderTrackCache({ListEntry{u"Abc", 1, 0x01020304}, ListEntry{u"", 2, 5}}, &bytes));
  // One byte of count, then for each entry the track, the title's length in bytes, the title in
  // little-endian UTF-16 with its terminator, and the duration with its high byte first. "Abc"
  // takes (3 + 1) * 2 = 8 bytes. The literal is split after \x08 because the A would otherwise be
  // read as another hex digit.
  EXPECT_EQ(bytes,
            "\x02"
            "\x01\x08"
            "A\0b\0c\0\0\0"
            "\x01\x02\x03\x04"
            "\x02\x02"
            "\0\0"
            "\x00\x00\x00\x05"s);

  // Long titles are stored with their first 126 characters.
  ASSERT_TRUE(EncodeFolderTrackCache({ListEntry{std::u16string(200, u'x'), 1, 0}}, &bytes));
  // 126 characters and a terminator make 127 * 2 = 254 bytes, the largest even length that one
  // byte can hold.
  EXPECT_EQ(bytes.size(), 1u + 2 + 254 + 4);
  EXPECT_EQ(static_cast<uint8_t>(bytes[2]), 254);
  EntryList rows;
  ASSERT_TRUE(DecodeFolderTrackCache(bytes, &rows));
  EXPECT_EQ(rows[0].text, std::u16string(126, u'x'));

  // The count is a single byte too, so 255 entries are the limit.
  EXPECT_FALSE(EncodeFolderTrackCache(EntryList(256, ListEntry{u"a", 1, 0}), &bytes));
}

TEST(FolderTrackCacheFormat, MalformedImagesAreRefused) {
  const std::string good =
      "\x01"
      "\x01\x04"
      "a\0\0\0"
      "\x00\x00\x00\x07"s;
  EntryList rows;
  ASSERT_TRUE(DecodeFolderTrackCache(good, &rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].value, 7u);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"count beyond the entries", "\x02" + good.substr(1)},
      {"duration cut", good.substr(0, good.size() - 1)},
      {"bytes after the last entry", good + "x"},
      {"odd title length",
       "\x01"
       "\x01\x03"
       "a\0\0"
       "\x00\x00\x00\x07"s},
      {"zero title length",
       "\x01"
       "\x01\x00"
       "\x00\x00\x00\x07"s},
      {"title not terminated",
       "\x01"
       "\x01\x04"
       "a\0b\0"
       "\x00\x00\x00\x07"s},
      {"title beyond the end",
       "\x01"
       "\x01\xfe"
       "a\0\0\0"s},
  };
  for (const auto& c : cases) {
    // The old row shows that a refusal empties the output instead of leaving it alone.
    rows = {ListEntry{u"old", 0, 0}};
    EXPECT_FALSE(DecodeFolderTrackCache(c.bytes, &rows)) << c.what;
    EXPECT_TRUE(rows.empty()) << c.what;
  }
  // An empty folder's cache is one byte.
  EXPECT_TRUE(DecodeFolderTrackCache("\x00"s, &rows));
}

TEST_F(FolderTrackCacheTest, BuiltOnceThenReadByPosition) {
  CurrentFolderList = SortedFiles();
  const std::u16string current = folder + u"\\02 second.wav";
  LoadCurrentFolderTracks(&info, current.c_str());
  ExpectRows(DisplayList);
  const std::string written = ReadWholeFile(CacheFile());
  // Each title counts its terminator: "Plain Song" is 11 * 2 = 22 bytes. With 2 bytes before and 4
  // after each title the file has 1 + 28 + 26 + 22 = 77.
  EXPECT_EQ(written.size(), 1u + (2 + 22 + 4) + (2 + 20 + 4) + (2 + 16 + 4));
  EXPECT_FALSE(FileExists(DevicePath(CacheFile() + ".tmp").c_str()));

  // A song added later is not noticed: the rows come from the cache.
  MakeTree(album, {{"00 new.mp3", "x"}});
  CurrentFolderList.insert(CurrentFolderList.begin(), folder + u"\\00 new.mp3");
  LoadCurrentFolderTracks(&info, current.c_str());
  ExpectRows(DisplayList);
  EXPECT_EQ(ReadWholeFile(CacheFile()), written);

  // The album songs pair the sorted listing with the cached titles by position.
  std::vector<std::pair<std::u16string, std::u16string>> songs;
  FillAlbumSongs(&info, folder.c_str(), &songs);
  // Four files meet three cached rows, so the pairs stop at three and the new file gets the title
  // of the one it pushed down.
  ASSERT_EQ(songs.size(), 3u);
  EXPECT_EQ(songs[0].first, folder + u"\\00 new.mp3");
  EXPECT_EQ(songs[0].second, u"Plain Song");
}

TEST_F(FolderTrackCacheTest, DamagedCacheIsBuiltAgain) {
  WriteWholeFile(CacheFile(), "\x09\x01\x04"s);
  LoadAlbumFlowSongs(&info, folder.c_str());
  EXPECT_EQ(AlbumFlowSongList, SortedFiles());
  EXPECT_EQ(AlbumFlowSongCount, 3);
  ExpectRows(DisplayList);
  EntryList rows;
  EXPECT_TRUE(DecodeFolderTrackCache(ReadWholeFile(CacheFile()), &rows));
  ExpectRows(rows);
}

TEST_F(FolderTrackCacheTest, FolderTooLargeForTheFormatIsNotCached) {
  StringList files;
  // The number of files is what counts here: the names repeat after 26 and none of them exists on
  // disk.
  for (int i = 0; i < 256; ++i) files.push_back(folder + u"\\x" + std::u16string(1, u'a' + i % 26) + u".mp3");
  EntryList rows;
  LoadFolderTrackRows(nullptr, folder.c_str(), files, &rows);
  ASSERT_EQ(rows.size(), 256u);
  EXPECT_EQ(rows[255].flag, 0);  // track numbers keep their low 8 bits
  EXPECT_FALSE(FileExists(DevicePath(CacheFile()).c_str()));
}

TEST(FolderTrackCachePathTest, Names) {
  WCHAR path[MAX_PATH];
  ASSERT_TRUE(FolderTrackCachePath(u"\\Music\\A", path, MAX_PATH));
  EXPECT_EQ(std::u16string(path), u"\\Music\\A\\tarvo2.tag");
  ASSERT_TRUE(FolderTrackCachePath(u"\\", path, MAX_PATH));
  EXPECT_EQ(std::u16string(path), u"\\tarvo2.tag");
  EXPECT_FALSE(FolderTrackCachePath(u"", path, MAX_PATH));  // no current song
  // 255 characters plus the 11 of "\tarvo2.tag" exceed MAX_PATH, which is 260 with the terminator.
  EXPECT_FALSE(FolderTrackCachePath(std::u16string(255, u'a').c_str(), path, MAX_PATH));
}

TEST(TrackTitle, FileNameRule) {
  // With no MusicInfo the title is the text between the last backslash and the dot, and it is
  // empty when either is missing.
  const struct {
    const char16_t *path, *title;
  } cases[] = {
      {u"\\Music\\Album\\Song one.mp3", u"Song one"},
      {u"\\Song.mp3", u""},  // the backslash at index 0 is not looked at
      {u"\\a\\.mp3", u""},
      {u"\\a\\b", u""},
      {u"nofolder.mp3", u""},
  };
  for (const auto& c : cases) {
    WCHAR title[64];
    GetTrackTitle(nullptr, c.path, title, 64);
    EXPECT_EQ(std::u16string(title), c.title);
  }
}
