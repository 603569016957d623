#include "musicinfo/aac_probe.h"

#include <neaacdec.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "musicinfo/mp4_file.h"
#include "platform/files.h"
#include "platform/wide_string.h"

namespace {

constexpr int32_t kBufferSize = 4608;
// Zero bytes kept behind the buffer's data, so the decoder's bit reader never looks at stale bytes.
constexpr int32_t kBufferSlack = 8;
// The probe decode hands the decoder the same first bytes each time; a stream that gives no samples
// within this many tries is not taken for AAC.
constexpr int kMaxProbeDecodes = 16;
constexpr int kMaxAdtsFrames = 128;

const uint32_t kAdtsRates[12] = {96000, 88200, 64000, 48000, 44100, 32000,
                                 24000, 22050, 16000, 12000, 11025, 8000};

enum { HEADER_NONE = 0, HEADER_ADTS = 1, HEADER_ADIF = 2 };

struct AacState {
  NeAACDecHandle decoder;
  unsigned long decoderRate;
  unsigned char decoderChannels;
  WCHAR path[MAX_PATH];
  Mp4Reader* mp4;
  int32_t mp4Track;
  Mp4Callbacks callbacks;
  FILE* mp4File;
  FILE* aacFile;
  uint8_t* buffer;
  int32_t bytesInBuffer;
  int32_t bytesConsumed;
  int atEof;
  int32_t headerType;
  int32_t lengthMs;
  int64_t tagSize;
};

void Release(AacState& s) {
  if (s.decoder) NeAACDecClose(s.decoder);
  if (s.mp4) Mp4Close(s.mp4);
  if (s.mp4File) fclose(s.mp4File);
  if (s.aacFile) fclose(s.aacFile);
  free(s.buffer);
  memset(&s, 0, sizeof(s));
}

// One state per thread, released when the thread ends.
struct AacStateHolder {
  AacState state{};
  ~AacStateHolder() { Release(state); }
};
thread_local AacStateHolder g_aac;

FILE* OpenStream(const WCHAR* path) { return _wfopen(path, u"rb"); }

bool CopyPath(AacState& s, const WCHAR* path) {
  if (!path || wcsnlen(path, MAX_PATH) >= MAX_PATH) return false;
  wcscpy(s.path, path);
  return true;
}

NeAACDecHandle OpenDecoder() {
  NeAACDecHandle decoder = NeAACDecOpen();
  if (!decoder) return nullptr;
  NeAACDecConfigurationPtr config = NeAACDecGetCurrentConfiguration(decoder);
  if (config) {
    config->outputFormat = FAAD_FMT_16BIT;
    config->downMatrix = 1;
    NeAACDecSetConfiguration(decoder, config);
  }
  return decoder;
}

int64_t FileLength(FILE* file) {
  const off_t here = ftello(file);
  if (here < 0 || fseeko(file, 0, SEEK_END) != 0) return -1;
  const off_t length = ftello(file);
  fseeko(file, here, SEEK_SET);
  return length;
}

// Zeroes the buffer and fills it from the file's current position.
void ReadBufferAfresh(AacState& s) {
  memset(s.buffer, 0, kBufferSize + kBufferSlack);
  const size_t n = fread(s.buffer, 1, kBufferSize, s.aacFile);
  s.bytesInBuffer = static_cast<int32_t>(n);
  s.bytesConsumed = 0;
  s.atEof = n < static_cast<size_t>(kBufferSize);
}

// Moves the bytes not yet consumed to the buffer's start and tops it up from the file; a buffer that
// then begins with a trailing tag holds no audio.
void FillAacBuffer(AacState& s) {
  if (s.bytesConsumed > 0) {
    memmove(s.buffer, s.buffer + s.bytesConsumed, static_cast<size_t>(s.bytesInBuffer));
    if (!s.atEof) {
      const size_t want = static_cast<size_t>(s.bytesConsumed);
      const size_t n = fread(s.buffer + s.bytesInBuffer, 1, want, s.aacFile);
      if (n < want) s.atEof = 1;
      s.bytesInBuffer += static_cast<int32_t>(n);
    }
    s.bytesConsumed = 0;
  }
  memset(s.buffer + s.bytesInBuffer, 0, static_cast<size_t>(kBufferSize + kBufferSlack - s.bytesInBuffer));
  const char* b = reinterpret_cast<const char*>(s.buffer);
  if ((s.bytesInBuffer > 3 && memcmp(b, "TAG", 3) == 0) ||
      (s.bytesInBuffer > 11 && memcmp(b, "LYRICSBEGIN", 11) == 0) ||
      (s.bytesInBuffer > 8 && memcmp(b, "APETAGEX", 8) == 0))
    s.bytesInBuffer = 0;
}

void Consume(AacState& s, long count) {
  if (count < 0) count = 0;
  if (count > s.bytesInBuffer) count = s.bytesInBuffer;
  s.bytesConsumed = static_cast<int32_t>(count);
  s.bytesInBuffer -= static_cast<int32_t>(count);
}

bool IsAdtsSync(const uint8_t* b) { return b[0] == 0xFF && (b[1] & 0xF6) == 0xF0; }

// Seconds of an ADTS stream from the length and rate of its first frames; 0 when they give no rate.
double ParseAdts(AacState& s, int64_t file_length) {
  uint32_t rate = 0;
  uint64_t sum = 0;
  uint32_t frames = 0;
  for (int i = 0; i < kMaxAdtsFrames; ++i) {
    FillAacBuffer(s);
    const uint8_t* b = s.buffer;
    if (s.bytesInBuffer <= 7 || !IsAdtsSync(b)) break;
    if (i == 0) {
      const uint32_t index = (b[2] >> 2) & 0x0F;
      rate = index < 12 ? kAdtsRates[index] : 0;
    }
    const int32_t length = ((b[3] & 3) << 11) | (b[4] << 3) | (b[5] >> 5);
    sum += static_cast<uint64_t>(length);
    if (length > s.bytesInBuffer) break;
    Consume(s, length);
    ++frames;
  }
  const double per_second = rate / 1024.0;
  const double kilobytes_per_frame = frames ? static_cast<double>(sum) / (frames * 1000.0) : 0.0;
  const double kbits = 8.0 * kilobytes_per_frame * per_second;
  if (per_second == 0.0 || kbits <= 0.0) return 0.0;
  return static_cast<double>(file_length) / (kbits * 125.0);
}

int32_t SecondsToMs(double seconds) {
  const double ms = seconds * 1000.0;
  if (!(ms >= 0.0) || ms >= 2147483648.0) return 0;
  return static_cast<int32_t>(ms);
}

// Reads the leading ID3v2 header, if any, and positions the file behind the tag. False when fewer
// than 10 bytes can be read.
bool SkipId3v2Tag(AacState& s) {
  uint8_t h[10];
  if (fread(h, 1, 10, s.aacFile) < 10) return false;
  s.tagSize = 0;
  if (memcmp(h, "ID3", 3) == 0)
    s.tagSize = (int64_t{h[6]} << 21) + (int64_t{h[7]} << 14) + (int64_t{h[8]} << 7) + h[9] + 10;
  return fseeko(s.aacFile, s.tagSize, SEEK_SET) == 0;
}

// Decides the header type from a freshly read buffer and estimates the duration. The buffer holds
// the stream's first bytes again afterwards.
void EstimateLength(AacState& s) {
  const int64_t length = FileLength(s.aacFile);
  const uint8_t* b = s.buffer;
  double seconds = 0.0;
  if (IsAdtsSync(b)) {
    seconds = ParseAdts(s, length);
    fseeko(s.aacFile, s.tagSize, SEEK_SET);
    ReadBufferAfresh(s);
    s.headerType = HEADER_ADTS;
  } else if (memcmp(b, "ADIF", 4) == 0) {
    const int k = (b[4] & 0x80) ? 9 : 0;
    const uint32_t bitrate =
        ((b[4 + k] & 0x0Fu) << 19) | (uint32_t{b[5 + k]} << 11) | (uint32_t{b[6 + k]} << 3) | (b[7 + k] >> 5);
    if (length >= 0 && bitrate != 0) seconds = static_cast<double>(length) * 8.0 / bitrate + 0.5;
    s.headerType = HEADER_ADIF;
  } else {
    if (length >= 0) seconds = static_cast<double>(length) * 8.0 / 128000.0 + 0.5;
    s.headerType = HEADER_NONE;
  }
  s.lengthMs = SecondsToMs(seconds);
}

int Fail(AacState& s) {
  Release(s);
  return -1;
}

}  // namespace

