// The status values read from the phone's state: the operator text (cut, flight mode, no service, logo
// names that are not plain file names), the signal bars, the icon slots and data type, the ring mode,
// the battery, the clock with and without the lock screen's time format, and the registrations that
// post the hardware messages to the main window.
#include "phone/state_notifications.h"

#include <gtest/gtest.h>

#include "core/globals.h"
#include "core/player_state.h"
#include "gfx/display.h"
#include "gfx/image.h"
#include "gfx/text.h"
#include "phone/phone_status.h"
#include "platform/clock.h"
#include "platform/power.h"
#include "platform/registry.h"
#include "platform/wide_string.h"
#include "platform/window.h"
#include "screens/language.h"
#include "support/device_fixture.h"
#include "support/message_pump.h"

namespace {

// Feeds the status code from the simulated device and checks what it leaves in the shared
// PhoneStatus. Most tests write registry values or pass raw numbers, call one update function
// directly, and then compare texts, slots and picture sizes. The last one works the other way: it
// registers first and waits for registry writes to arrive as messages on MainWindow. The fixture
// clears PhoneStatus and opens a memory display before each test, because the update functions
// draw their pictures as well as set values.
constexpr WCHAR kPhone[] = u"System\\State\\Phone";
constexpr WCHAR kHardware[] = u"System\\State\\Hardware";

class StateNotificationsTest : public DeviceTest {
 protected:
  void SetUp() override {
    InitDisplay(&Display);
    ASSERT_EQ(OpenMemoryDisplay(&Display, 480, 800, GFX_PIXEL_FORMAT_RGB565), 1);
    SmallFont = CreateTahomaFont(13, 400);
    HiResShift = 0;
    PhoneStatus = {};
    // UpdateOperatorName shows these two texts, so they are set to known words that the flight
    // mode test can compare with.
    StringCchCopyW(s_NoService, 30, u"No Service");
    StringCchCopyW(s_FlightMode, 30, u"Flight Mode");
  }
  void TearDown() override {
    // The registration test has already closed them by this point and the other tests never
    // registered, so this call has to accept having nothing to close.
    CloseStateNotifications();
    // The next SetUp overwrites PhoneStatus whole, which would lose these pictures, so they are
    // destroyed here while the struct still holds them.
    for (GfxImage* picture :
         {&PhoneStatus.operatorPicture, &PhoneStatus.clockPicture, &PhoneStatus.batteryPicture})
      DestroyImage(picture);
    CloseDisplay(&Display);
  }
  static void SetOperator(const WCHAR* name) {
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_EQ(S_OK, RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Current Operator Name", name));
  }
  static void Set(HKEY root, const WCHAR* key, const WCHAR* name, DWORD v) {
    ASSERT_EQ(S_OK, RegistrySetDWORD(root, key, name, v));
  }
};

TEST_F(StateNotificationsTest, OperatorTextIsCutForRoomWithThreeDots) {
  // A cut name ends up n + 1 characters long: with n = 12, 13 characters become 10 + 3 dots, and
  // with n = 9, 10 characters become 7 + 3.
  struct Case {
    const WCHAR* name;
    BYTE data_slot;
    const WCHAR* shown;
  } cases[] = {
      {u"TwelveChars!", 0, u"TwelveChars!"},    // exactly n = 12: kept whole
      {u"ThirteenChars", 0, u"ThirteenCh..."},  // n + 1: first n - 2, three dots
      {u"NineChars", 7, u"NineChars"},          // a data connection leaves room for 9
      {u"TenCharsXY", 7, u"TenChar..."},
  };
  for (const Case& c : cases) {
    SetOperator(c.name);
    // Slot 4 is set by hand, without UpdateStatusIcons, so the data connection is the only thing
    // that changes the room.
    PhoneStatus.iconSlots[4] = c.data_slot;
    UpdateOperatorName();
    EXPECT_EQ(std::u16string(c.shown), std::u16string(PhoneStatus.operatorText));
    EXPECT_EQ(22, PhoneStatus.operatorX);
    EXPECT_GT(PhoneStatus.operatorPicture.width, 0);
  }
}

TEST_F(StateNotificationsTest, FlightModeWinsAndAMissingNameIsNoService) {
  SetOperator(u"Tarvo Mobile");
  // The operator name stays written, so the flight mode text can only come from the status winning
  // over it.
  Set(HKEY_LOCAL_MACHINE, kPhone, u"Status", 0x10);
  UpdateOperatorName();
  EXPECT_EQ(std::u16string(u"Flight Mode"), std::u16string(PhoneStatus.operatorText));
  EXPECT_EQ(1, PhoneStatus.operatorX);

  Set(HKEY_LOCAL_MACHINE, kPhone, u"Status", 0);
  HKEY key;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPhone, 0, KEY_ALL_ACCESS, &key));
  // The value is deleted, not emptied, so the read itself finds nothing.
  RegDeleteValueW(key, u"Current Operator Name");
  RegCloseKey(key);
  UpdateOperatorName();
  EXPECT_EQ(std::u16string(u"No Service"), std::u16string(PhoneStatus.operatorText));
}

TEST_F(StateNotificationsTest, AnOperatorNameThatIsAPathIsShownAsTextNotOpened) {
  // Each name holds a separator, a parent folder or a drive colon. All are shorter than 12
  // characters, so they must come back uncut.
  for (const WCHAR* name : {u"..\\..\\x", u"a/b", u"..", u"c:x"}) {
    SetOperator(name);
    UpdateOperatorName();
    EXPECT_EQ(std::u16string(name), std::u16string(PhoneStatus.operatorText));
    EXPECT_GT(PhoneStatus.operatorPicture.width, 0);  // the text picture
  }
}

