// The device's window directory: publishing this process's windows, reading other processes'
// windows, the foreground window and the device-wide window ids.
#include "platform/window_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/device.h"
#include "window_internal.h"
#include "regular_file.h"

namespace {

constexpr size_t kMaxFileBytes = 16384;
constexpr uint64_t kFirstWindowId = 0x10000;
constexpr uint64_t kWindowIdStep = 4;  // the low bits stay clear: a handle OR 1 still names its window

std::string DirectoryPath() { return DeviceFolder() + "/windows"; }

std::string EntryPath(const std::string& folder, uint64_t id) {
  char name[40];
  std::snprintf(name, sizeof name, "/%llx.win", static_cast<unsigned long long>(id));
  return folder + name;
}

bool ReadSmallFile(const std::string& path, std::string* out) {
  int fd = OpenRegularFile(path.c_str(), O_RDONLY | O_NOFOLLOW);
  if (fd < 0) return false;
  char buf[kMaxFileBytes + 1];
  size_t total = 0;
  while (total < sizeof buf) {
    ssize_t n = read(fd, buf + total, sizeof buf - total);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += static_cast<size_t>(n);
  }
  close(fd);
  if (total > kMaxFileBytes) return false;  // larger than any entry we write
  out->assign(buf, total);
  return true;
}

// Writes the file whole under a temporary name and renames it into place.
bool WriteFileWhole(const std::string& path, const std::string& bytes) {
  std::string temp = path + "." + std::to_string(getpid()) + ".tmp";
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ok = close(fd) == 0 && ok;
  if (ok && rename(temp.c_str(), path.c_str()) == 0) return true;
  unlink(temp.c_str());
  return false;
}

bool EnsureDirectory(const std::string& folder) {
  if (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return true;
  return false;
}

// The directory this process last published in.
std::mutex published_lock;
std::string published_folder;

struct SelfIdentity {
  int32_t pid = 0;
  uint64_t start = 0;
};

SelfIdentity Self() {
  static std::mutex lock;
  static SelfIdentity self;
  std::lock_guard<std::mutex> g(lock);
  int32_t pid = static_cast<int32_t>(getpid());
  if (self.pid != pid) {
    self.start = ProcessStartTime(pid);
    self.pid = pid;
  }
  return self;
}

WindowDirectoryEntry EntryOf(const WindowInfo& w) {
  WindowDirectoryEntry e{};
  SelfIdentity self = Self();
  e.id = w.id;
  e.class_name = w.class_name;
  e.title = w.title;
  e.pid = self.pid;
  e.start_time = self.start;
  e.visible = (w.style & WS_VISIBLE) != 0;
  e.enabled = (w.style & WS_DISABLED) == 0;
  e.rect = w.rect;
  return e;
}

bool ParseHex(const char* text, uint64_t* value) {
  uint64_t v = 0;
  int digits = 0;
  for (; *text && *text != '\n'; ++text, ++digits) {
    char c = *text;
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0 || digits >= 16) return false;
    v = v * 16 + static_cast<uint64_t>(d);
  }
  if (!digits) return false;
  *value = v;
  return true;
}

// The highest id named by an entry file of the folder, so that a lost or damaged counter never
// hands out the id of a window that is still published.
uint64_t HighestEntryId(const std::string& folder) {
  uint64_t highest = 0;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  while (dirent* d = readdir(dir)) {
    std::string name = d->d_name;
    uint64_t id;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".win") == 0 &&
        ParseHex(name.substr(0, name.size() - 4).c_str(), &id) && id < (UINT64_MAX >> 2))
      highest = std::max(highest, id);
  }
  closedir(dir);
  return highest;
}

// Raises the device's id counter so that it hands out no id at or below `at_least`; returns the id
// taken (when take is set).
uint64_t UpdateCounter(uint64_t at_least, bool take) {
  std::string folder = DirectoryPath();
  if (!EnsureDirectory(folder)) return 0;
  int fd = OpenRegularFile((folder + "/next_id").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
  if (fd < 0) return 0;
  uint64_t taken = 0;
  if (flock(fd, LOCK_EX) == 0) {
    char buf[32] = {};
    ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
    uint64_t next = kFirstWindowId;
    if (n > 0) {
      buf[n] = 0;
      uint64_t v;
      if (ParseHex(buf, &v) && v >= kFirstWindowId && v % kWindowIdStep == 0 && v < (UINT64_MAX >> 2))
        next = v;
    }
    at_least = std::max(at_least, HighestEntryId(folder));
    if (next <= at_least) next = (at_least / kWindowIdStep + 1) * kWindowIdStep;
    if (take) {
      taken = next;
      next += kWindowIdStep;
    }
    int len = std::snprintf(buf, sizeof buf, "%llx\n", static_cast<unsigned long long>(next));
    if (ftruncate(fd, 0) == 0) {
      ssize_t w = pwrite(fd, buf, static_cast<size_t>(len), 0);
      if (w != len) taken = 0;
    }
    flock(fd, LOCK_UN);
  }
  close(fd);
  return taken;
}

bool Alive(const WindowDirectoryEntry& e) {
  return e.start_time != 0 && ProcessStartTime(e.pid) == e.start_time;
}

}  // namespace

