#include "musicinfo/mpeg_probe.h"

#include <cstring>
#include <new>

#include "musicinfo/locked_file.h"
#include "platform/byte_cursor.h"

namespace {

// Bit rates in kbit/s by bit-rate index 1-14: MPEG-1 Layers I, II, III, then MPEG-2 (and 2.5) Layer I,
// and Layers II and III.
constexpr int kBitRates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};
constexpr int kSampleRates[3] = {44100, 48000, 32000};

bool SameStream(const MpegHeader& a, const MpegHeader& b) {
  return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

// Sync, layer not reserved, bit-rate index neither "free" nor "bad", sample-rate index not reserved:
// the test of the frame-start scan.
bool IsPlausibleFrameStart(const BYTE* p) {
  return p[0] == 0xFF && (p[1] & 0xE0) == 0xE0 && (p[1] & 0x06) != 0 && (p[2] & 0xF0) != 0xF0 &&
         (p[2] & 0xF0) != 0x00 && (p[2] & 0x0C) != 0x0C;
}

// A read-ahead window over the source for the search of the first frame pair, so that each candidate
// costs no reads of its own: a file full of plausible but inconsistent headers is searched in one pass.
class Window {
 public:
  explicit Window(ByteSource& source) : source_(source), bytes_(new (std::nothrow) BYTE[kBytes]) {}
  ~Window() { delete[] bytes_; }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  bool ok() const { return bytes_ != nullptr; }

  // The n bytes at pos, or null when the source ends before them.
  const BYTE* At(int64_t pos, size_t n) {
    // The window already holds everything from base_ to the end of the source.
    if (at_end_ && pos >= base_ && pos + static_cast<int64_t>(n) > base_ + held_) return nullptr;
    if (pos < base_ || pos + static_cast<int64_t>(n) > base_ + held_) Fill(pos);
    if (pos < base_ || pos + static_cast<int64_t>(n) > base_ + held_) return nullptr;
    return bytes_ + (pos - base_);
  }
  // Keeps a frame's length ahead of pos in the window, so the check of the next header reads nothing.
  void KeepAhead(int64_t pos) {
    if (!at_end_ && pos + kAhead > base_ + held_) Fill(pos);
  }

 private:
  static constexpr DWORD kBytes = 64 * 1024;
  // More than the frames that confirm a pair (kConfirmFrames of at most 2881 bytes each).
  static constexpr int64_t kAhead = 16 * 1024;

  void Fill(int64_t pos) {
    base_ = pos;
    held_ = 0;
    DWORD got = 0;
    if (source_.Seek(pos, kSeekBegin) == pos && source_.Read(bytes_, kBytes, &got)) held_ = got;
    at_end_ = held_ < kBytes;
  }

  ByteSource& source_;
  BYTE* bytes_;
  int64_t base_ = 0;
  int64_t held_ = 0;
  bool at_end_ = false;
};

// A pair of frames found away from the start of the audio must be followed by this many frames of the
// same stream (counting the pair), or by the end of the data: compressed data of other formats (AAC
// behind an ID3v2 tag) holds consistent-looking header pairs by chance, but not long chains of them.
constexpr int kConfirmFrames = 4;

bool IsAdtsSync(const BYTE* p) { return p[0] == 0xFF && (p[1] & 0xF6) == 0xF0; }

// Whether the frames from pos on continue the stream of `first` for kConfirmFrames frames; the end of
// the data (or a trailing "TAG") counts as confirmation.
bool ChainConfirms(Window& window, int64_t pos, const MpegHeader& first) {
  MpegHeader h = first;
  for (int n = 1; n < kConfirmFrames; ++n) {
    pos += h.frameBytes;
    const BYTE* p = window.At(pos, 4);
    if (!p || memcmp(p, "TAG", 3) == 0) return true;
    MpegHeader next;
    if (!ReadMpegHeader(p, &next) || !SameStream(first, next)) return false;
    h = next;
  }
  return true;
}

// The first frame start at or after start whose header and the header one frame further decode to the
// same stream; kNoPosition when the scan reaches the end, or when the second header cannot be read.
// A pair right at start (behind zero bytes of padding only) is taken as it is; any other must be
// confirmed by the frames after it. Audio that begins with an ADTS header is AAC, not MPEG.
int64_t FindFramePair(ByteSource& source, int64_t start, MpegHeader* first) {
  Window window(source);
  if (!window.ok()) return kNoPosition;
  // The file's lock is held for the whole search.
  source.Enter();
  int64_t found = kNoPosition;
  bool padding_only = true;
  for (int64_t pos = start;; ++pos) {
    window.KeepAhead(pos);
    const BYTE* p = window.At(pos, 4);
    if (!p) break;
    if (padding_only && p[0] != 0 && IsAdtsSync(p)) break;
    const bool at_start = padding_only;
    if (p[0] != 0) padding_only = false;
    if (!IsPlausibleFrameStart(p) || !ReadMpegHeader(p, first)) continue;
    const BYTE* q = window.At(pos + first->frameBytes, 4);
    if (!q) break;
    MpegHeader second;
    if (ReadMpegHeader(q, &second) && SameStream(*first, second) &&
        (at_start || ChainConfirms(window, pos, *first))) {
      found = pos;
      break;
    }
  }
  source.Leave();
  return found;
}

// The "Xing"/"Info" or "VBRI" frame count of the frame at pos; 0 when there is none. False when the
// place of the tag cannot be read.
bool ReadVbrFrameCount(ByteSource& source, int64_t pos, const MpegHeader& h, uint32_t* frames) {
  *frames = 0;
  const size_t side = h.version == 1 ? (h.channels == 2 ? 32 : 17) : (h.channels == 2 ? 17 : 9);
  // Both tags lie in the first 54 bytes behind the frame header; one read takes them.
  BYTE block[54];
  DWORD got = 0;
  if (source.Seek(pos + 4, kSeekBegin) == kNoPosition || !source.Read(block, sizeof block, &got))
    return false;
  ByteCursor tag = ByteCursor(block, got).At(side);
  if (tag.Left() < 4) return false;
  if (tag.Sees("Xing", 4) || tag.Sees("Info", 4)) {
    // Flags, then the frame count when bit 0 of the flags says it is there.
    uint32_t flags, count;
    if (!tag.Skip(4) || !tag.Be32(&flags) || !tag.Be32(&count)) return false;
    if (flags & 1) *frames = count;
    return true;
  }
  // "VBRI" stands 32 bytes after the frame header whatever the frame's side information: version,
  // delay, quality and the byte count (10 bytes), then the frame count.
  ByteCursor vbri = ByteCursor(block, got).At(32);
  if (!vbri.Sees("VBRI", 4)) return true;
  return vbri.Skip(4 + 10) && vbri.Be32(frames);
}

}  // namespace

