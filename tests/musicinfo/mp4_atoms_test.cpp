// The atom walk, the atom table and the per-atom parsers of the MP4 file reader, on memory.
#include "musicinfo/mp4_atoms.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "mp4_test_support.h"

using namespace mp4test;

namespace {

// Small MP4 files built in memory go through the reader, and the tests compare the fields it fills
// with the values written into the bytes. ReaderOn holds the stream and the reader opened on its
// callbacks; the stream outlives Mp4Close because members are destroyed after the destructor body.
// The header and descriptor tests skip the open and call the low-level reads on a zeroed Mp4Reader
// that has only its callbacks set. The other tests wrap their atoms in "moov" and look at the
// tracks, so a failure there can come from the walk as well as from the parser.
struct ReaderOn {
  MemoryStream stream;
  Mp4Reader* reader;
  explicit ReaderOn(const std::string& bytes, bool metadata_only = false) : stream(bytes) {
    reader = metadata_only ? Mp4OpenReadMetaOnly(&stream.callbacks) : Mp4OpenRead(&stream.callbacks);
  }
  ~ReaderOn() { Mp4Close(reader); }
  const Mp4Track* track(int i) const { return reader->tracks[i]; }
};

// The title rows differ only in their first byte, which does not matter there, while the other
// three letters count with their case: "\xA9NAM" is unknown. "free" and "skip" have no code of
// their own, so the walk has to pass over them as unknown atoms.
TEST(Mp4Atoms, NamesMapToCodes) {
  struct Case {
    const char* name;
    int code;
  } cases[] = {
      {"moov", ATOM_MOOV},    {"trak", ATOM_TRAK},    {"\xA9nam", ATOM_TITLE},  {"xnam", ATOM_TITLE},
      {"mnam", ATOM_TITLE},   {"\xA9too", ATOM_TOOL}, {"\xA9gen", ATOM_GENRE1}, {"gnre", ATOM_GENRE2},
      {"stsd", ATOM_STSD},    {"key ", ATOM_KEY},     {"free", ATOM_UNKNOWN},   {"skip", ATOM_UNKNOWN},
      {"MOOV", ATOM_UNKNOWN}, {"stco", ATOM_STCO},    {"meta", ATOM_META},      {"\xA9NAM", ATOM_UNKNOWN},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Mp4AtomNameToType(reinterpret_cast<const uint8_t*>(c.name)), c.code) << c.name;
}

// A returned size of 0 stands for a header that cannot be used. The 64-bit row counts its whole
// atom: 16 bytes of header and 8 of body give 24. The size 0x90000000 has its top bit set and must
// come back as 2415919104, not as a sign-extended value.
TEST(Mp4Atoms, HeaderSizes) {
  struct Case {
    std::string bytes;
    uint64_t size;
    int header_length;
  } cases[] = {
      {Be32(1) + "free" + Be64(24) + std::string(8, 'x'), 24, 16},
      {Be32(0x90000000u) + "mdat", 2415919104ull, 8},
      {Be32(16) + "mo", 0, 8},              // header cut short
      {Be32(1) + "free" + Be32(0), 0, 16},  // 64-bit size cut short
      {Be32(0) + "moov", 0, 8},
  };
  for (const Case& c : cases) {
    MemoryStream s(c.bytes);
    Mp4Reader reader{};
    reader.callbacks = &s.callbacks;
    int code, header_length;
    EXPECT_EQ(Mp4ReadAtomHeader(&reader, &code, &header_length), c.size);
    // The rows with size 0 still name a header length, but it is not compared.
    if (c.size) {
      EXPECT_EQ(header_length, c.header_length);
    }
  }
}

TEST(Mp4Atoms, DescriptorLengthAndShortReads) {
  MemoryStream s(std::string("\x80\x80\x80\x22\x22\x81\x01", 7) + Be16(0xABCD));
  Mp4Reader reader{};
  reader.callbacks = &s.callbacks;
  // Each length byte gives seven bits, and a set top bit means that another byte follows. 80 80 80
  // 22 is 34 written in four bytes, and the next call reads the same 34 from the single byte 22.
  EXPECT_EQ(Mp4ReadDescriptorLength(&reader), 34u);
  EXPECT_EQ(Mp4ReadDescriptorLength(&reader), 34u);
  // 81 01 is 1 * 128 + 1 = 129. The three lengths took 4 + 1 + 2 bytes, which puts the position at
  // 7.
  EXPECT_EQ(Mp4ReadDescriptorLength(&reader), 129u);
  EXPECT_EQ(Mp4Position(&reader), 7u);
  // A read past the end gives zero bytes for what is missing, and the position moves on anyway.
  EXPECT_EQ(Mp4ReadInt32(&reader), 0xABCD0000u);
  EXPECT_EQ(Mp4Position(&reader), 11u);
  // The position is 11 and the stream has 9 bytes. A string that cannot be filled comes back as
  // null, unlike the integer above, which is padded with zeros.
  EXPECT_EQ(Mp4ReadString(&reader, 4), nullptr);
  Mp4SetPosition(&reader, 5);
  // The two bytes at position 5 are the last length read above. The reader adds the terminating
  // zero, and the caller frees the string.
  char* text = Mp4ReadString(&reader, 2);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "\x81\x01");
  free(text);
}

