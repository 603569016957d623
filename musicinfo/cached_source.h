// A byte source that reads another one in blocks and answers small reads from them, so that a probe
// or a tag reader that asks for a few bytes at a time costs one system call per block: the block at
// the start of the input (tags and headers) is kept for the whole sequence, a second block follows
// the reads elsewhere (a block asked for near the end is placed to end with the input, for the
// trailing tags). Reads of a block's size or more go straight to the inner source. Seeks only move the
// position; the size is asked once.
#pragma once

#include <memory>

#include "musicinfo/byte_source.h"

class CachedSource : public ByteSource {
 public:
  static constexpr DWORD kBlockBytes = 16 * 1024;

  explicit CachedSource(ByteSource& inner);
  // Forgets what was read: the inner source now holds another input (or none).
  void Reset();

  int64_t Seek(int64_t distance, DWORD method) override;
  BOOL Read(void* buffer, DWORD count, DWORD* read) override;
  int64_t GetSize() override;
  void Enter() override { inner_.Enter(); }
  void Leave() override { inner_.Leave(); }

  // The first bytes of the input (up to a block), read on first use; *size receives their number.
  const BYTE* Head(DWORD* size);

 private:
  struct Block {
    std::unique_ptr<BYTE[]> bytes;
    int64_t start = 0;
    DWORD held = 0;  // 0: empty
    bool Holds(int64_t pos) const { return held > 0 && pos >= start && pos < start + held; }
  };

  // Reads the block that begins at start from the inner source; false on an I/O error.
  bool Fill(Block& block, int64_t start);
  bool ReadInner(int64_t at, void* buffer, DWORD count, DWORD* got);

  ByteSource& inner_;
  Block head_, other_;
  int64_t pos_ = 0;
  int64_t size_ = -1;       // not asked yet
  int64_t inner_pos_ = -1;  // the inner source's position when known
};
