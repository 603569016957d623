// The registry calls as the programs use them: sizes and partial fills, types, names without regard
// to case, dispositions, removal, enumeration, the shell helpers and the device's seed.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/registry.h"
#include "support/device_fixture.h"

namespace {

const WCHAR kTarvo[] = u"Software\\Brenlo\\Tarvo";

// Opens the program's key before each test. Since this creates the key, tests that need an
// untouched registry use another fixture.
class RegistryTest : public DeviceTest {
 protected:
  void SetUp() override {
    DWORD disposition = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kTarvo, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                             KEY_ALL_ACCESS, nullptr, &key, &disposition));
  }
  // The result is not checked, so a test may end with a handle that is null or already dropped.
  void TearDown() override { RegCloseKey(key); }

  // Stores the bytes exactly as given, with no terminator added and no check that they suit the
  // type. A failed assertion in here leaves only this helper, and the test goes on.
  void Put(const WCHAR* name, DWORD type, const std::string& bytes) {
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                            static_cast<DWORD>(bytes.size())));
  }
  HKEY key = nullptr;
};

std::string Dword(DWORD d) { return std::string(reinterpret_cast<const char*>(&d), 4); }
// Two bytes for each character, without a terminator. Tests that want one append two zero bytes.
std::string Wide(const std::u16string& s) {
  return std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2);
}

// The rule behind the table: data that fit are copied and nothing after them is touched. Data that
// do not fit leave the buffer as it was, and the size then tells how much is needed.
TEST_F(RegistryTest, QuerySizesPartialFillsAndTypes) {
  struct Case {
    const char* what;
    DWORD type;
    std::string stored;
    DWORD room;
    LONG result;
    DWORD size_after;
    std::string buffer_after;  // of a buffer that held 0xAA bytes before
  };
  const std::string aa(8, '\xAA');
  const Case cases[] = {
      {"exact fit", REG_DWORD, Dword(150), 4, ERROR_SUCCESS, 4, Dword(150) + aa.substr(4)},
      {"one byte into a dword buffer fills one byte", REG_BINARY, "\x05", 4, ERROR_SUCCESS, 1,
       "\x05" + aa.substr(1)},
      {"dword into a one-byte buffer", REG_DWORD, Dword(25), 1, ERROR_MORE_DATA, 4, aa},
      {"4-byte binary read as a dword", REG_BINARY, Dword(100), 4, ERROR_SUCCESS, 4,
       Dword(100) + aa.substr(4)},
      {"empty value", REG_BINARY, "", 4, ERROR_SUCCESS, 0, aa},
      {"string without terminator", REG_SZ, Wide(u"abc"), 8, ERROR_SUCCESS, 6, Wide(u"abc") + aa.substr(6)},
      {"string one byte short", REG_SZ, Wide(u"abcd"), 7, ERROR_MORE_DATA, 8, aa},
  };
  // For the string one byte short, four characters take 8 bytes but the room is 7. The result is
  // ERROR_MORE_DATA, the size becomes 8 and all eight 0xAA bytes remain.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Put(u"V", c.type, c.stored);
    std::string buf = aa;
    // 99 is the type of no case, so the type has to be reported even when the data do not fit.
    DWORD type = 99, size = c.room;
    EXPECT_EQ(c.result,
              RegQueryValueExW(key, u"V", nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &size));
    EXPECT_EQ(c.type, type);
    EXPECT_EQ(c.size_after, size);
    EXPECT_EQ(c.buffer_after, buf);
    // Without a buffer the size alone is reported.
    size = 0;
    // A size of 0 is no error when there is no buffer, unlike a buffer that is too small.
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, u"V", nullptr, nullptr, nullptr, &size));
    EXPECT_EQ(c.stored.size(), size);
  }
}

