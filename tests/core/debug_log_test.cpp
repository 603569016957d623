/*
 * Tests the debug log by writing real files in the fixture's scratch folder and decoding them
 * again. SetUp places the program there, so a log opened by name appears beside it; the tests
 * share the global LogFile, write through it and read the file back once CloseLog has run. Closing
 * adds a line of its own, which the expected line counts include.
 */
#include "core/debug_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "support/device_fixture.h"

namespace {

class DebugLogTest : public DeviceTest {
 protected:
  void SetUp() override { SetModuleFileOverride(device.scratch() + "/tarvo"); }
  void TearDown() override {
    // A failed open leaves INVALID_HANDLE_VALUE here, so neither that nor null may reach
    // CloseHandle.
    if (LogFile && LogFile != INVALID_HANDLE_VALUE) CloseHandle(LogFile);
    LogFile = nullptr;
    SetModuleFileOverride("");
  }
  // The log's lines, without the byte-order mark; each keeps its CR LF.
  std::vector<std::u16string> Lines() {
    std::string bytes = ReadWholeFile(device.scratch() + "/tarvo.log");
    EXPECT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    std::u16string text(reinterpret_cast<const char16_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    std::vector<std::u16string> lines;
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find(u"\r\n", start);
      // A rest without CR LF is taken whole: end + 2 is then the size of the text, which also ends
      // the loop.
      if (end == std::u16string::npos) end = text.size() - 2;
      lines.push_back(text.substr(start, end + 2 - start));
      start = end + 2;
    }
    return lines;
  }
  // The text part of a line: after the second tab, without CR LF.
  static std::u16string TextOf(const std::u16string& line) {
    size_t tab = line.find(u'\t', line.find(u'\t') + 1);
    // The 3 stands for the tab itself plus CR LF: with the tab at 14 in a line of 21 characters,
    // 21 - 14 - 3 leaves the four of "quit".
    return line.substr(tab + 1, line.size() - tab - 3);
  }
};

TEST_F(DebugLogTest, LinesCarryTimeMemoryAndText) {
  ManualClock clock(((7 * 60 + 5) * 60 + 3) * 1000);
  Log(u"before the log is open");  // nothing happens
  OpenLog(&LogFile, u"tarvo.log");
  Log(u"LoadNextMusic %d %s", 3, u"a.mp3");
  CloseLog();
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 10), u"07:05:03 \t");
  size_t tab = lines[0].find(u'\t', 10);
  ASSERT_NE(tab, std::u16string::npos);
  EXPECT_EQ(lines[0].substr(tab - 1, 2), u" \t");
  for (size_t i = 10; i < tab - 1; ++i) EXPECT_TRUE(lines[0][i] >= u'0' && lines[0][i] <= u'9');
  EXPECT_EQ(TextOf(lines[0]), u"LoadNextMusic 3 a.mp3");
  EXPECT_EQ(TextOf(lines[1]), u"quit");
}

TEST_F(DebugLogTest, LongTextsAreCutAndKeepTheirLineEnd) {
  OpenLog(&LogFile, u"tarvo.log");
  std::u16string exact(255, u'a');
  std::u16string longer(600, u'b');
  Log(u"%s", exact.c_str());
  Log(u"%s", longer.c_str());
  WriteLogLine(&LogFile, longer.c_str());
  Log(u"next");
  CloseLog();
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(TextOf(lines[0]), exact);
  // Both ways of writing cut at 255 characters, so the exact text above passes whole and these
  // lose 345.
  EXPECT_EQ(TextOf(lines[1]), std::u16string(255, u'b'));
  EXPECT_EQ(TextOf(lines[2]), std::u16string(255, u'b'));
  EXPECT_EQ(TextOf(lines[3]), u"next");
}

TEST_F(DebugLogTest, ALogThatCannotBeCreatedIsSilent) {
  // The name goes beside the program; a folder that does not exist there makes creation fail.
  OpenLog(&LogFile, u"missing\\tarvo.log");
  EXPECT_EQ(LogFile, INVALID_HANDLE_VALUE);
  Log(u"ignored");
  CloseLog();
  EXPECT_EQ(LogFile, nullptr);
  EXPECT_FALSE(std::filesystem::exists(device.scratch() + "/missing"));
}

}  // namespace
