/*
 * Builds RIFF/WAVE files in memory from small helpers and checks what ParseWaveStream reports or
 * refuses. Fmt and Extensible make format bodies, Chunk and Wave wrap them with sizes and padding,
 * and Probe runs the parser over the bytes. A successful parse leaves a conversion stream in the
 * result, which the tests release with FreeWaveStream; a refusal must leave none. Most tests are
 * tables whose rows differ in one detail, so a failing row names the rule that broke.
 */
#include "musicinfo/wave_probe.h"

#include <gtest/gtest.h>

#include <string>

#include "musicinfo/byte_source.h"

using namespace std::string_literals;

namespace {

// Each cast keeps the low 8 bits, so bits above 16 are dropped: 0xFFFE becomes FE FF.
std::string Le16(uint32_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// A chunk as stored: name, size, body and the pad byte behind an odd body.
std::string Chunk(const std::string& name, const std::string& body, bool pad = true) {
  // The size counts the body without the pad byte: "abc" is stored with size 3 but takes 8 + 3 + 1
  // = 12 bytes. A reader that steps by the size alone lands one byte early.
  std::string c = name + Le32(static_cast<uint32_t>(body.size())) + body;
  if (pad && (body.size() & 1)) c += '\0';
  return c;
}

// The RIFF size covers the four letters "WAVE" and the chunks, not the 8 bytes before them.
std::string Wave(const std::string& chunks) { return "RIFF" + Le32(4 + chunks.size()) + "WAVE" + chunks; }

// A "fmt " body: the 16 fixed bytes, then (when extra is given) cbSize and the extra bytes.
std::string Fmt(int tag, int channels, uint32_t rate, uint32_t avg, int align, int bits,
                const std::string* extra = nullptr) {
  std::string f = Le16(tag) + Le16(channels) + Le32(rate) + Le32(avg) + Le16(align) + Le16(bits);
  // A null extra leaves cbSize out and gives the 16-byte body; an empty string would still write a
  // cbSize of 0 and give 18 bytes.
  if (extra) f += Le16(static_cast<uint32_t>(extra->size())) + *extra;
  return f;
}

// Four bytes a frame, so 44100 * 4 = 176400 bytes a second; data sizes in the tests below divide
// by 4 to give the length.
std::string Pcm16Stereo44() { return Fmt(1, 2, 44100, 176400, 4, 16); }

// IMA ADPCM, mono 8000 Hz, blocks of `align` bytes.
std::string Ima(int align, uint32_t avg = 4055) {
  // Samples per block: the 4-byte block header holds one sample and each further byte two, so 256
  // bytes give 252 * 2 + 1 = 505. At 8000 Hz that makes 8000 * 256 / 505, about 4055 bytes a
  // second, the default above.
  std::string extra = Le16((align - 4) * 2 + 1);
  return Fmt(0x11, 1, 8000, avg, align, 4, &extra);
}

// Also checks for every input that a stream exists exactly when parsing succeeded. Callers
// therefore free after success and have nothing to free after a refusal.
bool Probe(const std::string& bytes, WaveStreamInfo* info) {
  MemorySource source(bytes.data(), bytes.size());
  BOOL ok = ParseWaveStream(source, info);
  EXPECT_EQ(ok != FALSE, info->acmStream != nullptr);
  return ok;
}

}  // namespace

// 1764000 bytes / 4 are 441000 frames, or 10 s at 44100 Hz. The rate is 176400 * 8 / 1000 =
// 1411.2, cut to 1411. The data starts at 44: the RIFF header (12), the fmt chunk (8 + 16) and the
// data chunk's own header (8).
TEST(WaveProbeTest, PcmFramesRateAndTarget) {
  WaveStreamInfo info{};
  ASSERT_TRUE(Probe(Wave(Chunk("fmt ", Pcm16Stereo44()) + Chunk("data", std::string(1764000, '\0'))), &info));
  EXPECT_EQ(info.length, 441000u);
  EXPECT_EQ(info.length / info.sampleRate, 10u);
  EXPECT_EQ(info.kbps, 1411);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.pcmFormat.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(info.pcmFormat.wBitsPerSample, 16);
  EXPECT_EQ(info.pcmFormat.cbSize, 0);
  EXPECT_EQ(info.dataOffset, 12 + 8 + 16 + 8);
  EXPECT_EQ(info.dataSize, 1764000u);
  // The 16-byte body is kept as a whole 18-byte structure.
  EXPECT_EQ(info.sourceFormat.size(), sizeof(WAVEFORMATEX));
  FreeWaveStream(&info);
  EXPECT_EQ(info.acmStream, nullptr);
}

TEST(WaveProbeTest, ChunkLayouts) {
  std::string pcm = Pcm16Stereo44();
  // The LIST body contains the letters "data" inside a title. Its 21 bytes are odd, so a pad byte
  // follows too. A plain text search for "data" would stop inside it and read a wrong size.
  std::string list_with_data_text = Chunk("LIST", "INFOINAM"s + Le32(9) + "Big data\0"s);
  // Used both before and after fmt, because the parser has to step over the pad byte in either
  // place.
  std::string odd = Chunk("junk", "abc");  // padded to 4 bytes
  struct Case {
    const char* what;
    std::string bytes;
    // Expected length in sample frames, for compressed formats too: 10000 bytes at 4000 a second
    // count as 2 whole seconds, times 8000 Hz gives 16000, unless a fact chunk with a nonzero
    // count says otherwise.
    uint32_t length;
  } cases[] = {
      {"LIST before fmt is skipped",
       Wave(Chunk("LIST", "INFOxxxx") + Chunk("fmt ", pcm) + Chunk("data", std::string(400, '\0'))), 100},
      {"LIST holding the word data between fmt and data",
       Wave(Chunk("fmt ", pcm) + list_with_data_text + Chunk("data", std::string(400, '\0'))), 100},
      {"odd chunk with its pad byte",
       Wave(odd + Chunk("fmt ", pcm) + odd + Chunk("data", std::string(40, '\0'))), 10},
      {"data size past the end is clamped",
       Wave(Chunk("fmt ", pcm) + "data" + Le32(1000000) + std::string(80, '\0')), 20},
      {"empty data chunk sends the search on",
       Wave(Chunk("fmt ", pcm) + Chunk("data", "") + Chunk("data", std::string(8, '\0'))), 2},
      {"junk with a broken size is searched through",
       Wave(Chunk("fmt ", pcm) + "junk" + Le32(0xFFFFFFF0u) + "xx" + Chunk("data", std::string(16, '\0'))),
       4},
      // Compressed without "fact": whole seconds of data times the rate (2.5 s count as 2).
      {"compressed without fact",
       Wave(Chunk("fmt ", Ima(256, 4000)) + Chunk("data", std::string(10000, '\0'))), 16000},
      {"compressed with fact",
       Wave(Chunk("fmt ", Ima(256, 4000)) + Chunk("fact", Le32(19000)) +
            Chunk("data", std::string(10000, '\0'))),
       19000},
      {"fact count 0",
       Wave(Chunk("fmt ", Ima(256, 4000)) + Chunk("fact", Le32(0)) + Chunk("data", std::string(10000, '\0'))),
       16000},
      {"block align 4096", Wave(Chunk("fmt ", Ima(4096)) + Chunk("data", std::string(8192, '\0'))), 16000},
  };
  for (const Case& c : cases) {
    WaveStreamInfo info{};
    ASSERT_TRUE(Probe(c.bytes, &info)) << c.what;
    EXPECT_EQ(info.length, c.length) << c.what;
    FreeWaveStream(&info);
  }
}

// Several rows sit just beyond a limit that ChunkLayouts accepts, such as block align 4097 against
// 4096. A broken chunk size is refused before fmt, whereas after fmt the search goes on through
// the bytes. The size 0xFFFFFFF8 plus the 8-byte chunk header is 0 in 32-bit arithmetic, so a
// parser adding them that way would never move forward.
TEST(WaveProbeTest, Refusals) {
  std::string pcm = Pcm16Stereo44();
  std::string data = Chunk("data", std::string(400, '\0'));
  std::string big_cb = pcm + Le16(40);  // cbSize 40 with no extra bytes behind it
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not RIFF", "RIFX" + Le32(4) + "WAVE"},
      {"not WAVE", "RIFF" + Le32(4) + "AVI "},
      {"no fmt", Wave(data)},
      {"chunk size past the end before fmt", Wave("LIST" + Le32(0x7FFFFFFF) + Chunk("fmt ", pcm) + data)},
      {"chunk size that would wrap backwards", Wave("LIST" + Le32(0xFFFFFFF8u) + Chunk("fmt ", pcm) + data)},
      {"fmt body claims 4 GB", Wave("fmt " + Le32(0xFFFFFFF0u) + pcm + data)},
      {"fmt body shorter than 16", Wave(Chunk("fmt ", pcm.substr(0, 14)) + data)},
      {"cbSize beyond the body", Wave(Chunk("fmt ", big_cb) + data)},
      {"block align 4097", Wave(Chunk("fmt ", Ima(4097)) + data)},
      {"fact of size 8", Wave(Chunk("fmt ", Ima(256)) + Chunk("fact", Le32(1) + Le32(1)) + data)},
      {"format the converters do not know",
       Wave(Chunk("fmt ", Fmt(0x0161, 2, 44100, 16000, 2048, 0)) + data)},
      {"PCM of 4 bits", Wave(Chunk("fmt ", Fmt(1, 1, 8000, 4000, 1, 4)) + data)},
      {"PCM of 0 channels", Wave(Chunk("fmt ", Fmt(1, 0, 8000, 0, 0, 16)) + data)},
      {"compressed at 0 bytes per second", Wave(Chunk("fmt ", Ima(256, 0)) + data)},
      {"no data chunk", Wave(Chunk("fmt ", pcm) + Chunk("LIST", "dat"))},
      {"truncated in the data size", Wave(Chunk("fmt ", pcm) + "data" + "\x10"s)},
  };
  for (const Case& c : cases) {
    // Starts zeroed, so the null check on acmStream in Probe is meaningful for a file refused
    // before any field is set.
    WaveStreamInfo info{};
    EXPECT_FALSE(Probe(c.bytes, &info)) << c.what;
  }
}

