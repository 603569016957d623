// The option table and the interface texts.
#include "settings/option_table.h"

#include <iterator>

#include "gfx/lang_file.h"
#include "platform/wide_string.h"
#include "settings/settings_app.h"
#include "settings/settings_drawing.h"
#include "settings/settings_log.h"
#include "settings/settings_values.h"

// Turns a constant list of row specs, the language file and the loaded settings into the option
// table, and changes that table's values when a row is tapped. LoadUiTexts fills Texts and the
// page titles, BuildOptionTable then fills the rows, and each renders its pictures only after its
// data is in place. Both pass the language file on even when it did not open, in which case the
// built-in English is used. Taps work on the values held in OptionRows; nothing here writes them
// back to Settings.
OptionRow OptionRows[OPTION_PAGES][OPTION_ROWS] = {};
PageHeader PageHeaders[OPTION_PAGES] = {};
UiTexts Texts = {};

namespace {

// One constant row. The page counts from 0 but the row from 1, so the table index is row - 1,
// while dependsOn uses the same numbering from 1 as row.
struct RowSpec {
  BYTE page, row;  // row from 1
  const WCHAR* key;
  const WCHAR* label;
  BYTE kind;
  int32_t max;
  BYTE dependsOn;
  int32_t SettingsValues::*field;  // null for a label row
  int32_t min;
};

// The order matters where a key is null: such a row copies the caption of the row two above it, so
// that row has to be listed, and therefore filled, earlier.
const RowSpec kRowSpecs[] = {
    {0, 1, u"s_SaveLastMusic=", u"Save last played music", ROW_SWITCH, 0, 0, &SettingsValues::SaveLastMusic,
     0},
    {0, 2, u"s_ResumeAfterCall=", u"Resume playback after phone call", ROW_SWITCH, 0, 0,
     &SettingsValues::ResumeAfterCall, 0},
    {0, 3, u"s_AlwaysResumeOnStart=", u"Always resume playback on start", ROW_SWITCH, 0, 0,
     &SettingsValues::AlwaysResumeOnStart, 0},
    {0, 4, u"s_PauseOnDisconnect=", u"Pause playback when headset disconnected", ROW_SWITCH, 0, 0,
     &SettingsValues::PauseOnDisconnect, 0},
    // A fast-forward pace of 0 seconds would not move at all: its stepper stops at 5.
    {0, 5, u"s_FastForwardSecond=", u"Fast forward pace", ROW_SECONDS, 60, 0,
     &SettingsValues::FastForwardSecond, 5},
    {1, 1, u"s_OnBattery=", u"On Battery Power:", ROW_LABEL, 0, 0, nullptr, 0},
    {1, 2, u"s_BlankScreenIn=", u"Blank Screen in", ROW_SECONDS, 60, 0, &SettingsValues::OffLCD, 0},
    {1, 3, u"s_OnExternal=", u"On External Power:", ROW_LABEL, 0, 0, nullptr, 0},
    {1, 4, nullptr, nullptr, ROW_SECONDS, 60, 0, &SettingsValues::ACOffLCD, 0},  // row 2's caption
    {2, 1, u"s_AlwaysLoadEmbedAlbumPic=", u"Always load embedded Album Pic", ROW_SWITCH, 0, 0,
     &SettingsValues::AlwaysLoadEmbedAlbumPic, 0},
    {2, 2, u"s_FullScreenAlbum=", u"Full Screen Album", ROW_SWITCH, 0, 0, &SettingsValues::FullScreenAlbum,
     0},
    {2, 3, u"s_AlbumLayout=", u"Album layout", ROW_ALBUM_LAYOUT, 2, 0, &SettingsValues::AlbumLayout, 0},
    {2, 4, u"s_DigitalBattery=", u"Digital Battery", ROW_SWITCH, 0, 0, &SettingsValues::DigitalBattery, 0},
    {3, 1, u"s_ShakeAction=", u"Shake Action", ROW_CHOICE, 2, 0, &SettingsValues::ShakeAction, 0},
    {3, 2, u"s_ShakeThreshold=", u"Shake Threshold (0-easiest; 200-hardest)", ROW_NUMBER, 200, 1,
     &SettingsValues::ShakeThreshold, 0},
    {4, 1, u"s_DisplayMode=", u"Display Mode", ROW_DISPLAY_MODE, 2, 0, &SettingsValues::DisplayMode, 0},
    {4, 2, u"s_FastAlbumPic=", u"Use faster Album pic loading codes", ROW_SWITCH, 0, 0,
     &SettingsValues::FastAlbumPic, 0},
    {4, 3, u"s_PowerTweak=", u"Power Tweak; set it if stopped on power off", ROW_SWITCH, 0, 0,
     &SettingsValues::PowerTweak, 0},
    {4, 4, u"s_OverrideWMP=", u"Override WMP for remote control", ROW_SWITCH, 0, 0,
     &SettingsValues::OverrideWMP, 0},
};

const struct {
  const WCHAR* key;
  const WCHAR* title;
} kPageTitles[OPTION_SHOWN_PAGES] = {
    {u"m_General=", u"General"}, {u"m_Power=", u"Power"},       {u"m_Appearance=", u"Appearance"},
    {u"m_Others=", u"Others"},   {u"m_Advanced=", u"Advanced"},
};

int32_t Clamp(int32_t value, int32_t low, int32_t high) {
  return value < low ? low : value > high ? high : value;
}

// Takes an index from 0. An index outside the page counts as off, so a dependency pointing past
// the table disables the row instead of reading beyond the array.
bool RowOff(int page, int index) {
  return index < 0 || index >= OPTION_ROWS || OptionRows[page][index].value == 0;
}

}  // namespace

