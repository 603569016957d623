// tarvo-device windows and post: the listing of the device's windows, and posting by name or id
// with message names and numbers, with the exit codes scripts rely on.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/window.h"
#include "support/device_fixture.h"
#include "support/message_pump.h"

// Runs the real tarvo-device program as a separate process against a window owned by this one, and
// checks its output, its exit code and the messages that reach this process's queue. RunTool hands
// over this process's environment, so a variable set in a test is seen by the tool. It blocks
// until the tool has ended, so a command that waits for the window must run on a second thread
// while the main thread handles messages.
extern char** environ;

namespace {

struct Result {
  // Stays -1 when the tool could not be started or did not exit normally, so it cannot be taken
  // for an exit code.
  int code = -1;
  std::string out;
};

// Runs tarvo-device with the words given (no shell) in the test's device folder; stderr is dropped.
Result RunTool(const std::vector<std::string>& words) {
  std::string tool = TARVO_PROGRAM_DIR "/tarvo-device";
  int fds[2];
  Result r;
  if (access(tool.c_str(), X_OK) != 0 || pipe(fds) != 0) {
    ADD_FAILURE() << "tarvo-device is not built: " << tool;
    return r;
  }
  // posix_spawn, not fork: a fork of this multi-threaded process can hang in the child under the
  // sanitizers before it reaches exec.
  std::vector<char*> argv{const_cast<char*>(tool.c_str())};
  // The pointers refer to the caller's strings, which outlive the spawn.
  for (const auto& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in the order added: the pipe must become its standard output
  // before the original descriptors are closed.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  pid_t child = -1;
  // After a failed start the code below still runs: the read finds the end at once, and no process
  // is waited for.
  if (posix_spawn(&child, tool.c_str(), &actions, nullptr, argv.data(), environ) != 0) child = -1;
  posix_spawn_file_actions_destroy(&actions);
  // Must come before reading. While this process holds the write end open, read never reports the
  // end and the loop would hang.
  close(fds[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  // Waits only after the output is drained; a tool that had filled the pipe would otherwise never
  // get to exit.
  if (child > 0) waitpid(child, &status, 0);
  r.code = child > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class WindowToolTest : public DeviceTest {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"Tarvo";
    RegisterClassW(&wc);
    window = CreateWindowExW(0, u"Tarvo", u"Tarvo", WS_VISIBLE, 0, 0, 480, 800, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(nullptr, window);
    // A visible new window wants painting. Clearing that leaves the queue empty, which the test of
    // refused commands relies on.
    ValidateRect(window, nullptr);
  }
  void TearDown() override { DestroyWindow(window); }
  HWND window;
};

TEST_F(WindowToolTest, ListsTheDevicesWindows) {
  SetForegroundWindow(window);
  char line[128];
  std::snprintf(line, sizeof line, "0x%llx\tTarvo\tTarvo\t%d\t1\t1\n",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)),
                static_cast<int>(getpid()));
  Result r = RunTool({"windows"});
  EXPECT_EQ(0, r.code);
  // The whole output is compared, so a second listed window would fail too.
  EXPECT_EQ(line, r.out);
}

TEST_F(WindowToolTest, PostsByNameOrIdWithMessageNamesAndNumbers) {
  char id[32];
  // The handle as hexadecimal text, the same form that the windows command prints.
  std::snprintf(id, sizeof id, "0x%llx",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)));
  // Numbers may be hexadecimal or decimal: "0x10" arrives as 16, and "32768" is WM_APP. Parameters
  // left out arrive as 0. The second one may be negative; the first may not, as the refusals below
  // show.
  struct Case {
    std::vector<std::string> words;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
  } cases[] = {
      {{"post", "Tarvo", "WM_COMMAND", "102"}, WM_COMMAND, 102, 0},
      {{"post", id, "0x8032", "0x10", "-1"}, 0x8032, 16, -1},
      {{"post", "Tarvo", "WM_APP+3"}, WM_APP + 3, 0, 0},
      {{"post", "Tarvo", "32768", "1", "2"}, WM_APP, 1, 2},
  };
  for (auto& c : cases) {
    Result r = RunTool(c.words);
    EXPECT_EQ(0, r.code) << c.words[2];
    MSG msg;
    ASSERT_TRUE(WaitForPostedMessage(c.message, 3000, &msg)) << c.words[2];
    EXPECT_EQ(window, msg.hwnd);
    EXPECT_EQ(c.wparam, msg.wParam);
    EXPECT_EQ(c.lparam, msg.lParam);
  }
}

TEST_F(WindowToolTest, RefusesWhatItCannotDo) {
  // Code 1 means the command was well formed but no such window exists; 2 means the command line
  // itself is wrong: an unknown name, nothing after the plus, a message number wider than 32 bits
  // ("0x1ffffffff" needs 33), or too few or too many words.
  struct Case {
    std::vector<std::string> words;
    int code;
  } cases[] = {
      {{"post", "Nobody", "WM_CLOSE"}, 1},        {{"post", "0x4", "WM_CLOSE"}, 1},
      {{"post", "Tarvo", "WM_BOGUS"}, 2},         {{"post", "Tarvo", "WM_APP+"}, 2},
      {{"post", "Tarvo", "5", "x"}, 2},           {{"post", "Tarvo", "5", "-1"}, 2},
      {{"post", "Tarvo", "0x1ffffffff"}, 2},      {{"post", "Tarvo"}, 2},
      {{"post", "Tarvo", "5", "1", "2", "3"}, 2}, {{"windows", "extra"}, 2},
  };
  for (auto& c : cases) EXPECT_EQ(c.code, RunTool(c.words).code) << c.words.back();
  MSG msg;
  // A refused command must not have posted anything.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

}  // namespace

namespace {

TEST_F(WindowToolTest, HelpInfoAndNamesInAnyCase) {
  for (const char* ask : {"help", "-h", "--help"}) {
    Result r = RunTool({ask});
    EXPECT_EQ(0, r.code) << ask;
    // Position 0: the output has to begin with the usage line, not merely contain it.
    EXPECT_EQ(0u, r.out.find("usage: tarvo-device COMMAND")) << ask;
    EXPECT_NE(std::string::npos, r.out.find("post [--wait] WINDOW MESSAGE")) << ask;
  }
  setenv("XDG_MUSIC_DIR", "/somewhere/Music", 1);
  char line[200];
  // The player counts as running because this process owns the Tarvo window, so its own process id
  // is expected.
  std::snprintf(
      line, sizeof line,
      "device folder: %s\nmusic folder: /somewhere/Music\nplayer: running (pid %d, window 0x%llx)\n",
      device.folder().c_str(), static_cast<int>(getpid()),
      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)));
  EXPECT_EQ(line, RunTool({"info"}).out);
  DestroyWindow(window);
  // TearDown uses this member again, so the dead handle is not left in it.
  window = nullptr;
  EXPECT_EQ("device folder: " + device.folder() + "\nmusic folder: /somewhere/Music\nplayer: not running\n",
            RunTool({"info"}).out);

