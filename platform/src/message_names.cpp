// Registered window messages: the same name gives the same number in every process of the device.
// The names are kept in the device folder's "window_messages" file, read and extended under a lock.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <mutex>
#include <vector>

#include "platform/device.h"
#include "platform/wide_string.h"
#include "platform/window_directory.h"
#include "window_internal.h"
#include "regular_file.h"

namespace {

constexpr size_t kMaxNameChars = 255;
constexpr size_t kMaxFileBytes = 1 << 20;
constexpr UINT kFirstNumber = 0xC000;
constexpr UINT kLastNumber = 0xFFFF;

// Names registered while the device folder could not be used are still unique in this process.
std::mutex local_lock;
std::vector<RegisteredMessageName> local_names;

bool SameName(const std::u16string& a, LPCWSTR b) { return _wcsicmp(a.c_str(), b) == 0; }

UINT NextNumber(const std::vector<RegisteredMessageName>& names) {
  UINT next = kFirstNumber;
  for (auto& n : names)
    if (n.number >= next) next = n.number + 1;
  return next;
}

UINT RegisterLocally(LPCWSTR name) {
  std::lock_guard<std::mutex> g(local_lock);
  for (auto& n : local_names)
    if (SameName(n.name, name)) return n.number;
  UINT number = NextNumber(local_names);
  if (number > kLastNumber) return 0;
  local_names.push_back({number, name});
  return number;
}

bool ReadAll(int fd, std::string* out) {
  char buf[4096];
  off_t offset = 0;
  for (;;) {
    ssize_t n = pread(fd, buf, sizeof buf, offset);
    if (n < 0) return false;
    if (n == 0) return true;
    out->append(buf, static_cast<size_t>(n));
    offset += n;
    if (out->size() > kMaxFileBytes) return false;
  }
}

}  // namespace

UINT RegisterWindowMessageW(LPCWSTR name) {
  if (!name || !name[0] || wcslen(name) > kMaxNameChars) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string path = DeviceFolder() + "/window_messages";
  int fd = OpenRegularFile(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
  if (fd < 0) return RegisterLocally(name);
  UINT number = 0;
  if (flock(fd, LOCK_EX) != 0) {
    close(fd);
    return RegisterLocally(name);
  }
  std::string text;
  bool readable = ReadAll(fd, &text);
  std::vector<RegisteredMessageName> names;
  if (readable) names = ParseRegisteredMessageNames(text);
  for (auto& n : names)
    if (SameName(n.name, name)) number = n.number;
  if (!number && readable) {
    UINT next = NextNumber(names);
    if (next <= kLastNumber) {
      // A last line cut short is ended first, so the new line stands on its own.
      std::string line;
      if (!text.empty() && text.back() != '\n') line += '\n';
      line += FormatRegisteredMessageName({next, name});
      if (pwrite(fd, line.data(), line.size(), static_cast<off_t>(text.size())) ==
          static_cast<ssize_t>(line.size()))
        number = next;
    } else {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
  }
  flock(fd, LOCK_UN);
  close(fd);
  if (!number && !readable) return RegisterLocally(name);
  return number;
}
