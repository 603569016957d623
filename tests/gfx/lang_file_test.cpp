// The lang.ini reader: which line gives a key's text, where the text ends, how long it may be, and
// what a missing file, key or oversized line gives.
#include "gfx/lang_file.h"

#include <cstdio>
#include <string>

#include "support/device_fixture.h"

namespace {

// UTF-16LE bytes of a text.
std::string Utf16(const std::u16string& text) {
  std::string bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

class LangFileTest : public DeviceTest {
 protected:
  // Writes lang.ini with the given UTF-16 content and opens it.
  FILE* Open(const std::u16string& content) {
    WriteWholeFile(device.scratch() + "/lang.ini", Utf16(content));
    file_ = OpenLangFile(DevicePath(device.scratch()).c_str());
    return file_;
  }
  std::u16string Get(const char16_t* key, int maximum = 30, const char16_t* fallback = u"default") {
    WCHAR text[400];
    GetLangString(file_, key, text, fallback, maximum);
    return text;
  }
  void TearDown() override {
    if (file_) fclose(file_);
  }
  FILE* file_ = nullptr;
};

TEST_F(LangFileTest, TextRunsFromTheKeyToTheLineEnd) {
  struct Case {
    std::u16string content;
    const char16_t* key;
    std::u16string expected;
  } cases[] = {
      {u"\xFEFFs_Songs=Songs\r\ns_Artists=Artists\r\n", u"s_Songs=", u"Songs"},  // after the byte-order mark
      {u"s_Songs=Songs\r\ns_Artists=Artists\r\n", u"s_Artists=", u"Artists"},
      {u"s_Songs=Songs\ns_Artists=Artists\n", u"s_Songs=", u"Songs\n"},  // a bare line feed stays
      {u"s_Songs=Songs", u"s_Songs=", u"Songs"},                         // last line without an end
      {u"s_Songs=\r\n", u"s_Songs=", u""},                               // empty, not the default
      {u"s_Songs=Son\0gs\r\n", u"s_Songs=", u"Son"},                     // NUL ends the text
      {u"s_Songs=First\r\ns_Songs=Second\r\n", u"s_Songs=", u"First"},   // the first line wins
      {u"x_s_Songs=Lieder\r\n", u"s_Songs=", u"Lieder"},                 // the key may stand anywhere
      {u"s_ShuffleAlbums=Shuffle Albums\r\n", u"s_Shuffle=", u"default"},
      {u"s_Edit=Edit s_Shuffle=Mix\r\ns_Shuffle=Shuffle\r\n", u"s_Shuffle=", u"Mix"},
      {u"S_SONGS=Loud\r\n", u"s_Songs=", u"default"},  // case matters
  };
  for (const Case& c : cases) {
    Open(c.content);
    EXPECT_EQ(Get(c.key), c.expected) << std::string(c.content.begin(), c.content.end());
    fclose(file_);
    file_ = nullptr;
  }
}

TEST_F(LangFileTest, TextsAndDefaultsKeepAtMostMaximumMinusOneCharacters) {
  std::u16string hundred(100, u'h');
  Open(u"s_LibraryHints=" + hundred + u"\r\n");
  EXPECT_EQ(Get(u"s_LibraryHints=", 80), std::u16string(79, u'h'));
  EXPECT_EQ(Get(u"s_Missing=", 5, u"defaults"), u"defa");
  EXPECT_EQ(Get(u"s_LibraryHints=", 1), u"");
}

TEST_F(LangFileTest, WithoutAFileEveryKeyGetsItsDefault) {
  EXPECT_EQ(OpenLangFile(DevicePath(device.scratch()).c_str()), nullptr);
  EXPECT_EQ(Get(u"s_Songs=", 20, u"Songs"), u"Songs");
  EXPECT_EQ(Get(u"s_Songs=", 3, u"Songs"), u"So");
}

TEST_F(LangFileTest, AFolderPathThatDoesNotFitIsRefused) {
  std::u16string folder(MAX_PATH - 5, u'a');
  EXPECT_EQ(OpenLangFile(folder.c_str()), nullptr);
}

// A line longer than one read is read up to the reader's limit; its rest is skipped, so a key in it
// never takes the place of the key's own line.
TEST_F(LangFileTest, TheRestOfAnOverlongLineIsNotALineOfItsOwn) {
  std::u16string filler(300, u'a');
  Open(u"s_Long=" + filler + u"s_Next=wrong\r\ns_Next=right\r\n");
  EXPECT_EQ(Get(u"s_Next="), u"right");
  EXPECT_EQ(Get(u"s_Long=", 400), std::u16string(LANG_LINE_CHARS - 1 - 7, u'a'));
}

}  // namespace
