/*
 * Serves reads from a block of memory through one position; a seek may land past the end, where
 * Read still succeeds with zero bytes.
 */
#include "musicinfo/byte_source.h"

#include <cstring>

int64_t MemorySource::Seek(int64_t distance, DWORD method) {
  int64_t from = method == kSeekCurrent ? pos_ : 0;
  if (method != kSeekBegin && method != kSeekCurrent) return kNoPosition;
  // Keeps the sum below kNoPosition, so no valid position equals the failure answer.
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
