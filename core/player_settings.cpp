// Reading and writing the player's settings in the registry.
#include "core/player_settings.h"

#include "core/debug_log.h"
#include "core/player_state.h"
#include "core/timer_ids.h"
#include "phone/phone_status.h"
#include "platform/byte_cursor.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/sound.h"
#include "platform/wide_string.h"
#include "platform/window.h"

const WCHAR kVersionBanner[] = u"Tarvo 1.0";

namespace {

const WCHAR kLicenceNotice[] =
    u"Tarvo is freeware. You may use it and pass it on free of charge, as long as it is passed on whole "
    u"and unchanged. It may not be sold or bundled with anything that is sold.";
const WCHAR kDisclaimerNotice[] =
    u"Tarvo is provided as it is, without warranty of any kind. Its makers are not liable for any damage "
    u"or loss of data that comes from using it. Use it at your own risk.";

// One numeric value of the key: its name, width in bytes (1 for REG_BINARY, 4 for REG_DWORD), whether
// it is written back when missing, and how it moves in and out of its global.
struct NumericSetting {
  const WCHAR* name;
  DWORD width;
  bool write_when_missing;
  DWORD (*get)();
  void (*set)(DWORD value);
};

#define BYTE_SETTING(name, var, write)                                                         \
  {                                                                                            \
    name, 1, write, []() -> DWORD { return var; }, [](DWORD v) { var = static_cast<BYTE>(v); } \
  }
#define DWORD_SETTING(name, var, write)                                \
  {                                                                    \
    name, 4, write, []() -> DWORD { return static_cast<DWORD>(var); }, \
        [](DWORD v) { var = static_cast<int32_t>(v); }                 \
  }

// The numeric values in the order they are read at start-up ("LastFolder" and "LastMusic" are read
// between "DebugOn" and "MusicVolume").
const NumericSetting kNumericSettings[] = {
    BYTE_SETTING(u"DebugOn", DebugOn, false),
    {u"MusicVolume", 4, true, []() -> DWORD { return static_cast<DWORD>(MusicVolume); },
     [](DWORD v) { SetMusicVolume(static_cast<int32_t>(v)); }},
    BYTE_SETTING(u"OffLCD", PlayerState.OffLCD, true),
    BYTE_SETTING(u"ACOffLCD", ACOffLCD, true),
    BYTE_SETTING(u"RepeatAlbum", RepeatMode, true),
    BYTE_SETTING(u"PlayShuffle", ShuffleMode, true),
    BYTE_SETTING(u"AlwaysLoadEmbedAlbumPic", AlwaysLoadEmbedAlbumPic, true),
    BYTE_SETTING(u"SaveLastMusic", PlayerState.SaveLastMusic, true),
    BYTE_SETTING(u"LastPaused", LastPaused, true),
    DWORD_SETTING(u"LastDuration", PendingSeekSeconds, true),
    BYTE_SETTING(u"SafeMode", SafeMode, true),
    BYTE_SETTING(u"ResumeAfterCall", PlayerState.ResumeAfterCall, true),
    BYTE_SETTING(u"FullScreenAlbum", PlayerState.FullScreenAlbum, true),
    BYTE_SETTING(u"FastAlbumPic", PlayerState.FastAlbumPic, true),
    BYTE_SETTING(u"NoSoftKey", NoSoftKey, true),
    BYTE_SETTING(u"AlbumLayout", PlayerState.AlbumLayout, true),
    BYTE_SETTING(u"ShakeAction", ShakeAction, true),
    DWORD_SETTING(u"ShakeThreshold", PlayerState.ShakeThreshold, true),
    BYTE_SETTING(u"DisplayMode", PlayerState.DisplayMode, true),
    BYTE_SETTING(u"PowerTweak", PowerTweak, true),
    BYTE_SETTING(u"PauseOnDisconnect", PlayerState.PauseOnDisconnect, true),
    BYTE_SETTING(u"OverrideWMP", OverrideWMP, true),
    BYTE_SETTING(u"DigitalBattery", DigitalBattery, true),
    DWORD_SETTING(u"LastPlayIdentity", PlayerState.PlayIdentityCounter, true),
    BYTE_SETTING(u"IsPlayingOnTheGo", IsPlayingOnTheGo, true),
    // The options panel opens only for the value 1; a missing value is written as 0.
    {u"LastShowSlide", 1, true, []() -> DWORD { return 0; }, [](DWORD v) { OptionsPanelShown = v == 1; }},
    {u"AlwaysResumeOnStart", 1, true, []() -> DWORD { return AlwaysResumeOnStart; },
     [](DWORD v) {
       AlwaysResumeOnStart = static_cast<BYTE>(v);
       if (AlwaysResumeOnStart) LastPaused = 0;
     }},
    DWORD_SETTING(u"FastForwardSecond", PlayerState.FastForwardSecond, true),
    BYTE_SETTING(u"IgnoreScreenRotation", PlayerState.IgnoreScreenRotation, false),
    BYTE_SETTING(u"SaveLastSystemVolume", SaveLastSystemVolume, false),
};

// The numeric values of the full set, in the order they are written after "LastFolder" and "LastMusic".
const WCHAR* const kFullSetOrder[] = {
    u"MusicVolume",       u"OffLCD",          u"ACOffLCD",
    u"RepeatAlbum",       u"PlayShuffle",     u"AlwaysLoadEmbedAlbumPic",
    u"SaveLastMusic",     u"LastPaused",      u"LastDuration",
    u"SafeMode",          u"ResumeAfterCall", u"FullScreenAlbum",
    u"FastAlbumPic",      u"NoSoftKey",       u"AlbumLayout",
    u"ShakeAction",       u"ShakeThreshold",  u"LastShowSlide",
    u"DisplayMode",       u"PowerTweak",      u"PauseOnDisconnect",
    u"OverrideWMP",       u"DigitalBattery",  u"AlwaysResumeOnStart",
    u"FastForwardSecond",
};

const NumericSetting* FindSetting(const WCHAR* name) {
  for (const auto& s : kNumericSettings)
    if (wcscmp(s.name, name) == 0) return &s;
  return nullptr;
}

void PackDword(DWORD value, BYTE bytes[4]) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<BYTE>(value >> (8 * i));
}

