// Shake detection (the step thresholds, the 1.5 s between accepted shakes, the folding of angles, the
// light sensor's veto), the shake thread posting its command and ending on its quit event, and the
// orientation service's value read again after the pending time.
#include "phone/gsensor.h"

#include <gtest/gtest.h>

#include "core/globals.h"
#include "core/main_window.h"
#include "core/player_state.h"
#include "platform/clock.h"
#include "platform/gsensor.h"
#include "platform/registry.h"
#include "platform/sync.h"
#include "platform/window.h"
#include "support/device_fixture.h"
#include "support/message_pump.h"

namespace {

TEST(ShakeStep, Thresholds) {
  struct Row {
    int32_t da, db;
    int32_t count_after;  // from a count of 0
  } rows[] = {
      {101, 16, 1},   // dA > t and dB > 15
      {101, 15, 0},   //   dB not above 15
      {41, 101, 1},   // dA > 40 and dB > t
      {40, 101, 0},   //   dA not above 40
      {60, 60, 1},    // both above t / 2
      {45, 45, 0},    // neither rule
      {50, 50, 0},    //   t / 2 itself is not above
      {201, 201, 2},  // both above 200: two steps
      {201, 200, 1},
  };
  for (const Row& row : rows) {
    ShakeState s = {0, 0, 0, 0};
    EXPECT_FALSE(ShakeStep(&s, row.da, row.db, 100, 100000));
    EXPECT_EQ(row.count_after, s.count) << row.da << " " << row.db;
    EXPECT_EQ(row.da, s.lastA);
    EXPECT_EQ(row.db, s.lastB);
  }
}

TEST(ShakeStep, ThreeStepsMakeAShakeAtMostOncePerOneAndAHalfSeconds) {
  ShakeState s = {0, 0, 0, 0};
  DWORD now = 10000;
  auto swing = [&](int32_t a) { return ShakeStep(&s, a, a, 100, now); };
  EXPECT_FALSE(swing(90));
  EXPECT_FALSE(swing(-90));
  EXPECT_TRUE(swing(90));  // the third step
  EXPECT_EQ(0, s.count);
  now += 1500;  // not more than 1500 ms later: counted, not accepted, and the time moves on
  EXPECT_FALSE(swing(-90));
  EXPECT_FALSE(swing(90));
  EXPECT_FALSE(swing(-90));
  now += 1501;
  EXPECT_FALSE(swing(90));
  EXPECT_FALSE(swing(-90));
  EXPECT_TRUE(swing(90));
  // A still reading breaks the run.
  EXPECT_FALSE(swing(-90));
  EXPECT_FALSE(swing(-90));
  EXPECT_EQ(0, s.count);
}

class GSensorTest : public DeviceTest {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"GSensorTestMain";
    RegisterClassW(&wc);
    MainWindow =
        CreateWindowExW(0, u"GSensorTestMain", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(S_OK, RegistrySetDWORD(HKEY_LOCAL_MACHINE, GSENSOR_KEY, u"EventChanged", 0));
    PlayerState.ShakeThreshold = 100;
    PlayerState.Paused = 0;
    ScreenOff = 0;
  }
  void TearDown() override {
    CloseSensorLibrary();
    CloseRotationNotification();
    DestroyWindow(MainWindow);
  }
  static void Set(const WCHAR* name, DWORD v) { RegistrySetDWORD(HKEY_LOCAL_MACHINE, GSENSOR_KEY, name, v); }
};

TEST_F(GSensorTest, TheLibraryReadsFoldedAnglesAndTheLightVetoesADarkShake) {
  ASSERT_EQ(1, OpenSensorLibrary());
  Set(u"TiltA", 181);
  Set(u"TiltB", 180);
  int16_t a = 0, b = 0;
  ReadTilt(&a, &b);
  EXPECT_EQ(-179, a);  // 181 folds, 180 does not
  EXPECT_EQ(180, b);
  Set(u"TiltA", 0);
  Set(u"TiltB", 0);
  ReadTilt(&a, &b);

  ManualClock clock;  // the light readings' waits run at once
  AdvanceManualClock(5000);
  struct Row {
    DWORD light;
    BOOL shake;
  } rows[] = {{20, TRUE}, {1, FALSE}, {2, TRUE}, {0, FALSE}};
  for (const Row& row : rows) {
    Set(u"Light", row.light);
    // Four swings from rest, then rest again: one completed shake, which the light must confirm (the
    // sum of its five readings above 5).
    Set(u"Shake", 4);
    int shakes = 0;
    for (int i = 0; i < 6; ++i) shakes += IsShake();
    EXPECT_EQ(row.shake ? 1 : 0, shakes) << row.light;
    AdvanceManualClock(2000);
  }
  // Paused or a dark screen: the sensor is not even read.
  Set(u"Shake", 3);
  PlayerState.Paused = 1;
  EXPECT_FALSE(IsShake());
  PlayerState.Paused = 0;
  ScreenOff = 1;
  EXPECT_FALSE(IsShake());
  DWORD left = 0;
  RegistryGetDWORD(HKEY_LOCAL_MACHINE, GSENSOR_KEY, u"Shake", &left);
  EXPECT_EQ(3u, left);
  ScreenOff = 0;
}

TEST_F(GSensorTest, TheShakeThreadPostsTheActionAndEndsOnItsQuitEvent) {
  ASSERT_EQ(1, OpenSensorLibrary());
  ShakeAction = 1;
  ShakeStop = 0;
  ShakeStartEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  ShakeQuitEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The start is set before the thread waits: it is not lost.
  SetEvent(ShakeStartEvent);
  ShakeThreadHandle = CreateThread(nullptr, 0, ShakeThread, nullptr, 0, nullptr);
  Set(u"Shake", 4);
  MSG msg;
  ASSERT_TRUE(WaitForPostedMessage(WM_COMMAND, 20000, &msg));
  EXPECT_EQ(102u, msg.wParam);
  ShakeStop = 1;
  SetEvent(ShakeQuitEvent);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ShakeThreadHandle, INFINITE));
  for (HANDLE* h : {&ShakeThreadHandle, &ShakeStartEvent, &ShakeQuitEvent}) {
    CloseHandle(*h);
    *h = nullptr;
  }
}