void ReadLangText(FILE* file, const WCHAR* key, WCHAR* text, const WCHAR* default_text, int maximum) {
  GetLangString(file, key, text, default_text, maximum);
}

FILE* OpenSettingsLangFile() { return OpenLangFile(ProgramDir); }

// The limit comes from the size of the field itself, so a text can be resized in UiTexts without
// touching the reads. The macro uses the variable named file of the function around it.
#define TEXT(field, key, text) \
  ReadLangText(file, key, Texts.field, text, static_cast<int>(std::size(Texts.field)))

void ReadUiTexts(FILE* file) {
  TEXT(ok, u"s_OK=", u"OK");
  TEXT(no, u"s_No=", u"No");
  TEXT(yes, u"s_Yes=", u"Yes");
  TEXT(save, u"s_Save=", u"Save");
  TEXT(defaults, u"s_Default=", u"Default");
  TEXT(cancel, u"s_Cancel=", u"Cancel");
  TEXT(normal, u"s_Normal=", u"Normal");
  TEXT(topmost, u"s_Topmost=", u"Topmost");
  TEXT(bottom, u"s_Bottom=", u"Bottom");
  TEXT(changeTo, u"s_ChangeTo=", u"Change to");
  TEXT(on, u"s_On=", u"On");
  TEXT(off, u"s_Off=", u"Off");
  TEXT(option, u"s_Option=", u"option");
  TEXT(settings, u"s_Settings=", u"Settings");
  TEXT(noService, u"s_NoService=", u"No Service");
  TEXT(flightMode, u"s_FlightMode=", u"Flight Mode");
  TEXT(nextSong, u"s_NextSong=", u"Next Song");
  TEXT(shuffle, u"s_Shuffle=", u"Shuffle");
  TEXT(donate, u"s_Donate=", u"Donate");
  // Titles exist for the shown pages only; the last page of the table keeps the empty title of its
  // zero initialisation.
  for (int page = 0; page < OPTION_SHOWN_PAGES; ++page)
    ReadLangText(file, kPageTitles[page].key, PageHeaders[page].title, kPageTitles[page].title,
                 OPTION_TEXT_CHARS);
}

#undef TEXT

// Can be run again at any time: it clears every row first, so no pressed arrow or old value
// survives, and then takes the values from Settings afresh.
void FillOptionTable(FILE* file) {
  for (auto& page : OptionRows)
    for (OptionRow& row : page) row = {};
  // Only the count is reset. The titles come from ReadUiTexts and would be lost if the whole
  // header were cleared.
  for (PageHeader& header : PageHeaders) header.rowCount = 0;
  for (const RowSpec& spec : kRowSpecs) {
    OptionRow& row = OptionRows[spec.page][spec.row - 1];
    // Without a key the caption is taken from two rows above: row 4 reads index 4 - 3 = 1, which
    // is row 2. A row without a key must therefore be row 3 or later.
    if (spec.key)
      ReadLangText(file, spec.key, row.label, spec.label, OPTION_TEXT_CHARS);
    else
      wcscpy(row.label, OptionRows[spec.page][spec.row - 3].label);
    row.kind = spec.kind;
    row.max = spec.max;
    row.min = spec.min;
    row.dependsOn = spec.dependsOn;
    // A label row has a null member pointer, which must not be applied to Settings; its value is
    // 0.
    row.value = spec.field ? Settings.*spec.field : 0;
    // The count is the highest row number of the page, not the number of specs, so a gap in the
    // numbering would still be counted as a row.
    if (spec.row > PageHeaders[spec.page].rowCount) PageHeaders[spec.page].rowCount = spec.row;
  }
}

