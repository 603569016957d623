// The folder caches: "tarvo1.tag", the picture search, building a folder's caches, and the row
// pictures of a thumbnail list loaded from them.
#include "screens/folder_caches.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gfx/raw_image.h"
#include "list_fixture.h"
#include "musicinfo/music_info.h"

using namespace std::string_literals;

namespace {

std::string Utf16(const std::u16string& s) {
  return std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2);
}
std::string Counted(const std::u16string& s) {
  const std::string bytes = Utf16(s) + "\0\0"s;
  return std::string(1, static_cast<char>(bytes.size())) + bytes;
}

TEST(TagCacheFormat, CountsTextsAndTheLongestName) {
  EXPECT_EQ(EncodeTagCache(u"Sun", u""), "\x08S\0u\0n\0\0\0\x02\0\0"s);
  const std::u16string long_name(200, u'x');
  const std::string bytes = EncodeTagCache(long_name.c_str(), u"B");
  EXPECT_EQ(bytes, Counted(std::u16string(126, u'x')) + Counted(u"B"));  // cut, never wrapped
  // A surrogate pair is never split at the cut.
  std::u16string paired(125, u'a');
  paired += u"\U0001F600";
  paired += u"zz";
  EXPECT_EQ(EncodeTagCache(paired.c_str(), u""), Counted(paired.substr(0, 125)) + Counted(u""));
  paired = std::u16string(125, u'a') + u"b\U0001F600";
  EXPECT_EQ(EncodeTagCache(paired.c_str(), u""), Counted(paired.substr(0, 126)) + Counted(u""));
}

TEST(TagCacheFormat, OnlyWellFormedFilesAreRead) {
  const std::string good = Counted(u"Album") + Counted(u"Artist");
  WCHAR album[TAG_TEXT_CHARS], artist[TAG_TEXT_CHARS];
  ASSERT_TRUE(ParseTagCache(reinterpret_cast<const uint8_t*>(good.data()), good.size(), album, artist));
  EXPECT_EQ(std::u16string(album), u"Album");
  EXPECT_EQ(std::u16string(artist), u"Artist");
  const std::string bad[] = {
      "",
      good.substr(0, good.size() - 1),    // truncated
      good + "x",                         // something after the artist
      "\x00"s + Counted(u""),             // a count below the terminator
      "\x03"s + "A\0\0"s + Counted(u""),  // odd count
      "\x04"s + "ABCD"s + Counted(u""),   // no terminator where the count ends
      "\xFE"s + std::string(20, 'x'),     // count beyond the file
      Counted(u"Album"),                  // no artist
  };
  for (const std::string& b : bad) {
    SCOPED_TRACE(b.size());
    album[0] = u'?';
    EXPECT_FALSE(ParseTagCache(reinterpret_cast<const uint8_t*>(b.data()), b.size(), album, artist));
    EXPECT_EQ(album[0], 0);
    EXPECT_EQ(artist[0], 0);
  }
}

class FolderCacheTest : public DeviceTest {
 protected:
  void SetUp() override {
    root = device.scratch() + "/lib";
    temp = DevicePath(device.scratch() + "/tarvoaf.bmp");
    reader = CreateMusicInfo();
  }
  void TearDown() override { delete reader; }
  std::u16string Folder(const std::string& name) { return DevicePath(root + "/" + name); }
  bool Has(const std::string& name) { return std::filesystem::exists(root + "/" + name); }
  std::u16string Build(const std::string& name) {
    WCHAR picture[MAX_PATH];
    BuildFolderCache(Folder(name).c_str(), reader, 0, temp.c_str(), picture, MAX_PATH);
    return picture;
  }
  std::pair<std::u16string, std::u16string> Tags(const std::string& name) {
    WCHAR album[TAG_TEXT_CHARS], artist[TAG_TEXT_CHARS];
    const std::u16string path = Folder(name) + u"\\tarvo1.tag";
    EXPECT_EQ(ReadTagCacheFile(path.c_str(), album, artist), 1);
    return {album, artist};
  }
  // An MP3 whose ID3v2.3 tag names album and artist and embeds the JPEG.
  static std::string Mp3(const std::string& album, const std::string& artist, const std::string& jpeg) {
    auto frame = [](const std::string& id, const std::string& body) {
      const uint32_t n = static_cast<uint32_t>(body.size());
      return id +
             std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                         static_cast<char>(n)} +
             "\0\0"s + body;
    };
    std::string frames = frame("TALB", "\0"s + album) + frame("TPE1", "\0"s + artist);
    if (!jpeg.empty()) frames += frame("APIC", "\0image/jpeg\0\x03\0"s + jpeg);
    const uint32_t n = static_cast<uint32_t>(frames.size());
    const std::string size = {static_cast<char>((n >> 21) & 0x7F), static_cast<char>((n >> 14) & 0x7F),
                              static_cast<char>((n >> 7) & 0x7F), static_cast<char>(n & 0x7F)};
    // Forty MPEG-1 layer III frames of 128 kbit/s at 44100 Hz follow the tag.
    std::string audio;
    for (int i = 0; i < 40; ++i) audio += "\xFF\xFB\x90\x00"s + std::string(413, '\0');
    return "ID3\x03\0\0"s + size + frames + audio;
  }
  std::string Jpeg() {
    const std::string path = device.scratch() + "/cover-source.jpg";
    EXPECT_TRUE(WriteJpegFile(path, 200, 200, [](int x, int y) {
      return Rgba{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 90, 255};
    }));
    return ReadWholeFile(path);
  }

  std::string root;
  std::u16string temp;
  MusicInfo* reader = nullptr;
};