LONG WriteNumeric(HKEY key, const NumericSetting& s, DWORD value) {
  BYTE bytes[4];
  PackDword(value, bytes);
  return RegSetValueExW(key, s.name, 0, s.width == 1 ? REG_BINARY : REG_DWORD, bytes, s.width);
}

LONG WriteString(HKEY key, const WCHAR* name, const WCHAR* text) {
  DWORD bytes = static_cast<DWORD>((wcslen(text) + 1) * sizeof(WCHAR));
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
}

// Reads a value of exactly `width` bytes (any type of that width is taken as its bytes, little-endian).
// A value that is missing, unreadable or of another width counts as missing.
bool ReadNumeric(HKEY key, const WCHAR* name, DWORD width, DWORD* value) {
  BYTE bytes[4] = {};
  DWORD size = width;
  if (RegQueryValueExW(key, name, nullptr, nullptr, bytes, &size) != ERROR_SUCCESS || size != width)
    return false;
  // The bytes behind a narrower value stay zero.
  return ByteCursor(bytes, sizeof bytes).Le32(value);
}

// Reads a string into buffer (chars characters with the terminator). The result is always terminated; a
// value that does not fit with its terminator counts as missing (refused, not cut). *bytes gets the
// stored size.
bool ReadString(HKEY key, const WCHAR* name, WCHAR* buffer, size_t chars, DWORD* bytes) {
  DWORD size = static_cast<DWORD>(chars * sizeof(WCHAR));
  LONG r = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  if (r != ERROR_SUCCESS) {
    buffer[0] = 0;
    return false;
  }
  size_t n = size / sizeof(WCHAR);
  if (n > 0 && buffer[n - 1] == 0) --n;  // stored with its terminator
  if (n >= chars) {
    buffer[0] = 0;
    return false;
  }
  buffer[n] = 0;
  if (bytes) *bytes = size;
  return true;
}

void NoteWriteFailure(const WCHAR* name, LONG error) {
  Log(u"LoadPlayerSettings: cannot write \"%s\" (error %d)", name, static_cast<int>(error));
}