// Version 1 has a 64-bit duration: 0x123456789 needs more than 32 bits, so a truncated read would
// show. In version 0 a duration of all one bits means unknown and has to be widened to
// MP4_NO_DURATION, not kept as 4294967295.
TEST(Mp4Atoms, MediaHeaderLayouts) {
  struct Case {
    std::string mdhd;
    uint32_t time_scale;
    uint64_t duration;
  } cases[] = {
      {Mdhd1(44100, 441000), 44100, 441000},
      {Mdhd1(1000, 0x123456789ull), 1000, 0x123456789ull},
      {Mdhd0(48000, 96000), 48000, 96000},
      {Mdhd0(48000, 0xFFFFFFFFu), 48000, MP4_NO_DURATION},
  };
  for (const Case& c : cases) {
    ReaderOn r(Ftyp() + Atom("moov", Trak(c.mdhd, "")));
    // The sample table is empty here; a "trak" takes a slot even without any samples.
    ASSERT_EQ(Mp4TotalTracks(r.reader), 1);
    EXPECT_EQ(Mp4TimeScale(r.reader, 0), c.time_scale);
    EXPECT_EQ(r.track(0)->duration, c.duration);
  }
}

// Time scale and duration follow the version word and two 32-bit times. The 80 zero bytes fill the
// version 0 body up to 100 bytes.
TEST(Mp4Atoms, MovieHeaderIsRead) {
  ReaderOn r(
      Atom("moov", Full("mvhd", 0, Be32(0) + Be32(0) + Be32(600) + Be32(6000) + std::string(80, '\0'))));
  EXPECT_EQ(r.reader->movieTimeScale, 600u);
  EXPECT_EQ(r.reader->movieDuration, 6000u);
}

TEST(Mp4Atoms, SampleDescriptionAndDescriptor) {
  // Two audio entries: the second descriptor replaces the first one's configuration.
  ReaderOn r(
      Atom("moov", Trak(Mdhd0(22050, 1000), Stsd({Mp4a(2, 44100, Esds(std::string("\x12\x10", 2), 64000)),
                                                  Mp4a(1, 22050, Esds(kAacConfig, 32000))}))));
  const Mp4Track* t = r.track(0);
  EXPECT_EQ(t->type, MP4_TRACK_AUDIO);
  EXPECT_EQ(t->stsdEntryCount, 2);
  // The first entry has 2 channels at 44100 Hz, so these values can only come from the second one.
  EXPECT_EQ(t->channelCount, 1);
  EXPECT_EQ(t->sampleRate, 22050);
  EXPECT_EQ(t->sampleSize, 16);
  EXPECT_EQ(t->audioType, 0x40);
  EXPECT_EQ(t->avgBitrate, 32000u);
  // Esds writes the maximum as the average plus 1000, which makes 33000 out of 32000 and shows a
  // swap of the two fields.
  EXPECT_EQ(t->maxBitrate, 33000u);
  ASSERT_EQ(t->decoderConfigLen, 2u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(t->decoderConfig), 2), kAacConfig);

  // The last entry decides the type; an ES descriptor shorter than 20 bytes gives no configuration.
  ReaderOn v(
      Atom("moov", Trak(Mdhd0(1, 1), Stsd({Mp4a(1, 8000, Esds(kAacConfig, 1, 19)), Atom("mp4v", "")}))));
  // The "mp4v" entry has an empty body; its name alone sets the type.
  EXPECT_EQ(v.track(0)->type, MP4_TRACK_VIDEO);
  EXPECT_EQ(v.track(0)->decoderConfig, nullptr);
  EXPECT_EQ(v.track(0)->decoderConfigLen, 0u);
}

