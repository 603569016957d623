// Calls on file names: delete, move, copy, folders and attributes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "file_internal.h"
#include "platform/files.h"

// Carries out calls that act on files by name, turning device paths into Linux paths and errno
// values into device error codes. Each call resolves its paths first or right after the fault
// hook, checks the rules that Linux does not enforce itself, such as sharing, and then makes the
// system call. Deletes and moves pass through a counter that can make one chosen call fail or end
// the process. Copies are written to a temporary file beside the target and put in place at the
// end.
DWORD AttributesOf(const std::string& name, const struct stat& st) {
  DWORD attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (!name.empty() && name[0] == '.') attributes |= FILE_ATTRIBUTE_HIDDEN;
  if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

namespace {

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The number of deletes and moves so far, the number of the call that is to fail (0 for none), and
// the way it fails.
std::atomic<unsigned> g_moves_and_deletes{0};
std::atomic<unsigned> g_fault_at{0};
std::atomic<int> g_fault_kind{FILE_FAULT_FAIL};

// Counts one move or delete; false when the fault hook makes this call fail.
bool PassFaultHook() {
  // The increment gives each call its own number, so two threads cannot both be the chosen call.
  const unsigned call = ++g_moves_and_deletes;
  const unsigned at = g_fault_at.load();
  if (at == 0 || call != at) return true;
  // Disarmed before it acts, so one fault hits one call.
  g_fault_at = 0;
  // _exit skips exit handlers and stream flushing, so the process ends abruptly, before the chosen
  // move or delete has touched a file.
  if (g_fault_kind == FILE_FAULT_EXIT) _exit(FILE_FAULT_EXIT_CODE);
  SetLastError(ERROR_WRITE_FAULT);
  return false;
}

}  // namespace

void SetFileFault(unsigned nth, FileFault fault) {
  // The kind is stored before the number, so a call that finds itself chosen also sees the right
  // kind.
  g_fault_kind = fault;
  // nth counts from now: after 7 calls, nth = 2 arms call 9, and nth = 0 disarms.
  g_fault_at = nth == 0 ? 0 : g_moves_and_deletes.load() + nth;
}

unsigned FileMovesAndDeletes() { return g_moves_and_deletes.load(); }

DWORD GetFileAttributesW(const WCHAR* path) {
  std::string linux_path;
  if (!ResolveDevicePath(path, &linux_path)) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  // stat follows links, so a link reports its target's attributes, while the hidden flag comes
  // from the link's own name.
  if (stat(linux_path.c_str(), &st) != 0) {
    SetLastError(errno == ENOENT ? MissingError(linux_path) : ErrorFromErrno(errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesOf(BaseName(linux_path), st);
}

BOOL DeleteFileW(const WCHAR* path) {
  // The hook comes first, so calls that go on to fail on a bad path are counted as well.
  if (!PassFaultHook()) return FALSE;
  std::string linux_path;
  if (!ResolveDevicePath(path, &linux_path)) return FALSE;
  struct stat st;
  // lstat looks at the link itself, so a link whose target is gone can still be deleted, and a
  // link to a folder is not refused as a folder.
  if (lstat(linux_path.c_str(), &st) != 0) {
    SetLastError(MissingError(linux_path));
    return FALSE;
  }
  if (S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Linux would unlink an open file without complaint; the device's sharing rule has to be applied
  // here.
  if (OpenForbidsDelete(linux_path)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  if (unlink(linux_path.c_str()) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

// The hook is not called here, because MoveFileExW calls it; a move is thus counted once.
BOOL MoveFileW(const WCHAR* from, const WCHAR* to) { return MoveFileExW(from, to, 0); }

BOOL MoveFileExW(const WCHAR* from, const WCHAR* to, DWORD flags) {
  if (!PassFaultHook()) return FALSE;
  std::string a, b;
  if (!ResolveDevicePath(from, &a) || !ResolveDevicePath(to, &b)) return FALSE;
  struct stat st;
  if (lstat(a.c_str(), &st) != 0) {
    SetLastError(MissingError(a));
    return FALSE;
  }
  // A new name that differs only in case names the same entry; anything else that exists is refused
  // unless it is a file to be replaced.
  struct stat target;
  if (lstat(b.c_str(), &target) == 0 && !(target.st_dev == st.st_dev && target.st_ino == st.st_ino)) {
    // Replacing needs the flag and two non-folders; a folder on either side is refused when the
    // target exists.
    const bool replace =
        (flags & MOVEFILE_REPLACE_EXISTING) && !S_ISDIR(target.st_mode) && !S_ISDIR(st.st_mode);
    if (!replace) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    if (OpenForbidsDelete(b)) {
      SetLastError(ERROR_SHARING_VIOLATION);
      return FALSE;
    }
  }
  if (OpenForbidsDelete(a)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  if (rename(a.c_str(), b.c_str()) != 0) {
    // The source was found above, so a missing path here is taken to be the target's folder.
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL CopyFileW(const WCHAR* from, const WCHAR* to, BOOL fail_if_exists) {
  std::string a, b;
  if (!ResolveDevicePath(from, &a) || !ResolveDevicePath(to, &b)) return FALSE;
  // The copy counts as a reader that lets others read, so a file held open in a conflicting way
  // cannot be copied.
  if (!SharingAllows(a, GENERIC_READ, FILE_SHARE_READ)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  int in = open(a.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    SetLastError(errno == ENOENT ? MissingError(a) : ErrorFromErrno(errno));
    return FALSE;
  }
  struct stat st;
  if (fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(in);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  struct stat existing;
  // stat follows links, so a link to a folder is treated as a folder below.
  bool exists = stat(b.c_str(), &existing) == 0;
  if (exists && fail_if_exists) {
    close(in);
    SetLastError(ERROR_FILE_EXISTS);
    return FALSE;
  }
  if (exists && (S_ISDIR(existing.st_mode) || !SharingAllows(b, GENERIC_WRITE, 0))) {
    close(in);
    SetLastError(S_ISDIR(existing.st_mode) ? ERROR_ACCESS_DENIED : ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  static std::atomic<unsigned> copies{0};
  // Process id and counter keep simultaneous copies apart, as in "a.txt.copy-412-3". The file lies
  // in the target's folder, so the final link or rename stays on one file system.
  std::string temp = b + ".copy-" + std::to_string(getpid()) + "-" + std::to_string(++copies);
  int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    // Saved first, because close may change errno.
    int error = errno;
    close(in);
    SetLastError(error == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(error));
    return FALSE;
  }
  char chunk[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = read(in, chunk, sizeof(chunk));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    // write may take fewer bytes than asked, so the rest of the chunk is offered again until it is
    // all written.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(out, chunk + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  close(in);
  // Some write errors are reported just at close, so its result decides too whether the copy is
  // good.
  if (close(out) != 0) ok = false;
  if (ok && fail_if_exists) {
    // link() fails when the name was taken meanwhile, so an existing file is never replaced.
    ok = link(temp.c_str(), b.c_str()) == 0;
    int error = errno;
    // The temporary name goes in either case: after a successful link the data lives on under the
    // target's name.
    unlink(temp.c_str());
    if (!ok) {
      SetLastError(error == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(error));
      return FALSE;
    }
    return TRUE;
  }
  // Reached for a copy that may replace, and after a failed one. rename swaps the target in one
  // step, so a reader finds the old file or the complete new one.
  if (!ok || rename(temp.c_str(), b.c_str()) != 0) {
    unlink(temp.c_str());
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  return TRUE;
}

BOOL CreateDirectoryW(const WCHAR* path, LPSECURITY_ATTRIBUTES) {
  std::string linux_path;
  if (!ResolveDevicePath(path, &linux_path)) return FALSE;
  if (mkdir(linux_path.c_str(), 0755) != 0) {
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectoryW(const WCHAR* path) {
  std::string linux_path;
  if (!ResolveDevicePath(path, &linux_path)) return FALSE;
  struct stat st;
  // A link to a folder shows up as a link here and gets ERROR_DIRECTORY below.
  if (lstat(linux_path.c_str(), &st) != 0) {
    SetLastError(MissingError(linux_path));
    return FALSE;
  }
  if (!S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  // rmdir removes empty folders; one with entries fails, and the errno is mapped.
  if (rmdir(linux_path.c_str()) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}
