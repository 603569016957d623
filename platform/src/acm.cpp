#include "platform/acm.h"

#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

#include "platform/byte_cursor.h"

namespace {

// A 16-bit little-endian number of the extra bytes (the caller checked that they are there).
WORD Le16(const BYTE* p) {
  uint16_t v = 0;
  ByteCursor(p, 2).Le16(&v);
  return v;
}

// The extra bytes behind the 18-byte block.
const BYTE* Extra(const WAVEFORMATEX* f) { return reinterpret_cast<const BYTE*>(f) + sizeof(WAVEFORMATEX); }

bool RateOk(DWORD rate) { return rate >= 1000 && rate <= 192000; }

bool IsMpegRate(DWORD rate) {
  static constexpr DWORD kRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
  for (DWORD r : kRates)
    if (r == rate) return true;
  return false;
}

bool ValidPcm(const WAVEFORMATEX* f) {
  if (f->nChannels < 1 || f->nChannels > 8 || !RateOk(f->nSamplesPerSec)) return false;
  WORD bits = f->wBitsPerSample;
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  return f->nBlockAlign == f->nChannels * bits / 8 && f->nAvgBytesPerSec != 0;
}

bool ValidFloat(const WAVEFORMATEX* f) {
  if (f->nChannels < 1 || f->nChannels > 8 || !RateOk(f->nSamplesPerSec)) return false;
  WORD bits = f->wBitsPerSample;
  if (bits != 32 && bits != 64) return false;
  return f->nBlockAlign == f->nChannels * bits / 8 && f->nAvgBytesPerSec != 0;
}

// The sub-format of an extensible format: PCM or IEEE float (the first two bytes of the GUID give the
// format tag; the other fourteen are the same for both), 0 for any other. The extra bytes hold the
// valid bits per sample (2), the channel mask (4) and the sub-format GUID (16).
WORD ExtensibleSubFormat(const WAVEFORMATEX* f) {
  static constexpr BYTE kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                         0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  if (f->cbSize < 22) return 0;
  const BYTE* guid = Extra(f) + 6;
  if (memcmp(guid + 2, kGuidTail, sizeof kGuidTail) != 0) return 0;
  WORD tag = Le16(guid);
  return tag == WAVE_FORMAT_PCM || tag == WAVE_FORMAT_IEEE_FLOAT ? tag : 0;
}

// An extensible format is checked as the format its sub-format names, and its valid bits must fit the
// container's bits.
bool ValidExtensible(const WAVEFORMATEX* f) {
  WORD sub = ExtensibleSubFormat(f);
  if (sub == 0 || Le16(Extra(f)) > f->wBitsPerSample) return false;
  if (sub == WAVE_FORMAT_PCM) return ValidPcm(f);
  if (sub == WAVE_FORMAT_IEEE_FLOAT) return ValidFloat(f);
  return false;
}

// Whether the source format is one the converters take, and is consistent in itself. A PCM block is
// read as its first 16 bytes; every other format's cbSize extra bytes are read.
bool ValidSource(const WAVEFORMATEX* f) {
  if (f->wFormatTag == WAVE_FORMAT_PCM) return ValidPcm(f);
  if (f->wFormatTag == WAVE_FORMAT_IEEE_FLOAT) return ValidFloat(f);
  if (f->wFormatTag == WAVE_FORMAT_EXTENSIBLE) return ValidExtensible(f);
  if (f->nChannels < 1 || f->nChannels > 2 || !RateOk(f->nSamplesPerSec) || f->nAvgBytesPerSec == 0 ||
      f->nBlockAlign == 0)
    return false;
  const WORD ch = f->nChannels;
  switch (f->wFormatTag) {
    case WAVE_FORMAT_ALAW:
    case WAVE_FORMAT_MULAW:
      return f->wBitsPerSample == 8 && f->nBlockAlign == ch && f->cbSize == 0;
    case WAVE_FORMAT_ADPCM: {
      // Samples per block, the coefficient count and the coefficient pairs.
      if (f->wBitsPerSample != 4 || f->nBlockAlign < 7 * ch || f->cbSize < 4) return false;
      WORD per_block = Le16(Extra(f));
      WORD coefficients = Le16(Extra(f) + 2);
      return coefficients >= 7 && coefficients <= 256 && f->cbSize >= 4 + 4 * coefficients &&
             per_block == (f->nBlockAlign - 7 * ch) * 2 / ch + 2;
    }
    case WAVE_FORMAT_IMA_ADPCM: {
      if (f->wBitsPerSample != 4 || f->nBlockAlign < 4 * ch || f->cbSize < 2) return false;
      WORD per_block = Le16(Extra(f));
      return per_block == (f->nBlockAlign - 4 * ch) * 8 / (4 * ch) + 1;
    }
    case WAVE_FORMAT_GSM610:
      return ch == 1 && f->nBlockAlign == 65 && f->cbSize >= 2 && Le16(Extra(f)) == 320;
    case WAVE_FORMAT_MPEGLAYER3:
      // The layer 3 block: id, flags, block size, frames per block, codec delay (12 bytes).
      return IsMpegRate(f->nSamplesPerSec) && f->cbSize >= 12;
    default:
      return false;
  }
}

// The PCM format a source converts to: PCM of the same bits for PCM (plain or extensible), else 16-bit,
// at the source's rate and channels.
WAVEFORMATEX SuggestPcm(const WAVEFORMATEX* src) {
  WAVEFORMATEX out{};
  out.wFormatTag = WAVE_FORMAT_PCM;
  out.nChannels = src->nChannels;
  out.nSamplesPerSec = src->nSamplesPerSec;
  const bool pcm = src->wFormatTag == WAVE_FORMAT_PCM ||
                   (src->wFormatTag == WAVE_FORMAT_EXTENSIBLE && ExtensibleSubFormat(src) == WAVE_FORMAT_PCM);
  out.wBitsPerSample = pcm ? src->wBitsPerSample : 16;
  out.nBlockAlign = static_cast<WORD>(out.nChannels * out.wBitsPerSample / 8);
  out.nAvgBytesPerSec = out.nSamplesPerSec * out.nBlockAlign;
  return out;
}

struct AcmStream {
  WAVEFORMATEX source;
  WAVEFORMATEX target;
};

std::mutex& StreamsLock() {
  static std::mutex lock;
  return lock;
}
std::unordered_set<HACMSTREAM>& LiveStreams() {
  static std::unordered_set<HACMSTREAM> streams;
  return streams;
}

}  // namespace

