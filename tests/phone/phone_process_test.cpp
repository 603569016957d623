// The player following the simulated phone from start to shutdown, with real playback (GStreamer, the
// audio to "fakesink sync=true") and the phone driven by tarvo-device as a user or a test would: the
// status values, a call pausing and minimising the player and the resume after it, a Bluetooth button,
// a shake (and one in the dark), and the G-sensor's orientation codes. Every wait is for an event (a log
// line, a registry value, a window's state), bounded only to end a broken run.
#include "core/player_process_fixture.h"
#include "core/player_settings.h"
#include "platform/code_pages.h"
#include "platform/gsensor.h"
#include "platform/registry.h"
#include "support/test_audio.h"

namespace {

constexpr int kWaitMs = 15000;

class PhoneProcessTest : public PlayerProcessTest {
 protected:
  void SetUp() override {
    PlayerProcessTest::SetUp();
    album_ = device.scratch() + "/Music/Album";
    std::filesystem::create_directories(album_);
    for (const char* name : {"01 one.wav", "02 two.wav", "03 three.wav", "04 four.wav"})
      ASSERT_TRUE(MakeAudioFile(album_ + "/" + name, "wav", 120));
    // A first run finds the library and leaves it as the queue.
    ASSERT_EQ(0, Close(Start({})));
    SetByte(u"DebugOn", 1);
    SetByte(u"ShakeAction", 1);
    SetByte(u"IgnoreScreenRotation", 0);
    // Bluetooth on, with the stack whose plug-in window the player makes its own; a G-sensor.
    ASSERT_EQ(S_OK, RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", u"Bluetooth", 1));
    ASSERT_EQ(S_OK, RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"SOFTWARE\\WIDCOMM\\BTConfig\\Platform\\PowerMode",
                                     u"Mode", 1));
    ASSERT_EQ(S_OK, RegistrySetDWORD(HKEY_LOCAL_MACHINE, GSENSOR_KEY, u"EventChanged", 0));
  }

  static void SetByte(const WCHAR* name, BYTE value) {
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    RegSetValueExW(key, name, 0, REG_BINARY, &value, 1);
    RegCloseKey(key);
  }
  static DWORD Status() {
    DWORD value = 0xFFFFFFFF;
    RegistryGetDWORD(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, u"Status", &value);
    return value;
  }
  template <typename Condition>
  static bool WaitUntil(Condition condition) {
    for (int waited = 0; waited < kWaitMs; waited += 20) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // The position after the text's first appearance after `from`, or npos.
  size_t WaitForLog(const std::u16string& text, size_t from) {
    size_t found = std::u16string::npos;
    WaitUntil([&] {
      const std::u16string log = ReadLog();
      const size_t at = from < log.size() ? log.find(text, from) : std::u16string::npos;
      if (at != std::u16string::npos) found = at + text.size();
      return found != std::u16string::npos;
    });
    if (found == std::u16string::npos)
      ADD_FAILURE() << "no log line " << WideToUtf8(text) << " after " << from << "\n"
                    << WideToUtf8(ReadLog());
    return found == std::u16string::npos ? from : found;
  }
  std::u16string Play(const char* name) { return u"Play:" + DevicePath(album_ + "/" + name); }
  void Device(const std::vector<std::string>& args) { ASSERT_EQ(0, RunDevice(args)) << args[0]; }

  std::string album_;
};

TEST_F(PhoneProcessTest, FollowsThePhone) {
  SetByte(u"ResumeAfterCall", 1);
  pid_t pid = Start({}, device.scratch() + "/stderr.txt");
  HWND player = WaitForPlayerWindow();
  ASSERT_NE(nullptr, player);
  size_t at = WaitForLog(u"Init GSensor 1(0) 1", 0);

  // A song plays (the next one loads paused, then play).
  Device({"post", "Tarvo", "WM_COMMAND", "302"});
  at = WaitForLog(Play("02 two.wav"), at);
  Device({"post", "Tarvo", "WM_COMMAND", "101"});
  ASSERT_TRUE(WaitUntil([] { return Status() == 0; }));

  // The status values reach the player.
  Device({"phone", "battery", "42", "charging"});
  at = WaitForLog(u"Battery:42 1", at);
  Device({"phone", "signal", "2"});
  at = WaitForLog(u"Phone Signal: 2(40)", at);
  Device({"phone", "headset", "on"});
  at = WaitForLog(u"WM_CHANGE_HEADPHONE 1", at);

  // A call pauses and minimises; its end resumes (2.5 s later, counted on the player's clock).
  Device({"call", "incoming", "5550100"});
  at = WaitForLog(u"prev play 1", at);
  EXPECT_TRUE(WaitUntil([] { return Status() == 1; }));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(player); }));
  Device({"call", "answer"});
  Device({"call", "hangup"});
  EXPECT_TRUE(WaitUntil([] { return Status() == 0; }));
  ShowWindow(player, SW_RESTORE);

  // A Bluetooth button: the next song.
  Device({"button", "next"});
  at = WaitForLog(Play("03 three.wav"), at);

  // A shake in the dark is ignored; in the light it skips.
  Device({"light", "0"});
  Device({"shake"});
  at = WaitForLog(u"Luminance = 0", at);
  // Shakes are accepted at most every 1.5 s: the hand rests 2 s (20 readings) first.
  Device({"light", "20"});
  Device({"shake", "4", "20"});
  at = WaitForLog(u"Luminance = 100", at);
  const size_t next = WaitForLog(u"Play:", at);
  EXPECT_EQ(ReadLog().find(Play("04 four.wav"), at), next - 5) << WideToUtf8(ReadLog().substr(at));

  // The orientation codes arrive with the view; the album flow (view 5) stays locked, the view stays.
  Device({"gsensor", "1"});
  at = WaitForLog(u"GSensor 1 ", at);
  const std::u16string view = ReadLog().substr(at, 4);
  Device({"gsensor", "2"});
  at = WaitForLog(u"GSensor 2 " + view, at);
  EXPECT_EQ(std::u16string::npos, view.find(u"5 ")) << WideToUtf8(view);

  EXPECT_EQ(0, Close(pid));
  const std::u16string log = ReadLog();
  EXPECT_NE(std::u16string::npos, log.find(u"Start GShake Polling 3"));
}

TEST_F(PhoneProcessTest, NoResumeAfterACallWhenSwitchedOff) {
  SetByte(u"ResumeAfterCall", 0);
  pid_t pid = Start({}, device.scratch() + "/stderr.txt");
  ASSERT_NE(nullptr, WaitForPlayerWindow());
  Device({"post", "Tarvo", "WM_COMMAND", "302"});
  WaitForLog(Play("02 two.wav"), 0);
  Device({"post", "Tarvo", "WM_COMMAND", "101"});
  ASSERT_TRUE(WaitUntil([] { return Status() == 0; }));
  Device({"call", "incoming"});
  size_t at = WaitForLog(u"prev play 1", 0);
  Device({"call", "hangup"});
  at = WaitForLog(u"TAPI: IsVoiceCall=0x1", at);
  // The 2.5 s themselves are counted on the manual clock in the call handling tests; here the hang-up
  // is handled and the player stays paused.
  Device({"phone", "signal", "3"});
  at = WaitForLog(u"Phone Signal: 3(60)", at);
  EXPECT_EQ(1u, Status());
  EXPECT_EQ(0, Close(pid));
}

}  // namespace
