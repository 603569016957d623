#include "musicinfo/aac_probe.h"

#include <neaacdec.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "musicinfo/cached_source.h"
#include "musicinfo/locked_file.h"
#include "musicinfo/mp4_file.h"
#include "musicinfo/mp4_stream.h"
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

// A file the probe opened itself (when it is given a path rather than a source).
struct OwnedInput {
  LockedFile file;
  CachedSource cache{file};
};

struct AacState {
  NeAACDecHandle decoder;
  unsigned long decoderRate;
  unsigned char decoderChannels;
  WCHAR path[MAX_PATH];
  Mp4Reader* mp4;
  int32_t mp4Track;
  Mp4Callbacks callbacks;
  // The probed input: the caller's source, or the cache of `owned`.
  ByteSource* source;
  OwnedInput* owned;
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
  delete s.owned;
  free(s.buffer);
  memset(&s, 0, sizeof(s));
}

// One state per thread, released when the thread ends.
struct AacStateHolder {
  AacState state{};
  ~AacStateHolder() { Release(state); }
};
thread_local AacStateHolder g_aac;

bool CopyPath(AacState& s, const WCHAR* path) {
  if (!path || wcsnlen(path, MAX_PATH) >= MAX_PATH) return false;
  wcscpy(s.path, path);
  return true;
}

// Opens the file named by path as the state's own input.
bool OpenOwned(AacState& s, const WCHAR* path) {
  if (!CopyPath(s, path)) return false;
  s.owned = new (std::nothrow) OwnedInput;
  if (!s.owned || !s.owned->file.Open(path)) return false;
  s.source = &s.owned->cache;
  return true;
}

size_t ReadInput(AacState& s, void* buffer, size_t count) {
  DWORD got = 0;
  s.source->Read(buffer, static_cast<DWORD>(count), &got);
  return got;
}

bool SeekInput(AacState& s, int64_t position) { return s.source->Seek(position, kSeekBegin) == position; }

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

// Zeroes the buffer and fills it from the input's current position.
void ReadBufferAfresh(AacState& s) {
  memset(s.buffer, 0, kBufferSize + kBufferSlack);
  const size_t n = ReadInput(s, s.buffer, kBufferSize);
  s.bytesInBuffer = static_cast<int32_t>(n);
  s.bytesConsumed = 0;
  s.atEof = n < static_cast<size_t>(kBufferSize);
}