MMRESULT acmFormatSuggest(HACMDRIVER had, LPWAVEFORMATEX src, LPWAVEFORMATEX dst, DWORD dst_bytes,
                          DWORD flags) {
  if (had != nullptr) return MMSYSERR_INVALHANDLE;
  if (!src || !dst || dst_bytes < 16) return MMSYSERR_INVALPARAM;
  if (flags & ~static_cast<DWORD>(ACM_FORMATSUGGESTF_TYPEMASK)) return MMSYSERR_INVALFLAG;
  if ((flags & ACM_FORMATSUGGESTF_WFORMATTAG) && dst->wFormatTag != WAVE_FORMAT_PCM)
    return ACMERR_NOTPOSSIBLE;
  if (!ValidSource(src)) return ACMERR_NOTPOSSIBLE;
  WAVEFORMATEX out = SuggestPcm(src);
  if ((flags & ACM_FORMATSUGGESTF_NCHANNELS) && dst->nChannels != out.nChannels) return ACMERR_NOTPOSSIBLE;
  if ((flags & ACM_FORMATSUGGESTF_NSAMPLESPERSEC) && dst->nSamplesPerSec != out.nSamplesPerSec)
    return ACMERR_NOTPOSSIBLE;
  if (flags & ACM_FORMATSUGGESTF_WBITSPERSAMPLE) {
    if (dst->wBitsPerSample != 8 && dst->wBitsPerSample != 16) return ACMERR_NOTPOSSIBLE;
    out.wBitsPerSample = dst->wBitsPerSample;
    out.nBlockAlign = static_cast<WORD>(out.nChannels * out.wBitsPerSample / 8);
    out.nAvgBytesPerSec = out.nSamplesPerSec * out.nBlockAlign;
  }
  memcpy(dst, &out, dst_bytes < sizeof out ? 16 : sizeof out);
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamOpen(LPHACMSTREAM stream, HACMDRIVER had, LPWAVEFORMATEX src, LPWAVEFORMATEX dst,
                       LPWAVEFILTER filter, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
  (void)instance;
  if (stream) *stream = nullptr;
  if (had != nullptr) return MMSYSERR_INVALHANDLE;
  if (!src || !dst) return MMSYSERR_INVALPARAM;
  if (flags & ~static_cast<DWORD>(ACM_STREAMOPENF_QUERY | ACM_STREAMOPENF_NONREALTIME))
    return MMSYSERR_INVALFLAG;
  if (filter != nullptr || callback != 0) return ACMERR_NOTPOSSIBLE;
  if (!ValidSource(src) || dst->wFormatTag != WAVE_FORMAT_PCM || !ValidPcm(dst) ||
      dst->nChannels != src->nChannels || dst->nSamplesPerSec != src->nSamplesPerSec)
    return ACMERR_NOTPOSSIBLE;
  if (flags & ACM_STREAMOPENF_QUERY) return MMSYSERR_NOERROR;
  if (!stream) return MMSYSERR_INVALPARAM;
  AcmStream* s = new (std::nothrow) AcmStream;
  if (!s) return MMSYSERR_NOMEM;
  memcpy(&s->source, src, sizeof s->source);
  memcpy(&s->target, dst, 16);
  s->target.cbSize = 0;
  HACMSTREAM handle = reinterpret_cast<HACMSTREAM>(s);
  {
    std::lock_guard<std::mutex> hold(StreamsLock());
    LiveStreams().insert(handle);
  }
  *stream = handle;
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamClose(HACMSTREAM stream, DWORD flags) {
  if (flags != 0) return MMSYSERR_INVALFLAG;
  {
    std::lock_guard<std::mutex> hold(StreamsLock());
    if (LiveStreams().erase(stream) == 0) return MMSYSERR_INVALHANDLE;
  }
  delete reinterpret_cast<AcmStream*>(stream);
  return MMSYSERR_NOERROR;
}
