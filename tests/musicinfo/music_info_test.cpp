/*
 * Runs whole Open, GetDuration, GetTags and Close sequences on one MusicInfo object, against
 * fixture files and against files the tests build byte by byte. The fixture class gives each test
 * a fresh object and turns names into the UTF-16 paths the object takes; built files go to the
 * device's scratch directory. Expected values come from reference.tsv or are written out in the
 * tests. GetTags depends on the path and handle that Open leaves behind, even when Open returns
 * false, so most tests end a sequence with Close before starting the next. The last test calls the
 * sniff and the ID3 reader directly by path.
 */
#include "musicinfo/music_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "musicinfo/id3_reader.h"
#include "musicinfo/mpeg_probe.h"
#include "platform/code_pages.h"
#include "support/device_fixture.h"

using namespace std::string_literals;

namespace {

// The string literals join at compile time, so TARVO_SOURCE_DIR must itself be a string literal.
// The trailing slash lets names be appended directly.
const std::string kFixtures = TARVO_SOURCE_DIR "/tests/fixtures/musicinfo/";

// One row of the reference table that ffprobe wrote beside the fixtures.
struct Reference {
  std::string file;
  // Seconds, with a fraction.
  double duration;
  std::string title, artist, album, track, year;
};

// A table that cannot be opened yields no rows and no error, so a caller that loops over the
// result must check its size itself.
std::vector<Reference> LoadReferences() {
  std::vector<Reference> rows;
  std::ifstream in(kFixtures + "reference.tsv");
  std::string line;
  std::getline(in, line);  // column names
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream cut(line);
    std::string cell;
    while (std::getline(cut, cell, '\t')) cells.push_back(cell);
    // getline returns no cell after a final tab, so a row whose year is empty gives six cells.
    // Padding to seven keeps cells[2] to cells[6] valid, with empty strings for absent values.
    cells.resize(7);
    rows.push_back({cells[0], std::atof(cells[1].c_str()), cells[2], cells[3], cells[4], cells[5], cells[6]});
  }
  return rows;
}

// Tags arrive as UTF-16, while the reference table and the literals here are UTF-8, so comparisons
// are made in UTF-8.
std::string Utf8(const WCHAR* s) { return WideToUtf8(s); }

// Fixture and ScratchPath give paths for the code under test, Scratch gives the host path of the
// same scratch file for the test's own reads and writes. A name must go through the matching
// helper on each side.
class MusicInfoTest : public DeviceTest {
 protected:
  std::u16string Fixture(const std::string& name) { return DevicePath(kFixtures + name); }
  std::string Scratch(const std::string& name) { return device.scratch() + "/" + name; }
  std::u16string ScratchPath(const std::string& name) { return DevicePath(Scratch(name)); }
  MusicInfo info;
};

}  // namespace

// Every call has to be harmless before the first Open, and Close must bear being repeated.
TEST_F(MusicInfoTest, ClosedObject) {
  EXPECT_EQ(info.GetDuration(), 0u);
  info.Close();
  info.Close();
  EXPECT_EQ(info.type, static_cast<uint32_t>(MUSIC_TYPE_NONE));
  EXPECT_EQ(info.path[0], 0);
  MusicTags tags{};
  EXPECT_EQ(info.GetTags(&tags, 0, u""), 0);
  EXPECT_EQ(info.file.Seek(0, kSeekBegin), kNoPosition);
  BYTE b[4];
  // Starts at 7 so that the check for 0 proves the failing Read stored a count and did not leave
  // the variable alone.
  DWORD got = 7;
  EXPECT_FALSE(info.file.Read(b, 4, &got));
  EXPECT_EQ(got, 0u);
}

// Sets the fields by hand, without a file, to pin the unit of length for each type. MPEG and WAVE
// count sample frames: 1000000 / 44100 is 22.7, cut to 22. AAC counts milliseconds and needs no
// rate: 59999 gives 59. An MPEG rate of 0 must give 0 instead of a division by zero, and so must a
// type of none.
TEST_F(MusicInfoTest, DurationInWholeSeconds) {
  struct Case {
    uint32_t type, length;
    int32_t rate;
    DWORD seconds;
  } cases[] = {
      {MUSIC_TYPE_MPEG, 1000000, 44100, 22}, {MUSIC_TYPE_WAVE, 1000000, 44100, 22},
      {MUSIC_TYPE_AAC, 59999, 0, 59},        {MUSIC_TYPE_MPEG, 1000000, 0, 0},
      {MUSIC_TYPE_NONE, 1000000, 44100, 0},
  };
  for (const Case& c : cases) {
    info.type = c.type;
    info.length = c.length;
    info.sampleRate = c.rate;
    EXPECT_EQ(info.GetDuration(), c.seconds) << c.type << " " << c.length;
  }
  // Clears the values set by hand, as Close does after a real file.
  info.Close();
}