// The tables do not agree on the number of samples: "stts" gives 101, "stsz" 3 and "stsc" 5 + 5 +
// 2 = 12. The reader does not compare them when it opens, so each table can be tested with its own
// small numbers.
TEST(Mp4Atoms, SampleTables) {
  std::string stbl = Table("stts", {{100, 1024}, {1, 512}}) + Table("stts", {{7, 7}}) +
                     Table("ctts", {{1, 2048}}) + Table("ctts", {{9, 9}}) +
                     Full("stsz", 0, Be32(0) + Be32(3) + Be32(10) + Be32(20) + Be32(30)) +
                     Table("stsc", {{1, 5, 1}, {3, 2, 1}}) + Table("stco", {{100}, {200}, {300}});
  ReaderOn r(Atom("moov", Trak(Mdhd0(1, 1), stbl)));
  const Mp4Track* t = r.track(0);
  ASSERT_EQ(t->sttsEntryCount, 2);  // the second "stts" is ignored
  EXPECT_EQ(t->sttsSampleDelta[1], 512);
  // The sample count is the sum of the counts in "stts": 100 + 1.
  EXPECT_EQ(Mp4NumSamples(r.reader, 0), 101);
  ASSERT_EQ(t->cttsEntryCount, 1);  // only the first "ctts"
  // Both "ctts" tables have one entry, so only the value, 2048 and not 9, tells which one was
  // kept.
  EXPECT_EQ(t->cttsSampleOffset[0], 2048);
  // The fixed sample size in front of the count is 0, which means that one size per sample
  // follows.
  ASSERT_EQ(t->stszSampleCount, 3);
  EXPECT_EQ(t->stszTable[2], 30);
  ASSERT_EQ(t->stscEntryCount, 2);
  EXPECT_EQ(t->stscFirstChunk[1], 3);
  EXPECT_EQ(t->stscSamplesPerChunk[1], 2);
  ASSERT_EQ(t->stcoEntryCount, 3);
  EXPECT_EQ(t->stcoChunkOffset[2], 300);
}

TEST(Mp4Atoms, WalkPassesOverFreeSkipAndWideAtoms) {
  // "free"/"skip" at every level, and a 64-bit-size leaf that must be left at its true end.
  std::string stbl = Atom("skip", "xx") + Stsd({Mp4a(1, 22050, Esds(kAacConfig))});
  std::string trak = Atom(
      "trak", Atom("free", "") + Atom64("tkhd", std::string(8, 'z')) +
                  Atom("mdia", Atom("free", "abc") + Mdhd0(22050, 44100) + Atom("minf", Atom("stbl", stbl))));
  ReaderOn r(Atom("free", "1234") + Ftyp() + Atom("skip", "") + Atom("moov", Atom("free", "") + trak));
  ASSERT_EQ(Mp4TotalTracks(r.reader), 1);
  // The time scale shows that the walk got past "tkhd" and the "free" in "mdia"; the configuration
  // below shows that it got past the "skip" in "stbl".
  EXPECT_EQ(Mp4TimeScale(r.reader, 0), 22050u);
  EXPECT_EQ(r.track(0)->decoderConfigLen, 2u);
}

