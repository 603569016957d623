// The player following the simulated phone from start to shutdown, with real playback (GStreamer, the
// audio to "fakesink sync=true") and the phone driven by tarvo-device as a user or a test would: the
// status values, a call pausing and minimising the player and the resume after it, a Bluetooth button,
// a shake (and one in the dark), and the G-sensor's orientation codes in Now Playing; the phone's other
// programs (the stand-ins tarvo-device starts: the Bluetooth stack's plug-in window, the audio manager,
// the media player application) and the Bluetooth plug-in loaded from the registry. Every wait is for an
// event (a log line, a registry value, a window's state), bounded only to end a broken run.
#include <sys/stat.h>

#include "core/player_process_fixture.h"
#include "core/player_settings.h"
#include "platform/code_pages.h"
#include "platform/gsensor.h"
#include "platform/registry.h"
#include "platform/window_directory.h"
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
  // The process that owns the device's window of the class, or 0.
  static pid_t OwnerOf(const WCHAR* window_class) {
    for (const WindowDirectoryEntry& e : ListDeviceWindows())
      if (e.class_name == window_class) return e.pid;
    return 0;
  }
  // Closes the stand-in's window (the stand-in then ends) and waits until it is gone.
  static void EndStandIn(const WCHAR* window_class) {
    if (HWND window = FindWindowW(window_class, nullptr)) PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return OwnerOf(window_class) == 0; }));
  }
  static std::u16string StandInLast(const char16_t* name) {
    WCHAR text[64] = {};
    RegistryGetString(HKEY_LOCAL_MACHINE, (u"System\\StandIns\\" + std::u16string(name)).c_str(), u"Last",
                      text, 64);
    return text;
  }
  // Starts the player and a song playing (the second of the album).
  pid_t StartPlaying() {
    pid_t pid = Start({}, device.scratch() + "/stderr.txt");
    EXPECT_NE(nullptr, WaitForPlayerWindow());
    Device({"post", "Tarvo", "WM_COMMAND", "302"});
    WaitForLog(Play("02 two.wav"), 0);
    Device({"post", "Tarvo", "WM_COMMAND", "101"});
    EXPECT_TRUE(WaitUntil([] { return Status() == 0; }));
    return pid;
  }
  void Device(const std::vector<std::string>& args) { ASSERT_EQ(0, RunDevice(args)) << args[0]; }

  std::string album_;
};

