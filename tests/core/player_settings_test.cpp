/*
 * Drives LoadPlayerSettings and the single-value writers against a real registry key, then
 * compares the raw stored values and the globals loaded from them. The usual path is a first load
 * that builds the key, SetValue to plant a value, a second load to read it, and ReadKey or a
 * global to see the result. The first load comes before the planting because an existing key is
 * what marks the notices as answered. The last test stands apart from the fixture: it installs its
 * own message box hook so that it can choose the answer.
 */
#include "core/player_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/player_state.h"
#include "platform/code_pages.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/wide_string.h"
#include "support/device_fixture.h"
#include "support/message_box_hook.h"

namespace {

// Type and raw bytes are kept together so that a comparison also catches a value stored with the
// wrong type or width, not just a wrong number.
struct StoredValue {
  DWORD type;
  std::string bytes;
  bool operator==(const StoredValue&) const = default;
};

// Every value of the player's key, by name.
std::map<std::string, StoredValue> ReadKey() {
  std::map<std::string, StoredValue> values;
  HKEY key;
  // A key that does not exist gives an empty map, the same result as a key without values.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return values;
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    // Both sizes are in-out arguments: RegEnumValueW replaces them with the lengths of the value
    // it read. They are set afresh on each pass, or a short name would shrink the room for the
    // next one.
    DWORD name_size = 256, type = 0, size = 4096;
    BYTE data[4096];
    if (RegEnumValueW(key, i, name, &name_size, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    // The explicit size keeps zero bytes, which numbers and string terminators contain; building
    // from a plain char pointer would stop at the first one.
    values[WideToUtf8(name)] = {type, std::string(reinterpret_cast<char*>(data), size)};
  }
  RegCloseKey(key);
  return values;
}

// Creates the key when it is missing. A failed ASSERT leaves only this helper: the test is marked
// as failed, but its caller carries on.
void SetValue(const WCHAR* name, DWORD type, const std::string& bytes) {
  HKEY key;
  DWORD disposition;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, &disposition),
            ERROR_SUCCESS);
  // The length is passed exactly as given, so the caller decides whether a string is stored with
  // its terminator.
  ASSERT_EQ(RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                           static_cast<DWORD>(bytes.size())),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

std::string Dword(DWORD v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string Byte(BYTE v) { return std::string(1, static_cast<char>(v)); }
// Counts the terminator and two bytes per character: u"\\Music" has 6 characters and gives 14
// bytes, and u"" gives 2 bytes, not none.
std::string Text(const std::u16string& s) {
  return std::string(reinterpret_cast<const char*>(s.c_str()), (s.size() + 1) * 2);
}

class PlayerSettingsTest : public DeviceTest {
 protected:
  RecordMessageBoxes boxes;
};

TEST_F(PlayerSettingsTest, FirstRunShowsTwoNoticesAndWritesTheFullSet) {
  LoadPlayerSettings();
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[0].caption, std::u16string(kVersionBanner));
  EXPECT_EQ(boxes.boxes()[1].caption, u"DISCLAIMER");

  auto values = ReadKey();
  const std::map<std::string, StoredValue> expected_numbers = {
      {"MusicVolume", {REG_DWORD, Dword(80)}},       {"OffLCD", {REG_BINARY, Byte(25)}},
      {"ACOffLCD", {REG_BINARY, Byte(0)}},           {"RepeatAlbum", {REG_BINARY, Byte(0)}},
      {"PlayShuffle", {REG_BINARY, Byte(0)}},        {"AlwaysLoadEmbedAlbumPic", {REG_BINARY, Byte(0)}},
      {"SaveLastMusic", {REG_BINARY, Byte(1)}},      {"LastPaused", {REG_BINARY, Byte(0)}},
      {"LastDuration", {REG_DWORD, Dword(0)}},       {"SafeMode", {REG_BINARY, Byte(0)}},
      {"ResumeAfterCall", {REG_BINARY, Byte(1)}},    {"FullScreenAlbum", {REG_BINARY, Byte(1)}},
      {"FastAlbumPic", {REG_BINARY, Byte(1)}},       {"NoSoftKey", {REG_BINARY, Byte(0)}},
      {"AlbumLayout", {REG_BINARY, Byte(2)}},        {"ShakeAction", {REG_BINARY, Byte(0)}},
      {"ShakeThreshold", {REG_DWORD, Dword(100)}},   {"LastShowSlide", {REG_BINARY, Byte(0)}},
      {"DisplayMode", {REG_BINARY, Byte(2)}},        {"PowerTweak", {REG_BINARY, Byte(0)}},
      {"PauseOnDisconnect", {REG_BINARY, Byte(1)}},  {"OverrideWMP", {REG_BINARY, Byte(0)}},
      {"DigitalBattery", {REG_BINARY, Byte(0)}},     {"AlwaysResumeOnStart", {REG_BINARY, Byte(0)}},
      {"FastForwardSecond", {REG_DWORD, Dword(10)}},
  };
  // The 25 numbers above plus LastMusic and LastFolder. The size is checked before the lookups
  // below, because operator[] inserts any name that is missing.
  EXPECT_EQ(values.size(), 27u);
  for (const auto& [name, value] : expected_numbers) EXPECT_EQ(values[name], value) << name;
  EXPECT_EQ(values["LastMusic"], (StoredValue{REG_SZ, Text(u"")}));
  EXPECT_EQ(values["LastFolder"].type, static_cast<DWORD>(REG_SZ));
  WCHAR music[MAX_PATH];
  GetDefaultMusicFolder(music, MAX_PATH);
  EXPECT_EQ(values["LastFolder"].bytes, Text(music));
  EXPECT_EQ(std::u16string(BrowseFolder), std::u16string(music));
}

TEST_F(PlayerSettingsTest, SecondRunWritesNothingNewAndRestoresDeletedValues) {
  LoadPlayerSettings();
  auto first = ReadKey();
  LoadPlayerSettings();
  EXPECT_EQ(boxes.boxes().size(), 2u);  // no notices on the second run
  auto second = ReadKey();
  // The missing values that are written back on later runs (they are not part of the first run's set).
  first.erase("LastPlayIdentity");
  first.erase("IsPlayingOnTheGo");
  EXPECT_EQ(second["LastPlayIdentity"], (StoredValue{REG_DWORD, Dword(1)}));
  EXPECT_EQ(second["IsPlayingOnTheGo"], (StoredValue{REG_BINARY, Byte(0)}));
  // Taken out once checked, so that the comparison below covers exactly the values the first load
  // wrote.
  second.erase("LastPlayIdentity");
  second.erase("IsPlayingOnTheGo");
  EXPECT_EQ(first, second);

  HKEY key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  // OffLCD has a default to come back with. DebugOn is not in the first run's set, so its deletion
  // may find nothing, and the result is not checked.
  RegDeleteValueW(key, u"OffLCD");
  RegDeleteValueW(key, u"DebugOn");
  RegCloseKey(key);
  LoadPlayerSettings();
  auto third = ReadKey();
  EXPECT_EQ(third["OffLCD"], (StoredValue{REG_BINARY, Byte(25)}));
  // Uses count, since operator[] would itself add the name to the map.
  EXPECT_EQ(third.count("DebugOn"), 0u);  // never written back
}

TEST_F(PlayerSettingsTest, StoredValuesAreReadAndOddOnesMended) {
  LoadPlayerSettings();
  SetValue(u"MusicVolume", REG_DWORD, Dword(150));
  SetValue(u"OffLCD", REG_BINARY, Dword(7));            // wrong width: counts as missing
  SetValue(u"ShakeThreshold", REG_BINARY, Dword(140));  // same width, other type: taken as its bytes
  SetValue(u"LastShowSlide", REG_BINARY, Byte(2));
  SetValue(u"AlwaysResumeOnStart", REG_BINARY, Byte(1));
  SetValue(u"LastPaused", REG_BINARY, Byte(1));
  SetValue(u"LastMusic", REG_SZ, Text(u"\\Music\\a.mp3"));
  SetValue(u"LastFolder", REG_SZ, Text(u"\\Music"));
  SetValue(u"DebugOn", REG_BINARY, Byte(1));
  LoadPlayerSettings();
  // The limit of 100 applies to the global only; the next check finds 150 still in the registry.
  EXPECT_EQ(MusicVolume, 100);
  EXPECT_EQ(ReadKey()["MusicVolume"].bytes, Dword(150));  // stays until the volume is next changed
  // Taking the first of the four stored bytes would give 7, so 25 shows that the default was used.
  // The next check shows it written back at the proper width of one byte.
  EXPECT_EQ(PlayerState.OffLCD, 25);
  EXPECT_EQ(ReadKey()["OffLCD"], (StoredValue{REG_BINARY, Byte(25)}));
  EXPECT_EQ(PlayerState.ShakeThreshold, 140);
  EXPECT_EQ(OptionsPanelShown, 0);
  EXPECT_EQ(AlwaysResumeOnStart, 1);
  // Stored as 1, yet expected as 0 with AlwaysResumeOnStart stored as 1 beside it.
  EXPECT_EQ(LastPaused, 0);
  EXPECT_EQ(std::u16string(LastMusicPath), u"\\Music\\a.mp3");
  EXPECT_EQ(std::u16string(BrowseFolder), u"\\Music");
  EXPECT_EQ(DebugOn, 1);
}

TEST_F(PlayerSettingsTest, StringsAreTerminatedAndTooLongOnesRefused) {
  LoadPlayerSettings();
  // Stored without a terminator: still read whole and terminated.
  std::u16string song = u"\\Music\\b.mp3";
  // Passes 12 characters as 24 bytes; Text would have added the two bytes of the terminator.
  SetValue(u"LastMusic", REG_SZ, std::string(reinterpret_cast<const char*>(song.data()), song.size() * 2));
  // A folder longer than the buffer is refused, not cut: the default folder is used.
  SetValue(u"LastFolder", REG_SZ, Text(u"\\" + std::u16string(300, u'x')));
  // An empty folder counts as missing.
  LoadPlayerSettings();
  EXPECT_EQ(std::u16string(LastMusicPath), song);
  WCHAR music[MAX_PATH];
  GetDefaultMusicFolder(music, MAX_PATH);
  EXPECT_EQ(std::u16string(BrowseFolder), std::u16string(music));
  // The value exists and holds a lone terminator, so this tests empty text rather than an absent
  // value.
  SetValue(u"LastFolder", REG_SZ, Text(u""));
  LoadPlayerSettings();
  EXPECT_EQ(std::u16string(BrowseFolder), std::u16string(music));
}

TEST_F(PlayerSettingsTest, TimeFormatOfTheLockScreen) {
  ASSERT_TRUE(
      SUCCEEDED(RegistrySetString(HKEY_CURRENT_USER, LOCK_SCREEN_SETTINGS_KEY, u"TimeFormat", u"HH:mm")));
  LoadPlayerSettings();
  EXPECT_EQ(std::u16string(TimeFormat), u"HH:mm");
  // The load above left HH:mm in TimeFormat, so the empty result below also shows that a refused
  // format clears the earlier one.
  ASSERT_TRUE(SUCCEEDED(RegistrySetString(HKEY_CURRENT_USER, LOCK_SCREEN_SETTINGS_KEY, u"TimeFormat",
                                          u"HH:mm:ss tt dddd MMMM")));
  LoadPlayerSettings();
  EXPECT_EQ(std::u16string(TimeFormat), u"");  // 21 characters: too long, the clock keeps its own format
}

TEST_F(PlayerSettingsTest, SingleValueWritesAndVolumeBounds) {
  // No load has run in this test, so the write has to work without the key having been set up
  // first.
  EXPECT_EQ(SetRegDword(u"MusicVolume", 55), ERROR_SUCCESS);
  EXPECT_EQ(SetRegByte(u"PlayShuffle", 2), ERROR_SUCCESS);
  auto values = ReadKey();
  EXPECT_EQ(values["MusicVolume"], (StoredValue{REG_DWORD, Dword(55)}));
  EXPECT_EQ(values["PlayShuffle"], (StoredValue{REG_BINARY, Byte(2)}));
  // Memory and registry both hold 2 from here on, and ShuffleOff has to bring both back to 0.
  ShuffleMode = 2;
  ShuffleOff();
  EXPECT_EQ(ShuffleMode, 0);
  EXPECT_EQ(ReadKey()["PlayShuffle"].bytes, Byte(0));
  // Values on, inside and just outside the range 0 to 100; those outside move to the nearer end.
  for (auto [in, out] : {std::pair{-5, 0}, {0, 0}, {64, 64}, {100, 100}, {101, 100}}) {
    SetMusicVolume(in);
    EXPECT_EQ(MusicVolume, out);
  }
  SetValue(u"MusicVolume", REG_DWORD, Dword(0xFFFFFFF0u));  // negative when read as signed
  LoadPlayerSettings();
  // The stored bits are -16 as a signed number, hence the lower limit. An unsigned comparison
  // would have ended at 100.
  EXPECT_EQ(MusicVolume, 0);
}

TEST_F(PlayerSettingsTest, StorageCardWithFilesIsTheDefaultMusicFolder) {
  WCHAR folder[MAX_PATH];
  // No card configured: the music folder of the user.
  WCHAR music[MAX_PATH];
  ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, music, CSIDL_MYMUSIC, FALSE));
  GetDefaultMusicFolder(folder, MAX_PATH);
  EXPECT_EQ(std::u16string(folder), std::u16string(music));

  // A card profile whose folder is empty does not count; one with an entry does.
  std::string card = device.scratch() + "/card";
  MakeTree(device.scratch(), {{"card/", ""}});
  std::u16string card_name = DevicePath(card).substr(1);  // the card's folder name, without the root '\'
  ASSERT_TRUE(SUCCEEDED(RegistrySetString(HKEY_LOCAL_MACHINE, u"System\\StorageManager\\Profiles\\SDMMC",
                                          u"Folder", card_name.c_str())));
  // The card is now configured but its folder holds nothing, so the user's music folder still
  // wins.
  GetDefaultMusicFolder(folder, MAX_PATH);
  EXPECT_EQ(std::u16string(folder), std::u16string(music));
  MakeTree(card, {{"a.mp3", "x"}});
  GetDefaultMusicFolder(folder, MAX_PATH);
  // The registry holds the folder name without its leading backslash; the result has it again.
  EXPECT_EQ(std::u16string(folder), DevicePath(card));
}

}  // namespace

