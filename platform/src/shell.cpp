// ShellExecuteExW: programs by their device path, addresses through xdg-open.
#include "platform/shell.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/code_pages.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/wide_string.h"

// Starts a program or hands a web or mail address to the desktop. ShellExecuteExW sorts lpFile: an
// address becomes the one argument of xdg-open, looked up through PATH, and anything else is
// resolved to a Linux executable with its split parameters and working folder. Both ways meet in
// Spawn, and the child is then registered through AddChildProcess. On failure Fail leaves an
// SE_ERR code in the caller's structure. The full-screen state at the end is separate and only
// remembered.
extern char** environ;

namespace {

// The regular-file test is needed because folders usually pass X_OK too.
bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Only web and mail addresses are handed on; other schemes (file:, javascript:, ...) could make the
// opener run or show local files.
bool IsAddress(const std::u16string& file) {
  static const char16_t* const kSchemes[] = {u"http://", u"https://", u"mailto:"};
  for (const char16_t* scheme : kSchemes) {
    size_t n = std::char_traits<char16_t>::length(scheme);
    if (file.size() > n && _wcsnicmp(file.c_str(), scheme, n) == 0) return true;
  }
  return false;
}

std::string FindInPath(const char* program) {
  const char* path = getenv("PATH");
  std::string all = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t pos = 0;
  // For "/a:/b" (size 5) pos goes 0, 3, 6; the step past the end stops the loop.
  while (pos <= all.size()) {
    size_t end = all.find(':', pos);
    if (end == std::string::npos) end = all.size();
    std::string folder = all.substr(pos, end - pos);
    pos = end + 1;
    // Empty and relative entries would depend on the current folder, so they are passed over.
    if (folder.empty() || folder[0] != '/') continue;
    std::string candidate = folder + "/" + program;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return "";
}

// The Linux executable of a device path: "name.exe" is the program "name"; a path that is itself an
// executable is taken as it is.
bool ProgramOf(const WCHAR* file, std::string* program) {
  std::string resolved;
  if (!ResolveDevicePath(file, &resolved)) return false;
  std::u16string wide(file);
  // For "app.exe" the bare "app" is tried first; if that is not executable, the full name still
  // gets its chance below. A file called just ".exe" is not shortened.
  if (wide.size() > 4 && _wcsicmp(wide.c_str() + wide.size() - 4, u".exe") == 0) {
    std::string bare;
    if (ResolveDevicePath(wide.substr(0, wide.size() - 4).c_str(), &bare) && IsExecutableFile(bare)) {
      *program = bare;
      return true;
    }
  }
  if (IsExecutableFile(resolved)) {
    *program = resolved;
    return true;
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return false;
}

bool Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
           int* pid) {
  // argv points into the strings of storage, so storage must be complete before the pointers are
  // taken and must live until the spawn.
  std::vector<char*> argv;
  std::vector<std::string> storage = args;
  storage.insert(storage.begin(), program);
  for (std::string& a : storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // A session of its own: the child outlives the caller and takes no signals meant for it.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
  // A child inherits the calling thread's blocked signals; the empty mask lets it start with none
  // blocked.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // The child gets none of the program's open files, sockets or databases.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t child = 0;
  // posix_spawn returns the error number itself instead of setting errno.
  int error = posix_spawn(&child, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (error != 0) {
    SetLastError(error == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    return false;
  }
  *pid = child;
  return true;
}

// hInstApp carries a small number here, not a pointer; by the Windows convention values above 32
// mean success, hence the 42 below.
void Fail(SHELLEXECUTEINFOW* info, int code) {
  info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(code));
  info->hProcess = nullptr;
}

}  // namespace

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) {
  if (!info || info->cbSize == 0 || !info->lpFile || !*info->lpFile) {
    SetLastError(ERROR_INVALID_PARAMETER);
    if (info) Fail(info, SE_ERR_FNF);
    return FALSE;
  }
  // A null or empty verb counts as "open", the one verb supported.
  if (info->lpVerb && *info->lpVerb && _wcsicmp(info->lpVerb, u"open") != 0) {
    SetLastError(ERROR_NO_ASSOCIATION);
    Fail(info, SE_ERR_NOASSOC);
    return FALSE;
  }
  std::u16string file(info->lpFile);
  std::string program;
  std::vector<std::string> args;
  std::string folder;
  if (IsAddress(file)) {
    program = FindInPath("xdg-open");
    if (program.empty()) {
      SetLastError(ERROR_NO_ASSOCIATION);
      Fail(info, SE_ERR_NOASSOC);
      return FALSE;
    }
    args.push_back(WideToUtf8(file));
  } else {
    if (!ProgramOf(info->lpFile, &program)) {
      Fail(info, SE_ERR_FNF);
      return FALSE;
    }
    for (const std::u16string& a : SplitCommandLine(info->lpParameters)) args.push_back(WideToUtf8(a));
    // The folder is resolved before Spawn, so a bad one fails the call with no process started.
    if (info->lpDirectory && *info->lpDirectory && !ResolveDevicePath(info->lpDirectory, &folder)) {
      Fail(info, SE_ERR_FNF);
      return FALSE;
    }
  }
  int pid = 0;
  if (!Spawn(program, args, folder, &pid)) {
    Fail(info, SE_ERR_FNF);
    return FALSE;
  }
  HANDLE process = AddChildProcess(pid);
  info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(42));
  // The caller gets, and must close, a handle only for a program it asked to keep; for an address
  // the child is just the opener.
  if ((info->fMask & SEE_MASK_NOCLOSEPROCESS) && !IsAddress(file)) {
    info->hProcess = process;
  } else {
    info->hProcess = nullptr;
    CloseHandle(process);  // the child is still reaped
  }
  return TRUE;
}

namespace {
std::atomic<DWORD> full_screen_state{0};
}  // namespace

// One state is kept for the whole process, whichever window set it; the window is only checked to
// exist.
BOOL SHFullScreen(HWND window, DWORD state) {
  if (!IsWindow(window)) return FALSE;
  full_screen_state = state;
  return TRUE;
}

DWORD ShellFullScreenState() { return full_screen_state; }