uint64_t ProcessStartTime(int32_t pid) {
  if (pid <= 0) return 0;
  std::string stat;
  if (!ReadSmallFile("/proc/" + std::to_string(pid) + "/stat", &stat)) return 0;
  // "pid (name) state ppid ...": the name may hold spaces and parentheses, so count from the last ')'.
  size_t close_paren = stat.rfind(')');
  if (close_paren == std::string::npos) return 0;
  size_t pos = close_paren + 1;
  // The start time is field 22; field 3 (the state) follows the name.
  for (int field = 3; field < 22; ++field) {
    pos = stat.find(' ', pos + 1);
    if (pos == std::string::npos) return 0;
  }
  uint64_t v = 0;
  size_t i = pos + 1;
  for (; i < stat.size() && stat[i] >= '0' && stat[i] <= '9'; ++i)
    v = v * 10 + static_cast<uint64_t>(stat[i] - '0');
  if (i == pos + 1) return 0;
  // A zombie has ended: its windows are gone.
  size_t state = close_paren + 2;
  if (state < stat.size() && (stat[state] == 'Z' || stat[state] == 'X')) return 0;
  return v + 1;  // never 0 for a live process, even one started at boot
}

uint64_t AllocateWindowId() {
  WindowState& s = Windows();
  uint64_t highest;
  {
    std::lock_guard<std::mutex> g(s.lock);
    highest = s.highest_id;
  }
  uint64_t id = UpdateCounter(highest, true);
  std::lock_guard<std::mutex> g(s.lock);
  // Without a usable device folder the ids are still unique in this process.
  if (id <= s.highest_id || s.windows.count(id)) id = (s.highest_id / kWindowIdStep + 1) * kWindowIdStep;
  if (id < kFirstWindowId) id = kFirstWindowId;
  while (s.windows.count(id)) id += kWindowIdStep;
  s.highest_id = std::max(s.highest_id, id);
  return id;
}

void PublishWindow(const WindowInfo& w) {
  std::string folder = DirectoryPath();
  {
    std::lock_guard<std::mutex> g(published_lock);
    published_folder = folder;
  }
  if (!EnsureDirectory(folder)) return;
  WriteFileWhole(EntryPath(folder, w.id), FormatWindowDirectoryEntry(EntryOf(w)));
}

void UnpublishWindow(uint64_t id) { unlink(EntryPath(DirectoryPath(), id).c_str()); }

bool ReadDirectoryEntry(uint64_t id, WindowDirectoryEntry* entry) {
  if (!id) return false;
  std::string path = EntryPath(DirectoryPath(), id), text;
  if (!ReadSmallFile(path, &text)) return false;
  WindowDirectoryEntry e;
  if (!ParseWindowDirectoryEntry(text, &e) || e.id != id) return false;
  if (!Alive(e)) {
    unlink(path.c_str());
    return false;
  }
  e.foreground = ReadForegroundId() == id;
  *entry = e;
  return true;
}

std::vector<WindowDirectoryEntry> ListDeviceWindows() {
  std::vector<WindowDirectoryEntry> entries;
  std::string folder = DirectoryPath();
  DIR* dir = opendir(folder.c_str());
  if (!dir) return entries;
  std::map<int32_t, uint64_t> started;  // start times looked up once per process
  while (dirent* d = readdir(dir)) {
    std::string name = d->d_name;
    if (name.size() < 5 || name.compare(name.size() - 4, 4, ".win") != 0) continue;
    uint64_t id;
    if (!ParseHex(name.substr(0, name.size() - 4).c_str(), &id)) continue;
    std::string path = folder + "/" + name, text;
    WindowDirectoryEntry e;
    if (!ReadSmallFile(path, &text) || !ParseWindowDirectoryEntry(text, &e) || e.id != id) continue;
    auto it = started.find(e.pid);
    if (it == started.end()) it = started.emplace(e.pid, ProcessStartTime(e.pid)).first;
    if (e.start_time == 0 || it->second != e.start_time) {
      unlink(path.c_str());  // its process has ended
      continue;
    }
    entries.push_back(e);
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.id < b.id; });
  uint64_t foreground = ReadForegroundId();
  for (auto& e : entries) e.foreground = e.id == foreground;
  return entries;
}

uint64_t ReadForegroundId() {
  std::string text;
  uint64_t id;
  if (!ReadSmallFile(DirectoryPath() + "/foreground", &text) || text.size() > 32) return 0;
  return ParseHex(text.c_str(), &id) ? id : 0;
}

void WriteForegroundId(uint64_t id) {
  std::string folder = DirectoryPath();
  if (!EnsureDirectory(folder)) return;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%llx\n", static_cast<unsigned long long>(id));
  WriteFileWhole(folder + "/foreground", buf);
}

void RepublishAllWindows() {
  std::vector<WindowInfo> published;
  uint64_t highest;
  {
    WindowState& s = Windows();
    std::lock_guard<std::mutex> g(s.lock);
    highest = s.highest_id;
    for (auto& [id, w] : s.windows)
      if (w->published && !w->destroying) published.push_back(*w);
  }
  // The windows leave the device they were published on: nothing there can reach them any more.
  std::string old_folder;
  {
    std::lock_guard<std::mutex> g(published_lock);
    old_folder = published_folder;
  }
  if (!old_folder.empty() && old_folder != DirectoryPath())
    for (auto& w : published) unlink(EntryPath(old_folder, w.id).c_str());
  if (highest) UpdateCounter(highest, false);
  for (auto& w : published) PublishWindow(w);
  if (!published.empty())
    StartMessageReceiver();
  else
    RefreshMessageReceiver();
}
