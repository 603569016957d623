// Device-wide name claims on lock files.
#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "platform/code_pages.h"
#include "platform/device.h"
#include "regular_file.h"

namespace {
// Claims a name for one process at a time through an exclusive flock, held until the process ends
// and the kernel closes the descriptor.
std::mutex claims_lock;
std::map<std::string, int>& Claims() {
  static std::map<std::string, int> claims;  // path -> descriptor kept open for the process's life
  return claims;
}
}  // namespace

BOOL ClaimDeviceWideName(const WCHAR* name) {
  std::string safe;
  // "my.app" becomes "my_app", so names differing only in such characters share a claim.
  for (char c : WideToUtf8(name)) safe += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  std::string folder = DeviceFolder() + "/claims";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string path = folder + "/" + safe + ".lock";
  std::lock_guard<std::mutex> g(claims_lock);
  // A second open of the file would conflict with this process's own flock, so a repeated claim is
  // answered here.
  if (Claims().count(path)) return TRUE;
  int fd = OpenRegularFile(path.c_str(), O_RDWR | O_CREAT, 0644);
  if (fd < 0) {
    std::fprintf(stderr, "tarvo: cannot use %s; not checking for another instance\n", path.c_str());
    return TRUE;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return FALSE;
  }
  Claims()[path] = fd;
  return TRUE;
}