BOOL DecodeMpegHeader(uint32_t word, MpegHeader* h) {
  if ((word & 0xFFE00000u) != 0xFFE00000u) return FALSE;
  uint32_t version_bits = (word >> 19) & 3;
  uint32_t layer_bits = (word >> 17) & 3;
  uint32_t rate_index = (word >> 12) & 15;
  uint32_t freq_index = (word >> 10) & 3;
  if (layer_bits == 0 || rate_index == 0 || rate_index == 15 || freq_index == 3) return FALSE;
  int version = (version_bits & 2) ? ((version_bits & 1) ? 1 : 2) : 3;
  int layer = 4 - static_cast<int>(layer_bits);
  int row = version == 1 ? layer - 1 : (layer == 1 ? 3 : 4);
  int kbps = kBitRates[row][rate_index];
  int rate = kSampleRates[freq_index] >> (version - 1);
  if (kbps == 0 || rate == 0) return FALSE;
  int padding = (word >> 9) & 1;
  MpegHeader out{};
  out.version = version;
  out.layer = layer;
  out.channels = ((word >> 6) & 3) == 3 ? 1 : 2;
  out.sampleRate = rate;
  out.kbps = kbps;
  if (layer == 1) {
    out.frameBytes = (kbps * 12000 / rate + padding) * 4;
    out.samplesPerFrame = 384;
  } else if (layer == 3 && version != 1) {
    out.frameBytes = kbps * 72000 / rate + padding;
    out.samplesPerFrame = 576;
  } else {
    out.frameBytes = kbps * 144000 / rate + padding;
    out.samplesPerFrame = 1152;
  }
  *h = out;
  return TRUE;
}

BOOL ReadMpegHeader(const BYTE* bytes, MpegHeader* header) {
  uint32_t word = 0;
  ByteCursor(bytes, 4).Be32(&word);
  return DecodeMpegHeader(word, header);
}