// The notices count as shown only once answered: while one is up the settings key does not exist yet,
// so a player ended then shows them again; a box that fails (answers 0) leaves the key unmade.
TEST(PlayerSettingsNotices, CountAsShownOnlyOnceAnswered) {
  // Takes the place of the fixture, whose recorder would not let the test set the answer or look
  // at the registry while a box is up.
  TempDevice device;
  struct Seen {
    int boxes = 0;
    int answer = 0;
    bool key_while_shown = false;
  } seen;
  SetMessageBoxHook(
      [](void* context, HWND, const WCHAR*, const WCHAR*, UINT) {
        // The hook is a plain function pointer and cannot capture, so the counters travel through
        // the context pointer.
        auto* s = static_cast<Seen*>(context);
        ++s->boxes;
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, 0, KEY_READ, &key) == ERROR_SUCCESS) {
          // Set once and never cleared, so the single check at the end covers every box shown.
          s->key_while_shown = true;
          RegCloseKey(key);
        }
        return s->answer;
      },
      &seen);
  EXPECT_FALSE(LoadPlayerSettings());  // not answered
  // One box rather than two: the first unanswered notice ends the load.
  EXPECT_EQ(seen.boxes, 1);
  HKEY key = nullptr;
  // The exact code matters, as it tells a missing key from one that could not be opened.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);

  seen.answer = IDOK;
  EXPECT_TRUE(LoadPlayerSettings());
  EXPECT_EQ(seen.boxes, 3);  // both shown again, then the key is made
  EXPECT_TRUE(LoadPlayerSettings());
  EXPECT_EQ(seen.boxes, 3);
  EXPECT_FALSE(seen.key_while_shown);
  // The hook holds the address of the local seen, so it has to be removed before the test returns.
  // The checks above use EXPECT, which carries on after a failure and so does not skip this line.
  SetMessageBoxHook(nullptr, nullptr);
}