TEST_F(MusicInfoTest, FixturesMatchTheReference) {
  std::vector<Reference> refs = LoadReferences();
  // Without this check a missing or shortened table would let the loop below pass without testing
  // anything.
  ASSERT_GE(refs.size(), 12u);
  for (const Reference& ref : refs) {
    SCOPED_TRACE(ref.file);
    std::u16string path = Fixture(ref.file);
    ASSERT_TRUE(info.Open(path.c_str()));
    bool wave = ref.file.ends_with(".wav") && ref.file != "mp3.wav";  // MPEG in WAVE is read as MPEG
    EXPECT_EQ(info.type, static_cast<uint32_t>(wave ? MUSIC_TYPE_WAVE : MUSIC_TYPE_MPEG));
    // Holds for MPEG and WAVE, whose length is in sample frames; an AAC fixture in the table would
    // need a different formula.
    double seconds = static_cast<double>(info.length) / info.sampleRate;
    EXPECT_NEAR(seconds, ref.duration, 1.0);
    // GetDuration drops the fraction, so it may lie up to a second below the reference even when
    // length is exact.
    EXPECT_LE(std::fabs(static_cast<double>(info.GetDuration()) - ref.duration), 1.0);
    MusicTags tags{};
    info.GetTags(&tags, 0, u"");
    EXPECT_EQ(Utf8(tags.title), ref.title);
    EXPECT_EQ(Utf8(tags.artist), ref.artist);
    EXPECT_EQ(Utf8(tags.album), ref.album);
    // atoi turns an empty cell into 0, which is also what the zeroed MusicTags holds when the file
    // has no track or year.
    EXPECT_EQ(tags.track, std::atoi(ref.track.c_str()));
    EXPECT_EQ(tags.year, std::atoi(ref.year.c_str()));
    info.Close();
    EXPECT_EQ(info.path[0], 0);
  }
}

// The picture must reach the output byte for byte, so it is compared with the cover file kept
// beside the song.
TEST_F(MusicInfoTest, EmbeddedPictureWrittenAsStored) {
  std::u16string song = Fixture("cbr_cover.mp3");
  std::u16string picture = ScratchPath("cover.jpg");
  ASSERT_TRUE(info.Open(song.c_str()));
  MusicTags tags{};
  EXPECT_NE(info.GetTags(&tags, 0, picture.c_str()), 0);
  info.Close();
  EXPECT_EQ(ReadWholeFile(Scratch("cover.jpg")), ReadWholeFile(kFixtures + "cover.jpg"));

  // An empty picture path asks for no picture.
  std::filesystem::remove(Scratch("cover.jpg"));
  ASSERT_TRUE(info.Open(song.c_str()));
  EXPECT_NE(info.GetTags(&tags, 0, u""), 0);
  info.Close();
  EXPECT_FALSE(std::filesystem::exists(Scratch("cover.jpg")));
}