TEST(Mp4Atoms, DamagedLevelsEndWithoutLosingTheRest) {
  // An atom of size 4 ends the walk of its level; the next track is still found.
  std::string broken_stbl = Table("stts", {{5, 1}}) + Be32(4) + "bad!" + Table("stco", {{1}});
  ReaderOn r(Atom("moov", Trak(Mdhd0(8000, 1), broken_stbl) + Trak(Mdhd0(16000, 2), "")));
  ASSERT_EQ(Mp4TotalTracks(r.reader), 2);
  EXPECT_EQ(r.track(0)->sttsEntryCount, 1);
  // "stco" stands behind the bad atom in the same level and is lost, while "stts" in front of it
  // is kept.
  EXPECT_EQ(r.track(0)->stcoEntryCount, 0);
  EXPECT_EQ(Mp4TimeScale(r.reader, 1), 16000u);

  // A top-level atom of size 0 ends the file walk.
  ReaderOn z(Be32(0) + "moov" + Atom("moov", Trak(Mdhd0(1, 1), "")));
  EXPECT_EQ(Mp4TotalTracks(z.reader), 0);
}

TEST(Mp4Atoms, MetadataOnlyModeReadsNoSampleTables) {
  // These four tables are the ones this mode leaves out. "ctts" goes into stbl separately because
  // it is still read.
  std::string tables[] = {Table("stts", {{1000, 1024}}),
                          Full("stsz", 0, Be32(0) + Be32(2) + Be32(7) + Be32(8)), Table("stco", {{64}}),
                          Table("stsc", {{1, 1000, 1}})};
  std::string stbl = Stsd({Mp4a(1, 22050, Esds(kAacConfig))}) + Table("ctts", {{1, 1024}});
  for (auto& t : tables) stbl += t;
  std::string file = Ftyp() + Atom("moov", Trak(Mdhd0(22050, 22050), stbl) + Ilst(Item("\xA9nam", "Song")));
  // The reader may read the tables' headers (to pass over them), never their contents.
  std::vector<std::pair<size_t, size_t>> contents;
  for (auto& t : tables) {
    const size_t at = file.find(t);
    ASSERT_NE(at, std::string::npos);
    // The range starts behind the 8-byte size and name. A one-row "stts" is 24 bytes long, so its
    // last 16 must stay unread.
    contents.emplace_back(at + 8, at + t.size());
  }

  ReaderOn meta(file, true);
  // ReadWithin goes by the length asked for, so a larger buffered read that merely overlaps a
  // table fails here too.
  for (auto& c : contents) EXPECT_FALSE(meta.stream.ReadWithin(c.first, c.second));
  const Mp4Track* t = meta.track(0);
  EXPECT_EQ(t->sttsEntryCount, 0);
  EXPECT_EQ(t->stszSampleCount, 0);
  EXPECT_EQ(t->stcoEntryCount, 0);
  EXPECT_EQ(t->stscEntryCount, 0);
  EXPECT_EQ(Mp4TimeScale(meta.reader, 0), 22050u);  // "mdhd", "stsd" and "ctts" are read
  EXPECT_EQ(t->decoderConfigLen, 2u);
  EXPECT_EQ(t->cttsEntryCount, 1);
  char* title = nullptr;
  ASSERT_TRUE(Mp4GetTitle(meta.reader, &title));
  EXPECT_STREQ(title, "Song");
  free(title);

  ReaderOn full(file);
  // The same ranges are touched by the full open, which proves that the offsets above point at the
  // tables.
  for (auto& c : contents) EXPECT_TRUE(full.stream.ReadWithin(c.first, c.second));
  EXPECT_EQ(full.track(0)->sttsEntryCount, 1);
  EXPECT_EQ(full.track(0)->stszSampleCount, 2);
}

