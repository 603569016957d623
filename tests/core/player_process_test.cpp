// The player program as a user starts it: single instance, closing by message, first-run settings,
// registration switches. Each test runs copies of the programs in a program folder of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/player_settings.h"
#include "platform/code_pages.h"
#include "platform/device.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "player_process_fixture.h"
#include "support/device_fixture.h"

namespace {

std::vector<std::pair<std::string, std::string>> KeyDump() {
  std::vector<std::pair<std::string, std::string>> values;
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return values;
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    BYTE data[2048];
    DWORD name_size = 256, type = 0, size = sizeof(data);
    if (RegEnumValueW(key, i, name, &name_size, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    values.push_back(
        {WideToUtf8(name), std::to_string(type) + ":" + std::string(reinterpret_cast<char*>(data), size)});
  }
  RegCloseKey(key);
  return values;
}

TEST_F(PlayerProcessTest, ClosingByMessageEndsTheLogWithQuit) {
  pid_t pid = Start({});
  EXPECT_EQ(Close(pid), 0);
  std::u16string log = ReadLog();
  EXPECT_NE(log.find(u"\tTarvo 1.0\r\n"), std::u16string::npos);
  ASSERT_GE(log.size(), 6u);
  EXPECT_EQ(log.substr(log.size() - 7), u"\tquit\r\n");
}

TEST_F(PlayerProcessTest, TwoPlayersStartedTogetherLeaveOne) {
  pid_t a = Start({});
  pid_t b = Start({});
  // One of them sees the other and ends with code 0; the other keeps running.
  int code_a = -1000, code_b = -1000;
  for (int i = 0; i < 1000 && code_a == -1000 && code_b == -1000; ++i) {
    code_a = WaitExit(a, 0);
    code_b = WaitExit(b, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE((code_a == 0) != (code_b == 0)) << code_a << " " << code_b;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  pid_t running = code_a == 0 ? b : a;
  EXPECT_EQ(WaitExit(running, 0), -1000);
  EXPECT_EQ(Close(running), 0);
}

TEST_F(PlayerProcessTest, RegistrationSwitchesEndAtOnce) {
  for (const char* arg : {"-RegServer", "/unregserver", "-REGSERVER"}) {
    EXPECT_EQ(WaitExit(Start({arg}), 10000), 0) << arg;
    EXPECT_EQ(FindWindowW(u"Tarvo", u"Tarvo"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(program_dir_ + "/tarvo.log"));
  }
  // Without '-' or '/' the word is no switch: the player starts.
  pid_t pid = Start({"RegServer"});
  EXPECT_NE(WaitForPlayerWindow(), nullptr);
  EXPECT_EQ(Close(pid), 0);
}

TEST_F(PlayerProcessTest, FirstRunWritesTheSettingsAndLaterRunsKeepThem) {
  std::string err = device.scratch() + "/stderr.txt";
  EXPECT_EQ(Close(Start({}, err)), 0);
  EXPECT_NE(ReadWholeFile(err).find("DISCLAIMER"), std::string::npos);  // the notices, headless
  auto first = KeyDump();
  // The 27 values of the full set, "LastPlayIdentity" that the shutdown saves with the last song, and
  // the four "Current..." values it clears for other programs.
  EXPECT_EQ(first.size(), 32u);
  EXPECT_TRUE(
      std::any_of(first.begin(), first.end(), [](const auto& v) { return v.first == "LastPlayIdentity"; }));

  EXPECT_EQ(Close(Start({})), 0);
  auto second = KeyDump();
  EXPECT_EQ(Close(Start({})), 0);
  EXPECT_EQ(KeyDump(), second);  // a further run writes nothing new

  ASSERT_EQ(RunDevice({"reg", "delete", "HKCU\\Software\\Brenlo\\Tarvo", "OffLCD"}), 0);
  EXPECT_EQ(KeyDump().size(), second.size() - 1);
  EXPECT_EQ(Close(Start({})), 0);
  EXPECT_EQ(KeyDump(), second);  // the deleted value is back with its default
}

// A stored DisplayMode outside 0..2 asks the display for its default back-end (GDI) and the start goes on.
TEST_F(PlayerProcessTest, ADisplayModeOutOfRangeTakesTheDefault) {
  EXPECT_EQ(Close(Start({})), 0);
  ASSERT_EQ(RunDevice({"reg", "set", "HKCU\\Software\\Brenlo\\Tarvo", "DisplayMode", "binary", "07"}), 0);
  EXPECT_EQ(Close(Start({})), 0);
  std::u16string log = ReadLog();
  EXPECT_NE(log.find(u" A=0 D=3\r\n"), std::u16string::npos);
  EXPECT_EQ(log.find(u" D=8\r\n"), std::u16string::npos);
}

// A damaged registry is kept aside and the player starts on its defaults with a new one; the log and
// stderr say so once.
TEST_F(PlayerProcessTest, ADamagedRegistryIsKeptAsideAndThePlayerStartsOnDefaults) {
  const std::string db = device.folder() + "/" REGISTRY_DATABASE_FILE;
  ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, u"MusicVolume", 33), S_OK);
  SetDeviceFolder(device.folder());  // closes this process's connection
  const std::string sound = ReadWholeFile(db);
  const std::string foreign = device.scratch() + "/foreign.db";
  sqlite3* other = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(foreign.c_str(), &other));
  ASSERT_EQ(SQLITE_OK,
            sqlite3_exec(other, "CREATE TABLE t(a); INSERT INTO t VALUES(1)", nullptr, nullptr, nullptr));
  sqlite3_close(other);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"garbage", std::string(8192, '\x5A')},
      {"truncated", sound.substr(0, sound.size() / 3)},
      {"foreign database", ReadWholeFile(foreign)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetDeviceFolder(device.folder());
    for (const auto& entry : std::filesystem::directory_iterator(device.folder()))
      if (entry.path().filename().string().rfind(REGISTRY_DATABASE_FILE, 0) == 0)
        std::filesystem::remove_all(entry.path());
    WriteWholeFile(db, c.bytes);
    std::string err = device.scratch() + "/stderr.txt";
    std::filesystem::remove(err);
    EXPECT_EQ(Close(Start({}, err)), 0);

    std::string aside;
    for (const auto& entry : std::filesystem::directory_iterator(device.folder())) {
      std::string name = entry.path().filename().string();
      if (name.rfind(REGISTRY_DATABASE_FILE ".damaged-", 0) == 0 && name.find("-wal") == std::string::npos)
        aside = entry.path().string();
    }
    ASSERT_FALSE(aside.empty());
    EXPECT_TRUE(ReadWholeFile(aside) == c.bytes);  // kept byte for byte
    const std::string said = "was damaged; it was kept as " + aside;
    std::string text = ReadWholeFile(err);
    EXPECT_EQ(text.find(said), text.rfind(said));
    EXPECT_NE(text.find(said), std::string::npos) << text;
    std::u16string log = ReadLog();
    const std::u16string logged = Utf8ToWide(said);
    EXPECT_NE(log.find(logged), std::u16string::npos);
    EXPECT_EQ(log.find(logged), log.rfind(logged));
    EXPECT_EQ(log.substr(log.size() - 7), u"\tquit\r\n");
    EXPECT_EQ(KeyDump().size(), 32u);  // the first run's set, as on a new device
  }
}

// A start that fails before the library folder is known says why, ends with a non-zero status and
// leaves the stored settings as they were.
TEST_F(PlayerProcessTest, AFailedStartKeepsTheStoredFolderAndExitsNonZero) {
  const WCHAR folder[] = u"\\somewhere\\Music";
  HKEY key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(
      RegSetValueExW(key, u"LastFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder), sizeof(folder)),
      ERROR_SUCCESS);
  RegCloseKey(key);
  // Without the control's class the media player control cannot be made.
  ASSERT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"WMPlayer.OCX"), ERROR_SUCCESS);

