// The MP4 file reader's tracks, getters and metadata items, on memory.
#include <gtest/gtest.h>

#include <cstdlib>

#include "mp4_test_support.h"
#include "musicinfo/aac_probe.h"
#include "musicinfo/mp4_atoms.h"
#include "musicinfo/mp4_items.h"

using namespace mp4test;

namespace {

// Metadata items and tracks built in memory are opened in the metadata-only mode, and the tests
// read them back from the reader's tag list and through its getters. An item in "ilst" becomes a
// name and value in reader->tags, in file order, and the lookups search that list. Strings and
// configurations handed out by the getters belong to the caller and are freed with free. The last
// test needs no reader: it checks the detection of MP4 data and the stream callbacks that the
// other tests rely on.
struct ReaderOn {
  MemoryStream stream;
  Mp4Reader* reader;
  explicit ReaderOn(const std::string& bytes) : stream(bytes) {
    reader = Mp4OpenReadMetaOnly(&stream.callbacks);
  }
  ~ReaderOn() { Mp4Close(reader); }
  // The value of a tag, or "<none>".
  std::string Tag(const char* name) const {
    char* value = nullptr;
    if (!Mp4FindTag(reader, name, &value)) return "<none>";
    std::string s(value);
    // The value is copied into the string before it is freed.
    free(value);
    return s;
  }
};

// The payload is four 16-bit numbers with the index second and the total third: 5 of 12 is 00 00
// 00 05 00 0C 00 00. The data type is 0, not the 1 that Data uses for text.
std::string Numbers(const std::string& name, uint16_t index, uint16_t total) {
  return Atom(name, Data(Be16(0) + Be16(index) + Be16(total) + Be16(0), 0));
}

// A total of 0 gives no total tag, and track data of 6 bytes instead of 8 gives no tag at all.
// Numeric genres count from 1, so 18 is "Rock", and 0 and 149 fall outside the list. The tempo is
// padded to five digits: 120 becomes "00120 BPM".
TEST(Mp4Items, ItemsBecomeNamedTags) {
  struct Case {
    const char* what;
    // Names like "\xA9" "ART" are split in two literals because A, a, c and d are hex digits and
    // would be taken into the escape.
    std::string items;
    std::vector<std::pair<const char*, std::string>> tags;  // expected name and value, in order
  } cases[] = {
      {"title by 0xA9 nam", Item("\xA9nam", "Song"), {{"title", "Song"}}},
      {"title by another first byte", Item("Xnam", "Other"), {{"title", "Other"}}},
      {"the eight text items",
       Item("\xA9"
            "ART",
            "a") +
           Item("\xA9wrt", "w") +
           Item("\xA9"
                "alb",
                "b") +
           Item("\xA9"
                "day",
                "2009-05-12") +
           Item("\xA9too", "t") +
           Item("\xA9"
                "cmt",
                "c") +
           Item("\xA9gen", "g"),
       {{"artist", "a"},
        {"writer", "w"},
        {"album", "b"},
        {"date", "2009-05-12"},
        {"tool", "t"},
        {"comment", "c"},
        {"genre", "g"}}},
      {"track with total", Numbers("trkn", 5, 12), {{"track", "5"}, {"totaltracks", "12"}}},
      {"track without total", Numbers("trkn", 5, 0), {{"track", "5"}}},
      {"disc with total", Numbers("disk", 1, 2), {{"disc", "1"}, {"totaldiscs", "2"}}},
      {"track data too short", Atom("trkn", Data(Be16(0) + Be16(5) + Be16(1), 0)), {}},
      {"numeric genre", Atom("gnre", Data(Be16(18), 0)), {{"genre", "Rock"}}},
      {"last numeric genre", Atom("gnre", Data(Be16(148), 0)), {{"genre", "SynthPop"}}},
      {"numeric genre 0", Atom("gnre", Data(Be16(0), 0)), {}},
      {"numeric genre 149", Atom("gnre", Data(Be16(149), 0)), {}},
      {"tempo", Atom("tmpo", Data(Be16(120), 21)), {{"tempo", "00120 BPM"}}},
      {"cover cut at its first zero byte",
       Atom("covr", Data(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 14)),
       {{"cover", "\x89PNG\r\n\x1a\n"}}},
      {"freeform item with its own name",
       Atom("----", Full("mean", 0, "com.apple.iTunes") + Full("name", 0, "MOOD") + Data("calm")),
       {{"MOOD", "calm"}}},
      {"unlisted item", Item("abcd", "x"), {{"unknown", "x"}}},
      {"item without data", Atom("\xA9nam", Full("name", 0, "lonely")), {}},
      {"second data replaces the first", Atom("\xA9nam", Data("one") + Data("two")), {{"title", "two"}}},
      {"only the first data of a track item counts",
       Atom("trkn",
            Data(Be16(0) + Be16(3) + Be16(0) + Be16(0), 0) + Data(Be16(0) + Be16(4) + Be16(0) + Be16(0), 0)),
       {{"track", "3"}}},
  };
  for (const Case& c : cases) {
    ReaderOn r(Ftyp() + Atom("moov", Ilst(c.items)));
    // The count has to match before the loop, which indexes the reader's list by the expected
    // tags. It also catches extra tags.
    ASSERT_EQ(r.reader->tags.count, c.tags.size()) << c.what;
    for (size_t i = 0; i < c.tags.size(); ++i) {
      EXPECT_STREQ(r.reader->tags.tags[i].name, c.tags[i].first) << c.what;
      // The value is read up to its first zero byte, so the 16 bytes of the cover compare as the 8
      // in front of the zeros.
      EXPECT_EQ(std::string(r.reader->tags.tags[i].value), c.tags[i].second) << c.what;
    }
  }
}

// Two "\xA9nam" items give two "title" tags, and the lookup stops at the first. This differs from
// two data atoms inside one item, where the later replaces the earlier.
TEST(Mp4Items, LookupIgnoresCaseAndTheFirstTagWins) {
  ReaderOn r(Ftyp() + Atom("moov", Ilst(Item("\xA9nam", "First") + Item("\xA9nam", "Second") +
                                        Atom("----", Full("name", 0, "MOOD") + Data("calm")))));
  EXPECT_EQ(r.Tag("mood"), "calm");
  EXPECT_EQ(r.Tag("TITLE"), "First");
  EXPECT_EQ(r.Tag("artist"), "<none>");
  char* value = nullptr;
  // A missing tag returns 0 and the pointer is null, so there is nothing to free.
  EXPECT_EQ(Mp4GetArtist(r.reader, &value), 0);
  EXPECT_EQ(value, nullptr);
}

// The damage costs different amounts. An item of size 0 ends the whole list, so the album behind
// it is lost. A bad child ends only its own item: with a child size of 3, less than the 8-byte
// header, the title is lost but the album after it is kept.
TEST(Mp4Items, DamagedItemsKeepWhatWasRead) {
  struct Case {
    const char* what;
    std::string items;
    size_t tags;
  } cases[] = {
      {"data string longer than the file",
       Item("\xA9nam", "ok") + Be32(0x7FFFFFF0) +
           "\xA9"
           "ART" +
           Be32(0x7FFFFFE8) + "data" + Be32(1) + Be32(0) + "x",
       1},
      {"item of size 0 ends the list",
       Item("\xA9nam", "ok") + Be32(0) +
           "\xA9"
           "ART" +
           Item("\xA9"
                "alb",
                "lost"),
       1},
      {"child smaller than its header",
       Atom("\xA9nam", Be32(3) + "data") + Item("\xA9"
                                                "alb",
                                                "kept"),
       1},
      {"data shorter than its flags",
       Atom("\xA9nam", Atom("data", "abc")) + Item("\xA9"
                                                   "alb",
                                                   "kept"),
       1},
  };
  for (const Case& c : cases) {
    ReaderOn r(Atom("moov", Ilst(c.items)));
    EXPECT_EQ(r.reader->tags.count, c.tags) << c.what;
  }
}

// The return value is 1 for a tag added and 0 for one refused. A zeroed list is a valid empty one,
// and 100 additions make it grow.
TEST(Mp4Items, AddTagRefusesMissingNamesAndValues) {
  Mp4TagList list{};
  EXPECT_EQ(Mp4AddTag(&list, nullptr, "v"), 0);
  EXPECT_EQ(Mp4AddTag(&list, "", "v"), 0);
  EXPECT_EQ(Mp4AddTag(&list, "n", nullptr), 0);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(Mp4AddTag(&list, "n", "v"), 1);
  // Exactly 100: the three refused calls above left no entry behind.
  EXPECT_EQ(list.count, 100u);
  Mp4DeleteTags(&list);
  EXPECT_EQ(list.count, 0u);
  // The list is on the stack and has no reader to close it, so the test frees the array itself.
  free(list.tags);
}

TEST(Mp4Tracks, FindAacTrackSkipsTracksWithoutAnAacConfiguration) {
  const std::string video = Trak(Mdhd0(90000, 1), Stsd({Atom("mp4v", std::string(78, '\0'))}));
  // This track is audio and has a configuration of two bytes, so a search that only asks for an
  // audio track or a non-empty configuration would stop here with index 1.
  const std::string bad_config = Trak(Mdhd0(1, 1), Stsd({Mp4a(1, 8000, Esds(std::string("\xF8\x00", 2)))}));
  const std::string aac = Trak(Mdhd0(22050, 44100), Stsd({Mp4a(1, 22050, Esds(kAacConfig))}));
  ReaderOn r(Ftyp() + Atom("moov", video + bad_config + aac));
  ASSERT_EQ(Mp4TotalTracks(r.reader), 3);
  EXPECT_EQ(FindAacTrack(r.reader), 2);

  ReaderOn none(Ftyp() + Atom("moov", video));
  EXPECT_EQ(FindAacTrack(none.reader), -1);
}

TEST(Mp4Tracks, DecoderConfigCopies) {
  ReaderOn r(
      Atom("moov", Trak(Mdhd0(1, 1), "") + Trak(Mdhd0(1, 1), Stsd({Mp4a(1, 22050, Esds(kAacConfig))}))));
  // The outputs start with values that cannot be right, so the checks show that a failing call
  // clears both of them.
  uint8_t* buffer = reinterpret_cast<uint8_t*>(1);
  uint32_t size = 99;
  // Here 0 is success and 1 is failure, the reverse of Mp4AddTag. Failure means an index outside
  // the tracks, as with 5 and -1.
  EXPECT_EQ(Mp4GetDecoderConfig(r.reader, 5, &buffer, &size), 1);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(Mp4GetDecoderConfig(r.reader, -1, &buffer, &size), 1);
  // An existing track without a configuration is no failure: the result is 0 with a null buffer
  // and size 0.
  EXPECT_EQ(Mp4GetDecoderConfig(r.reader, 0, &buffer, &size), 0);
  EXPECT_EQ(buffer, nullptr);
  ASSERT_EQ(Mp4GetDecoderConfig(r.reader, 1, &buffer, &size), 0);
  ASSERT_EQ(size, 2u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), kAacConfig);
  // The buffer is the caller's to free.
  free(buffer);
}