TEST_F(RegistryTest, MissingValuesAndBadArguments) {
  DWORD size = 4, type = 0, data = 7;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND,
            RegQueryValueExW(key, u"Nope", nullptr, &type, reinterpret_cast<BYTE*>(&data), &size));
  EXPECT_EQ(7u, data);
  // A buffer without a size gives no idea of its room. The value is missing too, yet the bad
  // argument is what gets reported.
  EXPECT_EQ(ERROR_INVALID_PARAMETER,
            RegQueryValueExW(key, u"Nope", nullptr, nullptr, reinterpret_cast<BYTE*>(&data), nullptr));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueExW(key, u"V", 0, REG_BINARY, nullptr, 4));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValueW(key, u"Nope"));
  HKEY closed = nullptr;
  // A second handle to the same key, so that closing it leaves the fixture's own handle usable.
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, kTarvo, 0, KEY_ALL_ACCESS, &closed));
  ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(closed));
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(closed));
  EXPECT_EQ(ERROR_INVALID_HANDLE,
            RegSetValueExW(closed, u"V", 0, REG_DWORD, reinterpret_cast<BYTE*>(&data), 4));
  // A number that was not handed out as a handle has to be recognised as such, not followed as a
  // pointer.
  EXPECT_EQ(ERROR_INVALID_HANDLE,
            RegQueryValueExW(reinterpret_cast<HKEY>(0x1234), u"V", nullptr, nullptr, nullptr, &size));
  // One character over the limit for a single part of a path.
  std::u16string long_part(REG_MAX_KEY_NAME + 1, u'k');
  HKEY k = nullptr;
  EXPECT_EQ(ERROR_INVALID_PARAMETER,
            RegCreateKeyExW(HKEY_CURRENT_USER, long_part.c_str(), 0, nullptr, 0, 0, nullptr, &k, nullptr));
}

TEST_F(RegistryTest, ValueBytesAreKeptExactly) {
  // Bytes after a terminator, odd lengths and an unknown type survive a round trip unchanged.
  const std::string odd = Wide(u"ab") + std::string("\0\0zz\x01", 5);
  Put(u"Odd", 0x1234, odd);
  std::string buf(64, '\0');
  DWORD type = 0, size = 64;
  ASSERT_EQ(ERROR_SUCCESS,
            RegQueryValueExW(key, u"odd", nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &size));
  EXPECT_EQ(0x1234u, type);
  EXPECT_EQ(odd, buf.substr(0, size));
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirSpelling) {
  Put(u"MusicVolume", REG_DWORD, Dword(80));
  // Replaces the data only: the enumeration below still gives the spelling of the first write.
  Put(u"MUSICVOLUME", REG_DWORD, Dword(90));  // the same value
  HKEY other = nullptr;
  // Every part differs in case from the stored path, and the backslash at the end is accepted.
  ASSERT_EQ(ERROR_SUCCESS,
            RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\brenlo\\TARVO\\", 0, KEY_READ, &other));
  DWORD d = 0, size = 4;
  ASSERT_EQ(ERROR_SUCCESS,
            RegQueryValueExW(other, u"musicvolume", nullptr, nullptr, reinterpret_cast<BYTE*>(&d), &size));
  EXPECT_EQ(90u, d);
  WCHAR name[64];
  // Goes in as the room in characters and comes back as the length without the terminator.
  DWORD name_size = 64;
  ASSERT_EQ(ERROR_SUCCESS, RegEnumValueW(other, 0, name, &name_size, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(std::u16string(u"MusicVolume"), std::u16string(name, name_size));
  RegCloseKey(other);
  // Keys: the spelling of creation stays; non-ASCII letters fold too.
  HKEY k = nullptr;
  // Makes two keys in one call, of which only the upper one is opened and listed below.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(key, u"Ärger\\Sub", 0, nullptr, 0, 0, nullptr, &k, nullptr));
  RegCloseKey(k);
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(key, u"äRGER", 0, 0, &k));
  RegCloseKey(k);
  name_size = 64;
  ASSERT_EQ(ERROR_SUCCESS, RegEnumKeyExW(key, 0, name, &name_size, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(std::u16string(u"Ärger"), std::u16string(name, name_size));
}

TEST_F(RegistryTest, DispositionsAndIntermediateKeys) {
  HKEY k = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExW(HKEY_CURRENT_USER, u"A\\B\\C", 0, nullptr, 0, 0, nullptr, &k, &disposition));
  // The disposition speaks of the last key of the path, here C.
  EXPECT_EQ(REG_CREATED_NEW_KEY, disposition);
  RegCloseKey(k);
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExW(HKEY_CURRENT_USER, u"a\\b\\c", 0, nullptr, 0, 0, nullptr, &k, &disposition));
  EXPECT_EQ(REG_OPENED_EXISTING_KEY, disposition);
  RegCloseKey(k);
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, u"A\\B", 0, 0, &k));  // made on the way
  RegCloseKey(k);
  // An empty subkey opens the key itself.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(key, u"", 0, nullptr, 0, 0, nullptr, &k, &disposition));
  EXPECT_EQ(REG_OPENED_EXISTING_KEY, disposition);
  RegCloseKey(k);
  // Opening does not create what is missing, unlike the create call.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_CURRENT_USER, u"A\\X", 0, 0, &k));
}

