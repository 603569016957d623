// Loading, saving, defaults and the export of the options.
#include "settings/settings_values.h"

#include <filesystem>

#include "platform/code_pages.h"
#include "platform/device.h"
#include "settings/option_table.h"
#include "settings/settings_app.h"
#include "settings_fixture.h"

namespace {

using Values = SettingsTest;

// One raw byte as the registry holds it: Byte(60) is the single byte 3C, not the text "60".
std::string Byte(int v) { return std::string(1, static_cast<char>(v)); }
// Four bytes, lowest first, as a registry DWORD is laid out: Dword(200) is C8 00 00 00.
std::string Dword(uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
          static_cast<char>(v >> 24)};
}

// Every value: its name, the width read, the type and width written, the built-in value, and the row.
TEST_F(Values, TableOfWidthsTypesDefaultsAndRows) {
  // Rows count from 1 here, and row 0 marks a setting that has no row on its page, such as DebugOn
  // or NoSoftKey. The width and type written are separate from the width read: DebugOn is read as
  // one byte but has type REG_NONE and write width 0.
  struct Expected {
    const char16_t* name;
    int read, type, write, builtin, page, row;
  };
  // Compared by index, so the entries must stand in the same order as kSettingSpecs.
  const Expected expected[SETTING_COUNT] = {
      {u"DebugOn", 1, REG_NONE, 0, 0, 0, 0},
      {u"SaveLastMusic", 1, REG_BINARY, 1, 1, 0, 1},
      {u"ResumeAfterCall", 1, REG_BINARY, 1, 1, 0, 2},
      {u"AlwaysResumeOnStart", 1, REG_BINARY, 1, 0, 0, 3},
      {u"PauseOnDisconnect", 1, REG_BINARY, 1, 1, 0, 4},
      {u"FastForwardSecond", 4, REG_DWORD, 4, 10, 0, 5},
      {u"OffLCD", 1, REG_BINARY, 1, 25, 1, 2},
      {u"ACOffLCD", 1, REG_BINARY, 1, 0, 1, 4},
      {u"NoSoftKey", 1, REG_BINARY, 1, 0, 0, 0},
      {u"AlwaysLoadEmbedAlbumPic", 1, REG_BINARY, 1, 0, 2, 1},
      {u"FullScreenAlbum", 1, REG_BINARY, 1, 1, 2, 2},
      {u"AlbumLayout", 1, REG_BINARY, 1, 0, 2, 3},
      {u"DigitalBattery", 1, REG_BINARY, 1, 0, 2, 4},
      {u"ShakeAction", 1, REG_BINARY, 1, 0, 3, 1},
      {u"ShakeThreshold", 4, REG_BINARY, 4, 100, 3, 2},
      {u"DisplayMode", 1, REG_BINARY, 1, 2, 4, 1},
      {u"FastAlbumPic", 1, REG_BINARY, 1, 1, 4, 2},
      {u"PowerTweak", 1, REG_BINARY, 1, 0, 4, 3},
      {u"OverrideWMP", 1, REG_BINARY, 1, 0, 4, 4},
  };
  for (int i = 0; i < SETTING_COUNT; ++i) {
    const SettingSpec& s = kSettingSpecs[i];
    const Expected& e = expected[i];
    // Adds the index to a failure message, since the checks below do not say which setting they
    // looked at.
    SCOPED_TRACE(i);
    EXPECT_EQ(std::u16string(s.name), e.name);
    EXPECT_EQ(s.read_width, e.read);
    EXPECT_EQ(static_cast<int>(s.write_type), e.type);
    EXPECT_EQ(s.write_width, e.write);
    EXPECT_EQ(s.builtin, e.builtin);
    EXPECT_EQ(s.page, e.page);
    EXPECT_EQ(s.row, e.row);
  }
}

TEST_F(Values, AlbumLayoutMapping) {
  // Stored code -> row index: 0 Topmost (1), 1 Bottom (2), anything else Normal (0); and back.
  const int to_row[][2] = {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {255, 0}};
  for (auto [code, row] : to_row) EXPECT_EQ(AlbumLayoutRowIndex(code), row) << code;
  // The way back undoes the way in for the three rows: row 1 is stored as 0, and code 0 loads as
  // row 1. Row 0 is stored as 2, one of the codes that load as Normal.
  const int to_code[][2] = {{0, 2}, {1, 0}, {2, 1}};
  for (auto [row, code] : to_code) EXPECT_EQ(StoredAlbumLayoutOf(row), code) << row;
}

