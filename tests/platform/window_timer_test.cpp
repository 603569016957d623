// Timers on the manual clock: when they fire, their place after posted messages and paints, no
// duplicates, restarting, 0 ms, thread timers, and setting timers from other threads.
#include <atomic>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/window.h"
#include "support/device_fixture.h"
#include "support/message_pump.h"

namespace {

// Checks timers mostly on a manual clock that starts at 1000 ms, so firing times can be compared
// exactly. Proc logs timer, paint and application messages with the clock time, and TimesOf picks
// out the ticks of one timer. AdvanceManualClock moves time without delivering anything, which
// makes timers overdue; PumpFor delivers messages as time passes. Two tests stand outside the
// fixture because they begin on the real clock: one measures a real wait, the other switches
// clocks under a running timer.
struct Tick {
  UINT message;
  WPARAM wparam;
  uint64_t at;
};
std::vector<Tick> ticks;

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER || message == WM_PAINT || message >= WM_APP)
    ticks.push_back({message, wparam, ClockNow()});
  // Killed within its own tick. Otherwise it would repeat, and the test that expects one tick
  // after another 100 ms would fail.
  if (message == WM_TIMER && wparam == 99) KillTimer(window, 99);  // a one-shot timer
  return DefWindowProcW(window, message, wparam, lparam);
}

class TimerTest : public DeviceTest {
 protected:
  void SetUp() override {
    ticks.clear();
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = u"Timed";
    // Not checked, because TearDown destroys only the window and the class may still be registered
    // from the test before.
    RegisterClassW(&wc);
    window = CreateWindowExW(0, u"Timed", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
  }
  void TearDown() override { DestroyWindow(window); }
  std::vector<uint64_t> TimesOf(WPARAM id) {
    std::vector<uint64_t> out;
    for (auto& t : ticks)
      if (t.message == WM_TIMER && t.wparam == id) out.push_back(t.at);
    return out;
  }
  // Members are built before SetUp runs, so the window and its timers see this clock from the
  // start.
  ManualClock clock{1000};
  HWND window;
};

TEST_F(TimerTest, PeriodicTimerFiresAtEachPeriod) {
  EXPECT_EQ(1029u, SetTimer(window, 1029, 60, nullptr));
  // Stops at 1059, one millisecond before the first tick is due.
  PumpFor(59);
  EXPECT_TRUE(TimesOf(1029).empty());
  // Ends at 1259, past the fourth tick at 1240 and short of the fifth at 1300.
  PumpFor(200);
  EXPECT_EQ((std::vector<uint64_t>{1060, 1120, 1180, 1240}), TimesOf(1029));
}

TEST_F(TimerTest, TimerComesAfterPostedMessagesAndPaint) {
  SetTimer(window, 1, 10, nullptr);
  // The timer is due before the paint and the posts exist, so the order found below comes from
  // priority and not from age.
  AdvanceManualClock(10);
  ShowWindow(window, SW_SHOWNA);
  PostMessageW(window, WM_APP + 1, 0, 0);
  PostMessageW(window, WM_APP + 2, 0, 0);
  PumpUntilIdle();
  ASSERT_EQ(4u, ticks.size());
  EXPECT_EQ((std::vector<UINT>{WM_APP + 1, WM_APP + 2, WM_PAINT, WM_TIMER}),
            (std::vector<UINT>{ticks[0].message, ticks[1].message, ticks[2].message, ticks[3].message}));
}

TEST_F(TimerTest, AnOverdueTimerGivesOneMessageNotOnePerPeriod) {
  SetTimer(window, 1, 10, nullptr);
  // Ten periods have gone by at 1100, yet only one message is waiting.
  AdvanceManualClock(100);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));  // looking does not use it up
  EXPECT_EQ(1, PumpUntilIdle());
  EXPECT_EQ(1u, TimesOf(1).size());
  // The tick came at 1100, so the next is due at 1110.
  PumpFor(10);
  EXPECT_EQ(2u, TimesOf(1).size());  // counted again from when it fired
}

TEST_F(TimerTest, SettingAnIdAgainRestartsIt) {
  SetTimer(window, 7, 100, nullptr);
  PumpFor(60);
  // At 1060 this moves the due time from 1100 to 1160. Pumping to 1120 passes the old time without
  // a tick, and 40 ms more reaches the new one.
  SetTimer(window, 7, 100, nullptr);
  PumpFor(60);
  EXPECT_TRUE(TimesOf(7).empty());
  PumpFor(40);
  EXPECT_EQ((std::vector<uint64_t>{1160}), TimesOf(7));
  // Set at 1160, so it fires at 1190 and not at 1260 as the old period would have it.
  SetTimer(window, 7, 30, nullptr);  // a new period takes effect
  PumpFor(30);
  EXPECT_EQ((std::vector<uint64_t>{1160, 1190}), TimesOf(7));
}

TEST_F(TimerTest, ZeroMillisecondsFiresOnTheNextTurnAfterPostedMessages) {
  PostMessageW(window, WM_APP + 1, 0, 0);
  SetTimer(window, 99, 0, nullptr);  // kills itself in its tick
  PumpUntilIdle();
  ASSERT_EQ(2u, ticks.size());
  EXPECT_EQ(static_cast<UINT>(WM_APP + 1), ticks[0].message);
  EXPECT_EQ(static_cast<UINT>(WM_TIMER), ticks[1].message);
  // The clock still reads its starting value: a period of 0 is not raised to some minimum.
  EXPECT_EQ(1000u, ticks[1].at);
  PumpFor(100);
  EXPECT_EQ(1u, TimesOf(99).size());
}

