// Processes: the toolhelp list from /proc, process handles, reaping of children.
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

#include "platform/code_pages.h"
#include "platform/device.h"
#include "platform/process.h"
#include "platform/sync.h"
#include "platform/wide_string.h"
#include "sync_internal.h"

namespace {

// Lists, opens, waits for and ends processes, using /proc for what the kernel knows and a reaper
// thread for each child started here. A snapshot copies the matching processes once and is then
// walked by index. Process handles share a state object: a child's state is completed by its
// reaper, while another process is checked in /proc whenever its state is asked for. Child states
// and the pid map are guarded by SyncLock().
std::string ReadProcFile(const std::string& path) {
  std::string text;
  // A file that cannot be opened gives an empty string, which callers take as no information.
  if (FILE* f = fopen(path.c_str(), "rb")) {
    // Files under /proc usually report size 0, so the text is read in chunks until the end. It
    // stops growing at 65536 bytes.
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), f)) > 0 && text.size() < 65536) text.append(chunk, n);
    fclose(f);
  }
  return text;
}

struct ProcStat {
  char state = 0;
  DWORD parent = 0;
  DWORD threads = 0;
};

// /proc/<pid>/stat: "pid (comm) state ppid ... num_threads(20th) ..."; comm may hold blanks and ')'.
bool ReadStat(int pid, ProcStat* out) {
  std::string text = ReadProcFile("/proc/" + std::to_string(pid) + "/stat");
  // Searches from the end because the name itself may contain ')'. In "42 (a) b) S 1", the last
  // one is followed by a blank and then the state.
  size_t close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size()) return false;
  out->state = text[close + 2];
  std::vector<std::string> fields;
  size_t pos = close + 2;
  // Collection begins at the state, the third field of the line, so fields[1] is the fourth
  // (parent) and fields[17] the twentieth (thread count).
  while (pos < text.size() && fields.size() < 18) {
    size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    fields.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  if (fields.size() < 18) return false;
  out->parent = static_cast<DWORD>(strtoul(fields[1].c_str(), nullptr, 10));
  out->threads = static_cast<DWORD>(strtoul(fields[17].c_str(), nullptr, 10));
  return true;
}

// A zombie still has a stat file but has already ended, so it counts as not alive, as does a pid
// whose file cannot be read.
bool Alive(int pid) {
  ProcStat st;
  return ReadStat(pid, &st) && st.state != 'Z' && st.state != 'X';
}

