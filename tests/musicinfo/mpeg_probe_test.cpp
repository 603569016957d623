#include "musicinfo/mpeg_probe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "musicinfo/byte_source.h"

using namespace std::string_literals;

namespace {

// A frame header from its fields: version bits (3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5), layer bits (1 Layer
// III, 2 Layer II, 3 Layer I), bit-rate index, sample-rate index, padding, channel mode (3 mono).
uint32_t Header(int version_bits, int layer_bits, int rate_index, int freq_index, int padding = 0,
                int mode = 0) {
  return 0xFFE00000u | (version_bits << 19) | (layer_bits << 17) | (1u << 16) | (rate_index << 12) |
         (freq_index << 10) | (padding << 9) | (mode << 6);
}

void PutHeader(std::string* bytes, size_t at, uint32_t word) {
  (*bytes)[at] = static_cast<char>(word >> 24);
  (*bytes)[at + 1] = static_cast<char>(word >> 16);
  (*bytes)[at + 2] = static_cast<char>(word >> 8);
  (*bytes)[at + 3] = static_cast<char>(word);
}

// `count` frames of one header, each frameBytes long, behind `prefix`; zero bytes fill the frames.
std::string Frames(uint32_t word, int count, const std::string& prefix = "") {
  MpegHeader h;
  EXPECT_TRUE(DecodeMpegHeader(word, &h));
  std::string bytes = prefix;
  for (int i = 0; i < count; ++i) {
    size_t at = bytes.size();
    bytes.append(h.frameBytes, '\0');
    PutHeader(&bytes, at, word);
  }
  return bytes;
}

// An ID3v2.4 tag of `body` zero bytes.
std::string Id3Tag(size_t body) {
  std::string tag = "ID3\x04";
  tag += '\0';
  tag += '\0';
  tag += static_cast<char>((body >> 21) & 0x7F);
  tag += static_cast<char>((body >> 14) & 0x7F);
  tag += static_cast<char>((body >> 7) & 0x7F);
  tag += static_cast<char>(body & 0x7F);
  tag.append(body, '\0');
  return tag;
}

bool Parse(const std::string& bytes, MpegStreamInfo* info) {
  MemorySource source(bytes.data(), bytes.size());
  return ParseMpegStream(source, info);
}

const uint32_t kMpeg1L3_128_44 = Header(3, 1, 9, 0);  // 128 kbit/s, 44 100 Hz, stereo

}  // namespace

TEST(MpegHeaderTest, FrameLengthsAndSamples) {
  struct Case {
    uint32_t word;
    int version, layer, rate, kbps, bytes, samples;
  } cases[] = {
      {Header(3, 1, 9, 0), 1, 3, 44100, 128, 417, 1152},
      {Header(3, 1, 9, 0, 1), 1, 3, 44100, 128, 418, 1152},
      {Header(2, 1, 8, 1 - 1), 2, 3, 22050, 64, 208, 576},
      {Header(2, 2, 8, 1), 2, 2, 24000, 64, 384, 1152},
      {Header(3, 3, 1, 2), 1, 1, 32000, 32, 48, 384},
      {Header(0, 1, 8, 2), 3, 3, 8000, 64, 576, 576},  // version bits 00: MPEG-2.5
      {Header(1, 1, 8, 2), 3, 3, 8000, 64, 576, 576},  // version bits 01 decode as MPEG-2.5 too
  };
  for (const Case& c : cases) {
    MpegHeader h;
    ASSERT_TRUE(DecodeMpegHeader(c.word, &h)) << std::hex << c.word;
    EXPECT_EQ(h.version, c.version) << std::hex << c.word;
    EXPECT_EQ(h.layer, c.layer) << std::hex << c.word;
    EXPECT_EQ(h.sampleRate, c.rate) << std::hex << c.word;
    EXPECT_EQ(h.kbps, c.kbps) << std::hex << c.word;
    EXPECT_EQ(h.frameBytes, c.bytes) << std::hex << c.word;
    EXPECT_EQ(h.samplesPerFrame, c.samples) << std::hex << c.word;
  }
  MpegHeader mono;
  ASSERT_TRUE(DecodeMpegHeader(Header(3, 1, 9, 0, 0, 3), &mono));
  EXPECT_EQ(mono.channels, 1);
}

TEST(MpegHeaderTest, RejectsReservedFields) {
  const uint32_t rejected[] = {
      Header(3, 1, 0, 0),                // free format
      Header(3, 1, 15, 0),               // bad bit-rate index
      Header(3, 0, 9, 0),                // layer bits 00
      Header(3, 1, 9, 3),                // sample-rate index 3
      Header(3, 1, 9, 0) & ~(1u << 22),  // broken sync
  };
  MpegHeader h;
  for (uint32_t word : rejected) EXPECT_FALSE(DecodeMpegHeader(word, &h)) << std::hex << word;
}

