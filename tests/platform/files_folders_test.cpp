// The program's own path, special folders and the temporary folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/code_pages.h"
#include "platform/files.h"
#include "support/device_fixture.h"

namespace {

TEST(ModuleFile, IsTheProgramsDevicePathWithExe) {
  WCHAR path[MAX_PATH];
  // A null module means the running program. The length returned excludes the terminator, so it
  // can build the string directly.
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  ASSERT_GT(n, 0u);
  std::u16string p(path, n);
  EXPECT_EQ(p[0], u'\\');
  // The program's file has no extension on Linux; ".exe" is added to the name reported.
  EXPECT_EQ(p.substr(p.rfind(u'\\')), u"\\platform_tests.exe");
  EXPECT_EQ(p.find(u'/'), std::u16string::npos);
  // A buffer too small gets nothing rather than a cut path.
  WCHAR small[8] = {u'x'};
  EXPECT_EQ(GetModuleFileNameW(nullptr, small, 8), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // The buffer began with 'x', so the zero shows that it was emptied.
  EXPECT_EQ(small[0], 0);

  // The override is given as a Linux path and comes back with backslashes and the added extension.
  SetModuleFileOverride("/opt/tarvo/tarvo settings");
  n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  EXPECT_EQ(std::u16string(path, n), u"\\opt\\tarvo\\tarvo settings.exe");
  SetModuleFileOverride("");
}

TEST(UserDirs, ConfigLines) {
  const std::string home = "/home/me";
  // A line counts only if the key matches in full, the value is in closed quotes, and the folder
  // is absolute or starts with $HOME as a whole word. So XDG_MUSIC_DIRS and $HOMEX do not match,
  // while spaces around the key and "=" are allowed and \" inside the value becomes a plain quote.
  struct Case {
    const char* text;
    bool found;
    const char* folder;
  } cases[] = {
      {"XDG_MUSIC_DIR=\"$HOME/Musik\"\n", true, "/home/me/Musik"},
      {"# XDG_MUSIC_DIR=\"$HOME/no\"\nXDG_MUSIC_DIR=\"/data/music\"", true, "/data/music"},
      {"  XDG_MUSIC_DIR = \"$HOME/My \\\"Songs\\\"\"\n", true, "/home/me/My \"Songs\""},
      {"XDG_MUSIC_DIR=\"$HOME\"", true, "/home/me"},
      {"XDG_MUSIC_DIRS=\"/x\"\nXDG_DOWNLOAD_DIR=\"$HOME/d\"", false, ""},
      {"XDG_MUSIC_DIR=\"$HOME/unclosed\n", false, ""},
      {"XDG_MUSIC_DIR=$HOME/unquoted\n", false, ""},
      {"XDG_MUSIC_DIR=\"relative/path\"\n", false, ""},
      {"XDG_MUSIC_DIR=\"$HOMEX/x\"\n", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    std::string folder;
    EXPECT_EQ(FindUserDir(c.text, "XDG_MUSIC_DIR", home, &folder), c.found) << c.text;
    // The folder is compared only on success; its value after a failure is not part of what is
    // checked.
    if (c.found) {
      EXPECT_EQ(folder, c.folder) << c.text;
    }
  }
}

class SpecialFolderTest : public DeviceTest {};

TEST_F(SpecialFolderTest, MusicFolderFollowsTheXdgSettings) {
  std::string home = device.scratch() + "/home";
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (device.scratch() + "/config").c_str(), 1);
  // The variable outranks the settings file, as shown further down, so it has to be gone for the
  // first two steps.
  unsetenv("XDG_MUSIC_DIR");
  WCHAR path[MAX_PATH];
  // Without a settings file the folder falls back to Music under HOME.
  ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_MYMUSIC, FALSE));
  EXPECT_EQ(std::u16string(path), DevicePath(home + "/Music"));

  // The file is written between two calls and takes effect at once, so the earlier answer is not
  // kept.
  WriteWholeFile(device.scratch() + "/config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Musiikki\"\n");
  ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_MYMUSIC, TRUE));
  EXPECT_EQ(std::u16string(path), DevicePath(home + "/Musiikki"));
  EXPECT_EQ(GetFileAttributesW(path), FILE_ATTRIBUTE_DIRECTORY);  // made by `create`

  setenv("XDG_MUSIC_DIR", "/srv/songs/", 1);
  ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_MYMUSIC, FALSE));
  // The variable wins over the file, and its trailing slash is dropped.
  EXPECT_EQ(std::u16string(path), u"\\srv\\songs");

  // The path has 301 characters and cannot fit MAX_PATH, which is 260, so the call fails instead
  // of cutting it.
  setenv("XDG_MUSIC_DIR", ("/" + std::string(300, 'm')).c_str(), 1);
  EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, CSIDL_MYMUSIC, FALSE));
  EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, 0x7777, FALSE));
  // The overlong music setting is still in force and does not affect the documents folder.
  ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, FALSE));
  EXPECT_EQ(std::u16string(path), DevicePath(home + "/Documents"));
}

TEST(TempPath, EndsWithABackslashAndReportsTheSizeNeeded) {
  setenv("TMPDIR", "/var/tmp/x/", 1);
  WCHAR path[MAX_PATH];
  // The 11 units of "\var\tmp\x\" without the terminator; TMPDIR already ends in a slash, and no
  // second one is added.
  EXPECT_EQ(GetTempPathW(MAX_PATH, path), 11u);
  EXPECT_EQ(std::u16string(path), u"\\var\\tmp\\x\\");
  WCHAR small[4] = {u'z'};
  // When the buffer is too small the result counts the terminator too, 11 + 1 = 12, and the buffer
  // is left untouched.
  EXPECT_EQ(GetTempPathW(4, small), 12u);
  EXPECT_EQ(small[0], u'z');
}

}  // namespace

// The device's system folder "\windows" lies in the device folder, whatever the case it is written in;
// a name that only begins with "windows" is an ordinary path.
TEST_F(SpecialFolderTest, TheSystemFolderLiesInTheDeviceFolder) {
  std::filesystem::create_directories(device.folder() + "/windows");
  WriteWholeFile(device.folder() + "/windows/audiomanager.exe", "x");
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(u"\\windows\\audiomanager.exe"));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(u"\\Windows\\AudioManager.exe"));
  // The result carries the name as it is on disk, not the capitals asked for.
  EXPECT_EQ(device.folder() + "/windows", DevicePathToLinux(u"\\WINDOWS"));
  EXPECT_EQ("/windowsx/a", DevicePathToLinux(u"\\windowsx\\a"));
  // The mapping alone does not make a file exist: a name missing from the device folder is still
  // reported as missing.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(u"\\windows\\wmplayer.exe"));
}