TEST_F(RegistryTest, DeletingAKeyRemovesItsTreeAndStrandsItsHandles) {
  HKEY sub = nullptr, deeper = nullptr;
  // Handles at two levels stay open across the deletion, to show that it reaches them both.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(key, u"Sub", 0, nullptr, 0, 0, nullptr, &sub, nullptr));
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(sub, u"Deeper", 0, nullptr, 0, 0, nullptr, &deeper, nullptr));
  DWORD d = 1;
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(deeper, u"X", 0, REG_DWORD, reinterpret_cast<BYTE*>(&d), 4));
  // For the create call an empty name means the key itself. Here it is refused, so a key is not
  // deleted through its own handle by accident.
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegDeleteKeyW(key, u""));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKeyW(key, u"Nope"));
  ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyW(key, u"SUB"));
  HKEY k = nullptr;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(key, u"Sub\\Deeper", 0, 0, &k));
  DWORD size = 4;
  // The handle is still known, so the error differs from that of a closed one, and it still has to
  // be closed.
  EXPECT_EQ(ERROR_KEY_DELETED,
            RegQueryValueExW(deeper, u"X", nullptr, nullptr, reinterpret_cast<BYTE*>(&d), &size));
  EXPECT_EQ(ERROR_KEY_DELETED, RegSetValueExW(sub, u"Y", 0, REG_DWORD, reinterpret_cast<BYTE*>(&d), 4));
  // A key made again under the same name is a new key: the old handles stay stranded.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(key, u"Sub", 0, nullptr, 0, 0, nullptr, &k, nullptr));
  EXPECT_EQ(ERROR_KEY_DELETED, RegSetValueExW(sub, u"Y", 0, REG_DWORD, reinterpret_cast<BYTE*>(&d), 4));
  RegCloseKey(k);
  RegCloseKey(sub);
  RegCloseKey(deeper);
}