TEST_F(Values, WithoutTheKeyBothNoticesAppearAndNothingIsWritten) {
  RecordMessageBoxes boxes;
  // A value other than the built-in 25, so the check below proves that loading replaced it.
  Settings.OffLCD = 3;
  LoadSettings();
  // Asserted, because the next lines index both entries.
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[0].caption, u"FREEWARE LICENSE");
  EXPECT_EQ(boxes.boxes()[1].caption, u"DISCLAIMER");
  EXPECT_EQ(boxes.boxes()[0].type, MB_OK | MB_SETFOREGROUND | MB_TOPMOST);
  EXPECT_EQ(Settings.OffLCD, 25);
  EXPECT_FALSE(KeyExists());
}

TEST_F(Values, LoadReadsWidthsAndKeepsValuesWithinTheRows) {
  RecordMessageBoxes boxes;
  SetValue(u"FastForwardSecond", REG_DWORD, Dword(30));
  SetValue(u"OffLCD", REG_BINARY, Byte(3));
  SetValue(u"ACOffLCD", REG_DWORD, Dword(40));  // wider than read: keeps the built-in 0
  SetValue(u"AlbumLayout", REG_BINARY, Byte(0));
  SetValue(u"DisplayMode", REG_BINARY, Byte(7));
  SetValue(u"ShakeAction", REG_BINARY, Byte(3));
  SetValue(u"ShakeThreshold", REG_BINARY, Dword(200));
  SetValue(u"NoSoftKey", REG_BINARY, Byte(1));
  LoadSettings();
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(Settings.FastForwardSecond, 30);
  // Out-of-range values are pulled to the nearest allowed one: OffLCD 3 comes back as 5,
  // DisplayMode 7 as 2 and ShakeAction 3 as 2, while 30 and 200 above and below pass unchanged.
  EXPECT_EQ(Settings.OffLCD, 5);
  EXPECT_EQ(Settings.ACOffLCD, 0);
  EXPECT_EQ(Settings.AlbumLayout, 1);  // Topmost
  EXPECT_EQ(Settings.DisplayMode, 2);
  EXPECT_EQ(Settings.ShakeAction, 2);
  EXPECT_EQ(Settings.ShakeThreshold, 200);
  EXPECT_EQ(Settings.NoSoftKey, 1);
  EXPECT_EQ(Settings.SaveLastMusic, 1);  // absent: built-in
  // Reading writes nothing back.
  DWORD type;
  EXPECT_EQ(ValueBytes(u"SaveLastMusic", &type), "");
  EXPECT_EQ(type, REG_NONE);
}

TEST_F(Values, AKeyWithoutAlbumLayoutShowsNormal) {
  SetValue(u"SaveLastMusic", REG_BINARY, Byte(0));
  // Starts from Bottom, so that Normal can only come from the load. The absent value must not be
  // taken for a stored code 0, which would select row 1, Topmost.
  Settings.AlbumLayout = 2;
  LoadSettings();
  EXPECT_EQ(Settings.AlbumLayout, 0);
  EXPECT_EQ(Settings.SaveLastMusic, 0);
}

// The rows take every value changed from its built-in one.
void ChangeEveryRow() {
  // The first index is the page and the second is the spec table's row less one, so changed[0][4]
  // is FastForwardSecond on row 5. Positions with no setting behind them, such as the first and
  // third of page 1, hold 0. AlbumLayout gets row index 2, which is saved as code 1.
  int32_t changed[OPTION_SHOWN_PAGES][5] = {
      {0, 1, 1, 1, 30}, {0, 5, 0, 60, 0}, {1, 0, 2, 1, 0}, {2, 200, 0, 0, 0}, {0, 0, 1, 1, 0}};
  for (int page = 0; page < OPTION_SHOWN_PAGES; ++page)
    for (int row = 0; row < 5; ++row) OptionRows[page][row].value = changed[page][row];
  // NoSoftKey has no row, so it is changed in Settings itself.
  Settings.NoSoftKey = 1;
}