TEST_F(FolderCacheTest, PicturesAreSearchedInTheirOrder) {
  MakeTree(root, {{"A/AlbumArt_{1}_Small.jpg", "s"},
                  {"A/AlbumArt_{1}_Large.jpg", "l"},
                  {"B/AlbumArt_x_Small.jpg", "s"},
                  {"C/folder.jpeg", "j"},
                  {"C/cover.jpg", "c"},
                  {"D/folder.jpeg", "j"},
                  {"E/x.mp3", ""}});
  struct {
    const char* folder;
    int found;
    std::u16string picture;
  } cases[] = {{"A", 1, Folder("A") + u"\\AlbumArt_{1}_Large.jpg"},
               {"B", 1, Folder("B") + u"\\AlbumArt_x_Small.jpg"},
               {"C", 1, Folder("C") + u"\\cover.jpg"},
               {"D", 1, Folder("D") + u"\\folder.jpeg"},
               {"E", 0, temp}};
  for (const auto& c : cases) {
    WCHAR path[MAX_PATH];
    EXPECT_EQ(FindFolderPicture(Folder(c.folder).c_str(), temp.c_str(), path, MAX_PATH), c.found) << c.folder;
    EXPECT_EQ(std::u16string(path), c.picture) << c.folder;
  }
  WCHAR path[MAX_PATH];
  EXPECT_TRUE(FolderFilePath(u"\\", u"tarvo1.tag", path, MAX_PATH));
  EXPECT_EQ(std::u16string(path), u"\\tarvo1.tag");
  EXPECT_FALSE(FolderFilePath(std::u16string(250, u'a').c_str(), u"tarvo1.tag", path, MAX_PATH));
}

TEST_F(FolderCacheTest, BuildingAFolderWithItsOwnPicture) {
  MakeTree(root, {{"Hits/cover.jpg", Jpeg()}, {"Hits/01.mp3", Mp3("Greatest", "The Band", "")}});
  EXPECT_EQ(Build("Hits"), Folder("Hits") + u"\\cover.jpg");
  EXPECT_FALSE(Has("Hits/folder.jpg"));
  EXPECT_EQ(Tags("Hits"), std::make_pair(std::u16string(u"Greatest"), std::u16string(u"The Band")));
  WCHAR album[TAG_TEXT_CHARS];
  EXPECT_EQ(ReadFolderTagCache(Folder("Hits").c_str(), album), 1);
  EXPECT_EQ(std::u16string(album), u"Greatest");
}

TEST_F(FolderCacheTest, AnEmbeddedPictureBecomesFolderJpgButNeverReplacesOne) {
  const std::string jpeg = Jpeg();
  MakeTree(root, {{"Live/01.mp3", Mp3("Live", "", jpeg)}, {"Quiet/01.mp3", Mp3("", "", "")}});
  EXPECT_EQ(Build("Live"), Folder("Live") + u"\\folder.jpg");
  EXPECT_EQ(ReadWholeFile(root + "/Live/folder.jpg"), jpeg);
  EXPECT_EQ(Tags("Live"), std::make_pair(std::u16string(u"Live"), std::u16string()));
  // A music file without tags or picture: the folder's name, and the picture Live left behind is not
  // taken for Quiet's.
  EXPECT_EQ(Build("Quiet"), u"");
  EXPECT_FALSE(Has("Quiet/folder.jpg"));
  EXPECT_EQ(Tags("Quiet").first, u"Quiet");
}

