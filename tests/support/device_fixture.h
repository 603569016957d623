// Test harness: a temporary device folder per test, the manual clock, and builders of small file trees.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"

// A fresh device folder (and a scratch folder beside it) for the life of the object; removed after.
class TempDevice {
 public:
  TempDevice();
  ~TempDevice();
  TempDevice(const TempDevice&) = delete;
  TempDevice& operator=(const TempDevice&) = delete;
  const std::string& folder() const { return folder_; }
  // A scratch folder of the test's own (Linux path), outside the device folder.
  const std::string& scratch() const { return scratch_; }

 private:
  std::string root_, folder_, scratch_;
};

// Installs the manual clock for the life of the object.
class ManualClock {
 public:
  explicit ManualClock(uint64_t start = 1000);
  ~ManualClock();
};

// Base fixture: every test gets its own device folder.
class DeviceTest : public ::testing::Test {
 protected:
  TempDevice device;
};

// Writes files under root (Linux path); each entry is a relative path and its bytes. Folders are made
// as needed; an entry ending in "/" makes an empty folder.
void MakeTree(const std::string& root, const std::vector<std::pair<std::string, std::string>>& entries);
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);

// The device path of a Linux path ('/' becomes '\').
std::u16string DevicePath(const std::string& linux_path);