TEST_F(Values, ExportMatchesTheGoldenFiles) {
  GetProgramDir();
  // The rows must be filled before a save, because SaveSettings takes the values of settings with
  // a row from OptionRows.
  FillOptionTable(nullptr);
  ASSERT_TRUE(SaveSettings());
  EXPECT_EQ(ReadWholeFile(ProgramFile("tarvo Settings.reg")),
            ReadWholeFile(TARVO_SOURCE_DIR "/tests/settings/golden/export_defaults.reg"));
  ChangeEveryRow();
  ASSERT_TRUE(SaveSettings());
  // The second save goes to the same path, so this also shows that an existing export is replaced.
  std::string exported = ReadWholeFile(ProgramFile("tarvo Settings.reg"));
  EXPECT_EQ(exported, ReadWholeFile(TARVO_SOURCE_DIR "/tests/settings/golden/export_changed.reg"));
  // 21 lines, each with CR LF, nothing after the last.
  std::u16string text = ReadUtf16(ProgramFile("tarvo Settings.reg"), true);
  size_t lines = 0;
  // Each search resumes two characters on, past the pair just found, so no line end is counted
  // twice.
  for (size_t at = text.find(u"\r\n"); at != std::u16string::npos; at = text.find(u"\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 21u);
  EXPECT_EQ(text.substr(text.size() - 2), u"\r\n");
  // The export passes through a temporary file, which must be gone once the save has succeeded.
  EXPECT_FALSE(std::filesystem::exists(ProgramFile("tarvo Settings.reg.tmp")));
}

TEST_F(Values, SaveWritesEachValueWithItsTypeAndWidth) {
  FillOptionTable(nullptr);
  ChangeEveryRow();
  ASSERT_TRUE(SaveSettings());
  // A sample covering the different forms: FastForwardSecond and ShakeThreshold both take four
  // bytes, but one is a DWORD and the other binary, and AlbumLayout is written as its stored code
  // instead of its row index.
  struct Expected {
    const char16_t* name;
    DWORD type;
    std::string bytes;
  } const expected[] = {
      {u"SaveLastMusic", REG_BINARY, Byte(0)},     {u"FastForwardSecond", REG_DWORD, Dword(30)},
      {u"ACOffLCD", REG_BINARY, Byte(60)},         {u"AlbumLayout", REG_BINARY, Byte(1)},  // Bottom
      {u"ShakeThreshold", REG_BINARY, Dword(200)}, {u"DisplayMode", REG_BINARY, Byte(0)},
      {u"NoSoftKey", REG_BINARY, Byte(1)},
  };
  for (const auto& e : expected) {
    // Reset on each turn, so a type left from the previous value cannot satisfy the check.
    DWORD type = 0;
    EXPECT_EQ(ValueBytes(e.name, &type), e.bytes) << WideToUtf8(e.name);
    EXPECT_EQ(type, e.type) << WideToUtf8(e.name);
  }
  // DebugOn has write width 0, so a save leaves no value for it.
  EXPECT_EQ(ValueBytes(u"DebugOn"), "");
  // A second load gives the rows' values back.
  LoadSettings();
  // The layout makes the full round trip: row 2 is saved as code 1, and code 1 loads as row 2.
  EXPECT_EQ(Settings.AlbumLayout, 2);
  EXPECT_EQ(Settings.ShakeThreshold, 200);
  EXPECT_EQ(Settings.ACOffLCD, 60);
}

TEST_F(Values, AKeyThatCannotBeMadeSavesAndExportsNothing) {
  // A registry that cannot be opened: a folder stands where its write-ahead log must go.
  SetDeviceFolder(device.folder());
  // The database goes too, so the save has to create it anew. Removing a file that does not exist
  // is no error here.
  std::filesystem::remove(device.folder() + "/" REGISTRY_DATABASE_FILE);
  std::filesystem::create_directories(device.folder() + "/" REGISTRY_DATABASE_FILE "-wal");
  FillOptionTable(nullptr);
  EXPECT_FALSE(SaveSettings());
  // The failed registry step also keeps the export from being made.
  EXPECT_FALSE(std::filesystem::exists(ProgramFile("tarvo Settings.reg")));
}

TEST_F(Values, AnExportThatCannotBeWrittenFailsTheSaveButKeepsTheRegistry) {
  std::filesystem::create_directories(ProgramFile("tarvo Settings.reg.tmp"));  // in the way of the file
  FillOptionTable(nullptr);
  // Index 4 is row 5 of the spec table, FastForwardSecond.
  OptionRows[0][4].value = 45;
  EXPECT_FALSE(SaveSettings());
  // The registry is written before the export, so 45 is already stored when the export fails.
  EXPECT_EQ(ValueBytes(u"FastForwardSecond"), Dword(45));
  EXPECT_FALSE(std::filesystem::exists(ProgramFile("tarvo Settings.reg")));
}

TEST_F(Values, DefaultsRestoreEveryRowButLeaveNoSoftKeyAndDebugOn) {
  // Differs from the built-in 0, so a reset of this setting would show.
  Settings.DebugOn = 1;
  FillOptionTable(nullptr);
  ChangeEveryRow();
  SetDefaults();
  SettingsValues builtin = BuiltInSettings();
  for (const SettingSpec& spec : kSettingSpecs)
    if (spec.row) {
      // The spec's row counts from 1 and the table from 0. The member pointer picks the matching
      // field of the built-in values.
      EXPECT_EQ(OptionRows[spec.page][spec.row - 1].value, builtin.*spec.field) << WideToUtf8(spec.name);
    }
  // Still the 1 that ChangeEveryRow set, where the built-in value is 0.
  EXPECT_EQ(Settings.NoSoftKey, 1);
  EXPECT_EQ(Settings.DebugOn, 1);
  EXPECT_EQ(Settings.AlbumLayout, 0);
}

}  // namespace
