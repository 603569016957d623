// The AAC and MP4 duration probe: its formulas on made-up files, and the committed fixtures judged by
// the AAC decoder (fixtures and reference values: tests/fixtures/musicinfo/mp4/).
#include "musicinfo/aac_probe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "musicinfo/mp4_file.h"
#include "support/device_fixture.h"

namespace {

const std::string kFixtures = std::string(TARVO_SOURCE_DIR) + "/tests/fixtures/musicinfo/mp4/";

// Durations in milliseconds from the reference table that ffprobe wrote.
std::map<std::string, int> ReferenceDurations() {
  // Later rows win over earlier ones, since the name is the key and the value is simply assigned.
  // A name that is not in the table must be caught with count() first, because operator[] would
  // add it with 0 ms.
  std::map<std::string, int> table;
  std::ifstream in(kFixtures + "reference.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    int ms = 0;
    fields >> name >> ms;
    table[name] = ms;
  }
  return table;
}

// An ADTS frame header (MPEG-4, AAC-LC, stereo, no CRC) of the given rate index and frame length.
std::string AdtsHeader(int rate_index, int length) {
  // The 13-bit length counts the 7 header bytes too and is spread over three bytes: 2 bits, 8
  // bits, 3 bits. For rate index 4 and length 372 the third byte is 0x40 | 0x10 = 0x50, and the
  // length gives 0, 372 >> 3 = 0x2E and (4 << 5) | 0x1F = 0x9F.
  return std::string{char(0xFF),
                     char(0xF1),
                     char(0x40 | (rate_index << 2)),
                     char(0x80 | ((length >> 11) & 3)),
                     char((length >> 3) & 0xFF),
                     char(((length & 7) << 5) | 0x1F),
                     char(0xFC)};
}

std::string AdtsFrames(int count, int rate_index, int length) {
  std::string s;
  // The length must be at least 7, or the payload size wraps to a huge value. The payload byte
  // 0x55 keeps a false 0xFF sync byte out of the frames.
  for (int i = 0; i < count; ++i) s += AdtsHeader(rate_index, length) + std::string(length - 7, '\x55');
  return s;
}

// An ADIF header's first bytes without the copyright id: its bit rate follows the three flag bits.
std::string AdifHeader(uint32_t bitrate) {
  // The 23-bit rate starts in the low half of the first byte, so it is split 4, 8, 8 and 3 bits.
  // 96000 becomes 00 2E E0 00.
  return "ADIF" + std::string{char((bitrate >> 19) & 0x0F), char(bitrate >> 11), char(bitrate >> 3),
                              char((bitrate & 7) << 5)};
}

// The estimates depend on the file size, so zeros bring a short stream to a round size. A string
// longer than the size would be cut.
std::string Padded(std::string s, size_t size) {
  s.resize(size, '\0');
  return s;
}

class AacProbe : public DeviceTest {
 protected:
  // The name matters as much as the bytes, since the probe also goes by the extension; Fixture()
  // uses this to store a fixture under another name.
  std::u16string Write(const std::string& name, const std::string& bytes) {
    const std::string path = device.scratch() + "/" + name;
    WriteWholeFile(path, bytes);
    return DevicePath(path);
  }
  std::u16string Fixture(const std::string& name, const std::string& as) {
    return Write(as, ReadWholeFile(kFixtures + name));
  }
  // Runs after each test of the fixture, so that no open MP4 state is carried into the next one.
  void TearDown() override { ReleaseAacState(); }
};

// The dot belongs to the four characters: ".aac" alone matches, while "aac" is too short. Case is
// ignored.
TEST(AacFileNames, ByTheirLastFourCharacters) {
  struct Case {
    const char16_t* path;
    BOOL aac;
  } cases[] = {
      {u"\\Music\\a.m4a", TRUE}, {u"a.M4A", TRUE}, {u"b.mp4", TRUE},  {u"c.AaC", TRUE},  {u"d.3gp", TRUE},
      {u".aac", TRUE},           {u"aac", FALSE},  {u"e.mp3", FALSE}, {u"f.m4b", FALSE}, {u"", FALSE},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAacFileName(c.path), c.aac);
}

// The result is duration * 1000 / time scale, rounded down: 7938000 / 44100 is 180 s, and 44099 /
// 44100 s gives 999 ms, not 1000. An unknown duration, a zero time scale and a result too large
// for int32_t all give 0.
TEST(AacDurations, Mp4TrackDurationOverTimeScale) {
  struct Case {
    uint64_t duration;
    uint32_t time_scale;
    int32_t ms;
  } cases[] = {
      {7938000, 44100, 180000},
      {MP4_NO_DURATION, 44100, 0},
      {1000, 0, 0},
      {44099, 44100, 999},
      {1ull << 40, 1, 0},  // does not fit the millisecond field
      {0x8000000000000000ull, 1000, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Mp4DurationToMs(c.duration, c.time_scale), c.ms) << c.duration;
}

TEST_F(AacProbe, RawStreamEstimates) {
  // With the 72-bit copyright id the bit rate lies 9 bytes further on.
  const std::string adif_id =
      "ADIF" + std::string{char(0x80)} + std::string(8, 'c') + AdifHeader(96000).substr(4);
  // An AAC-LC frame holds 1024 samples, so 1000000 / 372 frames * 1024 / 44100 s is 62419 ms. The
  // ID3v2 size bytes 07 5E mean 7 * 128 + 94 = 990, which puts the first frame at offset 1000; the
  // expected time is still that of the whole file. The two constant-rate forms come to 100 s by
  // plain arithmetic, and the expected value is 500 ms above that. Frames of length 0 would keep a
  // frame walk on the same spot.
  struct Case {
    const char* what;
    std::string bytes;
    int32_t ms;
  } cases[] = {
      {"ADTS, 128 frames of 372 bytes at 44100 Hz", Padded(AdtsFrames(200, 4, 372), 1000000), 62419},
      {"ADTS behind an ID3v2 tag",
       Padded(std::string("ID3\x03\x00\x00\x00\x00\x07\x5E", 10) + std::string(990, '\0') +
                  AdtsFrames(200, 4, 372),
              1000000),
       62419},
      {"neither ADTS nor ADIF: 128 kbit/s", std::string(1600000, '\x11'), 100500},
      {"ADIF at 96000 bit/s", Padded(AdifHeader(96000), 1200000), 100500},
      {"ADIF with a copyright id", Padded(adif_id, 1200000), 100500},
      {"ADIF with bit rate 0", Padded(AdifHeader(0), 1200000), 0},
      {"ADTS with a reserved rate index", Padded(AdtsFrames(10, 13, 372), 100000), 0},
      {"ADTS frame longer than the buffer", Padded(AdtsHeader(4, 8000), 100000), 0},
      {"ADTS frames of length 0", Padded(AdtsFrames(1, 4, 372).substr(0, 3) + std::string(4, '\0'), 50000),
       0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EstimateRawAacLengthMs(Write("estimate.aac", c.bytes).c_str()), c.ms) << c.what;
  // A file that cannot be opened gives -1, which keeps it apart from the 0 of a file that opens
  // but yields no estimate.
  EXPECT_EQ(EstimateRawAacLengthMs(u"\\no\\such\\file.aac"), -1);
}

TEST_F(AacProbe, FixturesWithinASecondOfTheReference) {
  auto reference = ReferenceDurations();
  for (const char* name : {"tagged.m4a", "plain.aac", "adif.aac"}) {
    ASSERT_TRUE(reference.count(name)) << name;
    uint32_t ms = 0;
    ASSERT_TRUE(ProbeAacFile(Fixture(name, name).c_str(), &ms)) << name;
    EXPECT_NEAR(double(ms), double(reference[name]), 1000.0) << name;
  }
  // The MP4 path measures the track; the raw path would not see an MP4 as ADTS.
  ASSERT_EQ(OpenMp4Info(Fixture("tagged.m4a", "t.m4a").c_str()), 0);
  // AacLengthMs() takes no file: it reports on the one that OpenMp4Info() opened just before, so
  // the two calls must stay in this order.
  EXPECT_NEAR(double(AacLengthMs()), 4000.0, 100.0);
}

TEST_F(AacProbe, RefusedFiles) {
  const std::string id3v1 = std::string("TAG") + std::string(125, ' ');
  struct Case {
    const char* what;
    std::u16string path;
  } cases[] = {
      {"Apple Lossless in an M4A", Fixture("alac.m4a", "alac.m4a")},
      {"AAC under a name that is not AAC", Fixture("plain.aac", "plain.mp3")},
      {"fewer than 10 bytes", Write("short.aac", "\xFF\xF1\x50\x80\x02")},
      {"only an ID3v1 tag", Write("tag.aac", id3v1)},
      {"only an ID3v2 tag",
       Write("id3.aac", std::string("ID3\x03\x00\x00\x00\x00\x00\x10", 10) + std::string(16, 0))},
      {"an MP4 without tracks", Write("empty.m4a", std::string("\0\0\0\x10"
                                                               "ftypM4A \0\0\0\0",
                                                               16))},
      {"a missing file", DevicePath(device.scratch() + "/missing.aac")},
  };
  for (const Case& c : cases) {
    // The starting value shows that a refused file leaves the caller's variable untouched.
    uint32_t ms = 12345;
    EXPECT_FALSE(ProbeAacFile(c.path.c_str(), &ms)) << c.what;
    EXPECT_EQ(ms, 12345u) << c.what;
  }
}

TEST_F(AacProbe, DamagedMp4FilesFailCleanly) {
  const std::string m4a = ReadWholeFile(kFixtures + "tagged.m4a");
  // find() gives the place of the atom's type; its 4-byte size field lies in front, so the first
  // cut removes the whole atom.
  const size_t moov = m4a.find("moov") - 4;
  // Cut anywhere in the movie atom, or with bytes of the sample description overwritten.
  for (size_t cut = moov; cut < m4a.size(); cut += 37) {
    uint32_t ms = 0;
    const std::u16string path = Write("cut.m4a", m4a.substr(0, cut));
    // A cut file may open or fail. When it opens, the length must stay near the fixture's 4
    // seconds and not come from bytes that are gone.
    if (OpenMp4Info(path.c_str()) == 0) {
      EXPECT_LE(AacLengthMs(), 5000) << cut;
    }
    ProbeAacFile(path.c_str(), &ms);
  }
  // A media data atom whose 64-bit size points past anything a file can hold hides the movie atom.
  const size_t mdat = m4a.find("mdat") - 4;
  // A 32-bit size of 1 announces a 64-bit size behind the type. The 16-byte header replaces the
  // old 8-byte one, hence mdat + 8, and its size has the top bit set, so it is negative when taken
  // as signed.
  std::string wide =
      m4a.substr(0, mdat) + std::string("\0\0\0\x01mdat\x80\0\0\0\0\0\0\x10", 16) + m4a.substr(mdat + 8);
  EXPECT_EQ(OpenMp4Info(Write("wide.m4a", wide).c_str()), -1);

  const size_t esds = m4a.find("esds");
  // 90 offsets with three values each make 270 files. Either result is accepted; only an absurd
  // length on success fails the test.
  for (size_t at = esds - 40; at < esds + 50; ++at) {
    for (char value : {'\x00', '\x7F', '\xFF'}) {
      std::string bad = m4a;
      bad[at] = value;
      uint32_t ms = 0;
      if (ProbeAacFile(Write("bad.m4a", bad).c_str(), &ms)) {
        EXPECT_LE(ms, 100000u) << at;
      }
    }
  }
}

TEST_F(AacProbe, ThreadsProbeWithStatesOfTheirOwn) {
  const std::u16string files[3] = {Fixture("tagged.m4a", "a.m4a"), Fixture("plain.aac", "b.aac"),
                                   Fixture("adif.aac", "c.aac")};
  uint32_t expected[3];
  // The expected values come from one thread, before any other runs, and the state is released so
  // that the workers start with none left here.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(ProbeAacFile(files[i].c_str(), &expected[i]));
  ReleaseAacState();
  int wrong[3] = {0, 0, 0};
  std::thread threads[3];
  for (int t = 0; t < 3; ++t) {
    threads[t] = std::thread([&, t] {
      for (int k = 0; k < 15; ++k) {
        uint32_t ms = 0;
        // The offset t starts each thread on a different file, and 15 rounds take each thread
        // through each file five times. Each thread counts in its own element, which is read only
        // after the joins, so no lock is needed.
        if (!ProbeAacFile(files[(t + k) % 3].c_str(), &ms) || ms != expected[(t + k) % 3]) ++wrong[t];
        // Releasing in odd rounds only exercises both a fresh state and a reused one. The last
        // round, k = 14, does not release, so each thread also ends with its state still held.
        if (k % 2) ReleaseAacState();
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong[0] + wrong[1] + wrong[2], 0);
}

}  // namespace