// Each table body has room for one entry at most, whatever its count says. The "stco" count
// 0x40000000 times 4 bytes is 2^32, which wraps to 0 in 32 bits, so a bound on that product must
// be worked out in a wider type.
TEST(Mp4Atoms, ForgedCountsAndSizesStayInsideTheirAtoms) {
  struct Case {
    const char* what;
    std::string stbl;
  } cases[] = {
      {"stts count beyond its atom", Full("stts", 0, Be32(0x7FFFFFFF) + Be32(3) + Be32(1))},
      {"ctts count beyond its atom", Full("ctts", 0, Be32(0xFFFFFFFF) + Be32(1) + Be32(9))},
      {"stsz count beyond its atom", Full("stsz", 0, Be32(0) + Be32(0xFFFFFFFF) + Be32(5))},
      {"stsc count beyond its atom", Full("stsc", 0, Be32(1000000) + Be32(1) + Be32(1) + Be32(1))},
      {"stco count beyond its atom", Full("stco", 0, Be32(0x40000000) + Be32(1))},
      {"zero-size sample entry", Full("stsd", 0, Be32(1000) + Be32(0) + "mp4a" + std::string(40, '\0'))},
      {"sample entry larger than stsd",
       Full("stsd", 0, Be32(1) + Be32(0x7FFFFFFF) + "mp4a" + std::string(28, '\0'))},
      {"configuration larger than esds",
       Stsd({Mp4a(1, 22050,
                  Full("esds", 0,
                       std::string("\x03\x19\x00\x01\x00\x04\x11\x40\x15", 9) + std::string(11, '\0') +
                           "\x05\x8F\xFF\xFF\x7F" + kAacConfig))})},
      {"table in a forged 64-bit atom",
       Be32(1) + "stsz" + Be64(0xFFFFFFFFFFFFFF00ull) + Be32(0) + Be32(0) + Be32(0xFFFFFFFF) + Be32(1)},
  };
  for (const Case& c : cases) {
    ReaderOn r(Atom("moov", Trak(Mdhd0(1, 1), c.stbl)));
    ASSERT_EQ(Mp4TotalTracks(r.reader), 1) << c.what;
    const Mp4Track* t = r.track(0);
    // At most one, not exactly one: the reader may keep the entry that fits or drop the table.
    EXPECT_LE(t->sttsEntryCount, 1) << c.what;
    EXPECT_LE(t->cttsEntryCount, 1) << c.what;
    EXPECT_LE(t->stszSampleCount, 1) << c.what;
    EXPECT_LE(t->stscEntryCount, 1) << c.what;
    EXPECT_LE(t->stcoEntryCount, 1) << c.what;
    // In the "esds" row the length 8F FF FF 7F decodes to 33554431 with two bytes behind it. No
    // shortened configuration may be kept.
    EXPECT_EQ(t->decoderConfig, nullptr) << c.what;
  }
}

TEST(Mp4Atoms, TrackSlotsAndNestingAreBounded) {
  std::string traks;
  // Track i has time scale i + 1, so the track in the last slot must show MP4_MAX_TRACKS itself.
  for (int i = 0; i < MP4_MAX_TRACKS + 50; ++i) traks += Trak(Mdhd0(uint32_t(i + 1), 1), "");
  ReaderOn many(Atom("moov", traks));
  ASSERT_EQ(Mp4TotalTracks(many.reader), MP4_MAX_TRACKS);
  // The tracks beyond the slots do not overwrite the last one kept.
  EXPECT_EQ(Mp4TimeScale(many.reader, MP4_MAX_TRACKS - 1), uint32_t(MP4_MAX_TRACKS));

  std::string nested = Trak(Mdhd0(5, 5), "");
  for (int i = 0; i < 5000; ++i) nested = Atom("udta", nested);
  // The track under 5000 levels of "udta" is given up, and the walk goes on with the next
  // top-level atom: the one track found has time scale 7, not 5.
  ReaderOn deep(Atom("moov", nested) + Atom("moov", Trak(Mdhd0(7, 7), "")));
  ASSERT_EQ(Mp4TotalTracks(deep.reader), 1);
  EXPECT_EQ(Mp4TimeScale(deep.reader, 0), 7u);
}

}  // namespace