// Moves the bytes not yet consumed to the buffer's start and tops it up from the input; a buffer that
// then begins with a trailing tag holds no audio.
void FillAacBuffer(AacState& s) {
  if (s.bytesConsumed > 0) {
    memmove(s.buffer, s.buffer + s.bytesConsumed, static_cast<size_t>(s.bytesInBuffer));
    if (!s.atEof) {
      const size_t want = static_cast<size_t>(s.bytesConsumed);
      const size_t n = ReadInput(s, s.buffer + s.bytesInBuffer, want);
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

// Reads the leading ID3v2 header, if any, and positions the input behind the tag. False when fewer
// than 10 bytes can be read.
bool SkipId3v2Tag(AacState& s) {
  uint8_t h[10];
  if (!SeekInput(s, 0) || ReadInput(s, h, 10) < 10) return false;
  s.tagSize = 0;
  if (memcmp(h, "ID3", 3) == 0)
    s.tagSize = (int64_t{h[6]} << 21) + (int64_t{h[7]} << 14) + (int64_t{h[8]} << 7) + h[9] + 10;
  return SeekInput(s, s.tagSize);
}

// Decides the header type from a freshly read buffer and estimates the duration. The buffer holds
// the stream's first bytes again afterwards.
void EstimateLength(AacState& s) {
  const int64_t length = s.source->GetSize();
  const uint8_t* b = s.buffer;
  double seconds = 0.0;
  if (IsAdtsSync(b)) {
    seconds = ParseAdts(s, length);
    SeekInput(s, s.tagSize);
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

// The MP4 probe over the state's input. The walk skips the sample tables: the probe needs the tracks'
// time scales, durations, composition offsets and decoder configurations, and the walk reads the
// metadata items on the way, so the tags of the file come from the same reader.
int ProbeMp4(AacState& s) {
  if (!IsMp4Source(*s.source)) return Fail(s);
  s.decoder = OpenDecoder();
  if (!s.decoder) return Fail(s);
  s.callbacks = Mp4StreamCallbacks(s.source);
  s.mp4 = Mp4OpenReadMetaOnly(&s.callbacks);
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

// The raw AAC probe over the state's input.
int ProbeRaw(AacState& s) {
  if (!SkipId3v2Tag(s)) return Fail(s);
  s.buffer = static_cast<uint8_t*>(malloc(kBufferSize + kBufferSlack));
  if (!s.buffer) return Fail(s);

  // The stream is AAC when the decoder initialises on it and its first frame yields samples.
  s.decoder = OpenDecoder();
  if (!s.decoder) return Fail(s);
  ReadBufferAfresh(s);
  FillAacBuffer(s);
  long consumed = NeAACDecInit(s.decoder, s.buffer, static_cast<unsigned long>(s.bytesInBuffer),
                               &s.decoderRate, &s.decoderChannels);
  if (consumed < 0) return Fail(s);
  Consume(s, consumed);
  bool samples = false;
  for (int i = 0; i < kMaxProbeDecodes && !samples; ++i) {
    NeAACDecFrameInfo info;
    memset(&info, 0, sizeof(info));
    FillAacBuffer(s);
    NeAACDecDecode(s.decoder, &info, s.buffer, static_cast<unsigned long>(s.bytesInBuffer));
    if (info.error != 0) break;
    samples = info.samples > 0;
  }
  if (!samples) return Fail(s);

  // The duration from the stream's first bytes. That decoder stays open until the release: a second
  // decoder initialised on the same first bytes would answer the same.
  if (!SeekInput(s, s.tagSize)) return Fail(s);
  ReadBufferAfresh(s);
  EstimateLength(s);
  return 0;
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

const Mp4Reader* AacMp4Reader() { return g_aac.state.mp4; }

int32_t FindAacTrack(const Mp4Reader* reader) {
  for (int32_t i = 0; i < reader->trackCount; ++i) {
    uint8_t* config = nullptr;
    uint32_t size = 0;
    Mp4GetDecoderConfig(reader, i, &config, &size);
    if (!config) continue;
    mp4AudioSpecificConfig asc;
    memset(&asc, 0, sizeof(asc));
    const char result = NeAACDecAudioSpecificConfig(config, size, &asc);
    free(config);
    if (result >= 0) return i;
  }
  return -1;
}

int32_t Mp4DurationToMs(uint64_t duration, uint32_t time_scale) {
  if (duration == MP4_NO_DURATION || time_scale == 0) return 0;
  if (duration > static_cast<uint64_t>(INT64_MAX)) return 0;
  return SecondsToMs(static_cast<double>(duration) * (1.0 / time_scale));
}

namespace {

// Runs one probe from a released state, on the caller's source or, without one, on the file path.
int RunProbe(ByteSource* source, const WCHAR* path, int (*probe)(AacState&)) {
  AacState& s = g_aac.state;
  Release(s);
  const bool ready = source ? CopyPath(s, path) : OpenOwned(s, path);
  if (source) s.source = source;
  return ready ? probe(s) : Fail(s);
}

BOOL Probe(ByteSource* source, const WCHAR* path, uint32_t* length_ms) {
  Release(g_aac.state);
  if (!IsAacFileName(path)) return FALSE;
  if (RunProbe(source, path, ProbeMp4) != 0 && RunProbe(source, path, ProbeRaw) != 0) return FALSE;
  *length_ms = static_cast<uint32_t>(g_aac.state.lengthMs);
  return TRUE;
}

}  // namespace

int OpenMp4Info(const WCHAR* path) { return RunProbe(nullptr, path, ProbeMp4); }
int OpenAacInfo(const WCHAR* path) { return RunProbe(nullptr, path, ProbeRaw); }

BOOL ProbeAacSource(ByteSource& source, const WCHAR* path, uint32_t* length_ms) {
  return Probe(&source, path, length_ms);
}
BOOL ProbeAacFile(const WCHAR* path, uint32_t* length_ms) { return Probe(nullptr, path, length_ms); }

int32_t EstimateRawAacLengthMs(const WCHAR* path) {
  AacState s{};
  int32_t result = -1;
  if (OpenOwned(s, path)) {
    s.buffer = static_cast<uint8_t*>(malloc(kBufferSize + kBufferSlack));
    if (s.buffer && SkipId3v2Tag(s)) {
      ReadBufferAfresh(s);
      EstimateLength(s);
      result = s.lengthMs;
    }
  }
  Release(s);
  return result;
}
