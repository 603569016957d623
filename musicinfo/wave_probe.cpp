#include "musicinfo/wave_probe.h"

#include <cstring>

#include "platform/byte_cursor.h"

namespace {

bool ReadExact(ByteSource& s, void* out, DWORD n) {
  DWORD got = 0;
  return s.Read(out, n, &got) && got == n;
}

bool Read32(ByteSource& s, uint32_t* value) {
  BYTE b[4];
  return ReadExact(s, b, 4) && ByteCursor(b, 4).Le32(value);
}

// A chunk body of size bytes starts at the current position; a body of odd size is followed by a pad
// byte. Steps over both; false when the body would run past the end of the file.
bool SkipChunkBody(ByteSource& s, uint32_t size, int64_t file_size) {
  int64_t pos = s.Seek(0, kSeekCurrent);
  if (pos == kNoPosition) return false;
  int64_t end = pos + size;
  if (end > file_size) return false;
  if ((size & 1) && end < file_size) ++end;
  return s.Seek(end, kSeekBegin) == end;
}

// Reads byte by byte (in blocks) from the current position until the last four bytes read are "data";
// false at the end of the file. Leaves the source just behind the name.
bool SearchDataName(ByteSource& s) {
  BYTE block[512];
  BYTE last[4] = {};
  int64_t pos = s.Seek(0, kSeekCurrent);
  if (pos == kNoPosition) return false;
  for (;;) {
    DWORD got = 0;
    if (!s.Read(block, sizeof block, &got) || got == 0) return false;
    for (DWORD i = 0; i < got; ++i) {
      memmove(last, last + 1, 3);
      last[3] = block[i];
      if (memcmp(last, "data", 4) == 0) {
        int64_t after = pos + i + 1;
        return s.Seek(after, kSeekBegin) == after;
      }
    }
    pos += got;
  }
}

// Finds the "data" chunk from the chunk name just read: chunks are stepped over by their sizes, and
// when a size runs past the end of the file the rest is searched for the name byte by byte. A data
// chunk of size 0 sends the search on. On success the source is at the data size field's end.
bool FindData(ByteSource& s, BYTE name[4], int64_t file_size, uint32_t* data_size) {
  bool searching = false;
  for (;;) {
    if (!searching && memcmp(name, "data", 4) != 0) {
      uint32_t size;
      int64_t header = s.Seek(0, kSeekCurrent);
      if (!Read32(s, &size)) return false;
      if (SkipChunkBody(s, size, file_size)) {
        if (!ReadExact(s, name, 4)) return false;
        continue;
      }
      searching = true;
      if (s.Seek(header, kSeekBegin) != header) return false;
    }
    if (searching && !SearchDataName(s)) return false;
    if (!Read32(s, data_size)) return false;
    if (*data_size != 0) return true;
    // An empty data chunk: look on for the next one.
    if (!searching && !ReadExact(s, name, 4)) return false;
  }
}

}  // namespace

void FreeWaveStream(WaveStreamInfo* info) {
  if (info->acmStream) acmStreamClose(info->acmStream, 0);
  *info = WaveStreamInfo{};
}

