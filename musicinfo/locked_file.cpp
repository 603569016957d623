/*
 * Wraps a Win32 file handle so that opening, seeking, reading, sizing and closing are each done
 * under one critical section. Enter and Leave are public and the lock is recursive, so a caller
 * can hold it around a seek and the reads that follow. The invalid handle value marks the closed
 * state, which Seek, Read and GetSize answer with a failure result.
 */
#include "musicinfo/locked_file.h"

#include "platform/files.h"
#include "platform/wide_string.h"

static_assert(kSeekBegin == FILE_BEGIN && kSeekCurrent == FILE_CURRENT, "seek origins match the file layer");

LockedFile::LockedFile() : handle(INVALID_HANDLE_VALUE), lock{}, depth(0) {
  InitializeCriticalSection(&lock);
}

LockedFile::~LockedFile() {
  // Close enters the lock, so it must run before the critical section is deleted.
  Close();
  DeleteCriticalSection(&lock);
}

void LockedFile::Enter() {
  EnterCriticalSection(&lock);
  ++depth;
}

void LockedFile::Leave() {
  // Never leaves more often than it entered.
  if (depth > 0) {
    --depth;
    LeaveCriticalSection(&lock);
  }
}

BOOL LockedFile::Open(const WCHAR* path) {
  if (!path || wcsnlen(path, MAX_PATH) >= MAX_PATH) return FALSE;
  Enter();
  handle = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_FLAG_RANDOM_ACCESS | FILE_ATTRIBUTE_NORMAL, nullptr);
  BOOL ok = handle != INVALID_HANDLE_VALUE;
  Leave();
  return ok;
}

void LockedFile::Close() {
  Enter();
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  handle = INVALID_HANDLE_VALUE;
  Leave();
}

int64_t LockedFile::Seek(int64_t distance, DWORD method) {
  Enter();
  int64_t result = kNoPosition;
  if (handle != INVALID_HANDLE_VALUE) {
    LONG high = static_cast<LONG>(distance >> 32);
    // A low half of 0xFFFFFFFF is also a valid answer, as for position 0x1FFFFFFFF, so the last
    // error is cleared first and decides whether the call failed.
    SetLastError(NO_ERROR);
    DWORD low = SetFilePointer(handle, static_cast<LONG>(static_cast<uint32_t>(distance)), &high, method);
    if (low != INVALID_SET_FILE_POINTER || GetLastError() == NO_ERROR)
      result = (static_cast<int64_t>(high) << 32) | low;
  }
  Leave();
  return result;
}

BOOL LockedFile::Read(void* buffer, DWORD count, DWORD* read) {
  if (read) *read = 0;
  Enter();
  BOOL ok = handle != INVALID_HANDLE_VALUE && ReadFile(handle, buffer, count, read, nullptr);
  Leave();
  return ok;
}

int64_t LockedFile::GetSize() {
  Enter();
  int64_t size = 0;
  if (handle != INVALID_HANDLE_VALUE) {
    DWORD high = 0;
    SetLastError(NO_ERROR);
    DWORD low = GetFileSize(handle, &high);
    if (low != INVALID_FILE_SIZE || GetLastError() == NO_ERROR)
      size = (static_cast<int64_t>(high) << 32) | low;
  }
  Leave();
  return size;
}
