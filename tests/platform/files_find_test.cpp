// Folder searches and stream files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/code_pages.h"
#include "platform/files.h"
#include "support/device_fixture.h"

namespace {

class FindTest : public DeviceTest {
 protected:
  std::string root() const { return device.scratch(); }
  std::u16string D(const std::string& rel) const { return DevicePath(root() + "/" + rel); }

  // The names a search gives, in order; "!" marks hidden entries and "/" folders.
  // With names_and_types the search gives only what the listing tells (FindFirstFileExW).
  std::vector<std::string> Names(const std::string& pattern, bool names_and_types = false) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW data;
    HANDLE h = names_and_types
                   ? FindFirstFileExW(D(pattern).c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                      nullptr, FIND_FIRST_EX_NAMES_AND_TYPES)
                   : FindFirstFileW(D(pattern).c_str(), &data);
    // An empty list stands for any failed search; FailuresSayWhy tells the reasons apart.
    if (h == INVALID_HANDLE_VALUE) return names;
    // The first call has already filled data with the first entry, so the body runs before
    // FindNextFileW is asked for another.
    do {
      std::string name = WideToUtf8(data.cFileName);
      if (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) name += "!";
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) name += "/";
      names.push_back(name);
    } while (FindNextFileW(h, &data));
    // The loop must end for want of entries and not by another failure. The code is read before
    // FindClose can change it.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(h));
    return names;
  }
};

TEST_F(FindTest, PatternsOrderHiddenNamesAndLinks) {
  MakeTree(root(), {{"Music/b.mp3", "12345"},
                    {"Music/A.MP3", ""},
                    {"Music/.hidden", ""},
                    {"Music/c.txt", ""},
                    {"Music/Sub/inner.mp3", ""},
                    {"Music/z.mp3x", ""}});
  // This link leads back to the folder that holds it, so a walk that followed it would never end.
  ASSERT_EQ(symlink((root() + "/Music").c_str(), (root() + "/Music/loop").c_str()), 0);
  // The link is matched by its own name, link.mp3, and not by that of its target, c.txt.
  ASSERT_EQ(symlink((root() + "/Music/c.txt").c_str(), (root() + "/Music/link.mp3").c_str()), 0);
  using V = std::vector<std::string>;
  // In byte order '.' (0x2E) comes before 'A' (0x41) and 'S' (0x53), and these before 'b' (0x62),
  // so capitals precede small letters although matching ignores case. "*.mp3" has to match the
  // whole name, which leaves out z.mp3x, and "?" stands for exactly one character, which leaves
  // out link.mp3.
  struct Case {
    const char* pattern;
    V names;
  } cases[] = {
      // Byte order of the names; no "." or ".."; the link to a folder is left out.
      {"Music/*", V{".hidden!", "A.MP3", "Sub/", "b.mp3", "c.txt", "link.mp3", "z.mp3x"}},
      {"music/*.*", V{".hidden!", "A.MP3", "Sub/", "b.mp3", "c.txt", "link.mp3", "z.mp3x"}},
      {"Music/*.mp3", V{"A.MP3", "b.mp3", "link.mp3"}},
      {"MUSIC/*.MP3", V{"A.MP3", "b.mp3", "link.mp3"}},
      {"Music/B.MP3", V{"b.mp3"}},
      {"Music/?.mp3", V{"A.MP3", "b.mp3"}},
      {"Music/sub/*", V{"inner.mp3"}},
      {"Music/*.ogg", V{}},
  };
  // Both kinds of search must give the same names, order and marks.
  for (const Case& c : cases) {
    EXPECT_EQ(Names(c.pattern), c.names) << c.pattern;
    EXPECT_EQ(Names(c.pattern, true), c.names) << c.pattern << " names and types";
  }

  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(D("Music/b.mp3").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
  FindClose(h);
  // Names and types only: no size or time.
  h = FindFirstFileExW(D("Music/b.mp3").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                       FIND_FIRST_EX_NAMES_AND_TYPES);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // data still held 5 from the search above, so 0 shows that the call overwrites the field.
  EXPECT_EQ(data.nFileSizeLow, 0u);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, 0u);
  FindClose(h);
}