BOOL IsMpegAudioData(const BYTE* data, size_t size) {
  if (size < 4) return FALSE;
  if (memcmp(data, "ID3", 3) == 0) return TRUE;
  if (memcmp(data, "RIFF", 4) == 0) {
    if (size >= 12 && memcmp(data + 8, "RMP3", 4) == 0) return TRUE;
    if (size >= 16 && memcmp(data + 8, "WAVE", 4) == 0 && memcmp(data + 12, "fmt ", 4) == 0) {
      uint16_t tag = 0;
      return ByteCursor(data, size).At(20).Le16(&tag) && (tag == 0x0055 || tag == 0x0050);
    }
    return FALSE;
  }
  for (size_t i = 0; i + 4 < size; ++i) {
    MpegHeader first, second;
    if (data[i] != 0xFF || !ReadMpegHeader(data + i, &first)) continue;
    size_t next = i + static_cast<size_t>(first.frameBytes);
    if (next + 4 < size && ReadMpegHeader(data + next, &second) && SameStream(first, second)) return TRUE;
  }
  return FALSE;
}

BOOL IsMpegAudioFile(const WCHAR* path) {
  LockedFile file;
  if (!file.Open(path)) return FALSE;
  static constexpr DWORD kSniffBytes = 4096;
  BYTE* block = new (std::nothrow) BYTE[kSniffBytes];
  if (!block) return FALSE;
  DWORD got = 0;
  BOOL yes = file.Read(block, kSniffBytes, &got) && IsMpegAudioData(block, got);
  delete[] block;
  return yes;
}

uint64_t Id3v2TagBytes(const BYTE* h, size_t size) {
  ByteCursor c(h, size);
  uint8_t major, flags;
  uint32_t body;
  if (!c.Sees("ID3", 3) || !c.Skip(3) || !c.U8(&major) || major > 4 || !c.Skip(1) || !c.U8(&flags) ||
      !c.Synchsafe32(&body))
    return 0;
  // A version 2.4 tag with the footer flag has a 10-byte footer behind its body.
  const uint64_t footer = (major == 4 && (flags & 0x10)) ? 10 : 0;
  return 10 + static_cast<uint64_t>(body) + footer;
}

BOOL ParseMpegStream(ByteSource& source, MpegStreamInfo* info) {
  *info = MpegStreamInfo{};
  int64_t size = source.GetSize();
  // The audio starts after a leading ID3v2 tag: the scan starts there (a cover picture can hold
  // plausible frame headers), and the tag's bytes are no audio.
  BYTE head[10];
  DWORD got = 0;
  uint64_t tag_bytes = 0;
  if (source.Seek(0, kSeekBegin) == 0 && source.Read(head, sizeof head, &got))
    tag_bytes = Id3v2TagBytes(head, got);
  if (tag_bytes > static_cast<uint64_t>(size)) tag_bytes = 0;
  MpegHeader first{};
  int64_t pos = FindFramePair(source, static_cast<int64_t>(tag_bytes), &first);
  if (pos == kNoPosition) return FALSE;

  uint32_t frames = 0;
  if (!ReadVbrFrameCount(source, pos, first, &frames)) return FALSE;
  // The audio runs from the first frame: bytes between the tag and the first frame are no audio.
  uint64_t audio = static_cast<uint64_t>(size) - static_cast<uint64_t>(pos);
  info->header = first;
  if (frames > 0) {
    uint64_t length = static_cast<uint64_t>(first.samplesPerFrame) * frames;
    info->length = length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length);
    info->header.frameBytes = static_cast<int32_t>(audio / frames > INT32_MAX ? INT32_MAX : audio / frames);
    uint64_t seconds = info->length / static_cast<uint32_t>(first.sampleRate);
    // A stream shorter than a second takes its rate from the exact length.
    uint64_t kbps = seconds > 0
                        ? (audio * 8 / seconds + 500) / 1000
                        : (audio * 8 * static_cast<uint64_t>(first.sampleRate) / info->length + 500) / 1000;
    info->header.kbps = static_cast<int32_t>(kbps > INT32_MAX ? INT32_MAX : kbps);
  } else {
    uint64_t length = audio / static_cast<uint64_t>(first.frameBytes) * first.samplesPerFrame;
    info->length = length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length);
  }
  source.Seek(0, kSeekBegin);
  return TRUE;
}