TEST_F(RegistryTest, EnumerationAndKeyInfo) {
  // Made out of order on purpose: the enumeration sorts without regard to case, which puts Alpha
  // before beta.
  for (const WCHAR* name : {u"beta", u"Alpha", u"gamma-long-name"}) {
    HKEY k = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(key, name, 0, nullptr, 0, 0, nullptr, &k, nullptr));
    RegCloseKey(k);
  }
  Put(u"b", REG_BINARY, "\x01");
  Put(u"A", REG_SZ, Wide(u"hello") + std::string(2, '\0'));
  std::vector<std::u16string> keys;
  WCHAR name[32];
  DWORD i = 0, name_size;
  LONG r;
  // Each call overwrites name_size with the length of the name found, so it is set back to the
  // full room first. Otherwise "beta" would leave room for only 4 characters for the longer name
  // after it.
  while ((name_size = 32,
          r = RegEnumKeyExW(key, i++, name, &name_size, nullptr, nullptr, nullptr, nullptr)) == ERROR_SUCCESS)
    keys.emplace_back(name, name_size);
  EXPECT_EQ(ERROR_NO_MORE_ITEMS, r);
  EXPECT_EQ((std::vector<std::u16string>{u"Alpha", u"beta", u"gamma-long-name"}), keys);
  // A short name buffer: the length needed, nothing written.
  name[0] = u'#';
  // The name at index 2 has 15 characters and cannot fit in 5.
  name_size = 5;
  EXPECT_EQ(ERROR_MORE_DATA, RegEnumKeyExW(key, 2, name, &name_size, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(15u, name_size);
  EXPECT_EQ(u'#', name[0]);
  // Values: the name comes even when the data do not fit.
  BYTE data[4];
  DWORD type = 0, data_size = sizeof data;
  name_size = 32;
  // Index 0 is A, although b was stored first. Its five characters and terminator take 12 bytes,
  // and the buffer has 4.
  EXPECT_EQ(ERROR_MORE_DATA, RegEnumValueW(key, 0, name, &name_size, nullptr, &type, data, &data_size));
  EXPECT_EQ(std::u16string(u"A"), std::u16string(name, name_size));
  EXPECT_EQ(REG_SZ, type);
  EXPECT_EQ(12u, data_size);
  DWORD sub_keys = 0, max_key = 0, values = 0, max_name = 0, max_data = 0;
  // Lengths of names are in characters without the terminator, those of data in bytes. The 12 is
  // the size of A again.
  ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &sub_keys, &max_key, nullptr,
                                            &values, &max_name, &max_data, nullptr, nullptr));
  EXPECT_EQ(3u, sub_keys);
  EXPECT_EQ(15u, max_key);
  EXPECT_EQ(2u, values);
  EXPECT_EQ(1u, max_name);
  EXPECT_EQ(12u, max_data);
  EXPECT_EQ(ERROR_SUCCESS, RegFlushKey(key));
}

TEST_F(RegistryTest, ShellHelpers) {
  EXPECT_EQ(S_OK,
            RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"Software\\New\\Key", u"status", 4));  // makes the key
  DWORD d = 0;
  EXPECT_EQ(S_OK, RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"software\\new\\key", u"STATUS", &d));
  EXPECT_EQ(4u, d);
  // A missing key and a missing value give the same error, so callers cannot tell them apart by
  // it.
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
            RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"Software\\None", u"x", &d));
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
            RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"Software\\New\\Key", u"x", &d));
  // A DWORD is read only from a 4-byte REG_DWORD.
  Put(u"Bin4", REG_BINARY, Dword(9));
  // The type is right, but one byte is not a DWORD. Bin4 above has the right length and the wrong
  // type.
  Put(u"Short", REG_DWORD, "\x01");
  d = 77;
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_DATATYPE),
            RegistryGetDWORD(HKEY_CURRENT_USER, kTarvo, u"Bin4", &d));
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_DATATYPE),
            RegistryGetDWORD(HKEY_CURRENT_USER, kTarvo, u"Short", &d));
  EXPECT_EQ(77u, d);

  // Strings: the size is in characters with the terminator; a stored string without one is terminated.
  EXPECT_EQ(S_OK, RegistrySetString(HKEY_CURRENT_USER, kTarvo, u"Title", u"Song"));
  DWORD size = 0;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, u"Title", nullptr, nullptr, nullptr, &size));
  // Four characters and the terminator, at two bytes each.
  EXPECT_EQ(10u, size);  // stored with its terminator
  Put(u"Bare", REG_SZ, Wide(u"Tahoma"));
  // The terminator counts towards the room even when it is not stored: the 6 characters of Bare
  // need 7, so 6 is refused.
  struct Case {
    const WCHAR* value;
    UINT room;
    HRESULT result;
    std::u16string text;
  } cases[] = {
      {u"Title", 5, S_OK, u"Song"},
      {u"Title", 4, HRESULT_FROM_WIN32(ERROR_MORE_DATA), u""},
      {u"Bare", 7, S_OK, u"Tahoma"},
      {u"Bare", 6, HRESULT_FROM_WIN32(ERROR_MORE_DATA), u""},
      {u"Bin4", 20, HRESULT_FROM_WIN32(ERROR_INVALID_DATATYPE), u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.room));
    WCHAR buf[20];
    std::fill(std::begin(buf), std::end(buf), u'#');
    EXPECT_EQ(c.result, RegistryGetString(HKEY_CURRENT_USER, kTarvo, c.value, buf, c.room));
    // On failure the helper has to leave an empty string. The buffer was filled with '#' and has
    // no terminator of its own, so reading it as text relies on that.
    EXPECT_EQ(c.text, std::u16string(buf));
  }
}