TEST(MpegSniffTest, Signatures) {
  auto riff = [](uint16_t tag) {
    std::string b = "RIFF\0\0\0\0WAVEfmt \x10\0\0\0"s;
    b.resize(20);
    b += static_cast<char>(tag & 0xFF);
    b += static_cast<char>(tag >> 8);
    b.append(8, '\0');
    return b;
  };
  std::string frames = Frames(kMpeg1L3_128_44, 3);
  struct Case {
    std::string bytes;
    bool yes;
  } cases[] = {
      {"ID3\x03", true},
      {riff(0x0055), true},
      {riff(0x0050), true},
      {riff(0x0001), false},
      {"RIFF\0\0\0\0RMP3"s, true},
      {frames, true},
      {frames.substr(0, 417 + 4), false},  // the second header must lie wholly before the end
      {std::string(4096, '\xFF'), false},
      {"ID", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsMpegAudioData(reinterpret_cast<const BYTE*>(c.bytes.data()), c.bytes.size()), c.yes)
        << c.bytes.size();
}

// Counts the reads that reach the bytes.
class CountingSource : public MemorySource {
 public:
  using MemorySource::MemorySource;
  BOOL Read(void* buffer, DWORD count, DWORD* read) override {
    ++reads;
    return MemorySource::Read(buffer, count, read);
  }
  int reads = 0;
};

TEST(MpegParseTest, FrameStartsAnywhere) {
  // A first frame that straddles the search's 64 KB read-ahead, or whose first byte ends a 512-byte block.
  for (size_t junk : {size_t{511}, size_t{65535}, size_t{65534 - 417}}) {
    std::string bytes = Frames(kMpeg1L3_128_44, 3, std::string(junk, '\0'));
    MpegStreamInfo info;
    ASSERT_TRUE(Parse(bytes, &info)) << junk;
    EXPECT_EQ(info.header.frameBytes, 417) << junk;
    // The bytes before the first frame are no audio.
    EXPECT_EQ(info.length, 3u * 1152) << junk;
  }
}

TEST(MpegParseTest, InconsistentHeadersCostOnePass) {
  // 4 MB of plausible headers whose successors never match: the search reads the file about once.
  std::string bytes;
  for (int i = 0; i < (1 << 20); ++i) bytes += "\xFF\xFB\x90\x64"s;
  CountingSource source(bytes.data(), bytes.size());
  MpegStreamInfo info;
  EXPECT_FALSE(ParseMpegStream(source, &info));
  EXPECT_LT(source.reads, 200);
}

TEST(MpegParseTest, ConstantBitRateFromFileSize) {
  // 10 000 frames of 418 bytes: 4 180 000 bytes, 11 520 000 sample frames, 261 seconds.
  std::string bytes = Frames(Header(3, 1, 9, 0, 1), 10000);
  ASSERT_EQ(bytes.size(), 4180000u);
  MpegStreamInfo info;
  ASSERT_TRUE(Parse(bytes, &info));
  EXPECT_EQ(info.length, 11520000u);
  EXPECT_EQ(info.length / info.header.sampleRate, 261u);
  EXPECT_EQ(info.header.kbps, 128);
  EXPECT_EQ(info.header.frameBytes, 418);
}

TEST(MpegParseTest, LeadingTagIsNoAudio) {
  // 1000 frames behind a 1 MB tag: the duration is that of the frames alone.
  std::string bytes = Frames(Header(3, 1, 9, 0, 1), 1000, Id3Tag(1 << 20));
  MpegStreamInfo info;
  ASSERT_TRUE(Parse(bytes, &info));
  EXPECT_EQ(info.length, 1000u * 1152);
}

TEST(MpegParseTest, FrameCountTags) {
  // The count stands 4 + side information bytes into the first frame.
  auto with_tag = [](uint32_t word, size_t tag_at, const std::string& tag) {
    std::string bytes = Frames(word, 20);
    bytes.replace(tag_at, tag.size(), tag);
    bytes.resize(5000000, '\0');
    return bytes;
  };
  std::string xing = "Xing\0\0\0\x01"s, info_tag = "Info\0\0\0\x0F"s, no_frames_flag = "Xing\0\0\0\x0E"s;
  std::string count = "\x00\x00\x27\x10"s, zero(4, '\0');
  struct Case {
    std::string bytes;
    uint32_t length;
    int frame_bytes, kbps;
  } cases[] = {
      // 10 000 frames, 1152 samples at 44 100 Hz, 5 000 000 bytes.
      {with_tag(kMpeg1L3_128_44, 36, xing + count), 11520000, 500, 153},
      {with_tag(kMpeg1L3_128_44, 36, info_tag + count), 11520000, 500, 153},
      // Without the frames flag there is no count: the constant-bit-rate estimate.
      {with_tag(kMpeg1L3_128_44, 36, no_frames_flag + count), 5000000 / 417 * 1152, 417, 128},
      // A count of 0 is no count either.
      {with_tag(kMpeg1L3_128_44, 36, xing + zero), 5000000 / 417 * 1152, 417, 128},
      // "VBRI" 32 bytes after the header also in a single-channel frame: skip 10, then the count.
      {with_tag(Header(3, 1, 9, 0, 0, 3), 36, "VBRI"s + std::string(10, '\0') + count), 11520000, 500, 153},
  };
  for (const Case& c : cases) {
    MpegStreamInfo info;
    ASSERT_TRUE(Parse(c.bytes, &info));
    EXPECT_EQ(info.length, c.length);
    EXPECT_EQ(info.header.frameBytes, c.frame_bytes);
    EXPECT_EQ(info.header.kbps, c.kbps);
  }
}

TEST(MpegParseTest, VbrShorterThanASecondHasARate) {
  // 20 frames (0.52 s): the rate comes from the exact length instead of whole seconds.
  std::string bytes = Frames(kMpeg1L3_128_44, 20);
  bytes.replace(36, 12, "Xing\0\0\0\x01\0\0\0\x14"s);
  MpegStreamInfo info;
  ASSERT_TRUE(Parse(bytes, &info));
  EXPECT_EQ(info.length, 20u * 1152);
  EXPECT_EQ(info.header.kbps, 128);
}

TEST(MpegParseTest, MismatchedPairSendsTheScanOn) {
  // A plausible header at 0 whose successor differs in sample rate, then real frames.
  uint32_t other = Header(3, 1, 9, 1);  // 48 000 Hz
  MpegHeader h;
  ASSERT_TRUE(DecodeMpegHeader(kMpeg1L3_128_44, &h));
  std::string bytes(h.frameBytes, '\0');
  PutHeader(&bytes, 0, kMpeg1L3_128_44);
  bytes += Frames(other, 5);
  MpegStreamInfo info;
  ASSERT_TRUE(Parse(bytes, &info));
  EXPECT_EQ(info.header.sampleRate, 48000);
}

TEST(MpegParseTest, FailsCleanly) {
  MpegStreamInfo info;
  std::string single = Frames(kMpeg1L3_128_44, 1);
  const std::string cases[] = {"", "ID3", Id3Tag(100), std::string(20000, '\xFF'), single};
  for (const std::string& c : cases) EXPECT_FALSE(Parse(c, &info)) << c.size();
  // A tag that claims more than the file holds: the scan starts at the beginning.
  std::string lying = Id3Tag(10) + Frames(kMpeg1L3_128_44, 3);
  lying[6] = 0x7F;
  EXPECT_TRUE(Parse(lying, &info));
}

TEST(MpegParseTest, PairsAwayFromTheTagNeedMoreFrames) {
  const uint32_t layer1 = Header(3, 3, 1, 2);  // 48-byte frames
  MpegHeader h;
  ASSERT_TRUE(DecodeMpegHeader(layer1, &h));
  // Bytes that are no MPEG audio, with one consistent pair inside.
  std::string junk(20000, '\x11');
  PutHeader(&junk, 9000, layer1);
  PutHeader(&junk, 9000 + h.frameBytes, layer1);
  MpegStreamInfo info;
  EXPECT_FALSE(Parse(Id3Tag(100) + junk, &info));
  EXPECT_FALSE(Parse(junk, &info));
  // Behind the tag's padding a pair is enough; away from it a chain of frames confirms.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"pair behind padding", Id3Tag(100) + std::string(300, '\0') + Frames(layer1, 2)},
      {"chain behind junk", Id3Tag(100) + std::string(300, '\x11') + Frames(layer1, 6)},
      {"short chain up to the end", std::string(300, '\x11') + Frames(layer1, 3)},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Parse(c.bytes, &info)) << c.what;
    EXPECT_EQ(info.header.layer, 1) << c.what;
  }
  // ADTS right behind the tag: AAC, not searched for MPEG frames.
  std::string adts = "\xFF\xF1\x50\x80"s + std::string(400, '\x22') + Frames(layer1, 8);
  EXPECT_FALSE(Parse(Id3Tag(100) + adts, &info));
}
