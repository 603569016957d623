/*
 * Tests the files that carry the player's lists from one run to the next: tarvo.plt holds the
 * queue, tarvo.blt the library while a sub-list is queued, and tarvo.bpt the playlist files. The
 * format tests check byte images; the fixture tests fill the global lists, call WriteCaches, clear
 * the lists and let ReadLibraryCaches rebuild them. NowPlayingAlpha and PlayingSubList must be set
 * before a write, since they decide what goes into which file. When the caches can't be used, the
 * songs are searched for below LibraryRoot.
 */
#include "core/library_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/entry_list.h"
#include "core/library_search.h"
#include "core/path_helpers.h"
#include "core/play_queue.h"
#include "core/player_state.h"
#include "platform/files.h"
#include "platform/wide_string.h"
#include "support/device_fixture.h"

using namespace std::string_literals;

namespace {

class LibraryCacheTest : public DeviceTest {
 protected:
  void SetUp() override {
    program = device.scratch() + "/program";
    music = device.scratch() + "/music";
    MakeTree(program, {{"tarvo.exe", "x"}});
    MakeTree(music, {{"Playlists/", ""}});
    // The variable belongs to the whole process and outlasts the test, so each SetUp sets it again
    // for its own scratch folder.
    setenv("XDG_MUSIC_DIR", music.c_str(), 1);
    StringCchCopyW(DataFolder, PLAYER_PATH_CHARS, DevicePath(program).c_str());
    ClearAll();
  }
  std::string File(const std::string& name) { return program + "/" + name; }
  bool Exists(const std::string& name) { return FileExists(DevicePath(File(name)).c_str()); }
  // The count is a separate global and has to change together with its list; SetQueue keeps the
  // same rule.
  void SetLibrary(const StringList& songs) {
    LibrarySongList = songs;
    LibrarySongCount = static_cast<int32_t>(songs.size());
  }
  static void SetQueue(const EntryList& queue) {
    PlayQueue = queue;
    QueueCount = static_cast<int32_t>(queue.size());
  }
  // Empties the lists and their counts but leaves NowPlayingAlpha, PlayingSubList, CurrentIndex
  // and LibraryRoot as they are, so a test that depends on one of those sets it itself.
  static void ClearAll() {
    LibrarySongList.clear();
    PlayListFileList.clear();
    DisplayList.clear();
    PlayQueue.clear();
    LibrarySongCount = PlayListFileCount = LibraryFolderCount = QueueCount = 0;
  }
  std::string program, music;
};

// Three songs in two folders, which is why the tests that use it expect two folder entries.
const StringList kLibrary = {u"\\M\\A\\1.mp3", u"\\M\\A\\2.mp3", u"\\M\\B\\3.mp3"};

std::vector<std::u16string> QueueTexts() {
  std::vector<std::u16string> out;
  for (const ListEntry& e : PlayQueue) out.push_back(e.text);
  return out;
}

}  // namespace

TEST(LibraryCacheFormat, ByteImages) {
  std::string bytes;
  ASSERT_TRUE(EncodeListCache({u"\\M\\abc.mp3"}, &bytes));  // 10 characters
  // A two-byte count, then for each path its length in bytes and its UTF-16 text without a
  // terminator. Numbers have their high byte first: 10 characters are 20 bytes, written 00 14. An
  // octal escape ends after three digits, so \0003 is a zero byte followed by the character 3.
  EXPECT_EQ(bytes, "\x00\x01\x00\x14\\\0M\0\\\0a\0b\0c\0.\0m\0p\0003\0"s);

  // Identities keep their low 16 bits; non-ASCII characters are stored little-endian.
  ASSERT_TRUE(EncodeQueueCache({ListEntry{u"\u00e9", 3, 0x12345}, ListEntry{u"", 0, 0}}, &bytes));
  // A queue entry has its two-byte identity before the length: 0x12345 becomes 23 45, then 00 02
  // for one character. The empty text has length 0 and no bytes after it.
  EXPECT_EQ(bytes, "\x00\x02\x23\x45\x00\x02\xe9\x00\x00\x00\x00\x00"s);

  EntryList queue;
  ASSERT_TRUE(DecodeQueueCache(bytes, &queue));
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue[0].text, u"\u00e9");
  EXPECT_EQ(queue[0].value, 0x2345u);
  EXPECT_EQ(queue[0].flag, 0);  // play counts are not stored

  // An odd byte length keeps its whole characters.
  StringList paths;
  // Length 3 gives one whole character. The third byte is dropped but still consumed, otherwise it
  // would count as a byte after the last entry and the image would be refused.
  ASSERT_TRUE(
      DecodeListCache("\x00\x01\x00\x03"
                      "a\0b"s,
                      &paths));
  EXPECT_EQ(paths, StringList{u"a"});
}