LONG OpenSettingsKey(HKEY* key, DWORD* disposition) {
  return RegCreateKeyExW(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, 0, nullptr, REG_OPTION_NON_VOLATILE,
                         KEY_ALL_ACCESS, nullptr, key, disposition);
}

// The licence notice and the disclaimer; true once both were answered.
bool ShowFirstRunNotices() {
  return MessageBoxW(nullptr, kLicenceNotice, kVersionBanner, MB_TOPMOST | MB_SETFOREGROUND) != 0 &&
         MessageBoxW(nullptr, kDisclaimerNotice, u"DISCLAIMER", MB_TOPMOST | MB_SETFOREGROUND) != 0;
}

void ReadTimeFormat() {
  TimeFormat[0] = 0;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, LOCK_SCREEN_SETTINGS_KEY, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
    return;
  ReadString(key, u"TimeFormat", TimeFormat, TIME_FORMAT_CHARS, nullptr);
  RegCloseKey(key);
}

}  // namespace

void SetMusicVolume(int32_t volume) { MusicVolume = volume < 0 ? 0 : volume > 100 ? 100 : volume; }

LONG SavePlayerSettings(HKEY key) {
  LONG first = ERROR_SUCCESS;
  auto note = [&](const WCHAR* name, LONG r) {
    if (r == ERROR_SUCCESS) return;
    NoteWriteFailure(name, r);
    if (first == ERROR_SUCCESS) first = r;
  };
  note(u"LastFolder", WriteString(key, u"LastFolder", BrowseFolder));
  note(u"LastMusic", WriteString(key, u"LastMusic", LastMusicPath));
  for (const WCHAR* name : kFullSetOrder) {
    const NumericSetting* s = FindSetting(name);
    note(name, WriteNumeric(key, *s, s->get()));
  }
  note(u"RegFlushKey", RegFlushKey(key));
  return first;
}

bool LoadPlayerSettings() {
  HKEY key = nullptr;
  DWORD disposition = REG_OPENED_EXISTING_KEY;
  LONG r = RegOpenKeyExW(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, 0, KEY_ALL_ACCESS, &key);
  if (r == ERROR_FILE_NOT_FOUND) {
    if (!ShowFirstRunNotices()) {
      Log(u"LoadPlayerSettings: the first-run notices were not answered; built-in values are used");
      GetDefaultMusicFolder(BrowseFolder, PLAYER_PATH_CHARS);
      TimeFormat[0] = 0;
      return false;
    }
    r = OpenSettingsKey(&key, &disposition);
  }
  if (r != ERROR_SUCCESS) {
    Log(u"LoadPlayerSettings: cannot open the settings (error %d); built-in values are used",
        static_cast<int>(r));
    GetDefaultMusicFolder(BrowseFolder, PLAYER_PATH_CHARS);
    TimeFormat[0] = 0;
    return false;
  }

  if (disposition == REG_CREATED_NEW_KEY) {
    GetDefaultMusicFolder(BrowseFolder, PLAYER_PATH_CHARS);
    SavePlayerSettings(key);
    RegCloseKey(key);
    ReadTimeFormat();
    return true;
  }

  for (const auto& s : kNumericSettings) {
    DWORD value = 0;
    if (ReadNumeric(key, s.name, s.width, &value)) {
      s.set(value);
    } else if (s.write_when_missing) {
      LONG w = WriteNumeric(key, s, s.get());
      if (w != ERROR_SUCCESS) NoteWriteFailure(s.name, w);
    }
    if (wcscmp(s.name, u"DebugOn") == 0) {
      // The two paths come right after "DebugOn"; neither is written back when missing.
      DWORD bytes = 0;
      if (ReadString(key, u"LastFolder", ScratchPath, PLAYER_PATH_CHARS, &bytes) && bytes >= 3)
        StringCchCopyW(BrowseFolder, PLAYER_PATH_CHARS, ScratchPath);
      else
        GetDefaultMusicFolder(BrowseFolder, PLAYER_PATH_CHARS);
      ReadString(key, u"LastMusic", LastMusicPath, LAST_MUSIC_CHARS, nullptr);
    }
  }

  if (PhoneStatus.iconSlots[1] == PHONE_ICON_BLUETOOTH_ON) SaveLastSystemVolume = 0;
  if (SaveLastSystemVolume) {
    SaveSystemVolume();
    SetTimer(MainWindow, TIMER_RESTORE_SYSTEM_VOLUME, 500, nullptr);
  }
  RegCloseKey(key);
  ReadTimeFormat();
  return true;
}

