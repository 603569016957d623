// The power thread following the simulated power manager (display transitions, the unattended mode,
// battery changes posted to the main window), and the panel switched off and on through the escape.
#include "phone/power.h"

#include <gtest/gtest.h>

#include "core/globals.h"
#include "core/main_window.h"
#include "core/player_state.h"
#include "platform/clock.h"
#include "platform/power.h"
#include "platform/registry.h"
#include "platform/screen.h"
#include "platform/sync.h"
#include "platform/window.h"
#include "support/device_fixture.h"
#include "support/message_pump.h"

namespace {

class PowerTest : public DeviceTest {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"PowerTestMain";
    RegisterClassW(&wc);
    MainWindow = CreateWindowExW(0, u"PowerTestMain", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, MainWindow);
  }
  void TearDown() override { DestroyWindow(MainWindow); }
  // Starts the power thread and waits until its request is in force.
  static HANDLE StartPowerThread(HANDLE stop) {
    HANDLE thread = CreateThread(nullptr, 0, PowerNotifyThread, stop, 0, nullptr);
    while (thread && PowerNotificationRequests() == 0) Sleep(1);
    return thread;
  }
  static DWORD Display() {
    DWORD v = 0;
    RegistryGetDWORD(HKEY_LOCAL_MACHINE, POWER_STATE_KEY, u"Display", &v);
    return v;
  }
};

TEST_F(PowerTest, PowerTransitions) {
  HANDLE stop = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE thread = StartPowerThread(stop);
  ASSERT_NE(nullptr, thread);
  // Each transition is followed by a battery change: its message on the main window means the
  // transition before it was handled (one queue, in order).
  auto transition = [](DWORD flags, int percent) {
    RegistrySetDWORD(HKEY_LOCAL_MACHINE, BATTERY_STATE_KEY, u"Percent", percent);
    BroadcastPowerTransition(flags);
    BroadcastPowerInfoChange();
    MSG msg;
    EXPECT_TRUE(WaitForPostedMessage(MSG_BATTERY_CHANGED, 10000, &msg)) << std::hex << flags;
    EXPECT_EQ(static_cast<WPARAM>(percent), msg.wParam);
  };
  struct Row {
    DWORD flags;
    BYTE screen_off;    // after the transition
    DWORD idle_resets;  // more than before
  } rows[] = {
      {POWER_STATE_IDLE, 1, 0},        // idle: the display is off
      {0x10000000u, 0, 0},             // back on
      {POWER_STATE_UNATTENDED, 1, 1},  // unattended: idle reset and off
      {0x12010000u, 0, 0},             // back on (the other form)
      {0x00010000u, 0, 0},             // other flags: nothing
  };
  int percent = 50;
  for (const Row& row : rows) {
    const DWORD resets = IdleTimerResetCount();
    LcdOnTick = 0;
    transition(row.flags, ++percent);
    EXPECT_EQ(row.screen_off, ScreenOff.load()) << std::hex << row.flags;
    EXPECT_EQ(resets + row.idle_resets, IdleTimerResetCount()) << std::hex << row.flags;
    if (row.flags == 0x10000000u || row.flags == 0x12010000u) {
      EXPECT_NE(0u, LcdOnTick);
    }
  }
  SetEvent(stop);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, INFINITE));
  CloseHandle(thread);
  CloseHandle(stop);
}

TEST_F(PowerTest, BatteryPercentUnknownIsPostedAs255) {
  HANDLE stop = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE thread = StartPowerThread(stop);
  RegistrySetDWORD(HKEY_LOCAL_MACHINE, BATTERY_STATE_KEY, u"AC", 1);
  BroadcastPowerInfoChange();  // no percent written: unknown
  MSG msg;
  ASSERT_TRUE(WaitForPostedMessage(MSG_BATTERY_CHANGED, 10000, &msg));
  EXPECT_EQ(255u, msg.wParam);
  EXPECT_EQ(1, msg.lParam);
  SetEvent(stop);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  CloseHandle(stop);
}

TEST_F(PowerTest, PanelOffAndOnAndTheFollowUpAfterAButton) {
  ManualClock clock;
  LcdPowerSupported = QueryLcdPowerSupport();
  ASSERT_EQ(1, LcdPowerSupported);
  SetLcdPower(1);
  EXPECT_EQ(1, ScreenOff.load());
  EXPECT_EQ(4u, Display());
  SetLcdPower(0);
  EXPECT_EQ(0, ScreenOff.load());
  EXPECT_EQ(1u, Display());
  AdvanceManualClock(2499);
  LcdOffFollowUp();  // a button woke the screen less than 2.5 s ago: off again
  EXPECT_EQ(4u, Display());
  SetLcdPower(0);
  AdvanceManualClock(2500);
  LcdOffFollowUp();
  EXPECT_EQ(1u, Display());

  // Without the escape nothing is switched.
  LcdPowerSupported = 0;
  SetLcdPower(1);
  EXPECT_EQ(0, ScreenOff.load());
  // A short record is refused by the driver.
  VIDEO_POWER_MANAGEMENT record = {4, 1, VideoPowerOff};
  HDC dc = GetDC(nullptr);
  EXPECT_EQ(-1, ExtEscape(dc, SETPOWERMANAGEMENT, 4, reinterpret_cast<LPCSTR>(&record), 0, nullptr));
  ReleaseDC(nullptr, dc);
}

TEST_F(PowerTest, ScreenOffTimersOnlyWhenSet) {
  ManualClock clock;
  PlayerState.OffLCD = 0;
  ACOffLCD = 5;
  StartOffLcdTimers();
  // Only the AC timer runs: 5 s later its message is due, the battery one never.
  int fired_battery = 0, fired_ac = 0;
  AdvanceManualClock(5000);
  MSG msg;
  while (PeekMessageW(&msg, MainWindow, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    if (msg.wParam == 1036) ++fired_battery;
    if (msg.wParam == 1037) ++fired_ac;
  }
  EXPECT_EQ(0, fired_battery);
  EXPECT_EQ(1, fired_ac);
  KillAllTimer();
}

}  // namespace
