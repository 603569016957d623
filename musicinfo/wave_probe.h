// WAVE probe: accepts a RIFF/WAVE file whose audio the Audio Compression Manager can convert to PCM,
// and works out the sample frames, channels, sample rate and bit rate. The conversion stream it opens
// is only the proof that the format can be decoded; nothing is converted.
#pragma once

#include <vector>

#include "musicinfo/byte_source.h"
#include "platform/acm.h"
#include "platform/types.h"

// Largest "fmt " body taken: the 18-byte format and up to 65535 extra bytes.
constexpr DWORD kMaxFormatBytes = sizeof(WAVEFORMATEX) + 0xFFFF;

struct WaveStreamInfo {
  uint32_t length;  // sample frames
  int32_t channels;
  int32_t sampleRate;
  int32_t kbps;
  HACMSTREAM acmStream;
  // The "fmt " body, at least 18 bytes (zero-filled behind a 16-byte body).
  std::vector<BYTE> sourceFormat;
  WAVEFORMATEX pcmFormat;
  int64_t dataOffset;
  uint32_t dataSize;
};

// Walks the RIFF chunks ("fmt ", "fact", "data") and opens the conversion stream. TRUE when accepted;
// on refusal nothing is left open and info holds no stream.
BOOL ParseWaveStream(ByteSource& source, WaveStreamInfo* info);

// Closes the stream and clears the record.
void FreeWaveStream(WaveStreamInfo* info);
