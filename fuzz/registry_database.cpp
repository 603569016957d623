// Fuzz target: the registry over a hostile database file. The input becomes the device's registry
// file; every key and value within reach is listed and read, values are written and watched, and
// whatever the file holds, each call must end with a result code and touch no memory it does not own.
// A file found damaged on opening is set aside and the calls then work on a new database.
// The seed in fuzz/corpus/registry_database/ is a registry made by
//   TARVO_DEVICE=DIR tarvo-device reg set HKCU/Software/Brenlo/Tarvo MusicVolume dword 80
//   (and LastFolder sz, OffLCD binary, a subkey), then DIR/registry.db.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/device.h"
#include "platform/registry.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    char tmpl[] = "/tmp/tarvo-fuzz-registry-XXXXXX";
    const char* made = mkdtemp(tmpl);
    return std::string(made ? made : "/tmp");
  }();
  return folder;
}

void Walk(HKEY key, int depth, int* budget) {
  if (depth > 6 || --*budget < 0) return;
  WCHAR name[300];
  BYTE data[512];
  for (DWORD i = 0; i < 32; ++i) {
    DWORD name_size = 300, data_size = sizeof data, type = 0;
    LONG r = RegEnumValueW(key, i, name, &name_size, nullptr, &type, data, &data_size);
    if (r != ERROR_SUCCESS && r != ERROR_MORE_DATA) break;
    if (r == ERROR_SUCCESS) {
      DWORD size = 0;
      RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
    }
  }
  for (DWORD i = 0; i < 32; ++i) {
    DWORD name_size = 300;
    LONG r = RegEnumKeyExW(key, i, name, &name_size, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_MORE_DATA) continue;
    if (r != ERROR_SUCCESS) break;
    HKEY sub = nullptr;
    if (RegOpenKeyExW(key, name, 0, KEY_READ, &sub) == ERROR_SUCCESS) {
      Walk(sub, depth + 1, budget);
      RegCloseKey(sub);
    }
  }
  DWORD n = 0;
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &n, &n, &n, &n, &n, &n, nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = Folder();
  SetDeviceFolder(folder);  // closes the connection to the previous input
  SetRegistryBusyTimeout(50);
  std::string path = folder + "/" REGISTRY_DATABASE_FILE;
  std::remove((path + "-wal").c_str());
  std::remove((path + "-shm").c_str());
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  int budget = 200;
  for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) Walk(root, 0, &budget);
  WCHAR text[MAX_PATH];
  DWORD d = 0;
  RegistryGetString(HKEY_LOCAL_MACHINE, u"System\\FileSys", u"TempPath", text, MAX_PATH);
  RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", u"Headset", &d);
  // A watch of this process on a window that does not exist, then writes that meet it.
  HREGNOTIFY n = nullptr;
  RegistryNotifyWindow(HKEY_CURRENT_USER, u"Software\\Brenlo\\Tarvo", u"MusicVolume",
                       reinterpret_cast<HWND>(0x7fff0001), 0x8000, 0, nullptr, &n);
  RegistrySetDWORD(HKEY_CURRENT_USER, u"Software\\Brenlo\\Tarvo", u"MusicVolume", 81);
  RegistrySetString(HKEY_CURRENT_USER, u"Software\\Brenlo\\Tarvo", u"LastFolder", u"\\Music");
  HKEY k = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Brenlo", 0, KEY_ALL_ACCESS, &k) == ERROR_SUCCESS) {
    RegDeleteKeyW(k, u"Tarvo");
    RegCloseKey(k);
  }
  if (n) RegistryCloseNotification(n);
  // A damaged input is set aside by the first call; the copies are not kept between inputs.
  SetDeviceFolder(folder);
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().rfind(REGISTRY_DATABASE_FILE ".damaged-", 0) == 0)
      std::filesystem::remove_all(entry.path());
  return 0;
}
