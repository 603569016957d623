// Change notifications: which writes post the watcher's message and what it
// carries, closing a watch, watches of ended processes, and a write of another
// process reaching a watching window.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry.h"
#include "platform/window.h"
#include "support/device_fixture.h"

namespace {

// Registers watches on registry values, writes or deletes those values, and compares the messages
// that reach a window made for each test. The fixture owns that window, takes its messages off the
// queue and counts the rows of the watches table straight from the database file. The tests begin
// with conditions inside one process, go on to deletion and closing, and end with watches and
// writes made in forked children. A watch has to be registered before the write it is meant to
// see.
const WCHAR kHardware[] = u"System\\State\\Hardware";

class RegistryNotifyTest : public DeviceTest {
protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"RegistryWatcher";
    // The result is not checked here; a class that cannot be used shows up as a null window below.
    RegisterClassW(&wc);
    window = CreateWindowExW(0, u"RegistryWatcher", u"RegistryWatcher", 0, 0, 0,
                             10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
  }
  void TearDown() override { DestroyWindow(window); }

  // The messages waiting for the window now.
  std::vector<MSG> Drain() {
    std::vector<MSG> got;
    MSG m;
    // The range holds only application messages, so the window's system messages stay out of the
    // result. PeekMessageW does not wait: a message counts only if it was posted before this call,
    // which suits writes made by this process.
    while (PeekMessageW(&m, window, WM_APP, 0xBFFF, PM_REMOVE))
      got.push_back(m);
    return got;
  }
  // Waits (real time) for one message to the window.
  bool WaitFor(UINT message, MSG *out, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      // Equal lower and upper bounds take this one message and leave others queued. Polling with a
      // deadline makes a message that never comes fail the test instead of hanging it.
      if (PeekMessageW(out, window, message, message, PM_REMOVE))
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // Counts through a connection of its own, so it sees what is committed to the file. If the query
  // gives no row the result is -1, which matches no expected count.
  int64_t WatchRows() {
    sqlite3 *db = nullptr;
    sqlite3_open((device.folder() + "/" REGISTRY_DATABASE_FILE).c_str(), &db);
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM watches", -1, &s, nullptr);
    int64_t n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
  }
  HWND window = nullptr;
};

// One write of a case: is_text selects text, otherwise number is stored, and the other field is
// ignored.
struct Write {
  bool is_text;
  DWORD number;
  const WCHAR *text;
};

TEST_F(RegistryNotifyTest,
       ConditionsDecideWhichChangesPostAndTheNewValueComesInWParam) {
  struct Case {
    const char *what;
    bool has_condition;
    NOTIFICATIONCONDITION condition;
    std::vector<Write> writes;
    // posted[i] lists the wParams expected after writes[i]; an empty list means that the write
    // must be silent.
    std::vector<std::vector<WPARAM>> posted; // after each write
  };
  auto dw = [](DWORD d) { return Write{false, d, nullptr}; };
  auto sz = [](const WCHAR *t) { return Write{true, 0, t}; };
  // Mask 0x14 covers bits 0x10 and 0x04. Going from 0x01 to 0x05 sets 0x04 and posts; from 0x15 to
  // 0x17 only 0x02 changes, so nothing is posted; writing 0 clears both bits and posts. The
  // message carries the whole value, 5, not the masked 4.
  NOTIFICATIONCONDITION any_14{REG_CT_ANYCHANGE, 0x14, {}},
      equal_2{REG_CT_EQUAL, 0, {}}, contains{REG_CT_CONTAINS, 0, {}};
  // The mask is 0 in this condition, yet writing 2 still posts. Writing 2 a second time does not,
  // since the value has not changed.
  equal_2.TargetValue.dw = 2;
  // "Storage Card" has to match, so the comparison ignores case. A text value is reported with
  // wParam 0.
  contains.TargetValue.psz = u"CARD";
  const Case cases[] = {
      {"no condition: every change",
       false,
       {},
       {dw(1), dw(1), dw(0), sz(u"x")},
       {{1}, {}, {0}, {0}}},
      {"masked bits only",
       true,
       any_14,
       {dw(0x01), dw(0x05), dw(0x15), dw(0x17), dw(0)},
       {{}, {5}, {0x15}, {}, {0}}},
      {"equal after a change",
       true,
       equal_2,
       {dw(1), dw(2), dw(2), dw(3)},
       {{}, {2}, {}, {}}},
      {"text contains",
       true,
       contains,
       {sz(u"SD"), sz(u"Storage Card"), dw(1)},
       {{}, {0}, {}}},
  };
  UINT message = WM_APP + 1;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // The first case has message WM_APP + 1 and gets the name V1, the next V2. A fresh name means
    // that each case starts without a stored value. The formula gives one digit, so it serves at
    // most nine cases.
    std::u16string name =
        u"V" +
        std::u16string(1, static_cast<char16_t>(u'0' + message - WM_APP));
    HREGNOTIFY n = nullptr;
    NOTIFICATIONCONDITION cond = c.condition;
    ASSERT_EQ(S_OK, RegistryNotifyWindow(
                        HKEY_LOCAL_MACHINE, kHardware, name.c_str(), window,
                        message, 77, c.has_condition ? &cond : nullptr, &n));
    for (size_t i = 0; i < c.writes.size(); ++i) {
      const Write &w = c.writes[i];
      ASSERT_EQ(S_OK, w.is_text
                          ? RegistrySetString(HKEY_LOCAL_MACHINE, kHardware,
                                              name.c_str(), w.text)
                          : RegistrySetDWORD(HKEY_LOCAL_MACHINE, kHardware,
                                             name.c_str(), w.number));
      std::vector<WPARAM> got;
      // Emptying the queue after each write ties every message to the write that caused it.
      for (const MSG &m : Drain()) {
        EXPECT_EQ(message, m.message);
        EXPECT_EQ(77, m.lParam);
        got.push_back(m.wParam);
      }
      EXPECT_EQ(c.posted[i], got) << "after write " << i;
    }
    EXPECT_EQ(S_OK, RegistryCloseNotification(n));
    ++message;
  }
}

TEST_F(RegistryNotifyTest, RemovalPostsAndAClosedWatchIsSilent) {
  // Stored before the watch exists, so this write posts nothing and the deletion below accounts
  // for the single message.
  ASSERT_EQ(S_OK, RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"Software\\Sensor",
                                   u"EventChanged", 3));
  HREGNOTIFY n = nullptr;
  // The watch names the key by its path in any spelling.
  ASSERT_EQ(S_OK, RegistryNotifyWindow(HKEY_LOCAL_MACHINE, u"SOFTWARE\\sensor",
                                       u"eventchanged", window, 0x803C, 0,
                                       nullptr, &n));
  HKEY k = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software", 0, 0, &k));
  // Deleting the key takes its value along, and the watcher hears of that as wParam 0.
  ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyW(k, u"Sensor"));
  auto got = Drain();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(0u, got[0].wParam);
  // The key made again: the watch still names it.
  ASSERT_EQ(S_OK, RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"Software\\Sensor",
                                   u"EventChanged", 2));
  got = Drain();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(2u, got[0].wParam);
  EXPECT_EQ(S_OK, RegistryCloseNotification(n));
  // A handle can be closed only once; the second close must report failure.
  EXPECT_NE(S_OK, RegistryCloseNotification(n));
  ASSERT_EQ(S_OK, RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"Software\\Sensor",
                                   u"EventChanged", 5));
  EXPECT_TRUE(Drain().empty());
  RegCloseKey(k);
}

