// Loading, saving, defaults and export of the options.
#include "settings/settings_values.h"

#include <initializer_list>

#include "platform/message_box.h"
#include "platform/registry.h"
#include "settings/option_table.h"
#include "settings/settings_log.h"

// Keeps the option values in Settings and moves them between the registry, the option rows and the
// export file. One table, kSettingSpecs, drives loading, defaults, saving and export, so an option
// is described in a single place. LoadSettings fills Settings, and SaveSettings first copies the
// rows back into it before WriteSettings stores it. AlbumLayout is held as a row index and
// converted to its stored code on the way in and out.
SettingsValues Settings = BuiltInSettings();

#define BYTE_VALUE(name, builtin, page, row) \
  { u## #name, &SettingsValues::name, 1, REG_BINARY, 1, FALSE, builtin, TRUE, page, row }

// Rows count from 1, and row 0 means the option has no row on a page. REG_NONE marks a value that
// is read but never written or exported. Settings is initialized from this table although it is
// defined earlier, so the entries must stay constant expressions, or it would read an unfilled
// table.
const SettingSpec kSettingSpecs[SETTING_COUNT] = {
    {u"DebugOn", &SettingsValues::DebugOn, 1, REG_NONE, 0, FALSE, 0, FALSE, 0, 0},
    BYTE_VALUE(SaveLastMusic, 1, 0, 1),
    BYTE_VALUE(ResumeAfterCall, 1, 0, 2),
    BYTE_VALUE(AlwaysResumeOnStart, 0, 0, 3),
    BYTE_VALUE(PauseOnDisconnect, 1, 0, 4),
    {u"FastForwardSecond", &SettingsValues::FastForwardSecond, 4, REG_DWORD, 4, TRUE, 10, TRUE, 0, 5},
    BYTE_VALUE(OffLCD, 25, 1, 2),
    BYTE_VALUE(ACOffLCD, 0, 1, 4),
    {u"NoSoftKey", &SettingsValues::NoSoftKey, 1, REG_BINARY, 1, FALSE, 0, FALSE, 0, 0},
    BYTE_VALUE(AlwaysLoadEmbedAlbumPic, 0, 2, 1),
    BYTE_VALUE(FullScreenAlbum, 1, 2, 2),
    BYTE_VALUE(AlbumLayout, 0, 2, 3),  // row index 0, Normal
    BYTE_VALUE(DigitalBattery, 0, 2, 4),
    BYTE_VALUE(ShakeAction, 0, 3, 1),
    {u"ShakeThreshold", &SettingsValues::ShakeThreshold, 4, REG_BINARY, 4, FALSE, 100, TRUE, 3, 2},
    BYTE_VALUE(DisplayMode, 2, 4, 1),
    BYTE_VALUE(FastAlbumPic, 1, 4, 2),
    BYTE_VALUE(PowerTweak, 0, 4, 3),
    BYTE_VALUE(OverrideWMP, 0, 4, 4),
};

#undef BYTE_VALUE

namespace {

int32_t Clamp(int32_t value, int32_t low, int32_t high) {
  return value < low ? low : value > high ? high : value;
}

// The value as it is written: AlbumLayout as its stored code.
DWORD StoredValue(const SettingSpec& spec) {
  int32_t value = Settings.*spec.field;
  if (spec.field == &SettingsValues::AlbumLayout) value = StoredAlbumLayoutOf(value);
  return static_cast<DWORD>(value);
}

}  // namespace

SettingsValues BuiltInSettings() {
  // Zeroes the fields first, so one without a table entry starts at 0.
  SettingsValues values = {};
  for (const SettingSpec& spec : kSettingSpecs) values.*spec.field = spec.builtin;
  return values;
}

// Codes 0 and 1 become rows 1 and 2, and any other code becomes row 0. StoredAlbumLayoutOf
// reverses this, with row 0 written as 2, so a stored 7 comes back as 2 after a save.
int32_t AlbumLayoutRowIndex(int32_t stored_code) { return stored_code == 0 ? 1 : stored_code == 1 ? 2 : 0; }

int32_t StoredAlbumLayoutOf(int32_t row_index) { return row_index == 1 ? 0 : row_index == 2 ? 1 : 2; }

int32_t GetStoredAlbumLayout() { return StoredAlbumLayoutOf(Settings.AlbumLayout); }

void SplashFreeware() {
  if (Settings.DebugOn) LogPrint(u"SplashFreeware start");
  const UINT style = MB_OK | MB_SETFOREGROUND | MB_TOPMOST;
  MessageBoxW(nullptr,
              u"Tarvo is freeware. You may use it and pass it on free of charge, as long as it is passed on "
              u"whole and unchanged. It may not be sold or bundled with anything that is sold.",
              u"FREEWARE LICENSE", style);
  MessageBoxW(nullptr,
              u"Tarvo comes with no warranty of any kind. You use it at your own risk; its makers are not "
              u"liable for any loss or damage that comes from using it.",
              u"DISCLAIMER", style);
  if (Settings.DebugOn) LogPrint(u"SplashFreeware end");
}

void LoadSettings() {
  // The built-in values go in first, so an option missing from the registry keeps its default.
  Settings = BuiltInSettings();
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, SETTINGS_KEY, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
    SplashFreeware();
    return;
  }
  for (const SettingSpec& spec : kSettingSpecs) {
    BYTE data[4] = {};
    DWORD size = spec.read_width;
    // The size passed in is the buffer limit: a stored value longer than the width read fails here
    // and the built-in value stays.
    if (RegQueryValueExW(key, spec.name, nullptr, nullptr, data, &size) != ERROR_SUCCESS) continue;
    // A value shorter than the width read fills only its own bytes.
    Settings.*spec.field = spec.read_width == 1
                               ? data[0]
                               : static_cast<int32_t>(data[0] | data[1] << 8 | data[2] << 16 |
                                                      static_cast<uint32_t>(data[3]) << 24);
    // Replaces the raw code just stored by the row index that the rest of the program uses.
    if (spec.field == &SettingsValues::AlbumLayout) Settings.AlbumLayout = AlbumLayoutRowIndex(data[0]);
  }
  RegCloseKey(key);
  // Delays of 1 to 4 are raised to 5, while 0 stays 0: a stored 3 loads as 5.
  for (int32_t* delay : {&Settings.OffLCD, &Settings.ACOffLCD})
    if (*delay >= 1 && *delay <= 4) *delay = 5;
  // The choice rows show only these; a larger stored value would name a choice past the table's end.
  Settings.DisplayMode = Clamp(Settings.DisplayMode, 0, 2);
  Settings.ShakeAction = Clamp(Settings.ShakeAction, 0, 2);
}

