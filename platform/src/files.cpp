// File handles: CreateFileW and the calls on its handles, sharing between the opens of this process,
// and the calls on names (delete, move, copy, folders, attributes).
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

#include "file_internal.h"
#include "regular_file.h"

namespace {

// Owns one descriptor together with its sharing record. Release runs from OnClose and again from
// the destructor, and setting fd to -1 makes the second run do nothing. A call that has already
// looked the handle up holds a shared_ptr, so the object outlives a close made meanwhile by
// another thread.
struct FileObject : KernelObject {
  FileObject() : KernelObject(HandleKind::File) {}
  ~FileObject() override { Release(); }
  void OnClose() override { Release(); }
  void Release() {
    std::lock_guard<std::mutex> g(lock);
    if (fd >= 0) {
      // The record goes before the descriptor. While the file is open its inode number cannot be
      // given to a new file, so a record never matches an unrelated one. The lock order here is
      // the file's lock, then opens_lock.
      ForgetOpenFile(this);
      close(fd);
      fd = -1;
    }
  }
  std::mutex lock;  // one call at a time on the file pointer
  int fd = -1;
  DWORD access = 0;
};

std::shared_ptr<FileObject> GetFile(HANDLE h) { return FindHandleAs<FileObject>(h, HandleKind::File); }

// Opens of this process, for the sharing rules.
struct OpenRecord {
  // Compared as an address and not followed; it is the FileObject that ForgetOpenFile is called
  // with.
  const void* owner;
  // Device and inode identify the file, so two different names for it, such as hard links, still
  // meet the same record.
  dev_t dev;
  ino_t ino;
  DWORD access, share;
};
std::mutex opens_lock;
// Callers hold opens_lock. The list is never freed, so a FileObject released during program exit
// can still reach it.
std::vector<OpenRecord>& Opens() {
  static auto* opens = new std::vector<OpenRecord>();
  return *opens;
}

// The test runs both ways: what the new open wants against what the old one shares, then the
// reverse. If a file is open with GENERIC_WRITE and FILE_SHARE_READ, a new GENERIC_READ open
// sharing just FILE_SHARE_READ passes the first three tests and fails the fourth, because it does
// not tolerate the writer.
bool Conflicts(const OpenRecord& o, DWORD access, DWORD share) {
  if ((access & GENERIC_READ) && !(o.share & FILE_SHARE_READ)) return true;
  if ((access & GENERIC_WRITE) && !(o.share & FILE_SHARE_WRITE)) return true;
  if ((o.access & GENERIC_READ) && !(share & FILE_SHARE_READ)) return true;
  if ((o.access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE)) return true;
  return false;
}

}  // namespace

// ENOENT becomes ERROR_FILE_NOT_FOUND without a look at the folder, so callers that have the path
// use MissingError for that case. An errno not listed counts as access denied.
DWORD ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC:
      return ERROR_WRITE_FAULT;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

// Tells a missing file from a missing folder. For /a/b/c.txt it tests /a/b: if that is a folder
// the file is what is missing, otherwise the path is. A name without a slash, or directly under
// the root, has no parent worth testing.
DWORD MissingError(const std::string& linux_path) {
  size_t slash = linux_path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return ERROR_FILE_NOT_FOUND;
  struct stat st;
  std::string folder = linux_path.substr(0, slash);
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
  return ERROR_FILE_NOT_FOUND;
}

// A name that cannot be examined has no known open to clash with, so it is allowed. The answer
// holds for the moment of the call and no record is added; CreateFileW makes its own check so that
// check and record share one lock.
bool SharingAllows(const std::string& linux_path, DWORD access, DWORD share) {
  struct stat st;
  if (stat(linux_path.c_str(), &st) != 0) return true;
  std::lock_guard<std::mutex> g(opens_lock);
  for (const OpenRecord& o : Opens())
    if (o.dev == st.st_dev && o.ino == st.st_ino && Conflicts(o, access, share)) return false;
  return true;
}

// Uses lstat because deleting a name removes a symbolic link itself and not its target. A link
// therefore has its own inode, which differs from the one recorded for the opened target.
bool OpenForbidsDelete(const std::string& linux_path) {
  struct stat st;
  if (lstat(linux_path.c_str(), &st) != 0) return false;
  std::lock_guard<std::mutex> g(opens_lock);
  for (const OpenRecord& o : Opens())
    if (o.dev == st.st_dev && o.ino == st.st_ino && !(o.share & FILE_SHARE_DELETE)) return true;
  return false;
}

// CreateFileW adds one record per FileObject, so the search stops at the first match. It takes
// opens_lock itself and must not be called with that lock held.
void ForgetOpenFile(const void* owner) {
  std::lock_guard<std::mutex> g(opens_lock);
  auto& opens = Opens();
  for (size_t i = 0; i < opens.size(); ++i)
    if (opens[i].owner == owner) {
      opens.erase(opens.begin() + static_cast<long>(i));
      return;
    }
}

