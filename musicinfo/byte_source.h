// Random-access byte input under the probes and the tag readers: an open file (LockedFile), a block
// cache over another source (CachedSource), or a block of memory (MemorySource, for tests and fuzzing). Positions are 64-bit; kNoPosition (INT64_MAX) is the
// "no position" answer of a closed source and of a search that finds nothing.
#pragma once

#include <cstdint>

#include "platform/types.h"

constexpr int64_t kNoPosition = INT64_MAX;
// Seek origins; the same values as the file layer's FILE_BEGIN and FILE_CURRENT.
constexpr DWORD kSeekBegin = 0;
constexpr DWORD kSeekCurrent = 1;

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The new position, or kNoPosition when closed or when the move would go before the start.
  virtual int64_t Seek(int64_t distance, DWORD method) = 0;
  // Reads up to count bytes at the current position; FALSE when closed or on an I/O error.
  virtual BOOL Read(void* buffer, DWORD count, DWORD* read) = 0;
  // The size of the whole input in bytes (0 when closed).
  virtual int64_t GetSize() = 0;
  // Holds the source for a sequence of calls (a file's lock); nests on one thread.
  virtual void Enter() {}
  virtual void Leave() {}
};

// A source over bytes that the caller keeps alive.
class MemorySource : public ByteSource {
 public:
  MemorySource(const void* data, size_t size) : data_(static_cast<const BYTE*>(data)), size_(size) {}
  int64_t Seek(int64_t distance, DWORD method) override;
  BOOL Read(void* buffer, DWORD count, DWORD* read) override;
  int64_t GetSize() override { return static_cast<int64_t>(size_); }

 private:
  const BYTE* data_;
  size_t size_;
  int64_t pos_ = 0;
};