// The second argument of GetTags selects the picture's form. With 0, each FF 00 pair becomes FF
// and the output ends at the FF D9 marker, so 13 stored bytes become 10 and "junk" is dropped.
// With 1, the stored bytes come out untouched, "junk" included. The tag's flags byte is 0, so the
// restoring may not depend on the header announcing unsynchronisation.
TEST_F(MusicInfoTest, UnsynchronisedPictureRestoredInTheFile) {
  // An ID3v2.3 tag whose JPEG was stored with unsynchronisation, in front of no audio at all.
  std::string jpeg = "\xFF\xD8\xFF\x00\xE0\x10\xFF\x00\x00\x20\xFF\x00\xD9"s;
  // Text encoding 0, the MIME type, picture type 3 and an empty description, 14 bytes in all,
  // precede the image.
  std::string body = "\0image/jpeg\0\x03\0"s + jpeg + "junk"s;
  // Only the lowest size byte is filled in. The body has 14 + 13 + 4 = 31 bytes and the frame 41,
  // both below 128, so one byte is enough here and in the tag header, which carries 7 bits a byte.
  std::string frame = "APIC\0\0\0"s + static_cast<char>(body.size()) + "\0\0"s + body;
  std::string tag = "ID3\x03\0\0\0\0\0"s + static_cast<char>(frame.size()) + frame;
  WriteWholeFile(Scratch("pic.mp3"), tag + std::string(300, 'x'));
  std::u16string song = ScratchPath("pic.mp3"), out = ScratchPath("out.jpg");
  // No probe finds audio in the x bytes, but the file stays open, and both GetTags calls below
  // rely on that.
  EXPECT_FALSE(info.Open(song.c_str()));
  MusicTags tags{};
  EXPECT_NE(info.GetTags(&tags, 0, out.c_str()), 0);
  EXPECT_EQ(ReadWholeFile(Scratch("out.jpg")), "\xFF\xD8\xFF\xE0\x10\xFF\x00\x20\xFF\xD9"s);
  EXPECT_NE(info.GetTags(&tags, 1, out.c_str()), 0);
  EXPECT_EQ(ReadWholeFile(Scratch("out.jpg")), jpeg + "junk");
  info.Close();
}

// Size 6 in the frame is the encoding byte plus the five letters of "Notes"; with its 10-byte
// header the frame fills the 16 bytes that the tag header states.
TEST_F(MusicInfoTest, TagsOfAFileNoProbeAccepts) {
  // ID3 text in front of bytes that are no audio: Open fails, the path stays, GetTags reads the tag.
  std::string frame = "TIT2\0\0\0\x06\0\0\0Notes"s;
  WriteWholeFile(Scratch("notes.mp3"),
                 "ID3\x03\0\0\0\0\0"s + static_cast<char>(frame.size()) + frame + std::string(5000, 'z'));
  std::u16string path = ScratchPath("notes.mp3");
  EXPECT_FALSE(info.Open(path.c_str()));
  EXPECT_EQ(std::u16string(info.path), path);
  EXPECT_EQ(info.GetDuration(), 0u);
  MusicTags tags{};
  EXPECT_EQ(info.GetTags(&tags, 0, u""), 1);
  EXPECT_EQ(Utf8(tags.title), "Notes");
  info.Close();
}

TEST_F(MusicInfoTest, PathsThatCannotBeOpened) {
  std::u16string missing = ScratchPath("missing.mp3");
  std::u16string long_path = ScratchPath(std::string(300, 'a') + ".mp3");
  // One backslash and 258 letters make 259 characters, which with the terminating zero fill
  // exactly MAX_PATH (260). It is the longest path that fits, and Open fails here because there is
  // no such file.
  std::u16string exact = u"\\" + std::u16string(MAX_PATH - 2, u'b');  // 259 characters: fits
  for (const std::u16string& p : {missing, long_path}) {
    EXPECT_FALSE(info.Open(p.c_str()));
    EXPECT_EQ(info.path[0], 0);
    MusicTags tags{};
    EXPECT_EQ(info.GetTags(&tags, 0, u""), 0);
    info.Close();
  }
  EXPECT_FALSE(info.Open(exact.c_str()));
  info.Close();
  EXPECT_FALSE(info.Open(nullptr));
  info.Close();
}