TEST_F(RegistryTest, ValuesLastAcrossConnectionsAndStayInTheirDevice) {
  Put(u"Kept", REG_DWORD, Dword(5));
  // Naming the same folder again is enough to start a new connection; the values have to come back
  // from storage.
  SetDeviceFolder(device.folder());  // drops the connection and the handles
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegFlushKey(key));
  DWORD d = 0;
  EXPECT_EQ(S_OK, RegistryGetDWORD(HKEY_CURRENT_USER, kTarvo, u"Kept", &d));
  EXPECT_EQ(5u, d);
  // Another folder is another device with its own registry, so the value is unknown there.
  SetDeviceFolder(device.scratch());
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
            RegistryGetDWORD(HKEY_CURRENT_USER, kTarvo, u"Kept", &d));
  SetDeviceFolder(device.folder());
  // The handle went with the old connection, so TearDown is left nothing to close.
  key = nullptr;
}

// Does not build on RegistryTest, whose SetUp would create the very key that the first test here
// expects to be missing.
class RegistrySeedTest : public DeviceTest {};

TEST_F(RegistrySeedTest, NewDeviceHoldsThePhonesOwnValues) {
  DWORD d = 99;
  EXPECT_EQ(S_OK, RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", u"Headset", &d));
  EXPECT_EQ(0u, d);
  // Only the presence and type of the value matter here; its number is not checked.
  EXPECT_EQ(S_OK, RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Signal Strength Raw", &d));
  WCHAR text[MAX_PATH];
  // A null value name reads the default value of the key.
  EXPECT_EQ(S_OK, RegistryGetString(HKEY_CLASSES_ROOT, u"WMPlayer.OCX\\CLSID", nullptr, text, MAX_PATH));
  EXPECT_EQ(std::u16string(u"{6BF52A52-394A-11D3-B153-00C04F79FAA6}"), text);
  EXPECT_EQ(S_OK, RegistryGetString(HKEY_LOCAL_MACHINE, u"System\\FileSys", u"TempPath", text, MAX_PATH));
  EXPECT_EQ(DevicePath(device.folder() + "/temp"), text);
  // No storage card unless the device has one; the player's own key does not exist yet.
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
            RegistryGetString(HKEY_LOCAL_MACHINE, u"System\\StorageManager\\Profiles\\SDMemory", u"Folder",
                              text, MAX_PATH));
  HKEY k = nullptr;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_CURRENT_USER, kTarvo, 0, 0, &k));
  // The seed is written once: a seeded value removed stays removed.
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", 0, 0, &k));
  ASSERT_EQ(ERROR_SUCCESS, RegDeleteValueW(k, u"Headset"));
  RegCloseKey(k);
  // Connects to the same device again. If the seed were written at each connection, Headset would
  // be back.
  SetDeviceFolder(device.folder());
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
            RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", u"Headset", &d));
}

TEST_F(RegistrySeedTest, ADeviceWithACardHasItsProfile) {
  // Set before the test's first registry call, so that the card is known when the registry is
  // read. The path ends in a slash, which must not show up in the profile's folder.
  setenv("TARVO_STORAGE_CARD", (device.scratch() + "/card/").c_str(), 1);
  WCHAR text[MAX_PATH];
  HRESULT hr = RegistryGetString(HKEY_LOCAL_MACHINE, u"System\\StorageManager\\Profiles\\SDMemory", u"Folder",
                                 text, MAX_PATH);
  // Comes before the assertion, so that a failure does not leave the card set for later tests.
  unsetenv("TARVO_STORAGE_CARD");
  ASSERT_EQ(S_OK, hr);
  // The programs put '\' before the profile's folder to name the card's root.
  EXPECT_EQ(DevicePath(device.scratch() + "/card"), u"\\" + std::u16string(text));
}

}  // namespace