// The offset is taken off the duration: 5000 - 1024 = 3976. An offset larger than the duration
// gives 0, since 1000 - 1024 would wrap around in unsigned arithmetic. The offset is signed, so
// 0xFFFFFF9C is -100 and makes 5000 into 5100. An entry for 0 samples is passed over.
TEST(Mp4Tracks, DurationLessTheFirstCompositionOffset) {
  struct Case {
    uint32_t duration;
    std::vector<std::vector<uint32_t>> ctts;
    uint64_t expected;
  } cases[] = {
      {1000, {{1, 1024}}, 0},
      {5000, {{1, 1024}}, 3976},
      {5000, {}, 5000},
      {5000, {{0, 700}, {3, 100}}, 4900},           // the first entry holding samples gives the offset
      {5000, {{1, 0xFFFFFF9Cu}}, 5100},             // a negative offset (-100)
      {0xFFFFFFFFu, {{1, 1024}}, MP4_NO_DURATION},  // no duration stays none
  };
  for (const Case& c : cases) {
    // An empty row list leaves the "ctts" atom out altogether instead of writing one with no
    // entries.
    ReaderOn r(Atom("moov", Trak(Mdhd0(1000, c.duration), c.ctts.empty() ? "" : Table("ctts", c.ctts))));
    EXPECT_EQ(Mp4TrackDurationWithOffset(r.reader, 0), c.expected) << c.duration;
  }
}

