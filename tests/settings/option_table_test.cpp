// The option table: pages, rows, value rules, dependencies and texts from lang.ini.
#include "settings/option_table.h"

#include "platform/files.h"
#include "settings/settings_app.h"
#include "settings_fixture.h"

namespace {

using Table = SettingsTest;

// lang.ini text: UTF-16LE with a byte-order mark and CR LF line ends.
std::string LangFile(const std::u16string& text) {
  std::u16string all = u"\xFEFF" + text;
  return std::string(reinterpret_cast<const char*>(all.data()), all.size() * 2);
}

TEST_F(Table, PagesRowsKindsAndCounts) {
  FillOptionTable(nullptr);
  const int counts[OPTION_SHOWN_PAGES] = {5, 4, 4, 2, 4};
  const BYTE kinds[OPTION_SHOWN_PAGES][5] = {
      {1, 1, 1, 1, 2}, {0, 2, 0, 2}, {1, 1, 21, 1}, {4, 6}, {20, 1, 1, 1}};
  for (int page = 0; page < OPTION_SHOWN_PAGES; ++page) {
    EXPECT_EQ(PageHeaders[page].rowCount, counts[page]);
    for (int row = 0; row < counts[page]; ++row)
      EXPECT_EQ(OptionRows[page][row].kind, kinds[page][row]) << page << row;
  }
  EXPECT_EQ(PageHeaders[5].rowCount, 0);  // the sixth page is never built
  EXPECT_EQ(std::u16string(OptionRows[1][3].label), u"Blank Screen in");
  EXPECT_EQ(std::u16string(OptionRows[3][1].label), u"Shake Threshold (0-easiest; 200-hardest)");
  EXPECT_EQ(OptionRows[3][1].max, 200);
  EXPECT_EQ(OptionRows[3][1].dependsOn, 1);
  EXPECT_EQ(OptionRows[4][0].max, 2);
  EXPECT_EQ(OptionRows[0][4].value, 10);
  EXPECT_EQ(OptionRows[1][1].value, 25);
}

TEST_F(Table, SecondsStepper) {
  // value, right?, minimum, result
  const int cases[][4] = {
      {20, 1, 0, 25},
      {25, 0, 0, 20},
      {5, 0, 0, 0},
      {0, 1, 0, 5},
      {60, 1, 0, 60},
      {55, 1, 0, 60},
      {19, 1, 0, 20},
      {21, 0, 0, 16},
      {6, 0, 0, 5},
      {0, 0, 0, 0},
      {1, 1, 0, 5},
      {200, 1, 0, 60},
      // The fast-forward pace never reaches 0.
      {5, 0, 5, 5},
      {6, 0, 5, 5},
      {0, 0, 5, 5},
  };
  for (auto& c : cases) EXPECT_EQ(StepSeconds(c[0], c[1], c[2]), c[3]) << c[0] << (c[1] ? " right" : " left");
}

TEST_F(Table, ChoiceAndNumberSteppersStayWithinTheirRange) {
  const int cases[][5] = {{0, 0, 0, 2, 0},       {2, 1, 0, 2, 2},   {1, 1, 0, 2, 2},
                          {200, 1, 0, 200, 200}, {0, 0, 0, 200, 0}, {150, 0, 0, 200, 149},
                          {300, 1, 0, 200, 200}};
  for (auto& c : cases) EXPECT_EQ(StepChoice(c[0], c[1], c[2], c[3]), c[4]);
  FillOptionTable(nullptr);
  OptionRow& ff = OptionRows[0][4];
  ff.value = 5;
  EXPECT_FALSE(ApplyRowTap(&ff, FALSE));
  EXPECT_EQ(ff.value, 5);
  OptionRow& sw = OptionRows[0][0];
  EXPECT_TRUE(ApplyRowTap(&sw, TRUE));
  EXPECT_EQ(sw.value, 0);
  EXPECT_TRUE(ApplyRowTap(&sw, FALSE));
  EXPECT_EQ(sw.value, 1);
  OptionRow& layout = OptionRows[2][2];
  EXPECT_TRUE(ApplyRowTap(&layout, TRUE));
  EXPECT_EQ(Settings.AlbumLayout, 1);  // the named choice keeps its value
}

TEST_F(Table, DependenciesBetweenRows) {
  FillOptionTable(nullptr);
  for (int action : {0, 1, 2}) {
    OptionRows[3][0].value = action;
    EXPECT_EQ(IsOptionDisabled(3, 1), action == 0) << action;
    EXPECT_FALSE(IsOptionDisabled(3, 0));
  }
  // A chain: row 3 depends on row 2, which depends on row 1; one level is followed.
  OptionRow* p = OptionRows[5];
  p[0].value = 1;
  p[1].value = 1;
  p[1].dependsOn = 1;
  p[2].dependsOn = 2;
  p[3].dependsOn = DEPENDS_NEVER;
  p[4].dependsOn = 4;  // depends on a row that is never enabled
  EXPECT_FALSE(IsOptionDisabled(5, 2));
  p[0].value = 0;
  EXPECT_TRUE(IsOptionDisabled(5, 2));  // row 2 is on but itself disabled
  p[0].value = 1;
  p[1].value = 0;
  EXPECT_TRUE(IsOptionDisabled(5, 2));
  EXPECT_TRUE(IsOptionDisabled(5, 3));
  p[3].value = 1;
  EXPECT_TRUE(IsOptionDisabled(5, 4));
}

TEST_F(Table, TextsComeFromLangIniWhereAKeyOccursAnywhereInALine) {
  std::u16string long_label(60, u'L');
  WriteWholeFile(
      ProgramFile("lang.ini"),
      LangFile(
          u"m_General=Allgemein\r\nx_s_On=Ein\r\ns_Save=Speichern und mehr\r\ns_BlankScreenIn=Dunkel nach\r\n"
          u"s_SaveLastMusic=" +
          long_label + u"\r\n"));
  GetProgramDir();
  FILE* file = OpenSettingsLangFile();
  ASSERT_NE(file, nullptr);
  ReadUiTexts(file);
  FillOptionTable(file);
  fclose(file);
  EXPECT_EQ(std::u16string(Texts.on), u"Ein");
  EXPECT_EQ(std::u16string(Texts.save), u"Speichern");  // cut to 9 characters
  EXPECT_EQ(std::u16string(Texts.off), u"Off");
  EXPECT_EQ(std::u16string(PageHeaders[0].title), u"Allgemein");
  EXPECT_EQ(std::u16string(PageHeaders[1].title), u"Power");
  EXPECT_EQ(std::u16string(OptionRows[0][0].label), long_label.substr(0, 49));
  EXPECT_EQ(std::u16string(OptionRows[1][3].label), u"Dunkel nach");  // row 2's caption, copied
}

TEST_F(Table, WithoutLangIniTheEnglishTextsAreUsed) {
  GetProgramDir();
  EXPECT_EQ(OpenSettingsLangFile(), nullptr);
  ReadUiTexts(nullptr);
  FillOptionTable(nullptr);
  EXPECT_EQ(std::u16string(Texts.defaults), u"Default");
  EXPECT_EQ(std::u16string(Texts.noService), u"No Service");
  EXPECT_EQ(std::u16string(PageHeaders[4].title), u"Advanced");
  EXPECT_EQ(std::u16string(OptionRows[0][3].label), u"Pause playback when headset disconnected");
}

}  // namespace