TEST_F(PhoneProcessTest, FollowsThePhone) {
  SetByte(u"ResumeAfterCall", 1);
  // The Bluetooth stack's plug-in runs: the player closes its window and takes the buttons itself.
  Device({"start", "broadcom"});
  const pid_t stack = OwnerOf(u"BROADCOM_BT_WMP_PLUGIN");
  ASSERT_NE(0, stack);
  pid_t pid = Start({}, device.scratch() + "/stderr.txt");
  HWND player = WaitForPlayerWindow();
  ASSERT_NE(nullptr, player);
  size_t at = WaitForLog(u"Init GSensor 1(0) 1", 0);
  EXPECT_TRUE(WaitUntil([&] { return OwnerOf(u"BROADCOM_BT_WMP_PLUGIN") == pid; }));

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

  // In Now Playing (its header button), the phone turned to landscape and back: the turn back would
  // open the album flow when its timer (1045) runs, but the flow is locked and Now Playing stays.
  Device({"tap", "440", "70"});
  Device({"gsensor", "2"});
  at = WaitForLog(u"GSensor 2 4 ", at);
  Device({"gsensor", "1"});
  at = WaitForLog(u"GSensor 1 4 ", at);
  Device({"post", "--wait", "Tarvo", "WM_TIMER", "1045"});
  Device({"gsensor", "2"});
  at = WaitForLog(u"GSensor 2 4 ", at);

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

// A wired headset and the audio manager, with "OverrideWMP": the player starts the media player
// application, hides its window and takes the buttons through its own control plug-in window.
TEST_F(PhoneProcessTest, HeadsetButtonsThroughTheOwnControlPluginBesideTheMediaPlayer) {
  SetByte(u"OverrideWMP", 1);
  ASSERT_EQ(S_OK, RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", u"Bluetooth", 0));
  Device({"phone", "headset", "on"});
  Device({"install", "audiomanager"});
  Device({"install", "wmplayer"});
  const pid_t pid = StartPlaying();
  // The application came up (started by the player) and its window was taken over after 3 s.
  EXPECT_TRUE(WaitUntil([&] { return OwnerOf(u"HTC WMP Control Plug-in") == pid; }));
  const pid_t media_player = OwnerOf(u"WMP for Mobile Devices");
  EXPECT_NE(0, media_player);
  EXPECT_NE(pid, media_player);
  EXPECT_TRUE(WaitUntil([] { return !IsWindowVisible(FindWindowW(u"WMP for Mobile Devices", nullptr)); }));
  Device({"button", "next"});
  WaitForLog(Play("03 three.wav"), 0);
  EXPECT_EQ(0, Close(pid));
  EndStandIn(u"WMP for Mobile Devices");
}

// Without "OverrideWMP" the player starts the audio manager; that program's window belongs to another
// process, so it cannot be subclassed: the player does not mark it as taken, the buttons stay with the
// audio manager, and at exit its status is handed back (1).
TEST_F(PhoneProcessTest, TheAudioManagerIsStartedAndKeepsItsButtons) {
  ASSERT_EQ(S_OK, RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", u"Bluetooth", 0));
  Device({"phone", "headset", "on"});
  Device({"install", "audiomanager"});
  const pid_t pid = StartPlaying();
  constexpr WCHAR kInformation[] = u"Software\\HTC\\AudioManager\\information";
  const size_t at = WaitForLog(u"SCAM fail:", 0);
  const pid_t manager = OwnerOf(u"AUDIO_MANAGER");
  EXPECT_NE(0, manager);
  EXPECT_NE(pid, manager);
  DWORD status = 0;
  EXPECT_EQ(S_OK, RegistryGetDWORD(HKEY_LOCAL_MACHINE, kInformation, u"status", &status));
  EXPECT_EQ(1u, status);
  Device({"button", "next"});
  EXPECT_TRUE(WaitUntil([] { return StandInLast(u"audiomanager") == u"Forward"; }));
  EXPECT_EQ(0, Close(pid));
  EXPECT_EQ(S_OK, RegistryGetDWORD(HKEY_LOCAL_MACHINE, kInformation, u"status", &status));
  EXPECT_EQ(1u, status);
  EXPECT_EQ(std::u16string::npos, ReadLog().find(Play("03 three.wav"), at));
  EndStandIn(u"AUDIO_MANAGER");
}

// Bluetooth on without the Broadcom stack: the remote-control plug-in registered as a UI plug-in is
// loaded into the player, makes its AVRCP window there and drives play, next and previous through the
// substitute core.
TEST_F(PhoneProcessTest, TheRegisteredPluginDrivesThePlayerThroughTheSubstituteCore) {
  ASSERT_EQ(ERROR_SUCCESS,
            RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\WIDCOMM\\BTConfig\\Platform\\PowerMode"));
  const std::string server = device.scratch() + "/plugins/avrcp.so";
  std::filesystem::create_directories(device.scratch() + "/plugins");
  std::filesystem::copy_file(TARVO_TEST_PLUGIN, server);
  chmod(server.c_str(), 0755);
  constexpr WCHAR kClass[] = u"{5E0C2B1A-7D3F-4A60-9C1B-2F8E6D4A3B10}";
  ASSERT_EQ(S_OK, RegistrySetString(
                      HKEY_LOCAL_MACHINE,
                      (u"Software\\Microsoft\\MediaPlayer\\UIPlugins\\" + std::u16string(kClass)).c_str(),
                      u"FriendlyName", u"Bluetooth AVRCP remote"));
  ASSERT_EQ(S_OK, RegistrySetString(HKEY_CLASSES_ROOT,
                                    (u"CLSID\\" + std::u16string(kClass) + u"\\InprocServer32").c_str(),
                                    nullptr, DevicePath(server).c_str()));
  const pid_t pid = StartPlaying();
  size_t at = WaitForLog(u"Plugin 1 loaded", 0);
  EXPECT_EQ(pid, OwnerOf(u"MPPlugin_AVRCP_CW_ClassName"));
  Device({"button", "next"});
  at = WaitForLog(Play("03 three.wav"), at);
  Device({"button", "prev"});
  at = WaitForLog(Play("02 two.wav"), at);
  Device({"button", "play"});
  EXPECT_TRUE(WaitUntil([] { return Status() == 1; }));
  EXPECT_EQ(0, Close(pid));
}

}  // namespace