TEST_F(RegistryNotifyTest, WatchesOfEndedProcessesAreIgnoredAndRemoved) {
  HREGNOTIFY mine = nullptr;
  ASSERT_EQ(S_OK,
            RegistryNotifyWindow(HKEY_LOCAL_MACHINE, kHardware, u"Headset",
                                 window, 0x804F, 0, nullptr, &mine));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HREGNOTIFY n = nullptr;
    HRESULT hr = RegistryNotifyWindow(HKEY_LOCAL_MACHINE, kHardware, u"Headset",
                                      window, 0x804F, 1, nullptr, &n);
    // _exit ends the child without running the test framework's cleanup in its copy of the
    // process. The watch is left open on purpose.
    _exit(hr == S_OK ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The child has been waited for, so it is certainly gone, but its row remains beside this
  // process's row.
  EXPECT_EQ(2, WatchRows());
  ASSERT_EQ(S_OK,
            RegistrySetDWORD(HKEY_LOCAL_MACHINE, kHardware, u"Headset", 1));
  auto got = Drain();
  ASSERT_EQ(1u, got.size()); // only this process's watch is served
  // The lParam tells the watches apart: 0 was registered here, 1 in the child.
  EXPECT_EQ(0, got[0].lParam);
  // The row of the ended process was present before the write and is gone after it.
  EXPECT_EQ(1, WatchRows());
  EXPECT_EQ(S_OK, RegistryCloseNotification(mine));
}

TEST_F(RegistryNotifyTest, AWriteByAnotherProcessReachesTheWatchingWindow) {
  HREGNOTIFY n = nullptr;
  NOTIFICATIONCONDITION cond{REG_CT_ANYCHANGE, 0x01, {}};
  ASSERT_EQ(S_OK,
            RegistryNotifyWindow(HKEY_LOCAL_MACHINE, kHardware, u"Bluetooth",
                                 window, 0x801F, 9, &cond, &n));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0)
    _exit(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kHardware, u"Bluetooth", 0x15) ==
                  S_OK
              ? 0
              : 1);
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  MSG m{};
  // The post comes from another process, so the test allows up to five seconds instead of looking
  // once. The value 0x15 includes the masked bit 0x01 and arrives whole.
  ASSERT_TRUE(WaitFor(0x801F, &m, 5000));
  EXPECT_EQ(0x15u, m.wParam);
  EXPECT_EQ(9, m.lParam);
  EXPECT_EQ(S_OK, RegistryCloseNotification(n));
}

} // namespace