  std::string err = device.scratch() + "/stderr.txt";
  EXPECT_EQ(WaitExit(Start({}, err), 20000), 1);
  EXPECT_NE(ReadWholeFile(err).find("[message box] Tarvo: The media player control could not be started"),
            std::string::npos);
  WCHAR stored[MAX_PATH] = {};
  ASSERT_EQ(RegistryGetString(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, u"LastFolder", stored, MAX_PATH), S_OK);
  EXPECT_EQ(std::u16string(stored), folder);
  EXPECT_FALSE(std::filesystem::exists(program_dir_ + "/tarvo.plt"));
  std::u16string log = ReadLog();
  EXPECT_EQ(log.substr(log.size() - 7), u"\tquit\r\n");
}

// SIGTERM (as Ctrl-C and SIGHUP) ends the player as WM_CLOSE does: the shutdown runs and writes the
// caches, and the log ends with "quit".
TEST_F(PlayerProcessTest, SigtermEndsThePlayerAsClosingDoes) {
  MakeTree(device.scratch() + "/Music", {{"A/song.mp3", "x"}});
  pid_t pid = Start({});
  ASSERT_NE(WaitForPlayerWindow(), nullptr);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  EXPECT_EQ(WaitExit(pid, 20000), 0);
  std::u16string log = ReadLog();
  ASSERT_GE(log.size(), 7u);
  EXPECT_EQ(log.substr(log.size() - 7), u"\tquit\r\n");
  EXPECT_TRUE(std::filesystem::exists(program_dir_ + "/tarvo.plt"));
}

// The On-The-Go list is read from "tarvo.m3u" at start and written back at shutdown; songs whose
// files are gone are dropped on the way.
TEST_F(PlayerProcessTest, TheOnTheGoPlaylistRoundTripsThroughAStartAndAShutdown) {
  const std::string music = device.scratch() + "/Music";
  MakeTree(music, {{"A/one.mp3", "x"}, {"B/two.mp3", "x"}});
  auto line = [](const std::string& path) {
    std::u16string device_path = DevicePath(path);
    return WideToUtf8(device_path.c_str()) + "\n";
  };
  WriteWholeFile(program_dir_ + "/tarvo.m3u",
                 line(music + "/B/two.mp3") + line(music + "/gone.mp3") + line(music + "/A/one.mp3"));
  pid_t pid = Start({});
  EXPECT_EQ(Close(pid), 0);
  EXPECT_EQ(ReadWholeFile(program_dir_ + "/tarvo.m3u"),
            line(music + "/B/two.mp3") + line(music + "/A/one.mp3"));
}

}  // namespace

namespace {

// A device folder that cannot hold the registry: the player ends with status 1 and its box names the
// folder and the cause.
TEST_F(PlayerProcessTest, ARegistryThatCannotBeMadeIsNamedInTheBox) {
  SetDeviceFolder(device.folder());
  std::filesystem::remove(device.folder() + "/" REGISTRY_DATABASE_FILE);
  std::filesystem::create_directories(device.folder() + "/" REGISTRY_DATABASE_FILE "-wal");
  std::string err = device.scratch() + "/stderr.txt";
  EXPECT_EQ(WaitExit(Start({}, err), 20000), 1);
  EXPECT_NE(ReadWholeFile(err).find("[message box] Tarvo: The media player control could not be started: "
                                    "registry: cannot use the device folder " +
                                    device.folder() + ": Is a directory"),
            std::string::npos)
      << ReadWholeFile(err);
}

}  // namespace