// The values are one above the ID3v1 genre numbers, where Blues is 0. 1 and 148 are the two ends
// of the range, and a value outside it gives null.
TEST(Mp4Genres, PublishedListSpellings) {
  struct Case {
    uint32_t value;
    const char* name;
  } cases[] = {{1, "Blues"},       {18, "Rock"},     {80, "Hard Rock"}, {81, "Folk"},
               {124, "A capella"}, {133, "BritPop"}, {148, "SynthPop"}};
  for (const Case& c : cases) EXPECT_STREQ(Mp4GenreName(c.value), c.name) << c.value;
  EXPECT_EQ(Mp4GenreName(0), nullptr);
  EXPECT_EQ(Mp4GenreName(149), nullptr);
}

}  // namespace

TEST(Mp4Stream, IsMp4AndTheAdapter) {
  const std::string ftyp = Ftyp();
  struct Case {
    std::string bytes;
    bool mp4;
  } cases[] = {{ftyp, true},
               {ftyp.substr(0, 8), true},
               {ftyp.substr(0, 7), false},
               {"\0\0\0\x0C"
                "FTYP",
                false},
               {"", false},
               {"ID3\x03\0\0\0\0\0\0", false}};
  for (const Case& c : cases) {
    // Eight bytes are enough to decide, the size and the name; seven are not. The check on a
    // source has to agree with the one on a buffer.
    EXPECT_EQ(IsMp4Head(reinterpret_cast<const BYTE*>(c.bytes.data()), c.bytes.size()), c.mp4) << c.bytes;
    MemorySource source(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(IsMp4Source(source), c.mp4) << c.bytes;
  }
  // The adapter reads and seeks the source; a seek beyond what a source addresses reads nothing after.
  MemoryStream s("0123456789");
  char b[4] = {};
  EXPECT_EQ(s.callbacks.read(s.callbacks.user_data, b, 4), 4u);
  EXPECT_EQ(std::string(b, 4), "0123");
  EXPECT_EQ(s.callbacks.seek(s.callbacks.user_data, 8), 0u);
  // Two of the ten bytes are left after position 8, so a short count is returned, not an error.
  EXPECT_EQ(s.callbacks.read(s.callbacks.user_data, b, 4), 2u);
  // This position does not fit the signed 64-bit distance of Seek. The result of the seek is not
  // looked at, only that no bytes follow.
  s.callbacks.seek(s.callbacks.user_data, UINT64_MAX);
  EXPECT_EQ(s.callbacks.read(s.callbacks.user_data, b, 4), 0u);
}
