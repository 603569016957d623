// Finding, closing and restarting the player, and the lock-screen program's messages.
#include "settings/player_restart.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

#include "platform/clock.h"
#include "platform/process.h"
#include "platform/wide_string.h"
#include "platform/window.h"
#include "settings/settings_app.h"
#include "settings_fixture.h"
#include "support/message_pump.h"

extern char** environ;

namespace {

class Restart : public SettingsTest {
 protected:
  // A process of this device that runs under the file name `name` and never opens a window.
  pid_t StartStandIn(const std::string& name) {
    std::string program = device.scratch() + "/" + name;
    std::filesystem::copy_file("/bin/sleep", program, std::filesystem::copy_options::overwrite_existing);
    char seconds[] = "60";
    char* argv[] = {program.data(), seconds, nullptr};
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
    stand_ins_.push_back(pid);
    return pid;
  }
  void TearDown() override {
    for (pid_t pid : stand_ins_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    SettingsTest::TearDown();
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
  std::vector<pid_t> stand_ins_;
};

TEST_F(Restart, APlayerIsFoundByItsFileNameInAnyLetterCase) {
  EXPECT_FALSE(IsPlayerRunning());
  StartStandIn("tarvo-not");
  EXPECT_FALSE(IsPlayerRunning());
  StartStandIn("TARVO");
  EXPECT_TRUE(IsPlayerRunning());
}

TEST_F(Restart, APlayerThatDoesNotRunIsNeitherClosedNorStarted) {
  ManualClock clock;
  RecordMessageBoxes boxes;
  GetProgramDir();
  uint64_t before = ClockNow();
  RestartPlayer();
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(ClockNow(), before);  // no waiting either
  EXPECT_EQ(PlayerProcesses(), 0);
}

TEST_F(Restart, APlayerThatNeverEndsGetsOneMessageAndNoSecondStart) {
  ManualClock clock;
  RecordMessageBoxes boxes;
  GetProgramDir();
  // The stand-in of the player's program file in the program folder would be started again.
  std::filesystem::copy_file("/bin/true", ProgramFile("tarvo"));
  StartStandIn("tarvo");
  uint64_t before = ClockNow();
  RestartPlayer();
  EXPECT_EQ(ClockNow() - before, RESTART_WAIT_TRIES * RESTART_WAIT_MS);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, RESTART_FAILED_TEXT);
  EXPECT_EQ(boxes.boxes()[0].caption, u"Tarvo");
  EXPECT_EQ(boxes.boxes()[0].type, MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
  EXPECT_EQ(PlayerProcesses(), 1);
}

LRESULT CALLBACK Quiet(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

TEST_F(Restart, PostsReachTheLockScreenWindowWhenThereIsOne) {
  EXPECT_FALSE(PostToPellox(LOCK_SCREEN_UNREGISTER, 7));
  WNDCLASSW wc = {};
  wc.lpfnWndProc = Quiet;
  wc.lpszClassName = u"Pellox";
  ASSERT_TRUE(RegisterClassW(&wc));
  HWND lock = CreateWindowExW(0, u"Pellox", u"Pellox", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(lock, nullptr);
  EXPECT_TRUE(PostToPellox(LOCK_SCREEN_UNREGISTER, 7));
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, lock, LOCK_SCREEN_UNREGISTER, LOCK_SCREEN_UNREGISTER, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_EQ(msg.lParam, 0);
  DestroyWindow(lock);
}

}  // namespace
