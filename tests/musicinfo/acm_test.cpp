/*
 * Checks which wave formats the audio compression calls accept as a source for PCM and which they
 * refuse. Format() lays out a source block in memory, and SuggestAndOpen() takes it through the
 * usual order of calls: suggest a PCM target, open a stream with that target, close it. Two table
 * tests run good and inconsistent blocks through this path, and a last test calls the functions
 * directly for flags, sizes and handles.
 */
#include "platform/acm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A format block with its extra bytes behind it.
std::vector<BYTE> Format(WORD tag, WORD channels, DWORD rate, DWORD avg, WORD align, WORD bits,
                         std::vector<WORD> extra = {}) {
  // cbSize is derived from the same vector as the allocation, so the block really holds the extra
  // bytes it announces. The words go in low byte first: {320} is stored as 40 01 with cbSize 2.
  std::vector<BYTE> b(sizeof(WAVEFORMATEX) + extra.size() * 2, 0);
  WAVEFORMATEX f{tag, channels, rate, avg, align, bits, static_cast<WORD>(extra.size() * 2)};
  memcpy(b.data(), &f, sizeof f);
  for (size_t i = 0; i < extra.size(); ++i) {
    b[sizeof f + 2 * i] = static_cast<BYTE>(extra[i]);
    b[sizeof f + 2 * i + 1] = static_cast<BYTE>(extra[i] >> 8);
  }
  return b;
}

// The pointer looks into the vector's own storage, so it is good only while the vector lives and
// is not resized.
LPWAVEFORMATEX Wfx(std::vector<BYTE>& b) { return reinterpret_cast<LPWAVEFORMATEX>(b.data()); }

// The second word announces 7 coefficient pairs, and the 14 zero words are those pairs, for 32
// extra bytes in all.
std::vector<WORD> MsAdpcmExtra(WORD per_block) {
  std::vector<WORD> e = {per_block, 7};
  e.resize(2 + 14, 0);
  return e;
}

// Suggests the PCM target and opens and closes a stream to it; MMSYSERR_NOERROR when all succeed.
MMRESULT SuggestAndOpen(std::vector<BYTE> src, WAVEFORMATEX* pcm) {
  *pcm = WAVEFORMATEX{};
  // ACM_FORMATSUGGESTF_WFORMATTAG makes the tag an input; the other fields stay 0 and are filled
  // in by the suggestion.
  pcm->wFormatTag = WAVE_FORMAT_PCM;
  MMRESULT r = acmFormatSuggest(nullptr, Wfx(src), pcm, sizeof *pcm, ACM_FORMATSUGGESTF_WFORMATTAG);
  if (r != MMSYSERR_NOERROR) return r;
  HACMSTREAM stream = nullptr;
  // The suggested format is passed on unchanged, so a success also shows that the two calls agree
  // on what can be converted.
  r = acmStreamOpen(&stream, nullptr, Wfx(src), pcm, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME);
  if (r != MMSYSERR_NOERROR) return r;
  EXPECT_NE(stream, nullptr);
  EXPECT_EQ(acmStreamClose(stream, 0), MMSYSERR_NOERROR);
  return r;
}

}  // namespace

TEST(AcmTest, ConvertsThePhoneFormatsToPcm) {
  // The block figures fit each other. A mono MS ADPCM block of 256 bytes has a 7-byte header
  // holding 2 samples, and 249 * 2 + 2 = 500. A stereo IMA block of 1024 bytes gives (1024 - 8) *
  // 8 / (4 * 2) + 1 = 1017.
  struct Case {
    const char* what;
    std::vector<BYTE> src;
    WORD bits;
  } cases[] = {
      {"PCM 8-bit", Format(WAVE_FORMAT_PCM, 1, 8000, 8000, 1, 8), 8},
      {"PCM 16-bit stereo", Format(WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16), 16},
      {"a-law", Format(WAVE_FORMAT_ALAW, 1, 8000, 8000, 1, 8), 16},
      {"mu-law", Format(WAVE_FORMAT_MULAW, 2, 8000, 16000, 2, 8), 16},
      {"MS ADPCM", Format(WAVE_FORMAT_ADPCM, 1, 8000, 4096, 256, 4, MsAdpcmExtra(500)), 16},
      {"IMA ADPCM", Format(WAVE_FORMAT_IMA_ADPCM, 2, 22050, 22311, 1024, 4, {1017}), 16},
      {"GSM 6.10", Format(WAVE_FORMAT_GSM610, 1, 8000, 1625, 65, 0, {320}), 16},
      {"MPEG layer 3", Format(WAVE_FORMAT_MPEGLAYER3, 2, 44100, 16000, 1, 0, {1, 2, 417, 1, 1393, 0}), 16},
  };
  for (Case& c : cases) {
    WAVEFORMATEX pcm;
    EXPECT_EQ(SuggestAndOpen(c.src, &pcm), MMSYSERR_NOERROR) << c.what;
    const WAVEFORMATEX* src = Wfx(c.src);
    EXPECT_EQ(pcm.wFormatTag, WAVE_FORMAT_PCM) << c.what;
    // Channels and rate must come through unchanged; only the sample width may differ from the
    // source. For 16-bit stereo at 44100 Hz the block is 2 * 16 / 8 = 4 bytes and the byte rate
    // 176400.
    EXPECT_EQ(pcm.nChannels, src->nChannels) << c.what;
    EXPECT_EQ(pcm.nSamplesPerSec, src->nSamplesPerSec) << c.what;
    EXPECT_EQ(pcm.wBitsPerSample, c.bits) << c.what;
    EXPECT_EQ(pcm.nBlockAlign, pcm.nChannels * c.bits / 8) << c.what;
    EXPECT_EQ(pcm.nAvgBytesPerSec, pcm.nSamplesPerSec * pcm.nBlockAlign) << c.what;
  }
}