BOOL ParseWaveStream(ByteSource& s, WaveStreamInfo* info) {
  FreeWaveStream(info);
  const int64_t file_size = s.GetSize();
  BYTE name[4];
  uint32_t size;
  if (s.Seek(0, kSeekBegin) != 0 || !ReadExact(s, name, 4) || memcmp(name, "RIFF", 4) != 0) return FALSE;
  if (s.Seek(4, kSeekCurrent) == kNoPosition || !ReadExact(s, name, 4) || memcmp(name, "WAVE", 4) != 0)
    return FALSE;

  // Chunks before "fmt " are stepped over by their sizes; one that runs past the end ends the walk.
  if (!ReadExact(s, name, 4)) return FALSE;
  while (memcmp(name, "fmt ", 4) != 0) {
    if (!Read32(s, &size) || !SkipChunkBody(s, size, file_size) || !ReadExact(s, name, 4)) return FALSE;
  }

  // The format body: at its real size, at least the fixed 16 bytes, and never handed on shorter than
  // the 18-byte structure.
  if (!Read32(s, &size) || size < 16 || size > kMaxFormatBytes) return FALSE;
  int64_t body_at = s.Seek(0, kSeekCurrent);
  if (body_at == kNoPosition || size > file_size - body_at) return FALSE;
  std::vector<BYTE> format(size < sizeof(WAVEFORMATEX) ? sizeof(WAVEFORMATEX) : size, 0);
  if (!ReadExact(s, format.data(), size)) return FALSE;
  WAVEFORMATEX* src = reinterpret_cast<WAVEFORMATEX*>(format.data());
  if (size < sizeof(WAVEFORMATEX)) src->cbSize = 0;
  if (src->cbSize > size - (size < sizeof(WAVEFORMATEX) ? size : sizeof(WAVEFORMATEX))) return FALSE;
  if (src->nBlockAlign > 4096) return FALSE;
  if ((size & 1) && body_at + size < file_size && s.Seek(1, kSeekCurrent) == kNoPosition) return FALSE;

  WAVEFORMATEX pcm{};
  pcm.wFormatTag = WAVE_FORMAT_PCM;
  if (acmFormatSuggest(nullptr, src, &pcm, sizeof pcm, ACM_FORMATSUGGESTF_WFORMATTAG) != MMSYSERR_NOERROR)
    return FALSE;

  uint32_t fact_frames = 0;
  if (!ReadExact(s, name, 4)) return FALSE;
  if (memcmp(name, "fact", 4) == 0) {
    if (!Read32(s, &size) || size != 4 || !Read32(s, &fact_frames) || !ReadExact(s, name, 4)) return FALSE;
  }

  uint32_t data_size = 0;
  if (!FindData(s, name, file_size, &data_size)) return FALSE;
  int64_t data_at = s.Seek(0, kSeekCurrent);
  if (data_at == kNoPosition || data_at > file_size) return FALSE;
  if (data_size > file_size - data_at) data_size = static_cast<uint32_t>(file_size - data_at);

  uint64_t frames;
  if (src->wFormatTag == WAVE_FORMAT_PCM) {
    uint32_t frame_bytes = static_cast<uint32_t>(src->nChannels) * src->wBitsPerSample / 8;
    if (frame_bytes == 0) return FALSE;
    frames = data_size / frame_bytes;
    memcpy(&pcm, src, sizeof pcm);
  } else if (src->wFormatTag == WAVE_FORMAT_IEEE_FLOAT || src->wFormatTag == WAVE_FORMAT_EXTENSIBLE) {
    // Uncompressed samples (the converter took the format, so its block is one sample frame): the
    // frames follow from the data size, as for PCM.
    frames = data_size / src->nBlockAlign;
  } else if (fact_frames != 0) {
    frames = fact_frames;
  } else {
    if (src->nAvgBytesPerSec == 0) return FALSE;
    frames = static_cast<uint64_t>(data_size / src->nAvgBytesPerSec) * src->nSamplesPerSec;
  }

  HACMSTREAM stream = nullptr;
  if (acmStreamOpen(&stream, nullptr, src, &pcm, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) !=
      MMSYSERR_NOERROR)
    return FALSE;

  info->length = frames > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(frames);
  info->channels = pcm.nChannels;
  info->sampleRate = static_cast<int32_t>(pcm.nSamplesPerSec);
  info->kbps = static_cast<int32_t>(static_cast<uint64_t>(src->nAvgBytesPerSec) * 8 / 1000);
  info->acmStream = stream;
  info->sourceFormat = std::move(format);
  info->pcmFormat = pcm;
  info->dataOffset = data_at;
  info->dataSize = data_size;
  return TRUE;
}
