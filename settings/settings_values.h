// The player's options as the settings program reads and writes them: the values under the registry
// key "Software\Brenlo\Tarvo" of the current user, with the widths this program reads, the types and
// widths it writes (in a fixed order), the built-in values that the Default button restores, the two
// notices of a first run, and the registry export "tarvo Settings.reg" written with every save.
#pragma once

#include <cstdint>

#include "platform/types.h"

#define SETTINGS_KEY u"Software\\Brenlo\\Tarvo"
#define SETTINGS_EXPORT_FILE u"tarvo Settings.reg"

// The values, in the order in which they are read and written. AlbumLayout holds the row index (0
// Normal, 1 Topmost, 2 Bottom), not the stored code.
struct SettingsValues {
  int32_t DebugOn;
  int32_t SaveLastMusic, ResumeAfterCall, AlwaysResumeOnStart, PauseOnDisconnect, FastForwardSecond;
  int32_t OffLCD, ACOffLCD, NoSoftKey;
  int32_t AlwaysLoadEmbedAlbumPic, FullScreenAlbum, AlbumLayout, DigitalBattery;
  int32_t ShakeAction, ShakeThreshold;
  int32_t DisplayMode, FastAlbumPic, PowerTweak, OverrideWMP;
};
extern SettingsValues Settings;

// One value of the key: its name, the width read, how it is written, its built-in value, and the
// option row that shows it (page 0..4 and row 1..n; row 0 when no row shows it).
struct SettingSpec {
  const WCHAR* name;
  int32_t SettingsValues::*field;
  BYTE read_width;   // 1 or 4 bytes
  DWORD write_type;  // REG_BINARY or REG_DWORD; REG_NONE: not written
  BYTE write_width;
  BOOL export_dword;  // exported as "dword:", else as "hex:" with the low byte
  int32_t builtin;
  BOOL restored_by_default;
  BYTE page, row;
};
#define SETTING_COUNT 19
extern const SettingSpec kSettingSpecs[SETTING_COUNT];

// The built-in values (what a missing or unreadable value keeps).
SettingsValues BuiltInSettings();

// AlbumLayout: stored code 2 Normal, 0 Topmost, 1 Bottom; row index 0 Normal, 1 Topmost, 2 Bottom.
int32_t AlbumLayoutRowIndex(int32_t stored_code);
int32_t GetStoredAlbumLayout();  // of Settings.AlbumLayout
int32_t StoredAlbumLayoutOf(int32_t row_index);

// Reads the values (start-up). Without the key: the two notices, built-in values, nothing written.
// Values are kept within what the pages can show: DisplayMode 0..2, ShakeAction 0..2, AlbumLayout as
// its row index, OffLCD and ACOffLCD of 1 to 4 seconds as 5.
void LoadSettings();
// The two notices of a first run.
void SplashFreeware();
// Every value a row shows back to its built-in value, in Settings and in the rows; the choice texts of
// the rows are rendered again.
void SetDefaults();
// Takes the values from the rows, writes them to the key and exports them. TRUE only when the key
// could be made and every value and the whole export file were written; a failure is logged.
BOOL SaveSettings();
// The writing half of SaveSettings, from Settings.
BOOL WriteSettings();