TEST_F(GSensorTest, TheQuitEventEndsAThreadThatNeverStarted) {
  ShakeStartEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  ShakeQuitEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, ShakeThread, nullptr, 0, nullptr);
  SetEvent(ShakeQuitEvent);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, INFINITE));
  CloseHandle(thread);
  CloseHandle(ShakeStartEvent);
  CloseHandle(ShakeQuitEvent);
  ShakeStartEvent = ShakeQuitEvent = nullptr;
}

TEST_F(GSensorTest, OrientationIsKeptOnlyWhenThePhoneStayedTurned) {
  EXPECT_EQ(0, RegisterRotationNotification());
  Set(u"EventChanged", 0x12);
  MSG msg;
  ASSERT_TRUE(WaitForPostedMessage(MSG_GSENSOR, 5000, &msg));
  EXPECT_EQ(0x12u, msg.wParam);
  PlayerState.CurrentView = VIEW_NOW_PLAYING;
  PlayerState.SensorOrientation = 0;
  EnterOrLeaveAlbumFlow(1);  // the value says 2 now: not kept
  EXPECT_EQ(0, PlayerState.SensorOrientation);
  EnterOrLeaveAlbumFlow(2);
  EXPECT_EQ(2, PlayerState.SensorOrientation);
  Set(u"EventChanged", 0x5);
  EnterOrLeaveAlbumFlow(5);  // codes 4 and above are never kept
  EXPECT_EQ(2, PlayerState.SensorOrientation);
  EXPECT_EQ(VIEW_NOW_PLAYING, PlayerState.CurrentView);
}

}  // namespace
