// A program in a real window under a virtual X server: its screenshot through tarvo-device, and a pen
// drag injected with tarvo-device arriving as the pen messages in order. Skipped where Xvfb is not
// installed or does not start.
#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/device_fixture.h"
#include "support/virtual_display.h"

// Starts a probe program in a window on its own X server, drives it from outside with
// tarvo-device, and checks it through screenshots and the log it writes. Env() gives the probe and
// the tool the same X display and device folder, which is how they meet. The log is read by
// polling, so each step first waits for a line that marks its end and then checks the text.
extern char** environ;

namespace {

// The child gets `extra_env` first, then the inherited variables that it does not replace. The
// pointers in argv and envp point into `args` and `env_strings`, which must stay unchanged until
// posix_spawn returns. Gives -1 when the spawn fails.
pid_t Spawn(const std::string& program, std::vector<std::string> args,
            const std::vector<std::string>& extra_env, posix_spawn_file_actions_t* actions = nullptr) {
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_strings = extra_env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool replaced = false;
    // Names are compared up to and including the "=", so "DISPLAY=:5" replaces "DISPLAY=:0" but
    // not "DISPLAY_X=1". Each extra entry needs its "=".
    for (const std::string& x : extra_env)
      replaced |= entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
    if (!replaced) env_strings.push_back(entry);
  }
  std::vector<char*> envp;
  for (auto& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), actions, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

// The exit code, or -1000 when the process still runs after timeout_ms (it is then killed).
int WaitExit(pid_t pid, int timeout_ms) {
  for (int waited = 0; waited <= timeout_ms; waited += 10) {
    int status = 0;
    // A process ended by a signal gives -100, which keeps it apart from exit codes and from the
    // timeout.
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -100;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  // Collects the killed child, so that no zombie remains.
  waitpid(pid, nullptr, 0);
  return -1000;
}

class DisplayWindow : public DeviceTest {
 protected:
  VirtualDisplay server;
  std::string display;

  void SetUp() override {
    std::string why;
    if (!server.Start(&why)) GTEST_SKIP() << why;
    display = server.name();
  }

  std::vector<std::string> Env() const {
    return {"DISPLAY=" + display, "TARVO_HEADLESS=0", "TARVO_DEVICE=" + device.folder()};
  }

  int Device(const std::vector<std::string>& args) {
    return WaitExit(Spawn(std::string(TARVO_PROGRAM_DIR) + "/tarvo-device", args, Env()), 20000);
  }

  // Waits until the log holds a line that begins with `start`; returns the whole log.
  std::string WaitForLine(const std::string& log, const std::string& start, int timeout_ms = 30000) {
    std::string text;
    for (int waited = 0; waited <= timeout_ms; waited += 20) {
      text = ReadWholeFile(log);
      // Matches at the start of a line, so "up " is not found inside other text. The whole log is
      // searched each time, so callers have to wait for a line that no earlier step wrote.
      if (text.compare(0, start.size(), start) == 0 || text.find("\n" + start) != std::string::npos)
        return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return text;
  }
};

bool ReadPng(const std::string& path, std::vector<uint8_t>* rgb, int* width, int* height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The format has to be set before PNG_IMAGE_SIZE, which works out the bytes per pixel from it.
  image.format = PNG_FORMAT_RGB;
  rgb->resize(PNG_IMAGE_SIZE(image));
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr) != 0;
}

TEST_F(DisplayWindow, AProgramInAWindowTakesScreenshotsAndThePen) {
  const std::string log = device.scratch() + "/probe.log";
  pid_t probe = Spawn(TARVO_DISPLAY_PROBE, {"1", log}, Env());
  ASSERT_GT(probe, 0);
  std::string text = WaitForLine(log, "ready");
  ASSERT_NE(text.find("ready 480 800 window"), std::string::npos) << text;

  const std::string shot = device.scratch() + "/shot.png";
  ASSERT_EQ(Device({"screenshot", shot}), 0);
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  ASSERT_TRUE(ReadPng(shot, &rgb, &w, &h));
  EXPECT_EQ(w, 480);
  EXPECT_EQ(h, 800);
  auto at = [&](int x, int y) {
    return std::vector<uint8_t>(&rgb[(y * w + x) * 3], &rgb[(y * w + x) * 3 + 3]);
  };
  EXPECT_EQ(at(0, 0), (std::vector<uint8_t>{255, 255, 255})) << "the frame";
  EXPECT_EQ(at(150, 100), (std::vector<uint8_t>{0, 255, 255})) << "the third bar";
  EXPECT_EQ(at(450, 100), (std::vector<uint8_t>{0, 0, 0})) << "the last bar";

  ASSERT_EQ(Device({"drag", "100", "200", "300", "400", "160"}), 0);
  text = WaitForLine(log, "up ");
  std::istringstream lines(text);
  std::vector<std::string> pen;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("down", 0) == 0 || line.rfind("move", 0) == 0 || line.rfind("up", 0) == 0)
      pen.push_back(line);
  ASSERT_GE(pen.size(), 3u) << text;
  EXPECT_EQ(pen.front(), "down 100 200");
  EXPECT_EQ(pen.back(), "up 300 400");
  int last_x = 100;
  // The drag covers 200 pixels both ways, so each move keeps y - 200 equal to x - 100; "move 150
  // 250" gives 50 on both sides.
  for (size_t i = 1; i + 1 < pen.size(); ++i) {
    int x, y;
    ASSERT_EQ(std::sscanf(pen[i].c_str(), "move %d %d", &x, &y), 2) << pen[i];
    EXPECT_GE(x, last_x) << "moves in order";
    EXPECT_EQ(y - 200, x - 100);
    last_x = x;
  }
  EXPECT_EQ(pen[pen.size() - 2], "move 300 400");

  // A tap holds the pen as a finger does: a list row takes a press of more than 80 ms.
  ASSERT_EQ(Device({"tap", "7", "9"}), 0);
  // The key comes after the tap, so once its release is in the log the tap's lines are there too.
  ASSERT_EQ(Device({"key", "APP3"}), 0);
  text = WaitForLine(log, "key 195 0");
  const size_t tap = text.find("down 7 9\nup 7 9\nheld ");
  ASSERT_NE(tap, std::string::npos) << text;
  unsigned held = 0;
  ASSERT_EQ(std::sscanf(text.c_str() + tap, "down 7 9\nup 7 9\nheld %u", &held), 1);
  EXPECT_GE(held, 81u);
  EXPECT_NE(text.find("key 195 1\nkey 195 0\n", tap), std::string::npos) << text;
  // The text searched for has one press, exactly two repeats and one release, so the hold length
  // and the repeat rate decide this check.
  ASSERT_EQ(Device({"key", "LEFT", "hold", "250"}), 0);
  text = WaitForLine(log, "key 37 0");
  EXPECT_NE(text.find("key 37 1\nkey 37 2\nkey 37 2\nkey 37 0\n"), std::string::npos) << text;

  // Turned: the program draws its pattern in the landscape view, and the screenshot is landscape.
  ASSERT_EQ(Device({"rotate", "90"}), 0);
  text = WaitForLine(log, "turned");
  EXPECT_NE(text.find("turned 800 480"), std::string::npos) << text;
  ASSERT_EQ(Device({"screenshot", shot}), 0);
  ASSERT_TRUE(ReadPng(shot, &rgb, &w, &h));
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 480);
  // 150 of 480 scales to 250 of 800, so the third bar is expected there in the wider view.
  EXPECT_EQ(at(250, 100), (std::vector<uint8_t>{0, 255, 255})) << "the third bar, upright for the user";

  ASSERT_EQ(Device({"post", "DisplayProbe", "WM_CLOSE"}), 0);
  // The log is read after the exit, when the probe can write no more.
  EXPECT_EQ(WaitExit(probe, 20000), 0);
  EXPECT_NE(ReadWholeFile(log).find("close"), std::string::npos);
}

}  // namespace
