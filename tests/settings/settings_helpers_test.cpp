// The log, the file-name rule, the screen remapping and the small helpers.
#include <filesystem>

#include "platform/wide_string.h"
#include "platform/window.h"
#include "settings/screen_helpers.h"
#include "settings/settings_log.h"
#include "settings/text_helpers.h"
#include "settings_fixture.h"

namespace {

using Helpers = SettingsTest;

// The stamp fills characters 0 to 7 with a colon at index 2, so the space, the tab and the text
// start at index 8. The size check comes first because substr throws when its start lies past the
// end.
TEST_F(Helpers, LogLinesHaveATimeStampNoByteOrderMarkAndEndWithQuit) {
  ManualClock clock;
  SettingsLog log = {nullptr};
  OpenSettingsLog(&log, u"tarvo Settings.log");
  WriteSettingsLogLine(&log, u"first");
  std::u16string long_text(300, u'x');
  WriteSettingsLogLine(&log, reinterpret_cast<const WCHAR*>(long_text.c_str()));
  CloseSettingsLog(&log);
  std::u16string text = ReadUtf16(ProgramFile("tarvo Settings.log"), false);
  ASSERT_GE(text.size(), 12u);
  EXPECT_EQ(text.substr(8, 8), u" \tfirst\r");
  EXPECT_EQ(text[2], u':');
  // The long line is cut to the line's room and keeps its line end.
  size_t second = text.find(u"\r\n") + 2;
  size_t end = text.find(u"\r\n", second);
  // Here second is just past the first CR LF and end is at the next one, so the difference counts
  // stamp, separators and kept text without the line end.
  EXPECT_EQ(end - second, SETTINGS_LOG_LINE_CHARS - 3u);
  EXPECT_NE(text.find(u"\tquit\r\n"), std::u16string::npos);
}

TEST_F(Helpers, FileNamesGoToTheProgramFolderUnlessShortOrWithADrive) {
  WCHAR path[MAX_PATH];
  ASSERT_TRUE(SettingsFilePath(u"tarvo Settings.log", path, MAX_PATH));
  // The program folder is a host path, so it goes through DevicePath before it is compared with
  // the path the program builds.
  EXPECT_EQ(std::u16string(path), DevicePath(ProgramFile("tarvo Settings.log")));
  ASSERT_TRUE(SettingsFilePath(u"a.b", path, MAX_PATH));
  EXPECT_EQ(std::u16string(path), u"a.b");
  ASSERT_TRUE(SettingsFilePath(u"C:\\x.log", path, MAX_PATH));
  EXPECT_EQ(std::u16string(path), u"C:\\x.log");
}

TEST_F(Helpers, AFileThatCannotBeMadeIsWrittenToQuietly) {
  // A folder that already has the log's name makes creating the file fail. The handle is then
  // INVALID_HANDLE_VALUE, not null, and closing must still bring it back to null.
  std::filesystem::create_directories(ProgramFile("tarvo Settings.log"));
  SettingsLog log = {nullptr};
  OpenSettingsLog(&log, u"tarvo Settings.log");
  EXPECT_EQ(log.file, INVALID_HANDLE_VALUE);
  WriteSettingsLogLine(&log, u"lost");
  CloseSettingsLog(&log);
  EXPECT_EQ(log.file, nullptr);
}

TEST_F(Helpers, KeysAndTouchPointsAfterATurn) {
  StartScreenWidth = 480;
  StartScreenHeight = 800;
  // Orientations are the DMDO values: 0, 1, 2 and 4 for 0, 90, 180 and 270 degrees. Going from 4
  // to 1 is thus a half turn, and (10, 20) becomes (480 - 10, 800 - 20) = (470, 780). The sizes
  // are those at the start and stay 480 x 800 in all cases.
  struct Case {
    BYTE start, now;
    UINT left_becomes;
    int32_t x, y;  // (10, 20) remapped
  } const cases[] = {
      {0, 0, VK_LEFT, 10, 20},       {0, 1, VK_UP, 480 - 20, 10}, {0, 2, VK_RIGHT, 470, 780},
      {1, 0, VK_DOWN, 20, 800 - 10}, {2, 2, VK_LEFT, 10, 20},     {2, 0, VK_RIGHT, 470, 780},
      {4, 1, VK_RIGHT, 470, 780},
  };
  for (const Case& c : cases) {
    StartOrientation = c.start;
    CurrentOrientation = c.now;
    EXPECT_EQ(RotateKey(VK_LEFT), c.left_becomes) << int(c.start) << "->" << int(c.now);
    EXPECT_EQ(RotateKey(VK_RETURN), static_cast<UINT>(VK_RETURN));
    int32_t x = 10, y = 20;
    RemapTouchPoint(&x, &y);
    EXPECT_EQ(x, c.x) << int(c.start) << "->" << int(c.now);
    EXPECT_EQ(y, c.y) << int(c.start) << "->" << int(c.now);
  }
  // A full turn of the arrows for d = 1.
  StartOrientation = 0;
  CurrentOrientation = 1;
  EXPECT_EQ(RotateKey(VK_UP), static_cast<UINT>(VK_RIGHT));
  EXPECT_EQ(RotateKey(VK_RIGHT), static_cast<UINT>(VK_DOWN));
  EXPECT_EQ(RotateKey(VK_DOWN), static_cast<UINT>(VK_LEFT));
}

TEST_F(Helpers, ScreenOrientationAndHiResShiftComeFromTheDevice) {
  // The angle must be read afresh on each call to follow the file, whereas HiResShift changes
  // through InitScaleShift, which therefore runs after the model is written.
  EXPECT_EQ(GetScreenAngle(), 0);
  WriteWholeFile(device.folder() + "/screen", "orientation 270\n");
  EXPECT_EQ(GetScreenAngle(), 4);
  WriteWholeFile(device.folder() + "/screen", "model 240x320\n");
  InitScaleShift();
  EXPECT_EQ(HiResShift, 0);
  EXPECT_EQ(ScaleValue(20), 20);
}

TEST_F(Helpers, TextAndNumberHelpers) {
  const struct {
    DWORD flags;
    int bit;
  } bits[] = {{0x80, 0}, {0x41, 7}, {0, 0}, {1, 1}, {0x20, 6}, {0x06, 3}};
  // Bits count from 1 and the highest one wins: 0x41 has bits 1 and 7 and gives 7. Bit 0x80 is not
  // counted, so 0x80 alone gives 0, like no flags at all.
  for (auto b : bits) EXPECT_EQ(HighestBitNumber(b.flags), b.bit) << b.flags;
  WCHAR text[32];
  wcscpy(text, u" \t Tarvo Net \r\n");
  EXPECT_EQ(std::u16string(TrimSpaces(text)), u"Tarvo Net");
  wcscpy(text, u"   ");
  EXPECT_EQ(std::u16string(TrimSpaces(text)), u"");
  EXPECT_EQ(TrimSpaces(nullptr), nullptr);
  EXPECT_FALSE(CheckFileExists(u""));
  EXPECT_TRUE(CheckFileExists(DevicePath(program_dir_).c_str()));
  EXPECT_EQ(AbsValue(-7), 7);
  int32_t a = 1, b = 2;
  SwapInts(&a, &b);
  // One number checks both results: a = 2 and b = 1 give 21.
  EXPECT_EQ(a * 10 + b, 21);
}

}  // namespace
