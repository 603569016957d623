// Test fixture of the settings program: a device folder, a program folder of the test's own (the
// program file reported as "<scratch>/program/tarvo settings"), and readers of its files and of the
// registry key.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/registry.h"
#include "settings/settings_values.h"
#include "support/device_fixture.h"
#include "support/message_box_hook.h"

class SettingsTest : public DeviceTest {
 protected:
  void SetUp() override {
    program_dir_ = device.scratch() + "/program";
    WriteWholeFile(program_dir_ + "/.keep", "");
    SetModuleFileOverride(program_dir_ + "/tarvo settings");
    Settings = BuiltInSettings();
  }
  void TearDown() override { SetModuleFileOverride(""); }

  std::string ProgramFile(const std::string& name) const { return program_dir_ + "/" + name; }

  // A UTF-16LE file's text after its byte-order mark ("<no byte-order mark>" without one).
  static std::u16string ReadUtf16(const std::string& path, bool with_bom) {
    std::string bytes = ReadWholeFile(path);
    size_t start = 0;
    if (with_bom) {
      if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
          static_cast<unsigned char>(bytes[1]) != 0xFE)
        return u"<no byte-order mark>";
      start = 2;
    }
    return std::u16string(reinterpret_cast<const char16_t*>(bytes.data() + start),
                          (bytes.size() - start) / 2);
  }

  // The bytes and type of a value of the settings key; type REG_NONE when it is missing.
  static std::string ValueBytes(const WCHAR* name, DWORD* type = nullptr) {
    HKEY key;
    std::string bytes;
    DWORD t = REG_NONE;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, SETTINGS_KEY, 0, KEY_READ, &key) == ERROR_SUCCESS) {
      BYTE data[64];
      DWORD size = sizeof(data);
      if (RegQueryValueExW(key, name, nullptr, &t, data, &size) == ERROR_SUCCESS)
        bytes.assign(reinterpret_cast<char*>(data), size);
      else
        t = REG_NONE;
      RegCloseKey(key);
    }
    if (type) *type = t;
    return bytes;
  }

  static void SetValue(const WCHAR* name, DWORD type, const std::string& bytes) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, SETTINGS_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  static bool KeyExists() {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, SETTINGS_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }

  std::string program_dir_;
};
