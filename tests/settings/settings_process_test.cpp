// The settings program as a user runs it beside the real player: started while the player runs, a page
// opened and a value changed by taps, OK confirmed; the player is closed and started again and takes
// up the new value. Each test runs copies of the programs in a program folder of its own.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/code_pages.h"
#include "platform/process.h"
#include "platform/wide_string.h"
#include "platform/window.h"
#include "settings_fixture.h"

extern char** environ;

namespace {

// Points on the default device (480 x 800, 192 DPI) with the built skin: the middle of the main
// menu's fifth row (Advanced), the left arrow of a page's first row, the OK zone of the bottom bar, the
// prompt's Yes button.
constexpr int kAdvancedRow[2] = {240, 480};
constexpr int kFirstRowLeftArrow[2] = {270, 100};
constexpr int kOkZone[2] = {180, 760};
constexpr int kYesButton[2] = {70, 722};

LPARAM Point(const int p[2]) { return static_cast<LPARAM>(p[1] << 16 | p[0]); }

class SettingsProcessTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    SetModuleFileOverride("");
    for (const char* name : {"tarvo", "tarvo settings", "tarvo-device", "lang.ini"})
      std::filesystem::copy_file(std::string(TARVO_PROGRAM_DIR) + "/" + name, ProgramFile(name));
    std::filesystem::copy(std::string(TARVO_PROGRAM_DIR) + "/gfx", ProgramFile("gfx"),
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(device.scratch() + "/Music");
    setenv("XDG_MUSIC_DIR", (device.scratch() + "/Music").c_str(), 1);
    setenv("TARVO_HEADLESS", "1", 1);
    setenv("TARVO_AUDIO_SINK", "fakesink sync=true", 1);
  }
  void TearDown() override {
    // Players started by the settings program are no children of this test: close them by message.
    if (HWND w = FindWindowW(u"Tarvo", u"Tarvo")) PostMessageW(w, WM_CLOSE, 0, 0);
    WaitUntil([] { return PlayerProcesses() == 0; }, 10000);
    for (pid_t pid : children_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    SettingsTest::TearDown();
  }

  pid_t Spawn(const std::string& name, const std::vector<std::string>& args) {
    std::string program = ProgramFile(name);
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string err = device.scratch() + "/stderr.txt";
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    children_.push_back(pid);
    return pid;
  }

  template <typename Condition>
  static bool WaitUntil(Condition condition, int timeout_ms) {
    for (int waited = 0; waited <= timeout_ms; waited += 20) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // The exit code, or -1000 when the process is still running after timeout_ms.
  static int WaitExit(pid_t pid, int timeout_ms) {
    int code = -1000;
    WaitUntil(
        [&] {
          int status = 0;
          if (waitpid(pid, &status, WNOHANG) != pid) return false;
          code = WIFEXITED(status) ? WEXITSTATUS(status) : -100;
          return true;
        },
        timeout_ms);
    return code;
  }
  static int PlayerProcesses() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    int count = 0;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
      if (_wcsicmp(entry.szExeFile, u"tarvo.exe") == 0) ++count;
    CloseToolhelp32Snapshot(snapshot);
    return count;
  }
  std::u16string PlayerLog() { return ReadUtf16(ProgramFile("tarvo.log"), true); }
  std::u16string SettingsLog() { return ReadUtf16(ProgramFile("tarvo Settings.log"), false); }
  bool SettingsLogHas(const std::u16string& text) { return SettingsLog().find(text) != std::u16string::npos; }

  // A tap on the settings window: press, release.
  static void Tap(HWND window, const int p[2]) {
    PostMessageW(window, WM_LBUTTONDOWN, 1, Point(p));
    PostMessageW(window, WM_LBUTTONUP, 0, Point(p));
  }
  // A press held long enough for a menu row: the hold is counted from when the program has taken the
  // press (it logs every press), however busy the machine is.
  void Hold(HWND window, const int p[2]) {
    size_t presses = Count(SettingsLog(), u"\tx=");
    PostMessageW(window, WM_LBUTTONDOWN, 1, Point(p));
    EXPECT_TRUE(WaitUntil([&] { return Count(SettingsLog(), u"\tx=") > presses; }, 10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    PostMessageW(window, WM_LBUTTONUP, 0, Point(p));
  }
  static size_t Count(const std::u16string& text, const std::u16string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  HWND StartSettings(const std::vector<std::string>& args) {
    settings_pid_ = Spawn("tarvo settings", args);
    HWND window = nullptr;
    EXPECT_TRUE(WaitUntil(
        [&] { return (window = FindWindowW(u"TarvoSettings", u"TarvoSettings")) != nullptr; }, 10000));
    // With DebugOn the first appearance ends with this line; taps before it would land on the fade-in.
    EXPECT_TRUE(WaitUntil([&] { return SettingsLogHas(u"\tSetAllTimer\r\n"); }, 10000));
    return window;
  }

  std::vector<pid_t> children_;
  pid_t settings_pid_ = -1;
};

TEST_F(SettingsProcessTest, SavingRestartsTheRunningPlayerWhichTakesUpTheNewValue) {
  pid_t player = Spawn("tarvo", {});
  ASSERT_TRUE(WaitUntil([] { return FindWindowW(u"Tarvo", u"Tarvo") != nullptr; }, 10000));
  ASSERT_TRUE(WaitUntil([&] { return PlayerLog().find(u" D=") != std::u16string::npos; }, 10000));
  EXPECT_NE(PlayerLog().find(u" D=3"), std::u16string::npos);  // GDI, the built-in DisplayMode 2
  SetValue(u"DebugOn", REG_BINARY, std::string(1, '\1'));

  HWND settings = StartSettings({});
  ASSERT_NE(settings, nullptr);
  Hold(settings, kAdvancedRow);
  ASSERT_TRUE(WaitUntil([&] { return SettingsLogHas(u"Pressed Advanced"); }, 10000));
  Tap(settings, kFirstRowLeftArrow);  // DisplayMode GDI -> DirectDraw (a choice that never repeats)
  Tap(settings, kOkZone);
  Tap(settings, kYesButton);

  // The old player ends, the settings program starts a new one and ends itself.
  EXPECT_EQ(WaitExit(player, 15000), 0);
  EXPECT_EQ(WaitExit(settings_pid_, 15000), 0);
  EXPECT_EQ(ValueBytes(u"DisplayMode"), std::string(1, '\1'));
  ASSERT_TRUE(WaitUntil([] { return FindWindowW(u"Tarvo", u"Tarvo") != nullptr; }, 10000));
  ASSERT_TRUE(WaitUntil([&] { return PlayerLog().find(u" D=") != std::u16string::npos; }, 10000));
  EXPECT_NE(PlayerLog().find(u" D=2"), std::u16string::npos) << WideToUtf8(PlayerLog());
  EXPECT_EQ(PlayerProcesses(), 1);
  std::u16string log = SettingsLog();
  EXPECT_NE(log.find(u"\tRestart Tarvo\r\n"), std::u16string::npos);
  EXPECT_EQ(log.substr(log.size() - 7), u"\tquit\r\n");
  EXPECT_NE(ReadWholeFile(ProgramFile("tarvo Settings.reg")).size(), 0u);
}

TEST_F(SettingsProcessTest, WithoutARunningPlayerSavingStartsNothing) {
  SetValue(u"DebugOn", REG_BINARY, std::string(1, '\1'));
  HWND settings = StartSettings({"-noprompt"});
  ASSERT_NE(settings, nullptr);
  Tap(settings, kOkZone);
  EXPECT_EQ(WaitExit(settings_pid_, 15000), 0);
  EXPECT_TRUE(SettingsLogHas(u"\tTarvo is not running\r\n"));
  EXPECT_EQ(PlayerProcesses(), 0);
  EXPECT_EQ(ValueBytes(u"SaveLastMusic"), std::string(1, '\1'));  // saved all the same
}

TEST_F(SettingsProcessTest, ASecondStartBringsTheFirstToTheFront) {
  SetValue(u"DebugOn", REG_BINARY, std::string(1, '\1'));
  HWND settings = StartSettings({});
  ASSERT_NE(settings, nullptr);
  pid_t second = Spawn("tarvo settings", {});
  EXPECT_EQ(WaitExit(second, 10000), 0);
  EXPECT_EQ(FindWindowW(u"TarvoSettings", u"TarvoSettings"), settings);
  PostMessageW(settings, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitExit(settings_pid_, 10000), 0);
}

}  // namespace