// The executable's name: from the link to it, else from the first argument; empty for kernel threads.
std::string ExecutableName(int pid) {
  std::string proc = "/proc/" + std::to_string(pid);
  char link[4096];
  // readlink does not add a terminator, so the path is built from the returned length.
  ssize_t n = readlink((proc + "/exe").c_str(), link, sizeof(link) - 1);
  std::string path;
  if (n > 0) {
    path.assign(link, static_cast<size_t>(n));
    // Linux adds this suffix to the link once the executable has been unlinked. "/opt/app
    // (deleted)" is cut to "/opt/app" and yields "app".
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() &&
        path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
      path.resize(path.size() - deleted.size());
  } else {
    std::string cmdline = ReadProcFile(proc + "/cmdline");
    // Arguments are separated by NUL bytes, so the first one ends at the first NUL. An empty file
    // gives an empty path.
    path = cmdline.substr(0, cmdline.find('\0'));
  }
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The device folder a process belongs to, by the rule DeviceFolder() follows, from its environment.
// Empty when its environment cannot be read (another user's process).
std::string DeviceOfProcess(int pid) {
  std::string env = ReadProcFile("/proc/" + std::to_string(pid) + "/environ");
  if (env.empty()) return "";
  std::string device, state, home;
  // Entries are separated by NUL bytes, and the last one may lack its NUL. If a variable appears
  // twice, the later value wins.
  for (size_t pos = 0; pos < env.size();) {
    size_t end = env.find('\0', pos);
    if (end == std::string::npos) end = env.size();
    std::string var = env.substr(pos, end - pos);
    pos = end + 1;
    // The number is the length of the prefix including '=', so the comparison matches whole
    // variable names and substr starts at the value.
    if (var.compare(0, 13, "TARVO_DEVICE=") == 0) device = var.substr(13);
    if (var.compare(0, 15, "XDG_STATE_HOME=") == 0) state = var.substr(15);
    if (var.compare(0, 5, "HOME=") == 0) home = var.substr(5);
  }
  // An explicit device folder comes first, then the state folder, then the home folder, then /tmp.
  // With only HOME=/home/u, the result is /home/u/.local/state/tarvo-device.
  if (device.empty())
    device = !state.empty() ? state + "/tarvo-device"
                            : (home.empty() ? "/tmp" : home) + "/.local/state/tarvo-device";
  return device;
}

// Resolves symbolic links so that two spellings of one folder compare equal. A path that cannot be
// resolved is returned unchanged, so equal strings still match.
std::string Canonical(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string out = real;
  free(real);
  return out;
}

struct SnapshotObject : KernelObject {
  SnapshotObject() : KernelObject(HandleKind::Snapshot) {}
  // Guards next, since several threads may walk one snapshot. The entries are filled before the
  // handle exists and not changed afterwards.
  std::mutex lock;
  std::vector<PROCESSENTRY32W> entries;
  size_t next = 0;
};

bool FillEntry(SnapshotObject* snapshot, size_t index, PROCESSENTRY32W* entry) {
  // The caller must set dwSize beforehand; a smaller structure is refused because the whole entry
  // is copied into it.
  if (!entry || entry->dwSize < sizeof(PROCESSENTRY32W)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (index >= snapshot->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return false;
  }
  *entry = snapshot->entries[index];
  return true;
}

// Has two modes. For a child, the reaper sets finished and exit_code; for any other process those
// fields stay unused and /proc is asked.
struct ProcessState : WaitState {
  int pid = 0;
  bool child = false;
  bool finished = false;
  DWORD exit_code = STILL_ACTIVE;
  bool Ready() const override { return child ? finished : !Alive(pid); }
  // Nothing notifies waiters when a process that is not a child ends, so such a state reports that
  // it has to be polled.
  bool Polled() const override { return !child; }
};

struct ProcessObject : WaitableObject {
  explicit ProcessObject(std::shared_ptr<ProcessState> s)
      : WaitableObject(HandleKind::Process, std::move(s)) {}
  ProcessState* process() { return static_cast<ProcessState*>(state.get()); }
};

// Children started by this process, by pid, while they have a state (under SyncLock()).
std::map<int, std::weak_ptr<ProcessState>>& Children() {
  // Weak values let a state go once its handles and its reaper are done with it.
  static auto* children = new std::map<int, std::weak_ptr<ProcessState>>();
  return *children;
}

}  // namespace

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD) {
  if (!(flags & TH32CS_SNAPPROCESS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  DIR* dir = opendir("/proc");
  if (!dir) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return INVALID_HANDLE_VALUE;
  }
  std::vector<int> pids;
  while (dirent* e = readdir(dir)) {
    char* end = nullptr;
    long pid = strtol(e->d_name, &end, 10);
    // Accepts only names that are entirely a positive number, which leaves out entries such as
    // "self" and "meminfo".
    if (end && *end == 0 && pid > 0 && pid <= 0x7FFFFFFF) pids.push_back(static_cast<int>(pid));
  }
  closedir(dir);
  auto snapshot = std::make_shared<SnapshotObject>();
  const std::string our_device = Canonical(DeviceFolder());
  const int self = getpid();
  for (int pid : pids) {
    ProcStat st;
    // A process can end between the directory listing and this read; it is then left out.
    if (!ReadStat(pid, &st) || st.state == 'Z' || st.state == 'X') continue;
    // Only the processes of this simulated device are its processes.
    if (pid != self) {
      std::string device = DeviceOfProcess(pid);
      // An unreadable environment counts as belonging elsewhere. The calling process skips this
      // test and needs no match.
      if (device.empty() || Canonical(device) != our_device) continue;
    }
    std::string name = ExecutableName(pid);
    if (name.empty()) continue;
    std::u16string exe = Utf8ToWide(name) + u".exe";
    // Leaves room for the terminator that is written after the copy; longer names are left out,
    // not cut short.
    if (exe.size() >= MAX_PATH) continue;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(PROCESSENTRY32W);
    entry.cntUsage = 1;
    entry.th32ProcessID = static_cast<DWORD>(pid);
    entry.cntThreads = st.threads;
    entry.th32ParentProcessID = st.parent;
    entry.pcPriClassBase = THREAD_PRIORITY_NORMAL;
    exe.copy(entry.szExeFile, exe.size());
    entry.szExeFile[exe.size()] = 0;
    snapshot->entries.push_back(entry);
  }
  return AddHandle(snapshot);
}

BOOL Process32FirstW(HANDLE h, PROCESSENTRY32W* entry) {
  auto snapshot = FindHandleAs<SnapshotObject>(h, HandleKind::Snapshot);
  if (!snapshot) return FALSE;
  std::lock_guard<std::mutex> g(snapshot->lock);
  if (!FillEntry(snapshot.get(), 0, entry)) return FALSE;
  // Also rewinds: the following Process32NextW returns the second entry, however far the walk had
  // got.
  snapshot->next = 1;
  return TRUE;
}

BOOL Process32NextW(HANDLE h, PROCESSENTRY32W* entry) {
  auto snapshot = FindHandleAs<SnapshotObject>(h, HandleKind::Snapshot);
  if (!snapshot) return FALSE;
  std::lock_guard<std::mutex> g(snapshot->lock);
  if (!FillEntry(snapshot.get(), snapshot->next, entry)) return FALSE;
  // Advances only on success, so a call refused for a wrong dwSize can be repeated without losing
  // an entry.
  ++snapshot->next;
  return TRUE;
}

BOOL CloseToolhelp32Snapshot(HANDLE h) { return RemoveHandle(h, HandleKind::Snapshot); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

HANDLE AddChildProcess(int pid) {
  auto state = std::make_shared<ProcessState>();
  state->pid = pid;
  state->child = true;
  {
    std::lock_guard<std::mutex> g(SyncLock());
    // Entered before the reaper starts, so that the reaper finds the entry to erase even when the
    // child ends at once.
    Children()[pid] = state;
  }
  // One reaper per child: it waits only for its own pid, so the children of other parts of the
  // program are left alone.
  std::thread([state, pid] {
    // The thread holds its own reference to the state, so the exit is recorded even if the caller
    // has closed its handles.
    int status = 0;
    pid_t r;
    // A signal can interrupt the wait without the child having ended, so it is repeated.
    do {
      r = waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    std::lock_guard<std::mutex> g(SyncLock());
    // A normal exit gives the child's own code and a signal gives 128 plus its number, so SIGKILL
    // (9) becomes 137. If waitpid fails, the code is 0.
    state->exit_code = r == pid && WIFEXITED(status)     ? static_cast<DWORD>(WEXITSTATUS(status))
                       : r == pid && WIFSIGNALED(status) ? static_cast<DWORD>(128 + WTERMSIG(status))
                                                         : 0;
    // Set under the lock after the exit code and before the notification, so a woken waiter finds
    // both in place.
    state->finished = true;
    NotifyWaiters(state.get());
    auto it = Children().find(pid);
    // Once reaped, the pid can be reused by a newer child whose state has replaced this one. The
    // comparison keeps that newer entry.
    if (it != Children().end() && it->second.lock() == state) Children().erase(it);
  }).detach();
  return AddHandle(std::make_shared<ProcessObject>(state));
}

HANDLE OpenProcess(DWORD, BOOL, DWORD process_id) {
  int pid = static_cast<int>(process_id);
  if (pid <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::shared_ptr<ProcessState> state;
  {
    std::lock_guard<std::mutex> g(SyncLock());
    auto it = Children().find(pid);
    // Sharing the child's existing state lets this handle see the reaper's result and the real
    // exit code.
    if (it != Children().end()) state = it->second.lock();
  }
  if (!state) {
    if (!Alive(pid)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    // For a process that is not a tracked child, child stays false, which selects the /proc
    // checks.
    state = std::make_shared<ProcessState>();
    state->pid = pid;
  }
  return AddHandle(std::make_shared<ProcessObject>(state));
}

BOOL GetExitCodeProcess(HANDLE h, DWORD* exit_code) {
  auto object = FindHandleAs<ProcessObject>(h, HandleKind::Process);
  if (!object) return FALSE;
  if (!exit_code) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(SyncLock());
  // Only a parent can collect an exit status, so a process that is not a child reports 0 once it
  // is gone, whatever its real code was.
  ProcessState* p = object->process();
  *exit_code = p->child ? p->exit_code : (Alive(p->pid) ? STILL_ACTIVE : 0);
  return TRUE;
}

// Ignores the requested exit code. A child killed here ends up with 137 from its reaper.
BOOL TerminateProcess(HANDLE h, UINT) {
  auto object = FindHandleAs<ProcessObject>(h, HandleKind::Process);
  if (!object) return FALSE;
  int pid;
  {
    std::lock_guard<std::mutex> g(SyncLock());
    // Refuses a process that is already known to have ended, so no signal goes to its old pid.
    if (object->process()->Ready()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    pid = object->process()->pid;
  }
  // Success means the signal was sent. The process may still be running on return, so callers that
  // need it gone must wait on the handle.
  if (kill(pid, SIGKILL) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

DWORD GetProcessId(HANDLE h) {
  auto object = FindHandleAs<ProcessObject>(h, HandleKind::Process);
  if (!object) return 0;
  return static_cast<DWORD>(object->process()->pid);
}