namespace {

// WAVE_FORMAT_EXTENSIBLE: valid bits, channel mask and the sub-format GUID (its first two bytes the
// sub-format's tag).
std::string Extensible(
    int channels, uint32_t rate, int bits, int valid_bits, int sub_format,
    const std::string& guid_tail = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71"s) {
  // Bytes a frame come from the container size, not from the valid bits: six channels of 24 bits
  // take 18 bytes even when only 20 bits are valid.
  const int align = channels * bits / 8;
  // Adds up to 2 + 4 + 2 + 14 = 22 extra bytes. The mask has one bit a speaker: 3 for two
  // channels, 0x3F for six, so other channel counts would get a mask that does not match.
  std::string extra = Le16(valid_bits) + Le32(channels == 2 ? 3 : 0x3F) + Le16(sub_format) + guid_tail;
  return Fmt(0xFFFE, channels, rate, rate * align, align, bits, &extra);
}

}  // namespace

// Extensible files are judged by their sub-format. PCM keeps its container width in the target
// format, so 20 valid bits in 24 still give 24, while 32-bit float is converted to 16-bit PCM.
// Lengths are data bytes over bytes a frame: 864000 / 6 = 144000, which is 1.5 s at 96 kHz.
TEST(WaveProbeTest, ExtensibleAndFloat) {
  struct Case {
    const char* what;
    std::string fmt;
    uint32_t data_bytes, length;
    int channels, rate, pcm_bits;
  } cases[] = {
      // 1.5 s of 24-bit stereo at 96 kHz: 6 bytes a frame.
      {"extensible PCM, 24-bit stereo 96 kHz", Extensible(2, 96000, 24, 24, 1), 864000, 144000, 2, 96000, 24},
      {"extensible PCM, 20 valid bits in 24, six channels", Extensible(6, 48000, 24, 20, 1), 18 * 1000, 1000,
       6, 48000, 24},
      {"extensible float, stereo 44.1 kHz", Extensible(2, 44100, 32, 32, 3), 8 * 66150, 66150, 2, 44100, 16},
      {"IEEE float, mono 48 kHz", Fmt(3, 1, 48000, 192000, 4, 32), 4 * 72000, 72000, 1, 48000, 16},
  };
  for (const Case& c : cases) {
    WaveStreamInfo info{};
    ASSERT_TRUE(Probe(Wave(Chunk("fmt ", c.fmt) + Chunk("data", std::string(c.data_bytes, '\0'))), &info))
        << c.what;
    EXPECT_EQ(info.length, c.length) << c.what;
    EXPECT_EQ(info.channels, c.channels) << c.what;
    EXPECT_EQ(info.sampleRate, c.rate) << c.what;
    EXPECT_EQ(info.pcmFormat.wFormatTag, WAVE_FORMAT_PCM) << c.what;
    EXPECT_EQ(info.pcmFormat.wBitsPerSample, c.pcm_bits) << c.what;
    FreeWaveStream(&info);
  }
  // The data chunk is well formed, so each refusal below can only come from the fmt body.
  std::string data = Chunk("data", std::string(400, '\0'));
  struct Refusal {
    const char* what;
    std::string fmt;
  } refusals[] = {
      {"extensible of an unknown sub-format", Extensible(2, 44100, 16, 16, 2)},
      {"extensible with a foreign GUID", Extensible(2, 44100, 16, 16, 1, std::string(14, '\x11'))},
      {"valid bits above the container", Extensible(2, 44100, 16, 24, 1)},
      {"extensible without its extra bytes", Fmt(0xFFFE, 2, 44100, 176400, 4, 16)},
      {"float of 24 bits", Fmt(3, 2, 44100, 264600, 6, 24)},
      {"float with a wrong block align", Fmt(3, 2, 44100, 352800, 4, 32)},
  };
  for (const Refusal& r : refusals) {
    WaveStreamInfo info{};
    EXPECT_FALSE(Probe(Wave(Chunk("fmt ", r.fmt) + data), &info)) << r.what;
  }
}
