// Location of the simulated device's folder.
#include "platform/device.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace {
// Finds the folder that stands for the device and tells registered hooks when it is moved. The
// choice is worked out from the environment on each call, and a move is stored in TARVO_DEVICE
// itself, so the next DeviceFolder call finds it first. The hook list is shared between threads
// and guarded by this lock.
std::mutex hooks_lock;
std::vector<DeviceResetHook>& Hooks() {
  static std::vector<DeviceResetHook> hooks;
  return hooks;
}
}  // namespace

std::string DeviceFolder() {
  std::string folder;
  // A variable that is set but empty counts as unset, here and for the two fallbacks.
  if (const char* d = std::getenv("TARVO_DEVICE"); d && *d) {
    folder = d;
  } else if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x) {
    folder = std::string(x) + "/tarvo-device";
  } else {
    const char* home = std::getenv("HOME");
    folder = std::string(home && *home ? home : "/tmp") + "/.local/state/tarvo-device";
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::error_code ec;
  // With an error code passed, a failed creation does not throw; the path is returned all the
  // same.
  std::filesystem::create_directories(folder, ec);
  return folder;
}

void SetDeviceFolder(const std::string& folder) {
  setenv("TARVO_DEVICE", folder.c_str(), 1);
  // The hooks run from a copy after the lock is released, so a hook may itself call
  // AddDeviceResetHook without a deadlock.
  std::vector<DeviceResetHook> hooks;
  {
    std::lock_guard<std::mutex> g(hooks_lock);
    hooks = Hooks();
  }
  for (auto h : hooks) h();
}

void AddDeviceResetHook(DeviceResetHook hook) {
  std::lock_guard<std::mutex> g(hooks_lock);
  Hooks().push_back(hook);
}