// Works in stages: resolve the name, turn access and creation into open flags, refuse what can be
// refused from the file's present state, then check sharing, open and record under one lock. An
// access of 0 opens read-only, yet ReadFile still refuses the handle because it tests the
// GENERIC_READ bit.
HANDLE CreateFileW(const WCHAR* path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES, DWORD creation, DWORD,
                   HANDLE) {
  std::string linux_path;
  if (!ResolveDevicePath(path, &linux_path)) return INVALID_HANDLE_VALUE;
  int flags = O_CLOEXEC;
  if ((access & GENERIC_READ) && (access & GENERIC_WRITE))
    flags |= O_RDWR;
  else if (access & GENERIC_WRITE)
    flags |= O_WRONLY;
  else
    flags |= O_RDONLY;
  struct stat st;
  // This one answer decides the folder refusal, the creation checks, the sharing check and the
  // last error on success.
  bool existed = stat(linux_path.c_str(), &st) == 0;
  if (existed && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  switch (creation) {
    case CREATE_NEW:
      flags |= O_CREAT | O_EXCL;
      break;
    case CREATE_ALWAYS:
      flags |= O_CREAT | O_TRUNC;
      break;
    case OPEN_EXISTING:
      break;
    case OPEN_ALWAYS:
      flags |= O_CREAT;
      break;
    case TRUNCATE_EXISTING:
      if (!(access & GENERIC_WRITE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      flags |= O_TRUNC;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }
  // Gives the specific error for a file already seen. O_EXCL in the flags covers a file that
  // appears between the stat above and the open.
  if (creation == CREATE_NEW && existed) {
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
  }
  if ((creation == OPEN_EXISTING || creation == TRUNCATE_EXISTING) && !existed) {
    SetLastError(MissingError(linux_path));
    return INVALID_HANDLE_VALUE;
  }
  // Declared outside the locked block, so on an early return it is destroyed after the guard has
  // gone. Release takes opens_lock for an open descriptor and would deadlock inside the block.
  auto file = std::make_shared<FileObject>();
  {
    // The sharing check and the record are made under one lock, so two opens cannot both pass.
    std::lock_guard<std::mutex> g(opens_lock);
    if (existed) {
      for (const OpenRecord& o : Opens())
        if (o.dev == st.st_dev && o.ino == st.st_ino && Conflicts(o, access, share)) {
          SetLastError(ERROR_SHARING_VIOLATION);
          return INVALID_HANDLE_VALUE;
        }
    }
    // Only a regular file, opened without blocking (a FIFO or device under the name fails at once).
    int fd = OpenRegularFile(linux_path.c_str(), flags, 0644);
    if (fd < 0) {
      // Saved first, since the stat inside MissingError can overwrite errno.
      int error = errno;
      SetLastError(error == ENOENT ? MissingError(linux_path) : ErrorFromErrno(error));
      return INVALID_HANDLE_VALUE;
    }
    // Asked of the descriptor and not taken from st: a file created by this open had no earlier
    // stat, and the record must name the file that was really opened.
    struct stat now;
    fstat(fd, &now);
    file->fd = fd;
    file->access = access;
    Opens().push_back({file.get(), now.st_dev, now.st_ino, access, share});
  }
  HANDLE h = AddHandle(file);
  // As on the device, opening an existing file with OPEN_ALWAYS or CREATE_ALWAYS says so.
  SetLastError(existed && (creation == OPEN_ALWAYS || creation == CREATE_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                 : ERROR_SUCCESS);
  return h;
}

// Reads until the count is met or the file ends. The end is a success with a short count: asking
// for 100 bytes with 30 left returns TRUE and 30, and the next call returns TRUE and 0. After a
// failure the count tells how many bytes had already arrived.
BOOL ReadFile(HANDLE h, void* buffer, DWORD to_read, DWORD* read_count, OVERLAPPED*) {
  if (read_count) *read_count = 0;
  auto file = GetFile(h);
  if (!file) return FALSE;
  if (!(file->access & GENERIC_READ)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (to_read > 0 && !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Held over the whole loop, so two threads reading through one handle cannot take alternate
  // pieces of each other's range.
  std::lock_guard<std::mutex> g(file->lock);
  size_t done = 0;
  while (done < to_read) {
    ssize_t n = read(file->fd, static_cast<char*>(buffer) + done, to_read - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      SetLastError(ERROR_READ_FAULT);
      if (read_count) *read_count = static_cast<DWORD>(done);
      return FALSE;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  if (read_count) *read_count = static_cast<DWORD>(done);
  return TRUE;
}

// Mirrors ReadFile: a short write continues from where it stopped, an interrupted one is repeated,
// and on failure the count says how much was accepted before the error.
BOOL WriteFile(HANDLE h, const void* buffer, DWORD to_write, DWORD* written, OVERLAPPED*) {
  if (written) *written = 0;
  auto file = GetFile(h);
  if (!file) return FALSE;
  if (!(file->access & GENERIC_WRITE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (to_write > 0 && !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(file->lock);
  size_t done = 0;
  while (done < to_write) {
    ssize_t n = write(file->fd, static_cast<const char*>(buffer) + done, to_write - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      SetLastError(errno == ENOSPC ? ERROR_WRITE_FAULT : ErrorFromErrno(errno));
      if (written) *written = static_cast<DWORD>(done);
      return FALSE;
    }
    done += static_cast<size_t>(n);
  }
  if (written) *written = static_cast<DWORD>(done);
  return TRUE;
}

DWORD SetFilePointer(HANDLE h, LONG distance, LONG* high, DWORD method) {
  auto file = GetFile(h);
  if (!file) return INVALID_SET_FILE_POINTER;
  // With a high part, the two halves form one signed 64-bit move. High 1 and distance 0 move 4 GiB
  // forward; high -1 and distance -10 give -10. The cast of distance to uint32_t stops its sign
  // from spreading over the high half. Without a high part the distance alone is sign-extended.
  int64_t move = high ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*high)) << 32) |
                                             static_cast<uint32_t>(distance))
                      : static_cast<int64_t>(distance);
  int whence = method == FILE_BEGIN     ? SEEK_SET
               : method == FILE_CURRENT ? SEEK_CUR
               : method == FILE_END     ? SEEK_END
                                        : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  std::lock_guard<std::mutex> g(file->lock);
  // The target is worked out first and then set with SEEK_SET, so the range checks below can
  // refuse it before the pointer has moved.
  off_t base = 0;
  if (whence == SEEK_CUR) base = lseek(file->fd, 0, SEEK_CUR);
  if (whence == SEEK_END) {
    struct stat st;
    base = fstat(file->fd, &st) == 0 ? st.st_size : 0;
  }
  if (!high && base + move > 0xFFFFFFFELL) {
    // Without the high part the caller could not tell the new position: refused, as on the device.
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (base + move < 0) {
    // Before the start of the file: the pointer stays where it was.
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  off_t pos = lseek(file->fd, static_cast<off_t>(base + move), SEEK_SET);
  if (pos < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (high) *high = static_cast<LONG>(static_cast<uint64_t>(pos) >> 32);
  // With a high part, a valid position can have the low half 0xFFFFFFFF, which equals
  // INVALID_SET_FILE_POINTER. The cleared error is how a caller tells that from a failure.
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(static_cast<uint64_t>(pos));
}

DWORD GetFileSize(HANDLE h, DWORD* high) {
  auto file = GetFile(h);
  if (!file) return INVALID_FILE_SIZE;
  struct stat st;
  if (fstat(file->fd, &st) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_FILE_SIZE;
  }
  uint64_t size = static_cast<uint64_t>(st.st_size);
  if (high) *high = static_cast<DWORD>(size >> 32);
  // Cleared for the same reason as in SetFilePointer: a size of 0x1FFFFFFFF returns a low half
  // equal to INVALID_FILE_SIZE.
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(size);
}

// Makes the current pointer the file's end, in either direction. With the pointer at 1000 in a
// 400-byte file, ftruncate adds 600 zero bytes. The lock keeps the pointer from moving between the
// two calls.
BOOL SetEndOfFile(HANDLE h) {
  auto file = GetFile(h);
  if (!file) return FALSE;
  if (!(file->access & GENERIC_WRITE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(file->lock);
  off_t pos = lseek(file->fd, 0, SEEK_CUR);
  if (pos < 0 || ftruncate(file->fd, pos) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE h) {
  auto file = GetFile(h);
  if (!file) return FALSE;
  // fsync reports EINVAL for a descriptor that does not support syncing; that counts as nothing to
  // flush.
  if (fsync(file->fd) != 0 && errno != EINVAL) {
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  return TRUE;
}

BOOL GetFileTime(HANDLE h, FILETIME* creation, FILETIME* access, FILETIME* write) {
  auto file = GetFile(h);
  if (!file) return FALSE;
  struct stat st;
  if (fstat(file->fd, &st) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // struct stat has no creation time, so the modification time stands in for it.
  if (creation) *creation = UnixTimeToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  if (access) *access = UnixTimeToFileTime(st.st_atim.tv_sec, st.st_atim.tv_nsec);
  if (write) *write = UnixTimeToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  return TRUE;
}