TEST_F(FindTest, FailuresSayWhy) {
  MakeTree(root(), {{"Music/a.mp3", ""}});
  WIN32_FIND_DATAW data;
  // An existing folder without a match gives ERROR_FILE_NOT_FOUND; a folder that is missing, or is
  // really a file, gives ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(FindFirstFileW(D("Music/*.ogg").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFileW(D("Nothing/*").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(FindFirstFileW(D("Music/a.mp3/*").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(FindNextFileW(nullptr, &data));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FindTest, FgetwsReadsUtf16Lines) {
  // BOM, "ab\r\n", "cd" and a lone last byte.
  const char bytes[] =
      "\xFF\xFE"
      "a\0b\0\r\0\n\0"
      "c\0d\0"
      "\x41";
  // The length is passed because the text holds zero bytes; the 1 taken off is the terminator that
  // the compiler adds.
  WriteWholeFile(root() + "/lang.ini", std::string(bytes, sizeof(bytes) - 1));
  FILE* f = _wfopen(D("LANG.INI").c_str(), u"rb");
  ASSERT_NE(f, nullptr);
  WCHAR line[260];
  ASSERT_NE(fgetws(line, 260, f), nullptr);
  // The literal is split after the BOM because 'a' and 'b' are hex digits and would be taken into
  // the escape. The BOM is not stripped: it arrives as the first unit of the line.
  EXPECT_EQ(std::u16string(line),
            u"\xFEFF"
            u"ab\r\n");
  ASSERT_NE(fgetws(line, 260, f), nullptr);
  // The last line has no line end and is still returned. The lone byte after it is half a unit and
  // is dropped, so the next read finds nothing.
  EXPECT_EQ(std::u16string(line), u"cd");
  EXPECT_EQ(fgetws(line, 260, f), nullptr);
  // A short buffer takes count - 1 units; the rest comes with the next read.
  fseek(f, 2, SEEK_SET);
  // Room for 2 units and the terminator, so the 4 units of the first line take two reads.
  WCHAR small[3];
  ASSERT_NE(fgetws(small, 3, f), nullptr);
  EXPECT_EQ(std::u16string(small), u"ab");
  ASSERT_NE(fgetws(small, 3, f), nullptr);
  EXPECT_EQ(std::u16string(small), u"\r\n");
  // 2 bytes of BOM and 4 units of 2 bytes each: reading in pieces consumes no more than it
  // returns.
  EXPECT_EQ(ftell(f), 10);
  fclose(f);
}

TEST_F(FindTest, StreamModes) {
  std::u16string path = D("s.bin");
  // Reading does not create a missing file.
  EXPECT_EQ(_wfopen(path.c_str(), u"rb"), nullptr);
  FILE* f = _wfopen(path.c_str(), u"wb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(fputws(u"hé\n", f), 0);
  fclose(f);
  f = _wfopen(path.c_str(), u"a");
  ASSERT_NE(f, nullptr);
  fwrite("!!", 1, 2, f);
  fclose(f);
  // Three units in little-endian order, without a BOM and with "\n" left alone, make 6 bytes; the
  // "!!" appended as plain bytes makes 8. The length is given because of the zero bytes.
  EXPECT_EQ(ReadWholeFile(root() + "/s.bin"), std::string("h\0\xE9\0\n\0!!", 8));
  f = _wfopen(path.c_str(), u"r+b");
  ASSERT_NE(f, nullptr);
  // "r+b" overwrites in place without emptying the file, so the length stays 8.
  fwrite("H", 1, 1, f);
  fseek(f, 0, SEEK_END);
  EXPECT_EQ(ftell(f), 8);
  fclose(f);
  EXPECT_EQ(ReadWholeFile(root() + "/s.bin")[0], 'H');
  EXPECT_EQ(_wfopen(path.c_str(), u"q"), nullptr);
  // The whole mode string is checked, so a valid beginning does not carry the rest.
  EXPECT_EQ(_wfopen(path.c_str(), u"rb;rm -rf"), nullptr);
}

}  // namespace