void LoadUiTexts() {
  FILE* file = OpenSettingsLangFile();
  ReadUiTexts(file);
  if (file) fclose(file);
  RenderUiTexts();
}

void BuildOptionTable() {
  FILE* file = OpenSettingsLangFile();
  FillOptionTable(file);
  if (file) fclose(file);
  // Has to follow FillOptionTable, because the names rendered here depend on the values now in the
  // rows.
  RenderChoiceTexts();
  if (Settings.DebugOn)
    for (int page = 0; page < OPTION_SHOWN_PAGES; ++page)
      LogPrint(u"%s (%d)", PageHeaders[page].title, PageHeaders[page].rowCount);
}

// For Shake Threshold (page 3, index 1) dependsOn is 1, so the value at index 0, Shake Action,
// decides: 0 disables the threshold, 1 or 2 enables it. A page or row outside the table counts as
// disabled.
BOOL IsOptionDisabled(int page, int row) {
  if (page < 0 || page >= OPTION_PAGES || row < 0 || row >= OPTION_ROWS) return TRUE;
  BYTE d = OptionRows[page][row].dependsOn;
  if (d == 0) return FALSE;
  // Numbers above OPTION_ROWS are turned away here, before d - 1 is used as an index.
  if (d == DEPENDS_NEVER || d > OPTION_ROWS) return TRUE;
  const OptionRow& r = OptionRows[page][d - 1];
  BYTE e = r.dependsOn;
  // One level of dependency is followed: the row it depends on is itself off when its own row is.
  if (e == DEPENDS_NEVER) return TRUE;
  if (e != 0 && RowOff(page, e - 1)) return TRUE;
  return r.value == 0;
}

// Going right, 0 becomes 1 and is lifted to 5, 19 becomes 20, 20 becomes 25, and 60 stays 60.
// Going left, 25 becomes 20, 20 becomes 19, and 5 becomes 4, which drops to 0.
int32_t StepSeconds(int32_t value, BOOL right, int32_t min) {
  if (right) {
    value += value < 20 ? 1 : 5;
    return Clamp(value, 5, 60);
  }
  value -= value < 21 ? 1 : 5;
  if (value < 5) value = 0;
  // With a minimum of 5, a left step from 5 falls to 0 and is raised to 5 again, so ApplyRowTap
  // reports no change.
  return value < min ? min : value;
}

// The clamp also brings a stored value that lies outside the range back to its nearest end on the
// first step.
int32_t StepChoice(int32_t value, BOOL right, int32_t min, int32_t max) {
  return Clamp(right ? value + 1 : value - 1, min, max);
}

BOOL ApplyRowTap(OptionRow* row, BOOL right) {
  int32_t before = row->value;
  switch (row->kind) {
    case ROW_SWITCH:
      // Any nonzero value counts as on, so a stored 5 becomes 0 and the next tap gives 1.
      row->value = 1 - (row->value != 0);
      break;
    case ROW_SECONDS:
      row->value = StepSeconds(row->value, right, row->min);
      break;
    case ROW_CHOICE:
    case ROW_NUMBER:
    case ROW_DISPLAY_MODE:
    case ROW_ALBUM_LAYOUT:
      row->value = StepChoice(row->value, right, row->min, row->max);
      break;
    default:
      return FALSE;
  }
  if (row->kind == ROW_DISPLAY_MODE) SetDisplayModeText(row->value);
  if (row->kind == ROW_ALBUM_LAYOUT) SetAlbumLayoutText(row->value);
  // A step against the end of the range leaves the value alone and gives FALSE, for example a
  // right tap on a display mode already at 2.
  return row->value != before;
}
