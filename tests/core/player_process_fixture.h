// Shared fixture of the tests that run the player as a user starts it: copies of the programs in a
// program folder of the test's own, started with posix_spawn, closed by message, their log read back.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/window.h"
#include "support/device_fixture.h"

// Runs the player in processes of its own and judges it from outside, by exit code, window, log
// and the files it leaves. SetUp fills the program folder and sets the environment, which the
// children inherit through environ, so changes to it must come before Start. Start returns at once
// with a process id that WaitExit or Close has to collect, while RunDevice waits for its program
// itself.
extern char** environ;

class PlayerProcessTest : public DeviceTest {
 protected:
  void SetUp() override {
    program_dir_ = device.scratch() + "/program";
    std::filesystem::create_directories(program_dir_);
    for (const char* name : {"tarvo", "tarvo-device", "lang.ini"})
      std::filesystem::copy_file(std::string(TARVO_PROGRAM_DIR) + "/" + name, program_dir_ + "/" + name);
    std::filesystem::copy(std::string(TARVO_PROGRAM_DIR) + "/gfx", program_dir_ + "/gfx",
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(device.scratch() + "/Music");
    setenv("XDG_MUSIC_DIR", (device.scratch() + "/Music").c_str(), 1);
    setenv("TARVO_HEADLESS", "1", 1);
    setenv("TARVO_AUDIO_SINK", "fakesink sync=true", 1);
  }

  pid_t Start(const std::vector<std::string>& args, const std::string& stderr_file = "/dev/null") {
    return Spawn(program_dir_ + "/tarvo", args, stderr_file);
  }

  static pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
                     const std::string& stderr_file) {
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of "all", so that vector must be complete before this
    // loop and stay unchanged until the spawn; adding to it later could move the strings.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 is stderr. The file is appended to, so a second run with the same file adds to
    // the first one's text.
    posix_spawn_file_actions_addopen(&actions, 2, stderr_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  // The exit code, or -1000 when the process is still running after timeout_ms.
  static int WaitExit(pid_t pid, int timeout_ms) {
    // With a timeout of 0 the process is still checked once, which makes it a poll.
    for (int waited = 0; waited <= timeout_ms; waited += 10) {
      int status = 0;
      // A process ended by a signal gives -100, outside the 0 to 255 of real exit codes. A
      // successful wait also collects the process, so asking again for the same id ends in -1000.
      if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -100;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1000;
  }

  static HWND WaitForPlayerWindow(int timeout_ms = 10000) {
    for (int waited = 0; waited <= timeout_ms; waited += 20) {
      if (HWND w = FindWindowW(u"Tarvo", u"Tarvo")) return w;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nullptr;
  }

  // Closes the running player by message and returns its exit code.
  static int Close(pid_t pid) {
    // The window may not exist yet just after Start, and WM_CLOSE needs one to go to.
    HWND w = WaitForPlayerWindow();
    EXPECT_NE(w, nullptr);
    if (w) {
      EXPECT_TRUE(PostMessageW(w, WM_CLOSE, 0, 0));
    }
    int code = WaitExit(pid, 10000);
    // A player that does not close is killed and collected, so it cannot get in the way of the
    // next start; the caller still sees -1000.
    if (code == -1000) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    return code;
  }

  std::u16string ReadLog() {
    std::string bytes = ReadWholeFile(program_dir_ + "/tarvo.log");
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xFE)
      return u"<no byte-order mark>";
    // The two mark bytes are skipped and the rest is read as little-endian UTF-16; an odd last
    // byte is dropped.
    return std::u16string(reinterpret_cast<const char16_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
  }

  int RunDevice(const std::vector<std::string>& args) {
    pid_t pid = Spawn(program_dir_ + "/tarvo-device", args, "/dev/null");
    return WaitExit(pid, 10000);
  }

  std::string program_dir_;
};