// Open and GetTags may succeed or fail on these inputs, so their results are not checked. What
// counts is that every call returns and that Close brings the object back to no type.
TEST_F(MusicInfoTest, TruncatedAndHostileFilesFailCleanly) {
  // Every fixture cut at a spread of lengths, and files of nothing but sync-like or tag-like bytes.
  std::vector<std::string> files;
  for (const Reference& ref : LoadReferences()) {
    std::string bytes = ReadWholeFile(kFixtures + ref.file);
    for (size_t n : {size_t{0}, size_t{1}, size_t{4}, size_t{11}, size_t{45}, size_t{200}, bytes.size() / 2,
                     bytes.size() - 1})
      files.push_back(bytes.substr(0, n));
  }
  files.push_back(std::string(100000, '\xFF'));
  std::string syncs;
  // The fourth byte runs through all 256 values, giving 80000 bytes in which a plausible header
  // starts every 4 bytes.
  for (int i = 0; i < 20000; ++i) syncs += "\xFF\xFB\x90"s + static_cast<char>(i);
  files.push_back(syncs);
  files.push_back("RIFF\xFF\xFF\xFF\xFFWAVEfmt \xFF\xFF\xFF\xFF"s);
  // Four 7F bytes are the largest size a tag can state, 268435455 bytes, in a file that ends right
  // after the header.
  files.push_back("ID3\x04\0\0\x7F\x7F\x7F\x7F"s);
  for (size_t i = 0; i < files.size(); ++i) {
    WriteWholeFile(Scratch("cut.mp3"), files[i]);
    std::u16string path = ScratchPath("cut.mp3");
    info.Open(path.c_str());
    info.GetDuration();
    MusicTags tags{};
    info.GetTags(&tags, 0, ScratchPath("cut.jpg").c_str());
    info.Close();
    EXPECT_EQ(info.type, static_cast<uint32_t>(MUSIC_TYPE_NONE)) << i;
  }
}