TEST_F(FolderCacheTest, AStaleTemporaryPictureNeverReachesAFolderWithoutMusic) {
  MakeTree(root, {{"Empty/readme.txt", "x"}});
  WriteWholeFile(device.scratch() + "/tarvoaf.bmp", Jpeg());
  EXPECT_EQ(Build("Empty"), u"");
  EXPECT_FALSE(Has("Empty/folder.jpg"));
  EXPECT_EQ(Tags("Empty"), std::make_pair(std::u16string(u"Empty"), std::u16string()));
}

// A thumbnail list: rows whose caches are missing show their text and keep their folder as slot key;
// the cache pass builds the caches; the next frame shows the caption and the thumbnail.
TEST_F(FolderCacheTest, RowsPickUpTheCachesThePassBuilt) {
  const std::string jpeg = Jpeg();
  MakeTree(root, {{"A/01.mp3", Mp3("Alpha", "Ann", jpeg)},
                  {"B/cover.jpg", jpeg},
                  {"B/01.mp3", Mp3("Beta", "Bo", "")},
                  {"C/01.mp3", Mp3("", "", "")}});
  ListScreen screen(device.scratch(), 480, 800);
  ListView list;
  screen.SetUp(&list, 46, LIST_MODE_NORMAL, true, false, true, reader, temp.c_str());
  for (const char* name : {"A", "B", "C"}) list.AddItem(Folder(name).c_str(), Folder(name).c_str());
  list.AddShuffleRow(u"Shuffle Albums", &screen.pictures.shuffle, SHUFFLE_ALBUMS);
  list.Rebuild(1);
  list.Draw();
  EXPECT_EQ(list.SlotKey(0), u"");  // the shuffle row needs no caches
  for (int32_t s = 1; s <= 3; ++s) {
    EXPECT_EQ(list.SlotKey(s), list.ItemAt(s)->key);
    EXPECT_EQ(list.caption_loaded[s], 0);
  }
  list.BuildSlotCaches();
  EXPECT_TRUE(Has("A/tarvo3.tag"));
  EXPECT_TRUE(Has("B/tarvo3.tag"));
  EXPECT_FALSE(Has("C/tarvo3.tag"));  // no picture anywhere: the default thumbnail
  GfxImage thumb;
  InitImage(&thumb);
  ASSERT_EQ(LoadRawImage(&thumb, (Folder("A") + u"\\tarvo3.tag").c_str(), nullptr), 1);
  EXPECT_EQ(thumb.width, list.thumbnail_size);
  EXPECT_EQ(thumb.height, list.thumbnail_size);
  DestroyImage(&thumb);

  list.Draw();
  for (int32_t s = 1; s <= 3; ++s) EXPECT_EQ(list.caption_loaded[s], 1) << s;
  EXPECT_EQ(list.thumbnail_loaded[1], 1);
  EXPECT_EQ(list.thumbnail_loaded[2], 1);
  EXPECT_EQ(list.thumbnail_loaded[3], 0);
  EXPECT_EQ(list.SlotKey(1), u"");
  EXPECT_EQ(list.SlotKey(3), Folder("C"));  // still waiting for a picture
  // The caption is two lines: album over artist.
  EXPECT_EQ(list.ring_images[1].height,
            list.first_line_height + list.second_line_height + list.second_line_height / 8);

  // Without its tag cache a folder whose thumbnail is gone gets a new one; the thumbnail alone
  // deleted stays away.
  std::filesystem::remove(root + "/A/tarvo3.tag");
  list.Rebuild(1);
  list.Draw();
  list.BuildSlotCaches();
  EXPECT_FALSE(Has("A/tarvo3.tag"));
  std::filesystem::remove(root + "/A/tarvo1.tag");
  list.BuildSlotCaches();
  EXPECT_TRUE(Has("A/tarvo3.tag"));
}

}  // namespace
