// The media-info reader's file: a read-only file handle whose single operations are guarded by a
// recursive lock, so a frame-start scan can hold the lock across its own seeks and reads.
#pragma once

#include "musicinfo/byte_source.h"
#include "platform/sync.h"
#include "platform/types.h"

class LockedFile : public ByteSource {
 public:
  LockedFile();
  ~LockedFile() override;
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  // Opens the file for reading (shared for reading, random access); TRUE when it opened. A path of
  // MAX_PATH characters or more is refused.
  BOOL Open(const WCHAR* path);
  void Close();
  BOOL IsOpen() const { return handle != INVALID_HANDLE_VALUE; }

  int64_t Seek(int64_t distance, DWORD method) override;
  BOOL Read(void* buffer, DWORD count, DWORD* read) override;
  int64_t GetSize() override;
  void Enter() override;
  void Leave() override;

  HANDLE handle;
  CRITICAL_SECTION lock;
  // Entries into lock not yet left; changed only while lock is held.
  int32_t depth;
};
