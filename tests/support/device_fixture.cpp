/*
 * Gives each test a private device folder under /tmp and points the platform layer at it for the
 * life of a TempDevice. The file helpers put raw bytes into such folders and read them back, with
 * MakeTree building on WriteWholeFile. ManualClock ties the installed test clock to an object's
 * lifetime in the same way.
 */
#include "support/device_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/clock.h"
#include "platform/code_pages.h"
#include "platform/device.h"

TempDevice::TempDevice() {
  // Tests see the headless screen unless they ask for a window.
  setenv("TARVO_HEADLESS", "1", 0);
  // A writable array, because mkdtemp replaces the six X characters in place.
  char tmpl[] = "/tmp/tarvo-test-XXXXXX";
  const char* made = mkdtemp(tmpl);
  root_ = made ? made : "/tmp/tarvo-test-fallback";
  folder_ = root_ + "/device";
  scratch_ = root_ + "/scratch";
  std::filesystem::create_directories(folder_);
  std::filesystem::create_directories(scratch_);
  // Comes after the folders are made, so the platform layer is never pointed at a missing one.
  SetDeviceFolder(folder_);
}

TempDevice::~TempDevice() {
  // Moves the platform off the folder before it is deleted.
  SetDeviceFolder(root_ + "/gone");
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

ManualClock::ManualClock(uint64_t start) { InstallManualClock(start); }
ManualClock::~ManualClock() { UninstallManualClock(); }

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadWholeFile(const std::string& path) {
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void MakeTree(const std::string& root, const std::vector<std::pair<std::string, std::string>>& entries) {
  for (auto& [rel, bytes] : entries) {
    std::string path = root + "/" + rel;
    // "a/b/" makes folders only, while "a/b" becomes a file b inside a.
    if (!rel.empty() && rel.back() == '/') std::filesystem::create_directories(path);
    else WriteWholeFile(path, bytes);
  }
}

std::u16string DevicePath(const std::string& linux_path) {
  std::u16string p = Utf8ToWide(linux_path);
  for (auto& c : p)
    if (c == u'/') c = u'\\';
  return p;
}