TEST(LibraryCacheFormat, MalformedImagesAreRefused) {
  // 0x208 is 520 bytes or 260 characters, one more than a MAX_PATH buffer can take beside its
  // terminator. The accepted path at the end of this test has 0x206 bytes, which is 259
  // characters.
  const std::string long_entry = "\x00\x01\x02\x08"s + std::string(0x208, 'a');  // 260 characters
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"half a count", "\x00"s},
      {"count beyond the entries",
       "\x00\x02\x00\x02"
       "a\0"s},
      {"length beyond the end",
       "\x00\x01\x00\x08"
       "a\0"s},
      {"half a length", "\x00\x01\x00"s},
      {"bytes after the last entry",
       "\x00\x01\x00\x02"
       "a\0"
       "x"s},
      {"path longer than a path can be", long_entry},
      {"huge count in a small file", "\xff\xff\x00\x00"s},
  };
  for (const auto& c : cases) {
    // The list starts with an old path to show that a refusal also empties the output.
    StringList paths{u"old"};
    EXPECT_FALSE(DecodeListCache(c.bytes, &paths)) << c.what;
    EXPECT_TRUE(paths.empty()) << c.what;
  }
  EntryList queue;
  // Here the identity is complete and the text is two bytes short of its length 4; in the next
  // image the length itself is absent.
  EXPECT_FALSE(
      DecodeQueueCache("\x00\x01\x00\x01\x00\x04"
                       "a\0"s,
                       &queue));
  EXPECT_FALSE(DecodeQueueCache("\x00\x01\x00\x01"s, &queue));
  EXPECT_TRUE(queue.empty());

  // The longest path that fits a buffer is accepted.
  StringList paths;
  EXPECT_TRUE(DecodeListCache("\x00\x01\x02\x06"s + std::string(0x206, 'a'), &paths));
}

