#include "musicinfo/byte_source.h"

#include <cstring>

namespace {

// Sync, layer not reserved, bit-rate index neither "free" nor "bad", sample-rate index not reserved.
bool IsPlausibleFrameStart(const BYTE* p) {
  return p[0] == 0xFF && (p[1] & 0xE0) == 0xE0 && (p[1] & 0x06) != 0 && (p[2] & 0xF0) != 0xF0 &&
         (p[2] & 0xF0) != 0x00 && (p[2] & 0x0C) != 0x0C;
}

constexpr DWORD kScanBlock = 512;
constexpr DWORD kCarry = 3;

}  // namespace

int64_t ByteSource::FindMpegSync() {
  Enter();
  int64_t base = Seek(0, kSeekCurrent);  // file position of block[0]
  int64_t found = kNoPosition;
  if (base != kNoPosition) {
    BYTE block[kScanBlock];
    DWORD held = 0;
    for (;;) {
      DWORD got = 0;
      if (!Read(block + held, kScanBlock - held, &got) || got == 0) break;
      held += got;
      DWORD i = 0;
      for (; i + 4 <= held; ++i)
        if (IsPlausibleFrameStart(block + i)) break;
      if (i + 4 <= held) {
        found = base + i;
        if (Seek(found, kSeekBegin) != found) found = kNoPosition;
        break;
      }
      DWORD keep = held < kCarry ? held : kCarry;
      memmove(block, block + held - keep, keep);
      base += held - keep;
      held = keep;
    }
  }
  Leave();
  return found;
}

int64_t MemorySource::Seek(int64_t distance, DWORD method) {
  int64_t from = method == kSeekCurrent ? pos_ : 0;
  if (method != kSeekBegin && method != kSeekCurrent) return kNoPosition;
  if (distance < 0 ? from < -distance : distance > kNoPosition - 1 - from) return kNoPosition;
  pos_ = from + distance;
  return pos_;
}

BOOL MemorySource::Read(void* buffer, DWORD count, DWORD* read) {
  DWORD n = 0;
  if (pos_ < static_cast<int64_t>(size_)) {
    uint64_t left = size_ - static_cast<uint64_t>(pos_);
    n = left < count ? static_cast<DWORD>(left) : count;
    memcpy(buffer, data_ + pos_, n);
    pos_ += n;
  }
  if (read) *read = n;
  return TRUE;
}