  EXPECT_EQ(0, RunTool({"reg", "set", "HKCU\\Software\\T", "v", "DWORD", "5"}).code);
  EXPECT_EQ(0, RunTool({"reg", "set", "HKCU\\Software\\T", "s", "Sz", "x"}).code);
  // Set by one run and read by another, so the value must outlast the process that wrote it.
  EXPECT_EQ("5\n", RunTool({"reg", "get", "HKCU\\Software\\T", "v"}).out);
}

// post --wait returns only once the window has handled the message.
TEST_F(WindowToolTest, PostWaitReturnsOnceTheMessageIsHandled) {
  // Atomic because this thread polls it while the other sets it. The plain r is read only after
  // the join.
  std::atomic<bool> done{false};
  Result r;
  // Needs its own thread: the tool ends only after this thread has dispatched the message, and
  // RunTool returns only after the tool has ended.
  std::thread tool([&] {
    r = RunTool({"post", "--wait", "Tarvo", "wm_app+9", "7"});
    done = true;
  });
  MSG msg;
  ASSERT_TRUE(WaitForPostedMessage(WM_APP + 9, 10000, &msg));
  EXPECT_EQ(7u, msg.wParam);
  DispatchMessageW(&msg);
  EXPECT_FALSE(done);  // the reply goes out behind the message, with the layer's marker
  // Keeps handling messages until the tool ends, because its reply waits behind the message just
  // dispatched.
  while (!done) {
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&msg);
    else
      std::this_thread::yield();
  }
  tool.join();
  EXPECT_EQ(0, r.code);
}

}  // namespace