// Changes only memory; the registry keeps its values until a save. The rows must be set as well,
// because SaveSettings copies them over Settings. Options not marked for restoring, such as
// DebugOn, keep their current value.
void SetDefaults() {
  SettingsValues builtin = BuiltInSettings();
  for (const SettingSpec& spec : kSettingSpecs) {
    if (!spec.restored_by_default) continue;
    Settings.*spec.field = builtin.*spec.field;
    if (spec.row) OptionRows[spec.page][spec.row - 1].value = builtin.*spec.field;
  }
  RenderChoiceTexts();
}

BOOL WriteSettings() {
  HKEY key;
  DWORD disposition = 0;
  LONG error = RegCreateKeyExW(HKEY_CURRENT_USER, SETTINGS_KEY, 0, const_cast<WCHAR*>(u""), 0, KEY_ALL_ACCESS,
                               nullptr, &key, &disposition);
  if (error != ERROR_SUCCESS) {
    LogPrint(u"SaveSettings: cannot create the key (error %d); nothing saved", error);
    return FALSE;
  }
  BOOL ok = TRUE;
  for (const SettingSpec& spec : kSettingSpecs) {
    if (spec.write_type == REG_NONE) continue;
    DWORD value = StoredValue(spec);
    // Lowest byte first, as LoadSettings puts them together: 10 becomes 0A 00 00 00. A one-byte
    // option writes only data[0].
    BYTE data[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                    static_cast<BYTE>(value >> 24)};
    error = RegSetValueExW(key, spec.name, 0, spec.write_type, data, spec.write_width);
    if (error != ERROR_SUCCESS) {
      LogPrint(u"SaveSettings: cannot write %s (error %d)", spec.name, error);
      // The loop goes on, so one failed value does not hold back the others, but the result is
      // FALSE.
      ok = FALSE;
    }
  }

  RegFile file = {};
  OpenRegFile(&file, SETTINGS_EXPORT_FILE);
  WriteRegText(&file, u"Windows Registry Editor Version 5.00");
  WriteRegText(&file, u"");
  WriteRegText(&file, u"[HKEY_CURRENT_USER\\" SETTINGS_KEY u"]");
  for (const SettingSpec& spec : kSettingSpecs) {
    if (spec.write_type == REG_NONE) continue;
    if (spec.export_dword)
      WriteRegDword(&file, spec.name, StoredValue(spec));
    else
      WriteRegHex(&file, spec.name, StoredValue(spec));
  }
  if (RegFlushKey(key) != ERROR_SUCCESS) ok = FALSE;
  RegCloseKey(key);
  // A failed export makes the result FALSE although the registry values are already written, and
  // SaveAndExit then does not restart the player.
  if (!CloseRegFile(&file)) {
    LogPrint(u"SaveSettings: cannot write the export file \"%s\"", SETTINGS_EXPORT_FILE);
    ok = FALSE;
  }
  return ok;
}

// Options without a row keep the value they were loaded with and are written back from Settings.
BOOL SaveSettings() {
  for (const SettingSpec& spec : kSettingSpecs)
    if (spec.row) Settings.*spec.field = OptionRows[spec.page][spec.row - 1].value;
  return WriteSettings();
}