TEST_F(StateNotificationsTest, SignalBarsFromTheRawValue) {
  // The rows fit (value + 5) modulo 256, divided by 20: 95 gives 100 / 20 = 5, 94 gives 99 / 20 =
  // 4, 251 wraps to 0, and 351 wraps to 100 and gives 5 again.
  const int cases[][2] = {{95, 5}, {94, 4}, {0, 0}, {15, 1}, {251, 0}, {256 + 95, 5}};
  for (const auto& c : cases) {
    UpdatePhoneSignal(c[0]);
    EXPECT_EQ(c[1], PhoneStatus.signalBars) << c[0];
  }
}

TEST_F(StateNotificationsTest, IconSlotsAndDataTypeFromTheStateValues) {
  Set(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\ShellOverrides", u"Mode", 1);
  Set(HKEY_LOCAL_MACHINE, kHardware, u"Bluetooth", 0x01 | 0x10);
  Set(HKEY_LOCAL_MACHINE, kHardware, u"Wifi", 2);
  Set(HKEY_LOCAL_MACHINE, u"System\\State\\Connections", u"Count", 1);
  Set(HKEY_LOCAL_MACHINE, kPhone, u"Cellular System Connected", 0x24);
  UpdateStatusIcons();
  // The 7 in slot 4 is the data connection value that the operator text test sets by hand.
  const BYTE expected[5] = {3, 4, 5, 8, 7};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(expected[i], PhoneStatus.iconSlots[i]) << i;
  EXPECT_EQ(6, PhoneStatus.cellularDataType);

  // Every headset gone: the slot keeps its value (the messages clear it).
  Set(HKEY_LOCAL_MACHINE, kHardware, u"Bluetooth", 0);
  Set(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\ShellOverrides", u"Mode", 0);
  UpdateStatusIcons();
  EXPECT_EQ(8, PhoneStatus.iconSlots[3]);
  EXPECT_EQ(0, PhoneStatus.iconSlots[1]);
  EXPECT_EQ(2, PhoneStatus.iconSlots[0]);
}

TEST_F(StateNotificationsTest, BatteryStateColourAndUnknownPercent) {
  // With external power the state is 2 at 100 percent and 1 at 42 percent; without it, 0.
  UpdateBattery(100, 1);
  EXPECT_EQ(2, PhoneStatus.batteryState);
  EXPECT_EQ(32, PhoneStatus.batteryBlinkLevel);
  EXPECT_EQ(MakeColor(&Display, 0, 230, 20), PhoneStatus.batteryBrush.colour);
  UpdateBattery(20, 0);
  EXPECT_EQ(0, PhoneStatus.batteryState);
  EXPECT_EQ(29, PhoneStatus.batteryBlinkLevel);
  EXPECT_EQ(MakeColor(&Display, 230, 0, 0), PhoneStatus.batteryBrush.colour);

  // No battery values at all: the device reports 255 (unknown), shown as 100.
  ReadBatteryStatus();
  // The percent was 20 just before, so the 100 must come from this read.
  EXPECT_EQ(100, PhoneStatus.batteryPercent);
  Set(HKEY_LOCAL_MACHINE, BATTERY_STATE_KEY, u"Percent", 42);
  Set(HKEY_LOCAL_MACHINE, BATTERY_STATE_KEY, u"AC", 1);
  ReadBatteryStatus();
  EXPECT_EQ(42, PhoneStatus.batteryPercent);
  EXPECT_EQ(1, PhoneStatus.batteryState);

  DigitalBattery = 1;
  UpdateBattery(57, 0);
  EXPECT_GT(PhoneStatus.batteryPicture.width, 0);
  DigitalBattery = 0;
}

TEST_F(StateNotificationsTest, ClockFollowsTheTimeFormat) {
  ManualClock clock;
  TimeFormat[0] = 0;
  UpdateClock();
  const std::u16string plain(PhoneStatus.clockText);
  EXPECT_NE(std::u16string::npos, plain.find(u':'));
  EXPECT_GT(PhoneStatus.clockPicture.width, 0);
  // The quotes make the h literal text. The hours are written as HH, so a lower-case h in the
  // result comes from the quoted part.
  StringCchCopyW(TimeFormat, TIME_FORMAT_CHARS, u"HH'h'mm");
  UpdateClock();
  EXPECT_NE(std::u16string::npos, std::u16string(PhoneStatus.clockText).find(u'h'));
  TimeFormat[0] = 0;
}

TEST_F(StateNotificationsTest, RegistrationsPostTheHardwareMessages) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"StatusWatcher";
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, u"StatusWatcher", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, window);
  // Must be set before RegisterSnapi, as the messages are expected on this window.
  MainWindow = window;
  ASSERT_EQ(S_OK, RegisterSnapi());
  for (HREGNOTIFY h : PhoneStatus.notifications) EXPECT_NE(nullptr, h);
  Set(HKEY_LOCAL_MACHINE, kHardware, u"Headset", 1);
  MSG msg;
  ASSERT_TRUE(WaitForPostedMessage(0x804F, 5000, &msg));
  EXPECT_EQ(1u, msg.wParam);
  Set(HKEY_LOCAL_MACHINE, kHardware, u"Bluetooth", 0x01);
  ASSERT_TRUE(WaitForPostedMessage(0x801F, 5000, &msg));
  EXPECT_EQ(1u, msg.wParam & 1);
  CloseStateNotifications();
  for (HREGNOTIFY h : PhoneStatus.notifications) EXPECT_EQ(nullptr, h);
  DestroyWindow(window);
}

}  // namespace
