// Language texts: the built-in texts equal the sample lang.ini, a file's texts replace them, the plural
// words are lower-cased for counts, and the labels are rendered from them.
#include "screens/language.h"

#include <filesystem>

#include "gfx/lang_file.h"
#include "screens/skin.h"
#include "screens/tab_buttons.h"
#include "skin_fixture.h"
#include "support/device_fixture.h"

namespace {

// Low byte first, so the result is UTF-16LE whatever the host's byte order: U+FEFF becomes FF FE.
// A surrogate pair passes through as its two units, four bytes.
std::string Utf16(const std::u16string& text) {
  std::string bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

TEST(SampleLangFile, HoldsEveryKeyWithTheBuiltInTextInUtf16WithCrLf) {
  const std::string path = std::string(TARVO_PROGRAM_DIR) + "/lang.ini";
  const std::string bytes = ReadWholeFile(path);
  ASSERT_GE(bytes.size(), 2u);
  // The casts matter where char is signed: there the byte 0xFF reads as -1 and would never equal
  // 0xFF.
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);  // byte-order mark, little-endian
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);
  // Every line feed follows a carriage return.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    // Steps of two stay on whole code units, and both bytes are tested because other characters
    // share the low byte: U+010A is stored as 0A 01 and is no line feed.
    if (bytes[i] == '\n' && bytes[i + 1] == 0) {
      ASSERT_EQ(bytes[i - 2], '\r') << "at byte " << i;
    }
  }
  FILE* file = OpenLangFile(DevicePath(TARVO_PROGRAM_DIR).c_str());
  ASSERT_NE(file, nullptr);
  for (int i = 0; i < kPlayerTextCount; ++i) {
    const LangText& t = kPlayerTexts[i];
    WCHAR text[100];
    GetLangString(file, t.key, text, u"(missing)", t.maximum);
    // The fallback "(missing)" differs from the built-in text, so a key absent from the file fails
    // here instead of passing by default. The message narrows the UTF-16 key unit by unit to name
    // it.
    EXPECT_EQ(std::u16string(text), std::u16string(t.default_text))
        << std::string(t.key, t.key + std::u16string(t.key).size());
  }
  fclose(file);
}

class LanguageTest : public SkinTest {
 protected:
  void WriteLang(const std::u16string& content) {
    // The byte-order mark is put in front here, so callers pass only the lines. The file has to be
    // written before LoadLanguage runs.
    WriteWholeFile(folder + "/lang.ini", Utf16(u"\xFEFF" + content));
  }
};

TEST_F(LanguageTest, WithoutAFileTheBuiltInTextsServeAndThePluralsBecomeCountWords) {
  Prepare(0);
  ASSERT_EQ(LoadGraphics(), 1);
  // Starts away from the 10 expected below, which shows that LoadLanguage sets the value.
  NowPlayingAlpha = 32;
  LoadLanguage();
  EXPECT_EQ(std::u16string(s_NoService), u"No Service");
  EXPECT_EQ(std::u16string(s_LibraryHints),
            u"tap folder to set the library or arrow to view the sub-folder.");
  EXPECT_EQ(std::u16string(s_Up), u"Up");
  EXPECT_EQ(std::u16string(s_Playlists), u"playlists");
  EXPECT_EQ(std::u16string(s_Songs), u"songs");
  EXPECT_EQ(std::u16string(s_Artists), u"artists");
  EXPECT_EQ(std::u16string(s_Albums), u"albums");
  EXPECT_EQ(std::u16string(s_song), u"song");
  for (const TabButton& tab : TabButtons) {
    EXPECT_EQ(tab.alpha, 32);
    EXPECT_GT(tab.label.width, 0);
    // Five tabs share the 240 pixel width, which leaves each label at most 48.
    EXPECT_LE(tab.label.width, 240 / 5);
  }
  EXPECT_EQ(NowPlayingAlpha, 10);
  EXPECT_GT(DoneButton.width, 0);
}

TEST_F(LanguageTest, TextsOfTheFileReplaceTheBuiltInOnes) {
  Prepare(0);
  WriteLang(u"s_Songs=Lieder\r\ns_Done=Fertig\r\ns_LibraryHints=" + std::u16string(100, u'x') + u"\r\n");
  ASSERT_EQ(LoadGraphics(), 1);
  LoadLanguage();
  // Lower-casing applies to file texts as well, while s_Done keeps its capital.
  EXPECT_EQ(std::u16string(s_Songs), u"lieder");
  EXPECT_EQ(std::u16string(s_Done), u"Fertig");
  // The 100 characters written are cut to 79.
  EXPECT_EQ(std::u16string(s_LibraryHints), std::u16string(79, u'x'));
  EXPECT_EQ(std::u16string(s_Artists), u"artists");
}

// Each labelled copy of the back button is compared with its own width: a long Playlists text widens
// only its own copy.
TEST_F(LanguageTest, ALongLabelWidensOnlyItsOwnButton) {
  Prepare(1);
  WriteLang(u"s_Playlists=Wiedergabelisten\r\n");
  ASSERT_EQ(LoadGraphics(), 1);
  // Measured before LoadLanguage, this is the width without any label.
  const int32_t plain = UpButton.width;
  LoadLanguage();
  EXPECT_GT(PlaylistsBackButton.width, plain);
  EXPECT_EQ(UpButton.width, plain);
  EXPECT_EQ(ArtistsBackButton.width, plain);
  EXPECT_GE(NowPlayingButton.width, plain);
}

TEST_F(LanguageTest, WithoutTheBackButtonTheUpAndNowPlayingTextsAreNotRead) {
  Prepare(0);
  // Must precede LoadGraphics, which still succeeds without this picture.
  std::filesystem::remove(Gfx("pback.png"));
  WriteLang(u"s_Up=Hoch\r\ns_NowPlaying=Jetzt\r\n");
  // These texts outlive a single test, so they are emptied first; otherwise one loaded earlier
  // could look like a fresh read.
  s_Up[0] = s_NowPlaying[0] = 0;
  ASSERT_EQ(LoadGraphics(), 1);
  LoadLanguage();
  EXPECT_EQ(s_Up[0], 0);
  EXPECT_EQ(s_NowPlaying[0], 0);
  for (const GfxImage* b :
       {&UpButton, &PlaylistsBackButton, &ArtistsBackButton, &AlbumsBackButton, &NowPlayingButton})
    EXPECT_EQ(b->width, 0);
}

}  // namespace