namespace {

// Open or create the key, set one value, flush, close: the first error of these steps.
LONG WriteSingleValue(const WCHAR* name, DWORD type, const BYTE* data, DWORD size) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  LONG r = OpenSettingsKey(&key, &disposition);
  if (r != ERROR_SUCCESS) return r;
  r = RegSetValueExW(key, name, 0, type, data, size);
  if (r == ERROR_SUCCESS) r = RegFlushKey(key);
  LONG c = RegCloseKey(key);
  return r != ERROR_SUCCESS ? r : c;
}

}  // namespace

LONG SetRegDword(const WCHAR* name, DWORD value) {
  BYTE bytes[4];
  PackDword(value, bytes);
  return WriteSingleValue(name, REG_DWORD, bytes, 4);
}

LONG SetRegByte(const WCHAR* name, BYTE value) { return WriteSingleValue(name, REG_BINARY, &value, 1); }

LONG SaveLastFolder() {
  return WriteSingleValue(u"LastFolder", REG_SZ, reinterpret_cast<const BYTE*>(LibraryRoot),
                          static_cast<DWORD>((wcslen(LibraryRoot) + 1) * sizeof(WCHAR)));
}

void ShuffleOff() {
  if (ShuffleMode == 0) return;
  ShuffleMode = 0;
  SetRegByte(u"PlayShuffle", 0);
}

void GetDefaultMusicFolder(WCHAR* buffer, size_t size) {
  static const WCHAR* const kProfiles[] = {u"SDMemory", u"SDMMC", u"moviNAND"};
  for (const WCHAR* profile : kProfiles) {
    WCHAR key[MAX_PATH];
    WCHAR folder[MAX_PATH];
    StringCchPrintfW(key, MAX_PATH, u"System\\StorageManager\\Profiles\\%s", profile);
    if (FAILED(RegistryGetString(HKEY_LOCAL_MACHINE, key, u"Folder", folder, MAX_PATH))) continue;
    const WCHAR* name = folder;
    while (*name == u'\\') ++name;  // the card's folder is a root folder, with or without its backslash
    if (!*name) continue;
    WCHAR root[MAX_PATH];
    WCHAR pattern[MAX_PATH];
    if (FAILED(StringCchPrintfW(root, MAX_PATH, u"\\%s", name)) ||
        FAILED(StringCchPrintfW(pattern, MAX_PATH, u"%s\\*", root)))
      continue;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(pattern, &found);
    if (find == INVALID_HANDLE_VALUE) continue;
    FindClose(find);
    if (SUCCEEDED(StringCchCopyW(buffer, size, root))) return;
  }
  WCHAR music[MAX_PATH] = {};
  if (!SHGetSpecialFolderPath(MainWindow, music, CSIDL_MYMUSIC, FALSE)) music[0] = 0;
  StringCchCopyW(buffer, size, music);
}

void SaveSystemVolume() {
  SNDFILEINFO info = {};
  if (SUCCEEDED(SndGetSound(SND_EVENT_ALL, &info))) SystemSoundType = static_cast<DWORD>(info.sstType);
  waveOutGetVolume(nullptr, &SystemWaveVolume);
  if (DebugOn) Log(u"PreVolume S=%0X P=%0X", SystemSoundType, SystemWaveVolume);
}

void RestoreSystemVolume() {
  DWORD state = 0;
  if (FAILED(RegistryGetDWORD(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, u"LastSystemVolumeState", &state)))
    return;
  if (DebugOn) Log(u"LastVolumeState %0X", state);
  SNDFILEINFO info = {};
  SndGetSound(SND_EVENT_ALL, &info);
  info.sstType = static_cast<SND_SOUNDTYPE>(state);
  SndSetSound(SND_EVENT_ALL, &info, TRUE);
  DWORD volume = 0;
  if (SUCCEEDED(RegistryGetDWORD(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, u"LastSystemVolume", &volume))) {
    waveOutSetVolume(nullptr, volume);
    if (DebugOn) Log(u"LastVolume %0X", volume);
  }
}
