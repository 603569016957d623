/*
 * Checks the helpers that cut device paths into folder, name and extension, the file type tests,
 * two integer helpers and the existence check. The path helpers write into a caller's buffer whose
 * size is given in characters, and each result is read back as a terminated string. Only the
 * existence check needs a device: it builds a small tree in the fixture's scratch folder and asks
 * about it by device path.
 */
#include "core/path_helpers.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/wide_string.h"
#include "support/device_fixture.h"

namespace {

struct TextCase {
  const char16_t* input;
  const char16_t* expected;
};

TEST(PathHelpers, GetFolderOfPath) {
  const TextCase cases[] = {
      {u"\\Storage Card\\Music\\song.mp3", u"\\Storage Card\\Music"},
      {u"\\song.mp3", u"\\"},
      {u"\\a", u"\\"},
      {u"\\\\x", u"\\"},  // the first character again only at index 1
      {u"ab", u"a"},
      {u"", u""},
      {u"\\Music\\", u"\\Music"},
  };
  for (const auto& c : cases) {
    WCHAR out[260];
    GetFolderOfPath(c.input, out, 260);
    EXPECT_EQ(std::u16string(out), c.expected) << std::string(c.input, c.input + 3);
  }
}

TEST(PathHelpers, CopyHelpers) {
  WCHAR out[64];
  // The leading backslash does not end the copy; otherwise this result would be empty.
  CopyUntilChar(u'\\', u"\\Storage Card\\Music", out, 64);
  EXPECT_EQ(std::u16string(out), u"\\Storage Card");
  CopyUntilChar(u'\\', u"NoSlash", out, 64);
  EXPECT_EQ(std::u16string(out), u"NoSlash");
  CopyAfterLastChar(u'.', u"a.b.mp3", out, 64);
  EXPECT_EQ(std::u16string(out), u"mp3");
  // When the character is absent the whole text is copied, so a name without a dot yields itself
  // and not an empty extension.
  CopyAfterLastChar(u'.', u"nodot", out, 64);
  EXPECT_EQ(std::u16string(out), u"nodot");
  CopyAfterLastChar(u'.', u"", out, 64);
  EXPECT_EQ(std::u16string(out), u"");
  GetFileName(u"\\Music\\song.mp3", out, 64);
  EXPECT_EQ(std::u16string(out), u"song.mp3");
  // A file directly in the root keeps its backslash, unlike one inside a folder.
  GetFileName(u"\\song.mp3", out, 64);
  EXPECT_EQ(std::u16string(out), u"\\song.mp3");
  GetFileName(u"\\Music\\", out, 64);
  EXPECT_EQ(std::u16string(out), u"");
}

TEST(PathHelpers, NeverWritePastTheDestination) {
  // Each helper gets a destination of 5 characters followed by guard characters.
  WCHAR buf[8];
  auto check = [&](auto fill) {
    // Refilling before every call means the terminator found below was written by this helper and
    // is not left from the previous one.
    for (auto& c : buf) c = u'#';
    fill();
    EXPECT_LT(wcsnlen(buf, 5), 5u);  // terminated inside the destination
    EXPECT_EQ(buf[5], u'#');
  };
  check([&] { GetFolderOfPath(u"\\abcdefgh\\ijkl\\m.mp3", buf, 5); });
  check([&] { CopyUntilChar(u'\\', u"\\abcdefgh\\x", buf, 5); });
  check([&] { CopyAfterLastChar(u'\\', u"\\abcdefgh", buf, 5); });
  check([&] { GetFileName(u"\\x\\abcdefgh", buf, 5); });
  // A cut path is searched only where it fits: its folder is still a folder.
  WCHAR folder[8];
  // Seven characters and the terminator fit, so the search sees "\ab\cd\" and cuts at its last
  // backslash, index 6.
  GetFolderOfPath(u"\\ab\\cd\\efghijkl\\x.mp3", folder, 8);
  EXPECT_EQ(std::u16string(folder), u"\\ab\\cd");
}

TEST(PathHelpers, ExtensionTests) {
  struct {
    const char16_t* path;
    bool music, playlist;
  } cases[] = {
      {u"a.mp3", true, false},   {u"A.MP3", true, false}, {u"x.Mp4", true, false}, {u"x.mp5", false, false},
      {u"x.mp1", false, false},  {u"x.wma", true, false}, {u"x.WAV", true, false}, {u"x.m4a", true, false},
      {u"x.aac", true, false},   {u"x.3GP", true, false}, {u"x.M3U", false, true}, {u"x.pls", false, true},
      {u"x.asx", false, true},   {u"mp3", false, false},  {u"xmp3", false, false}, {u"", false, false},
      {u"x.m3u8", false, false},
  };
  // The dot is required and the whole extension must match, in either case: "xmp3" is no music
  // file and "x.m3u8" no playlist.
  for (const auto& c : cases) {
    EXPECT_EQ(IsMusicFile(c.path) != 0, c.music) << std::string(c.path, c.path + 2);
    EXPECT_EQ(IsPlayListFile(c.path) != 0, c.playlist);
  }
}

TEST(PathHelpers, Integers) {
  int32_t a = 3, b = -7;
  SwapInt(&a, &b);
  EXPECT_EQ(a, -7);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(AbsInt(-5), 5);
  // The magnitude of INT32_MIN, 2147483648, does not fit in int32_t, so the result stops at
  // 2147483647.
  EXPECT_EQ(AbsInt(INT32_MIN), INT32_MAX);
}

class FileExistsTest : public DeviceTest {};

TEST_F(FileExistsTest, FilesAndFolders) {
  MakeTree(device.scratch(), {{"music/a.mp3", "x"}});
  EXPECT_TRUE(FileExists(DevicePath(device.scratch() + "/music/a.mp3").c_str()));
  // A folder counts as existing too, so a true result does not tell that the path is a file.
  EXPECT_TRUE(FileExists(DevicePath(device.scratch() + "/music").c_str()));
  EXPECT_FALSE(FileExists(DevicePath(device.scratch() + "/music/b.mp3").c_str()));
  EXPECT_FALSE(FileExists(u""));
}

}  // namespace