// The threads call the same info without a lock of their own, so the sequence from Open to Close
// has to keep the others out. Reading info.path directly before Close is valid only under that
// rule. A thread that skipped Close could leave the others waiting.
TEST_F(MusicInfoTest, ThreeThreadsShareOneObject) {
  // Each thread runs whole sequences on its own file; a sequence of one never sees another's state.
  struct Job {
    std::string file, title;
    DWORD seconds;
  } jobs[] = {{"cbr_info.mp3", "Plain Song", 2}, {"vbr_xing.mp3", "Grüße aus Köln", 3}, {"pcm16.wav", "", 1}};
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (const Job& job : jobs) {
    // job refers to an element of the jobs array, which outlives the threads because they are
    // joined before the test returns. The counter is atomic because all three may raise it.
    threads.emplace_back([this, &job, &wrong] {
      std::u16string path = Fixture(job.file);
      for (int i = 0; i < 40; ++i) {
        info.Open(path.c_str());
        DWORD seconds = info.GetDuration();
        MusicTags tags{};
        info.GetTags(&tags, 0, u"");
        if (seconds != job.seconds || Utf8(tags.title) != job.title || std::u16string(info.path) != path)
          ++wrong;
        info.Close();
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

namespace {

// An ID3v2.4 tag with a title and `padding` zero bytes inside it.
std::string TitleTag(const std::string& title, size_t padding) {
  std::string body = "\0"s + title;
  std::string frame = "TIT2\0\0\0"s + static_cast<char>(body.size()) + "\0\0"s + body;
  size_t size = frame.size() + padding;
  std::string tag = "ID3\x04\0\0"s;
  for (int shift : {21, 14, 7, 0}) tag += static_cast<char>((size >> shift) & 0x7F);
  return tag + frame + std::string(padding, '\0');
}

}  // namespace

TEST_F(MusicInfoTest, TaggedAdtsIsAac) {
  // ADTS frames behind an ID3v2 tag, with two consistent Layer I headers (MPEG-1, 32 kbit/s, 32 kHz,
  // 48 bytes a frame) inside the AAC data, as real AAC data holds by chance.
  std::string aac = ReadWholeFile(kFixtures + "mp4/plain.aac");
  // Makes sure both headers planted at 10000 and 10048 replace bytes inside the AAC data.
  ASSERT_GT(aac.size(), 12000u);
  for (size_t at : {size_t{10000}, size_t{10048}}) aac.replace(at, 4, "\xFF\xFF\x18\x00"s);
  WriteWholeFile(Scratch("tagged.aac"), TitleTag("Radio", 500) + aac);
  std::u16string path = ScratchPath("tagged.aac");
  ASSERT_TRUE(info.Open(path.c_str()));
  // The planted pair lies exactly one 48-byte frame apart, so a search that accepted any two
  // matching headers would report MPEG here.
  EXPECT_EQ(info.type, static_cast<uint32_t>(MUSIC_TYPE_AAC));
  // plain.aac lasts 4.086 s; the estimate from the frames is within a second of it.
  EXPECT_NEAR(info.length, 4086, 1000);
  MusicTags tags{};
  EXPECT_EQ(info.GetTags(&tags, 0, u""), 1);
  EXPECT_EQ(Utf8(tags.title), "Radio");
  info.Close();
}

// Had the junk been counted as audio, 10000 bytes would add 0.25 s even at 320 kbit/s, the highest
// Layer III rate, and more at lower ones. The tolerance of 0.05 s catches that.
TEST_F(MusicInfoTest, ConstantBitRateCountsFromTheFirstFrame) {
  // cbr_cover.mp3 (no Xing/Info frame) with 10 000 bytes of junk between its tag and its first frame.
  std::string mp3 = ReadWholeFile(kFixtures + "cbr_cover.mp3");
  // The tag size holds 7 bits a byte and leaves out the 10-byte header, so 10 is added to reach
  // the first byte after the tag.
  const size_t tag = 10 + ((mp3[6] << 21) | (mp3[7] << 14) | (mp3[8] << 7) | mp3[9]);
  WriteWholeFile(Scratch("junk.mp3"), mp3.substr(0, tag) + std::string(10000, '\x55') + mp3.substr(tag));
  std::u16string path = ScratchPath("junk.mp3");
  ASSERT_TRUE(info.Open(path.c_str()));
  EXPECT_EQ(info.type, static_cast<uint32_t>(MUSIC_TYPE_MPEG));
  EXPECT_NEAR(static_cast<double>(info.length) / info.sampleRate, 2.0375, 0.05);
  info.Close();
}

TEST_F(MusicInfoTest, OneOpenPerSequence) {
  // The file is removed between Open and GetTags: duration and tags still come, because the sequence
  // reads everything through the handle that Open opened.
  struct Case {
    std::string fixture;
    DWORD seconds;
    std::string title;
  } cases[] = {
      {"cbr_cover.mp3", 2, "Covered"},
      {"v1_only.mp3", 1, "Old Style"},
      {"pcm16.wav", 1, ""},
      {"mp4/tagged.m4a", 4, "Café Song"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    // The copy keeps its extension, so a choice made by file name would fall out as it does for
    // the fixture.
    const std::string name = "gone" + std::filesystem::path(c.fixture).extension().string();
    WriteWholeFile(Scratch(name), ReadWholeFile(kFixtures + c.fixture));
    std::u16string path = ScratchPath(name), picture = ScratchPath("gone.jpg");
    ASSERT_TRUE(info.Open(path.c_str()));
    // Removing the name while a handle is open keeps the data readable on POSIX systems; a second
    // open by path would fail from here on.
    std::filesystem::remove(Scratch(name));
    EXPECT_EQ(info.GetDuration(), c.seconds);
    MusicTags tags{};
    EXPECT_EQ(info.GetTags(&tags, 0, picture.c_str()), c.title.empty() ? 0 : 1);
    EXPECT_EQ(Utf8(tags.title), c.title);
    info.Close();
  }
  // Checked after all four cases, which share the picture path, so a later case must leave the
  // file alone or write the same bytes.
  EXPECT_EQ(ReadWholeFile(Scratch("gone.jpg")), ReadWholeFile(kFixtures + "cover.jpg"));
}

// These functions take a path and no MusicInfo, so they open the file on their own; a missing file
// gives false or 0.
TEST_F(MusicInfoTest, EntryPointsByPath) {
  // The sniff and the ID3 reader on files they open themselves.
  EXPECT_TRUE(IsMpegAudioFile(Fixture("cbr_info.mp3").c_str()));
  EXPECT_TRUE(IsMpegAudioFile(Fixture("layer2.mp2").c_str()));
  EXPECT_FALSE(IsMpegAudioFile(Fixture("pcm16.wav").c_str()));
  EXPECT_FALSE(IsMpegAudioFile(ScratchPath("missing.mp3").c_str()));
  MusicTags tags{};
  std::u16string picture = ScratchPath("path.jpg");
  EXPECT_EQ(ReadId3Tags(Fixture("cbr_cover.mp3").c_str(), &tags, 0, picture.c_str()), 1);
  EXPECT_EQ(Utf8(tags.title), "Covered");
  EXPECT_EQ(ReadWholeFile(Scratch("path.jpg")), ReadWholeFile(kFixtures + "cover.jpg"));
  EXPECT_EQ(ReadId3Tags(ScratchPath("missing.mp3").c_str(), &tags, 0, u""), 0);
}