BOOL IsAacFileName(const WCHAR* path) {
  if (!path) return FALSE;
  const size_t n = wcslen(path);
  if (n < 4) return FALSE;
  const WCHAR* ext = path + n - 4;
  return _wcsicmp(ext, u".MP4") == 0 || _wcsicmp(ext, u".M4A") == 0 || _wcsicmp(ext, u".AAC") == 0 ||
         _wcsicmp(ext, u".3GP") == 0;
}

void ReleaseAacState() { Release(g_aac.state); }

int32_t AacLengthMs() { return g_aac.state.lengthMs; }

uint32_t AacReadCallback(void* file, void* buffer, uint32_t length) {
  return static_cast<uint32_t>(fread(buffer, 1, length, static_cast<FILE*>(file)));
}

uint32_t AacSeekCallback(void* file, uint64_t position) {
  // The whole 64-bit position: cutting it to 32 bits would land inside the wrong atom of a large file.
  // A position past what the stream can address leaves it at its end, so the next read finds nothing.
  FILE* stream = static_cast<FILE*>(file);
  if (position > static_cast<uint64_t>(INT64_MAX)) {
    fseeko(stream, 0, SEEK_END);
    return static_cast<uint32_t>(-1);
  }
  return static_cast<uint32_t>(fseeko(stream, static_cast<off_t>(position), SEEK_SET));
}

