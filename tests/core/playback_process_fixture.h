// Shared fixture of the tests that run the player on a generated library through the real GStreamer
// control (audio to "fakesink sync=true") and wait on its events: log lines, registry values, the
// process's end, each wait bounded only to end a broken run.
#pragma once

#include "core/player_settings.h"
#include "platform/code_pages.h"
#include "platform/power.h"
#include "platform/registry.h"
#include "player_process_fixture.h"
#include "support/test_audio.h"

inline constexpr int kWaitMs = 8000;

class PlaybackProcessTest : public PlayerProcessTest {
 protected:
  // Album folder "Music/Album" with the songs as (file name, kind or "" for garbage bytes).
  void MakeLibrary(const std::vector<std::pair<std::string, std::string>>& songs, double seconds) {
    album_ = device.scratch() + "/Music/Album";
    std::filesystem::create_directories(album_);
    for (const auto& [name, kind] : songs) {
      const std::string path = album_ + "/" + name;
      if (kind.empty())
        WriteWholeFile(path, "this is not music at all");
      else
        ASSERT_TRUE(MakeAudioFile(path, kind, seconds)) << path;
    }
  }

  // A first run finds the library and leaves it as the queue for the next; then the log is switched on.
  void FirstRun() {
    ASSERT_EQ(0, Close(Start({})));
    SetByte(u"DebugOn", 1);
  }

  static void SetByte(const WCHAR* name, BYTE value) {
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    RegSetValueExW(key, name, 0, REG_BINARY, &value, 1);
    RegCloseKey(key);
  }
  static DWORD Dword(HKEY root, const WCHAR* key, const WCHAR* name, DWORD missing = 0xFFFFFFFF) {
    DWORD value = 0;
    return SUCCEEDED(RegistryGetDWORD(root, key, name, &value)) ? value : missing;
  }
  static DWORD PlayerDword(const WCHAR* name) { return Dword(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, name); }

  std::u16string Song(const std::string& name) { return DevicePath(album_ + "/" + name); }

  // Waits until the log holds the text after position `from`; the position after it, or npos.
  size_t WaitForLog(const std::u16string& text, size_t from = 0) {
    for (int waited = 0; waited < kWaitMs; waited += 20) {
      const std::u16string log = ReadLog();
      const size_t at = from < log.size() ? log.find(text, from) : std::u16string::npos;
      if (at != std::u16string::npos) return at + text.size();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "no log line " << WideToUtf8(text) << "\n"
                  << WideToUtf8(ReadLog()) << "\nstderr:\n"
                  << ReadWholeFile(device.scratch() + "/stderr.txt");
    return std::u16string::npos;
  }
  size_t WaitForPlay(const std::string& name, size_t from, BYTE paused) {
    return WaitForLog(u"Play:" + Song(name) + u" 0 P=" + (paused ? u"1" : u"0"), from);
  }
  // Waits until the condition holds.
  template <typename Condition>
  static bool WaitUntil(Condition condition) {
    for (int waited = 0; waited < kWaitMs; waited += 20) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // Waits until the registry value of the player's key is `value`.
  bool WaitForDword(const WCHAR* name, DWORD value) {
    return WaitUntil([&] { return PlayerDword(name) == value; });
  }
  // The audio device's requirement as the device publishes it (0xFFFFFFFF: none held).
  static DWORD AudioPower() { return Dword(HKEY_LOCAL_MACHINE, POWER_REQUIREMENTS_KEY, u"WAV1:"); }
  void Post(const char* what, const std::string& number = "") {
    std::vector<std::string> args = {"post", "Tarvo", what};
    if (!number.empty()) args.push_back(number);
    ASSERT_EQ(0, RunDevice(args));
  }
  std::u16string RegText(const WCHAR* name) {
    std::u16string text(LAST_MUSIC_CHARS_TEST, u'\0');
    if (FAILED(RegistryGetString(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, name, text.data(),
                                 LAST_MUSIC_CHARS_TEST)))
      return u"<missing>";
    return text.c_str();
  }
  static constexpr UINT LAST_MUSIC_CHARS_TEST = 400;

  std::string album_;
};