TEST(AcmTest, RefusesInconsistentFormats) {
  // Most rows spoil a single figure of an otherwise sound block: 16-bit stereo PCM needs a block
  // of 4 bytes, not 2, and 499 does not match the 500 samples of a 256-byte block. In the last row
  // 505 is right, (256 - 4) * 2 + 1, and only the byte rate is 0.
  struct Case {
    const char* what;
    std::vector<BYTE> src;
  } cases[] = {
      {"unknown tag", Format(0x0161, 2, 44100, 16000, 2048, 0)},
      {"PCM block align", Format(WAVE_FORMAT_PCM, 2, 44100, 176400, 2, 16)},
      {"PCM 12 bits", Format(WAVE_FORMAT_PCM, 1, 8000, 12000, 2, 12)},
      {"PCM no channels", Format(WAVE_FORMAT_PCM, 0, 8000, 0, 0, 16)},
      {"PCM rate 0", Format(WAVE_FORMAT_PCM, 1, 0, 0, 2, 16)},
      {"a-law 16 bits", Format(WAVE_FORMAT_ALAW, 1, 8000, 16000, 2, 16)},
      {"a-law extra bytes", Format(WAVE_FORMAT_ALAW, 1, 8000, 8000, 1, 8, {0})},
      {"MS ADPCM samples per block", Format(WAVE_FORMAT_ADPCM, 1, 8000, 4096, 256, 4, MsAdpcmExtra(499))},
      {"MS ADPCM without coefficients", Format(WAVE_FORMAT_ADPCM, 1, 8000, 4096, 256, 4, {500, 7})},
      {"IMA ADPCM samples per block", Format(WAVE_FORMAT_IMA_ADPCM, 1, 8000, 4055, 256, 4, {100})},
      {"IMA ADPCM without extra", Format(WAVE_FORMAT_IMA_ADPCM, 1, 8000, 4055, 256, 4)},
      {"GSM stereo", Format(WAVE_FORMAT_GSM610, 2, 8000, 3250, 130, 0, {320})},
      {"MPEG layer 3 short extra", Format(WAVE_FORMAT_MPEGLAYER3, 2, 44100, 16000, 1, 0, {1})},
      {"MPEG layer 3 odd rate",
       Format(WAVE_FORMAT_MPEGLAYER3, 2, 44000, 16000, 1, 0, {1, 2, 417, 1, 1393, 0})},
      {"3 channels of a-law", Format(WAVE_FORMAT_ALAW, 3, 8000, 24000, 3, 8)},
      {"0 bytes per second", Format(WAVE_FORMAT_IMA_ADPCM, 1, 8000, 0, 256, 4, {505})},
  };
  for (Case& c : cases) {
    WAVEFORMATEX pcm;
    EXPECT_EQ(SuggestAndOpen(c.src, &pcm), static_cast<MMRESULT>(ACMERR_NOTPOSSIBLE)) << c.what;
  }
}

TEST(AcmTest, StreamArgumentsAndHandles) {
  std::vector<BYTE> src = Format(WAVE_FORMAT_ALAW, 1, 8000, 8000, 1, 8);
  std::vector<BYTE> pcm = Format(WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16);
  std::vector<BYTE> other_rate = Format(WAVE_FORMAT_PCM, 1, 16000, 32000, 2, 16);
  HACMSTREAM s = nullptr;
  // A query only asks whether the conversion is possible, so it needs no place for a handle.
  EXPECT_EQ(acmStreamOpen(nullptr, nullptr, Wfx(src), Wfx(pcm), nullptr, 0, 0, ACM_STREAMOPENF_QUERY),
            MMSYSERR_NOERROR);
  EXPECT_EQ(acmStreamOpen(&s, nullptr, Wfx(src), Wfx(other_rate), nullptr, 0, 0, 0),
            static_cast<MMRESULT>(ACMERR_NOTPOSSIBLE));
  EXPECT_EQ(acmStreamOpen(&s, nullptr, Wfx(src), Wfx(pcm), nullptr, 0, 0, ACM_STREAMOPENF_ASYNC),
            MMSYSERR_INVALFLAG);
  // Neither refused open may leave a value behind that a caller could take for a handle.
  EXPECT_EQ(s, nullptr);
  // A destination too small for even the 16-byte PCM block.
  WAVEFORMATEX dst{};
  // The destination still has tag 0 here, so getting MMSYSERR_INVALPARAM and not
  // ACMERR_NOTPOSSIBLE shows that the size is judged before the tag.
  EXPECT_EQ(acmFormatSuggest(nullptr, Wfx(src), &dst, 14, ACM_FORMATSUGGESTF_WFORMATTAG),
            MMSYSERR_INVALPARAM);
  // Only PCM can be asked for.
  dst.wFormatTag = WAVE_FORMAT_ALAW;
  EXPECT_EQ(acmFormatSuggest(nullptr, Wfx(src), &dst, sizeof dst, ACM_FORMATSUGGESTF_WFORMATTAG),
            static_cast<MMRESULT>(ACMERR_NOTPOSSIBLE));
  // A handle is taken back once; a value that is no handle is refused without being used.
  ASSERT_EQ(acmStreamOpen(&s, nullptr, Wfx(src), Wfx(pcm), nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(acmStreamClose(s, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(acmStreamClose(s, 0), MMSYSERR_INVALHANDLE);
  // The address is real, readable memory, so the refusal has to come from knowing the open handles
  // and not from a failed access.
  EXPECT_EQ(acmStreamClose(reinterpret_cast<HACMSTREAM>(&dst), 0), MMSYSERR_INVALHANDLE);
}