TEST_F(TimerTest, KilledTimersStopAndDieWithTheirWindow) {
  SetTimer(window, 1, 10, nullptr);
  SetTimer(window, 2, 10, nullptr);
  EXPECT_TRUE(KillTimer(window, 1));
  EXPECT_FALSE(KillTimer(window, 1));
  EXPECT_FALSE(KillTimer(window, 3));
  PumpFor(10);
  EXPECT_TRUE(TimesOf(1).empty());
  EXPECT_EQ(1u, TimesOf(2).size());
  // Timer 2 is still running here; if it outlived the window, NextTimerDeadline would find a
  // deadline.
  DestroyWindow(window);
  uint64_t deadline;
  EXPECT_FALSE(NextTimerDeadline(&deadline));
  EXPECT_EQ(0u, SetTimer(window, 1, 10, nullptr));
}

std::vector<UINT_PTR> proc_ticks;
// A thread timer has no window, so the id is what tells the timers sharing this procedure apart.
void CALLBACK ThreadTimerProc(HWND window, UINT message, UINT_PTR id, DWORD) {
  EXPECT_EQ(nullptr, window);
  EXPECT_EQ(static_cast<UINT>(WM_TIMER), message);
  proc_ticks.push_back(id);
}

TEST_F(TimerTest, ThreadTimersGetTheirOwnIdsAndCallTheirProcedure) {
  proc_ticks.clear();
  // With a null window and id 0 the layer picks the id and returns it.
  UINT_PTR a = SetTimer(nullptr, 0, 20, ThreadTimerProc);
  UINT_PTR b = SetTimer(nullptr, 0, 30, ThreadTimerProc);
  ASSERT_NE(0u, a);
  EXPECT_NE(a, b);
  EXPECT_EQ(a, SetTimer(nullptr, a, 20, ThreadTimerProc));  // an existing id is re-set, not added
  // The first timer is due at 1020, 1040 and 1060, the second at 1030 and 1060. At 1060 the second
  // has waited since 1030, the first only since 1040.
  PumpFor(60);
  // At 1060 both are due: the one that waited longer comes first.
  EXPECT_EQ((std::vector<UINT_PTR>{a, b, a, b, a}), proc_ticks);
  // There is no window for these to die with, so destroying the fixture's window would not stop
  // them.
  KillTimer(nullptr, a);
  KillTimer(nullptr, b);
}

TEST_F(TimerTest, GetMessageWaitsForTheClockAndForTimersSetFromOtherThreads) {
  // Hands the turn to the other thread: 1 once timer 4 is set, 2 once its message has been taken.
  // The 20 ms sleeps give this thread time to block in GetMessageW, so that the call has to be
  // woken.
  std::atomic<int> step{0};
  std::thread other([&] {
    while (step != 1) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    AdvanceManualClock(50);  // the main thread's 50 ms timer is now due
    while (step != 2) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SetTimer(window, 5, 0, nullptr);  // set from this thread, delivered on the owner's
  });
  SetTimer(window, 4, 50, nullptr);
  step = 1;
  MSG msg;
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(static_cast<UINT>(WM_TIMER), msg.message);
  EXPECT_EQ(4u, msg.wParam);
  EXPECT_EQ(1050u, ClockNow());  // waiting did not move the clock
  KillTimer(window, 4);
  step = 2;
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(5u, msg.wParam);
  // The thread uses step, which lives on this stack, so it must end before the test returns.
  other.join();
}

}  // namespace

TEST(RealClockTimer, GetMessageSleepsUntilTheDeadline) {
  TempDevice device;
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"RealTimed";
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(0, u"RealTimed", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  uint64_t start = ClockNow();
  SetTimer(w, 1, 30, nullptr);
  MSG msg;
  ASSERT_TRUE(GetMessageW(&msg, w, 0, 0));
  EXPECT_EQ(static_cast<UINT>(WM_TIMER), msg.message);
  // Only a lower bound, since a busy machine may wake the thread late.
  EXPECT_GE(ClockNow() - start, 30u);
  DestroyWindow(w);
}

int switched_ticks = 0;
LRESULT CALLBACK SwitchedProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER) ++switched_ticks;
  return DefWindowProcW(window, message, wparam, lparam);
}

TEST(ClockChange, RunningTimersKeepTheTimeTheyHadLeft) {
  TempDevice device;
  WNDCLASSW wc{};
  wc.lpfnWndProc = SwitchedProc;
  wc.lpszClassName = u"Switched";
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(0, u"Switched", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  SetTimer(w, 1, 60000, nullptr);  // set on the real clock
  // Switches clocks while the timer runs; its deadline must become the new time plus what was
  // left.
  ManualClock clock(1000);
  uint64_t deadline = 0;
  ASSERT_TRUE(NextTimerDeadline(&deadline));
  // Real time spent before the switch shortens the 60000 ms a little, so the deadline lies just
  // under 61000. The bounds leave one second for a slow machine.
  EXPECT_GT(deadline, 1000u + 59000u);
  EXPECT_LE(deadline, 1000u + 60000u);
  // Reaches 60000, which the lower bound puts before the deadline; the next 1000 ms reach 61000,
  // the latest it can be.
  PumpFor(59000);
  EXPECT_EQ(0, switched_ticks);
  PumpFor(1000);
  EXPECT_EQ(1, switched_ticks);
  DestroyWindow(w);
}