TEST(LibraryCacheFormat, ListsTooLongForTheFormatAreNotEncoded) {
  std::string bytes;
  // The count has two bytes, so 0x10000 entries would be stored as 0. 0xFFFF is the largest list
  // that can be written.
  EXPECT_FALSE(EncodeListCache(StringList(0x10000, u"a"), &bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_TRUE(EncodeListCache(StringList(0xFFFF, u"a"), &bytes));
  // The encoder keeps the decoder's limit of 259 characters, so it doesn't write a path that the
  // next start would refuse.
  EXPECT_FALSE(EncodeListCache({std::u16string(260, u'a')}, &bytes));
}

// Each state at shutdown leaves its files, and the next start reads them back into the same lists.
TEST_F(LibraryCacheTest, WrittenFilesReadBackByShutdownState) {
  // The play counts 4 and 1 are there to be lost: the files keep the order, the paths and the
  // identities, and queue_after has 0 for each flag.
  const EntryList sub_list = {ListEntry{u"\\M\\B\\3.mp3", 4, 2}, ListEntry{u"\\M\\A\\1.mp3", 1, 1}};
  const EntryList library_queue = {ListEntry{kLibrary[0], 1, 7}, ListEntry{kLibrary[1], 0, 0},
                                   ListEntry{kLibrary[2], 2, 8}};
  // An alpha of 32 goes with a current song and 10 with none. With none, the queue and the
  // sub-list mark are ignored: the library is written as the queue with identities 0, and the next
  // start reads it as a whole library. The order of the cases matters, because they share one
  // folder: the last one also shows that the tarvo.blt left by the sub-list case is deleted.
  const struct {
    const char* what;
    BYTE alpha, sub;
    EntryList queue;
    bool blt;
    BYTE sub_after;
    EntryList queue_after;
  } cases[] = {
      {"whole library queued",
       32,
       0,
       library_queue,
       false,
       0,
       {ListEntry{kLibrary[0], 0, 7}, ListEntry{kLibrary[1], 0, 0}, ListEntry{kLibrary[2], 0, 8}}},
      {"sub-list queued",
       32,
       1,
       sub_list,
       true,
       1,
       {ListEntry{u"\\M\\B\\3.mp3", 0, 2}, ListEntry{u"\\M\\A\\1.mp3", 0, 1}}},
      {"nothing current",
       10,
       1,
       sub_list,
       false,
       0,
       {ListEntry{kLibrary[0], 0, 0}, ListEntry{kLibrary[1], 0, 0}, ListEntry{kLibrary[2], 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearAll();
    SetLibrary(kLibrary);
    PlayListFileList = {u"\\M\\a.m3u"};
    SetQueue(c.queue);
    NowPlayingAlpha = c.alpha;
    PlayingSubList = c.sub;
    WriteCaches();
    EXPECT_TRUE(Exists("tarvo.bpt"));
    EXPECT_EQ(Exists("tarvo.blt"), c.blt);
    EXPECT_FALSE(Exists("tarvo.plt.tmp"));

    ClearAll();
    // Set away from 0 so that the check after the read proves a reset.
    CurrentIndex = 2;
    ReadLibraryCaches();
    EXPECT_EQ(CurrentIndex, 0);  // the first entry is current
    EXPECT_EQ(PlayingSubList, c.sub_after);
    // The library comes back from tarvo.plt when the whole library was queued and from tarvo.blt
    // when a sub-list was, so the result is the same in each case.
    EXPECT_EQ(LibrarySongList, kLibrary);
    EXPECT_EQ(LibrarySongCount, 3);
    ASSERT_EQ(LibraryFolderCount, 2);
    EXPECT_EQ(DisplayList[0].text, u"\\M\\A");
    EXPECT_EQ(DisplayList[1].text, u"\\M\\B");
    EXPECT_EQ(PlayListFileList, StringList{u"\\M\\a.m3u"});
    ASSERT_EQ(PlayQueue.size(), c.queue_after.size());
    EXPECT_EQ(QueueCount, static_cast<int32_t>(c.queue_after.size()));
    for (size_t i = 0; i < PlayQueue.size(); ++i) {
      EXPECT_EQ(PlayQueue[i].text, c.queue_after[i].text);
      EXPECT_EQ(PlayQueue[i].value, c.queue_after[i].value);
      EXPECT_EQ(PlayQueue[i].flag, 0);
    }
  }
}

// The folder entries rebuilt from the cache equal those of the search, also for folders whose names
// differ only in case or where one name begins another.
TEST_F(LibraryCacheTest, FolderEntriesFromTheCacheEqualTheSearch) {
  const std::string lib = device.scratch() + "/lib";
  // Four folders hold songs directly, and each must get an entry of its own. "Rock" and "rock" are
  // two folders only on a file system that tells case apart. "Rock Live" and "Rock/Sub" would be
  // lost if a folder were recognised by the beginning of its path alone.
  MakeTree(lib,
           {{"Rock/a.mp3", "x"}, {"rock/b.mp3", "x"}, {"Rock Live/c.mp3", "x"}, {"Rock/Sub/d.mp3", "x"}});
  StringCchCopyW(LibraryRoot, PLAYER_PATH_CHARS, DevicePath(lib).c_str());
  RescanLibrary();
  // A copy is needed because ClearAll empties DisplayList before the entries are rebuilt.
  const EntryList searched = DisplayList;
  ASSERT_EQ(searched.size(), 4u);
  NowPlayingAlpha = 10;
  WriteCaches();
  ClearAll();
  ReadLibraryCaches();
  ASSERT_EQ(DisplayList.size(), searched.size());
  for (size_t i = 0; i < searched.size(); ++i) EXPECT_EQ(DisplayList[i].text, searched[i].text);
  EXPECT_EQ(LibraryFolderCount, 4);
}

TEST_F(LibraryCacheTest, FilesAreWrittenByteForByte) {
  SetLibrary({u"\\a\\1", u"\\b\\2"});
  PlayListFileList = {u"p"};
  NowPlayingAlpha = 10;
  WriteCaches();
  // Count 2, then for each song identity 0, length 8 and four characters of two bytes. No queue
  // was set, so these entries come from the library.
  EXPECT_EQ(ReadWholeFile(File("tarvo.plt")),
            "\x00\x02"
            "\x00\x00\x00\x08\\\0a\0\\\0001\0"
            "\x00\x00\x00\x08\\\0b\0\\\0002\0"s);
  EXPECT_EQ(ReadWholeFile(File("tarvo.bpt")), "\x00\x01\x00\x02p\0"s);
  EXPECT_FALSE(Exists("tarvo.blt"));
}

TEST_F(LibraryCacheTest, EmptyLibraryKeepsTheOlderQueueFile) {
  // A valid queue of one entry, put there so that a rewrite from the empty library would show as
  // changed bytes.
  WriteWholeFile(File("tarvo.plt"),
                 "\x00\x01\x00\x00\x00\x02"
                 "a\0"s);
  WriteWholeFile(File("tarvo.bpt"), "old");
  NowPlayingAlpha = 10;
  WriteCaches();
  EXPECT_EQ(ReadWholeFile(File("tarvo.plt")),
            "\x00\x01\x00\x00\x00\x02"
            "a\0"s);
  EXPECT_FALSE(Exists("tarvo.bpt"));  // no playlist files: the old file is removed
}

TEST_F(LibraryCacheTest, SubListLoadsAsTheLibraryWithoutItsLibraryFile) {
  SetLibrary(kLibrary);
  SetQueue({ListEntry{u"\\P\\x.mp3", 0, 1}});
  NowPlayingAlpha = 32;
  PlayingSubList = 1;
  WriteCaches();
  // The queue file alone can't tell that it was a sub-list, so its songs become the library and
  // the queue alike and the sub-list mark is cleared.
  DeleteFileW(DevicePath(File("tarvo.blt")).c_str());
  ClearAll();
  ReadLibraryCaches();
  EXPECT_EQ(PlayingSubList, 0);
  EXPECT_EQ(LibrarySongList, StringList{u"\\P\\x.mp3"});
  EXPECT_EQ(QueueTexts(), StringList{u"\\P\\x.mp3"});
}

TEST_F(LibraryCacheTest, DamagedOrMissingCachesSearchTheLibrary) {
  MakeTree(device.scratch() + "/lib", {{"A/song.mp3", "x"}});
  StringCchCopyW(LibraryRoot, PLAYER_PATH_CHARS, DevicePath(device.scratch() + "/lib").c_str());
  const std::u16string song = DevicePath(device.scratch() + "/lib/A/song.mp3");
  // The two damaged files announce 3 and 5 entries but hold one. The library file is tested with
  // no queue file beside it.
  const struct {
    const char* what;
    const char* file;
    std::string bytes;
  } cases[] = {
      {"no cache at all", nullptr, ""},
      {"truncated queue file", "tarvo.plt",
       "\x00\x03\x00\x00\x00\x02"
       "a\0"s},
      {"library file with a wrong count", "tarvo.blt",
       "\x00\x05\x00\x02"
       "a\0"s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both files go before each case, otherwise the damaged queue file of one case would still lie
    // there in the next.
    DeleteFileW(DevicePath(File("tarvo.plt")).c_str());
    DeleteFileW(DevicePath(File("tarvo.blt")).c_str());
    if (c.file) WriteWholeFile(File(c.file), c.bytes);
    ClearAll();
    // This entry must disappear: after a search the queue is empty, and a leftover would name a
    // song outside the library.
    PlayQueue = {ListEntry{u"stale", 0, 0}};
    ReadLibraryCaches();
    EXPECT_EQ(PlayingSubList, 0);
    EXPECT_EQ(LibrarySongList, StringList{song});
    EXPECT_EQ(LibraryFolderCount, 1);
    EXPECT_TRUE(PlayQueue.empty());
  }
}

// A cache that lists no songs (as an older player left after a search) is searched again.
TEST_F(LibraryCacheTest, QueueFileWithCountZeroSearchesTheLibrary) {
  MakeTree(device.scratch() + "/lib", {{"A/song.mp3", "x"}});
  StringCchCopyW(LibraryRoot, PLAYER_PATH_CHARS, DevicePath(device.scratch() + "/lib").c_str());
  // Two zero bytes are a complete image with no entries. It decodes without error, so the empty
  // result has to lead to the search.
  WriteWholeFile(File("tarvo.plt"), "\x00\x00"s);
  ReadLibraryCaches();
  EXPECT_EQ(LibrarySongList, StringList{DevicePath(device.scratch() + "/lib/A/song.mp3")});
  EXPECT_TRUE(PlayQueue.empty());
  EXPECT_EQ(LibraryFolderCount, 1);
}

TEST_F(LibraryCacheTest, NoProgramFolderNoFiles) {
  WCHAR path[600];
  EXPECT_TRUE(CacheFilePath(u"tarvo.plt", path, 600));
  // 500 characters fill the buffer before the folder, the separator and the terminator have any
  // room.
  EXPECT_FALSE(CacheFilePath(std::u16string(500, u'a').c_str(), path, 500));
  DataFolder[0] = 0;
  EXPECT_FALSE(CacheFilePath(u"tarvo.plt", path, 600));
}

TEST_F(LibraryCacheTest, OversizedQueueRemovesTheOldFile) {
  WriteWholeFile(File("tarvo.plt"), "\x00\x00"s);
  // One entry more than the two-byte count can express. The file can't be written, and the older
  // one must go as well, or the next start would read a queue that is out of date.
  SetQueue(EntryList(0x10000, ListEntry{u"\\a.mp3", 0, 0}));
  NowPlayingAlpha = 32;
  PlayingSubList = 0;
  WriteCaches();
  EXPECT_FALSE(Exists("tarvo.plt"));
}

// Two starts with a shutdown between them, from each state of the cache files, with and without a song
// current at start ("LastMusic" set or empty): the library always holds the songs found below the root,
// and a sub-list queue stays a sub-list while its song is current.
TEST_F(LibraryCacheTest, TwoStartsKeepTheLibraryAndTheQueue) {
  const std::string lib = device.scratch() + "/lib";
  MakeTree(lib, {{"A/1.mp3", "x"}, {"A/2.mp3", "x"}, {"B/3.mp3", "x"}});
  StringCchCopyW(LibraryRoot, PLAYER_PATH_CHARS, DevicePath(lib).c_str());
  const StringList songs = {DevicePath(lib + "/A/1.mp3"), DevicePath(lib + "/A/2.mp3"),
                            DevicePath(lib + "/B/3.mp3")};
  // The order differs from the library's, so a queue rebuilt from the library can't be mistaken
  // for the kept sub-list.
  const EntryList sub_list = {ListEntry{songs[2], 0, 2}, ListEntry{songs[0], 0, 1}};
  std::string library_file, queue_file;
  ASSERT_TRUE(EncodeListCache(songs, &library_file));
  ASSERT_TRUE(EncodeQueueCache(sub_list, &queue_file));
  // Refused in both formats: it announces nine entries and ends after the next two-byte field,
  // which is a length in tarvo.blt and an identity in tarvo.plt.
  const std::string damaged = "\x00\x09\x00\x04"s;
  // The two damaged cases differ in what survives. Without a valid tarvo.plt the sub-list is gone
  // and the library becomes the queue; without a valid tarvo.blt the library is searched again
  // while the queue stays a sub-list.
  const struct {
    const char* what;
    const std::string* blt;
    const std::string* plt;
    bool sub_list_kept;  // with a song current
  } cases[] = {
      {"no caches", nullptr, nullptr, false},
      {"damaged tarvo.plt beside a valid tarvo.blt", &library_file, &damaged, false},
      {"damaged tarvo.blt beside a valid tarvo.plt", &damaged, &queue_file, true},
      {"valid sub-list", &library_file, &queue_file, true},
  };
  for (const auto& c : cases) {
    for (bool last_music : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (last_music ? ", LastMusic set" : ", LastMusic empty"));
      for (const char* name : {"tarvo.plt", "tarvo.blt", "tarvo.bpt"})
        DeleteFileW(DevicePath(File(name)).c_str());
      if (c.blt) WriteWholeFile(File("tarvo.blt"), *c.blt);
      if (c.plt) WriteWholeFile(File("tarvo.plt"), *c.plt);

      // The second start reads what the WriteCaches at the end of the first one left. The queue is
      // compared only then, because a first start that had to search leaves it empty.
      for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        ClearAll();
        NowPlayingAlpha = last_music ? 32 : 10;
        ReadLibraryCaches();
        EXPECT_EQ(LibrarySongList, songs);
        EXPECT_EQ(LibraryFolderCount, 2);
        if (start == 2) {
          // Without a current song the first shutdown writes the library as the queue, so even a
          // valid sub-list is gone at the second start.
          const bool kept = c.sub_list_kept && last_music;
          EXPECT_EQ(PlayingSubList, kept ? 1 : 0);
          if (kept) {
            ASSERT_EQ(PlayQueue.size(), 2u);
            EXPECT_EQ(PlayQueue[0].text, songs[2]);
            EXPECT_EQ(PlayQueue[1].value, 1u);
          } else {
            EXPECT_EQ(QueueTexts(), songs);  // nothing current: the library is the queue
          }
        }
        WriteCaches();
      }
    }
  }
}

// A FIFO, device or folder in place of a cache file is refused at once (it never blocks the start) and
// the library is searched; it is left where it is.
TEST_F(LibraryCacheTest, AFifoOrFolderInPlaceOfACacheIsSkipped) {
  MakeTree(device.scratch() + "/lib", {{"A/song.mp3", "x"}});
  StringCchCopyW(LibraryRoot, PLAYER_PATH_CHARS, DevicePath(device.scratch() + "/lib").c_str());
  for (const char* name : {"tarvo.plt", "tarvo.blt", "tarvo.bpt"}) {
    // Opening a FIFO for reading waits for a writer, and reading /dev/zero has no end, so a reader
    // that took either for a plain file would hang the test instead of failing it.
    for (int kind = 0; kind < 3; ++kind) {
      SCOPED_TRACE(std::string(name) + " as " + (kind == 0 ? "FIFO" : kind == 1 ? "device" : "folder"));
      std::filesystem::remove_all(File(name));
      if (kind == 0) {
        ASSERT_EQ(mkfifo(File(name).c_str(), 0600), 0);
      } else if (kind == 1) {
        std::filesystem::create_symlink("/dev/zero", File(name));
      } else {
        std::filesystem::create_directories(File(name));
      }
      ClearAll();
      ReadLibraryCaches();
      EXPECT_EQ(LibrarySongList, StringList{DevicePath(device.scratch() + "/lib/A/song.mp3")});
      // For the device this removes the link and not /dev/zero, since remove_all doesn't follow
      // symbolic links. The name must be free again before the next file is tested, so that one
      // cache at a time is replaced.
      std::filesystem::remove_all(File(name));
    }
  }
}
