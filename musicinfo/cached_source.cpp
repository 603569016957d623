/*
 * Answers small reads from two blocks held in memory. Read looks for its position in either block
 * and on a miss has Fill load one through ReadInner. The caller's position and the inner source's
 * are tracked apart, so Seek never touches the inner source.
 */
#include "musicinfo/cached_source.h"

#include <cstring>
#include <new>

CachedSource::CachedSource(ByteSource& inner) : inner_(inner) {}

void CachedSource::Reset() {
  head_.held = other_.held = 0;
  pos_ = 0;
  size_ = -1;
  inner_pos_ = -1;
}

int64_t CachedSource::GetSize() {
  if (size_ < 0) size_ = inner_.GetSize();
  return size_;
}

int64_t CachedSource::Seek(int64_t distance, DWORD method) {
  if (method != kSeekBegin && method != kSeekCurrent) return kNoPosition;
  const int64_t from = method == kSeekCurrent ? pos_ : 0;
  if (distance < 0 ? from < -distance : distance > kNoPosition - 1 - from) return kNoPosition;
  pos_ = from + distance;
  return pos_;
}

bool CachedSource::ReadInner(int64_t at, void* buffer, DWORD count, DWORD* got) {
  *got = 0;
  // Consecutive reads need no seek; after a failure the position becomes -1, which matches no
  // offset, so the next call seeks again.
  if (inner_pos_ != at) {
    if (inner_.Seek(at, kSeekBegin) != at) {
      inner_pos_ = -1;
      return false;
    }
    inner_pos_ = at;
  }
  if (!inner_.Read(buffer, count, got)) {
    inner_pos_ = -1;
    return false;
  }
  inner_pos_ += *got;
  return true;
}

bool CachedSource::Fill(Block& block, int64_t start) {
  // Emptied first, so a failed fill cannot leave old bytes under a new start.
  block.held = 0;
  if (!block.bytes) {
    block.bytes.reset(new (std::nothrow) BYTE[kBlockBytes]);
    if (!block.bytes) return false;
  }
  block.start = start;
  DWORD got = 0;
  if (!ReadInner(start, block.bytes.get(), kBlockBytes, &got)) return false;
  block.held = got;
  return true;
}

const BYTE* CachedSource::Head(DWORD* size) {
  *size = 0;
  if (head_.held == 0 && !Fill(head_, 0)) return nullptr;
  *size = head_.held;
  return head_.bytes.get();
}

BOOL CachedSource::Read(void* buffer, DWORD count, DWORD* read) {
  BYTE* out = static_cast<BYTE*>(buffer);
  DWORD done = 0;
  BOOL ok = TRUE;
  const int64_t size = GetSize();
  // A read that crosses a block's end takes another turn for the rest.
  while (done < count && pos_ < size) {
    Block* block = head_.Holds(pos_) ? &head_ : other_.Holds(pos_) ? &other_ : nullptr;
    if (!block) {
      const DWORD want = count - done;
      if (want >= kBlockBytes) {
        // A large read goes straight to the inner source.
        DWORD got = 0;
        ok = ReadInner(pos_, out + done, want, &got);
        done += got;
        pos_ += got;
        break;
      }
      if (pos_ < kBlockBytes) {
        block = &head_;
        if (!Fill(head_, 0)) ok = FALSE;
      } else {
        // Near the end the block ends with the input, so the trailing tags come with it.
        int64_t start = pos_;
        // With size 100000 and position 99000, the block starts at 83616 and ends at 100000.
        if (start + kBlockBytes > size) start = size > kBlockBytes ? size - kBlockBytes : 0;
        if (start > pos_) start = pos_;
        block = &other_;
        if (!Fill(other_, start)) ok = FALSE;
      }
      // A short fill may end before the position; going on would make the offset exceed held and
      // the subtraction below wrap.
      if (!ok || !block->Holds(pos_)) break;
    }
    const int64_t offset = pos_ - block->start;
    DWORD n = static_cast<DWORD>(block->held - offset);
    if (n > count - done) n = count - done;
    memcpy(out + done, block->bytes.get() + offset, n);
    done += n;
    pos_ += n;
  }
  // After a failure this still reports the bytes copied before it.
  if (read) *read = done;
  return ok;
}