int32_t Mp4DurationToMs(uint64_t duration, uint32_t time_scale) {
  if (duration == MP4_NO_DURATION || time_scale == 0) return 0;
  if (duration > static_cast<uint64_t>(INT64_MAX)) return 0;
  return SecondsToMs(static_cast<double>(duration) * (1.0 / time_scale));
}

int OpenMp4Info(const WCHAR* path) {
  AacState& s = g_aac.state;
  Release(s);
  if (!CopyPath(s, path)) return -1;
  FILE* probe = OpenStream(path);
  if (!probe) return -1;
  uint8_t head[8];
  const size_t n = fread(head, 1, 8, probe);
  fclose(probe);
  if (n < 8 || memcmp(head + 4, "ftyp", 4) != 0) return -1;

  s.decoder = OpenDecoder();
  if (!s.decoder) return Fail(s);
  s.mp4File = OpenStream(path);
  if (!s.mp4File) return Fail(s);
  s.callbacks.read = AacReadCallback;
  s.callbacks.seek = AacSeekCallback;
  s.callbacks.user_data = s.mp4File;
  s.mp4 = Mp4OpenRead(&s.callbacks);
  if (!s.mp4) return Fail(s);
  s.mp4Track = FindAacTrack(s.mp4);
  if (s.mp4Track < 0) return Fail(s);

  uint8_t* config = nullptr;
  uint32_t config_size = 0;
  Mp4GetDecoderConfig(s.mp4, s.mp4Track, &config, &config_size);
  if (!config) return Fail(s);
  const char init = NeAACDecInit2(s.decoder, config, config_size, &s.decoderRate, &s.decoderChannels);
  free(config);
  if (init < 0) return Fail(s);

  s.lengthMs =
      Mp4DurationToMs(Mp4TrackDurationWithOffset(s.mp4, s.mp4Track), Mp4TimeScale(s.mp4, s.mp4Track));
  if (s.decoderChannels == 0) return Fail(s);
  return 0;
}

int OpenAacInfo(const WCHAR* path) {
  AacState& s = g_aac.state;
  Release(s);
  if (!CopyPath(s, path)) return -1;
  s.aacFile = OpenStream(path);
  if (!s.aacFile) return Fail(s);
  if (!SkipId3v2Tag(s)) return Fail(s);
  s.buffer = static_cast<uint8_t*>(malloc(kBufferSize + kBufferSlack));
  if (!s.buffer) return Fail(s);

  // First pass, with a decoder that is thrown away: the stream is AAC when the decoder initialises
  // on it and its first frame yields samples.
  NeAACDecHandle judge = OpenDecoder();
  if (!judge) return Fail(s);
  ReadBufferAfresh(s);
  FillAacBuffer(s);
  long consumed = NeAACDecInit(judge, s.buffer, static_cast<unsigned long>(s.bytesInBuffer), &s.decoderRate,
                               &s.decoderChannels);
  if (consumed < 0) {
    NeAACDecClose(judge);
    return Fail(s);
  }
  Consume(s, consumed);
  bool samples = false;
  for (int i = 0; i < kMaxProbeDecodes && !samples; ++i) {
    NeAACDecFrameInfo info;
    memset(&info, 0, sizeof(info));
    FillAacBuffer(s);
    NeAACDecDecode(judge, &info, s.buffer, static_cast<unsigned long>(s.bytesInBuffer));
    if (info.error != 0) break;
    samples = info.samples > 0;
  }
  NeAACDecClose(judge);
  if (!samples) return Fail(s);
  if (fseeko(s.aacFile, s.tagSize, SEEK_SET) != 0) return Fail(s);

  // Second pass: the duration, and a decoder kept until the release.
  s.decoder = OpenDecoder();
  if (!s.decoder) return Fail(s);
  ReadBufferAfresh(s);
  EstimateLength(s);
  FillAacBuffer(s);
  consumed = NeAACDecInit(s.decoder, s.buffer, static_cast<unsigned long>(s.bytesInBuffer), &s.decoderRate,
                          &s.decoderChannels);
  if (consumed < 0) return Fail(s);
  Consume(s, consumed);
  return 0;
}

BOOL ProbeAacFile(const WCHAR* path, uint32_t* length_ms) {
  Release(g_aac.state);
  if (!IsAacFileName(path)) return FALSE;
  if (OpenMp4Info(path) != 0 && OpenAacInfo(path) != 0) return FALSE;
  *length_ms = static_cast<uint32_t>(g_aac.state.lengthMs);
  return TRUE;
}

int32_t EstimateRawAacLengthMs(const WCHAR* path) {
  AacState s{};
  s.aacFile = OpenStream(path);
  s.buffer = static_cast<uint8_t*>(malloc(kBufferSize + kBufferSlack));
  int32_t result = -1;
  if (s.aacFile && s.buffer && SkipId3v2Tag(s)) {
    ReadBufferAfresh(s);
    EstimateLength(s);
    result = s.lengthMs;
  }
  Release(s);
  return result;
}
