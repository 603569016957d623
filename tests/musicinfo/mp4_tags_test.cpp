// MP4 metadata into the tag record: the text conversion, the number fields and the tagged fixture.
#include "musicinfo/mp4_tags.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "musicinfo/mp4_file.h"
#include "musicinfo/mp4_items.h"
#include "musicinfo/music_info.h"
#include "platform/code_pages.h"
#include "support/device_fixture.h"

namespace {

// MP4 tags are followed from UTF-8 text to the fixed UTF-16 fields of MusicTags, in three stages.
// Mp4TextToWide is tested alone, then ReadMp4Tags on a tag list filled by hand, then whole files
// through ReadMp4TagsIfMp4 and MusicInfo. The file tests write their input into the device's
// scratch directory first and pass the device path on. The expected tags of the tagged file come
// from the reference table beside the fixtures.
const std::string kFixtures = std::string(TARVO_SOURCE_DIR) + "/tests/fixtures/musicinfo/mp4/";

// A lead byte without its continuation bytes ends the text and keeps what came before: in C3 41
// the 41 is no continuation, so "CD" is lost too. A byte that cannot start a character is only
// skipped. A four-byte character becomes one "?", not a surrogate pair.
TEST(Mp4TagText, Utf8ToUtf16) {
  struct Case {
    const char* what;
    std::string text;
    std::u16string wide;
  } cases[] = {
      {"two-byte character", "\xC3\xA9", u"\u00E9"},
      {"three-byte character", "\xE2\x82\xAC!", u"\u20AC!"},
      {"four-byte character becomes ?", "a\xF0\x9F\x8E\xB5z", u"a?z"},
      {"broken sequence ends the text",
       "AB\xC3\x41"
       "CD",
       u"AB"},
      {"sequence cut by the end", "AB\xE2\x82", u"AB"},
      {"stray continuation byte skipped",
       "A\x80"
       "B",
       u"AB"},
      {"0xFE and 0xFF skipped",
       "A\xFE\xFF"
       "B",
       u"AB"},
      {"overlong zero ends the text",
       "A\xC0\x80"
       "B",
       u"A"},
      {"300 ASCII bytes give 254 characters", std::string(300, 'x'), std::u16string(254, u'x')},
  };
  for (const Case& c : cases) {
    WCHAR out[MUSIC_TAG_TEXT];
    const int n = Mp4TextToWide(c.text.c_str(), out, MUSIC_TAG_TEXT);
    EXPECT_EQ(std::u16string(out), c.wide) << c.what;
    // The result counts the characters written without the terminating zero.
    EXPECT_EQ(size_t(n), c.wide.size()) << c.what;
  }
}

// The year is made of the first four digits at most, so "20091231" gives 2009 and "99" stays 99. A
// track that does not start with a digit gives 0, and one too large for 32 bits stops at
// INT32_MAX.
TEST(Mp4TagRecord, ItemsIntoFields) {
  struct Case {
    const char* date;
    const char* track;
    int32_t year;
    int32_t number;
  } cases[] = {
      {"2009-05-12", "7", 2009, 7},
      {"1999", "12", 1999, 12},
      {"99", "x", 99, 0},
      {"20091231", "99999999999", 2009, INT32_MAX},
  };
  for (const Case& c : cases) {
    // The reader is zeroed so that its tag list starts out empty, and it is on the heap because
    // Mp4Close disposes of it below.
    Mp4Reader* reader = static_cast<Mp4Reader*>(calloc(1, sizeof(Mp4Reader)));
    Mp4AddTag(&reader->tags, "title", "Song");
    Mp4AddTag(&reader->tags, "date", c.date);
    Mp4AddTag(&reader->tags, "track", c.track);
    MusicTags tags;
    memset(&tags, 0x5A, sizeof(tags));  // every field is zeroed first
    EXPECT_EQ(ReadMp4Tags(reader, &tags), 1);
    EXPECT_EQ(std::u16string(tags.title), u"Song");
    // No artist or genre was added, so these fields must be empty despite the 0x5A fill.
    EXPECT_EQ(tags.artist[0], 0);
    EXPECT_EQ(tags.genre[0], 0);
    EXPECT_EQ(tags.year, c.year) << c.date;
    EXPECT_EQ(tags.track, c.number) << c.track;
    Mp4Close(reader);
  }
}

class Mp4TagFiles : public DeviceTest {
 protected:
  std::u16string Copy(const std::string& name, const std::string& bytes) {
    const std::string path = device.scratch() + "/" + name;
    WriteWholeFile(path, bytes);
    return DevicePath(path);
  }
};

// The tags ffprobe reported for a fixture ("TAG:name=value|..." in the reference table).
std::map<std::string, std::string> ReferenceTags(const std::string& file) {
  std::map<std::string, std::string> tags;
  std::ifstream in(kFixtures + "reference.txt");
  std::string line;
  while (std::getline(in, line)) {
    // The space after the name is part of the comparison, so a longer file name with the same
    // beginning does not match.
    if (line.compare(0, file.size() + 1, file + " ") != 0) continue;
    const size_t at = line.find("TAG:");
    if (at == std::string::npos) break;
    std::istringstream items(line.substr(at));
    std::string item;
    while (std::getline(items, item, '|')) {
      const size_t eq = item.find('=');
      // In "TAG:title=Song" the "=" is at 9, so the name is the 5 characters from 4 on. Only the
      // first "=" splits, and a value may hold more of them.
      if (item.compare(0, 4, "TAG:") == 0 && eq != std::string::npos)
        tags[item.substr(4, eq - 4)] = item.substr(eq + 1);
    }
  }
  return tags;
}

TEST_F(Mp4TagFiles, TaggedFixtureMatchesTheReference) {
  auto reference = ReferenceTags("tagged.m4a");
  // The size is checked first because operator[] below would add a missing tag as an empty string,
  // on which std::stoi throws.
  ASSERT_EQ(reference.size(), 7u);
  MusicTags tags = {};
  ASSERT_EQ(ReadMp4TagsIfMp4(Copy("t.m4a", ReadWholeFile(kFixtures + "tagged.m4a")).c_str(), &tags), 1);
  EXPECT_EQ(WideToUtf8(tags.title), reference["title"]);
  EXPECT_EQ(WideToUtf8(tags.artist), reference["artist"]);
  EXPECT_EQ(WideToUtf8(tags.album), reference["album"]);
  EXPECT_EQ(WideToUtf8(tags.comment), reference["comment"]);
  EXPECT_EQ(WideToUtf8(tags.genre), reference["genre"]);
  EXPECT_EQ(tags.year, std::stoi(reference["date"].substr(0, 4)));
  EXPECT_EQ(tags.track, std::stoi(reference["track"]));  // "7/12" gives 7
  // This compares the UTF-16 text directly, without the conversion back to UTF-8 used above.
  EXPECT_EQ(std::u16string(tags.title), u"Caf\u00E9 Song");
}

TEST_F(Mp4TagFiles, OnlyFilesWithAFileTypeAtom) {
  MusicTags tags = {};
  EXPECT_EQ(ReadMp4TagsIfMp4(Copy("p.aac", ReadWholeFile(kFixtures + "plain.aac")).c_str(), &tags), 0);
  EXPECT_EQ(ReadMp4TagsIfMp4(Copy("s.m4a",
                                  "\0\0\0\x08"
                                  "fty")
                                 .c_str(),
                             &tags),
            0);
  // A file that cannot be opened gives the same 0 as a file of another kind.
  EXPECT_EQ(ReadMp4TagsIfMp4(DevicePath(device.scratch() + "/none.m4a").c_str(), &tags), 0);
  // A file type atom without metadata still reads, and gives an empty record.
  tags.track = 3;
  // The file is one 12-byte atom, an 8-byte header and a 4-byte brand, with no "moov" after it.
  EXPECT_EQ(ReadMp4TagsIfMp4(Copy("e.m4a", std::string("\0\0\0\x0C"
                                                       "ftypM4A ",
                                                       12))
                                 .c_str(),
                             &tags),
            1);
  // The 3 set before the call must be gone, so a record used again keeps nothing from the previous
  // file.
  EXPECT_EQ(tags.track, 0);
}

TEST_F(Mp4TagFiles, MediaInfoObjectTakesMp4TagsAndNoPicture) {
  const std::u16string song = Copy("song.m4a", ReadWholeFile(kFixtures + "tagged.m4a"));
  const std::string picture = device.scratch() + "/cover.jpg";
  MusicInfo info;
  ASSERT_TRUE(info.Open(song.c_str()));
  EXPECT_EQ(info.type, uint32_t(MUSIC_TYPE_AAC));
  EXPECT_EQ(info.GetDuration(), 4u);
  MusicTags tags = {};
  // The third argument is where a cover would be written; the tags must arrive although no picture
  // does.
  EXPECT_NE(info.GetTags(&tags, 0, DevicePath(picture).c_str()), 0);
  EXPECT_EQ(std::u16string(tags.title), u"Caf\u00E9 Song");
  EXPECT_EQ(tags.track, 7);
  info.Close();
  // The host path is opened here, the same file that GetTags was given as a device path.
  FILE* written = fopen(picture.c_str(), "rb");
  EXPECT_EQ(written, nullptr);  // the cover of an MP4 file is not written out
  if (written) fclose(written);
}

}  // namespace
