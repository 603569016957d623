// Class identities as text, and the in-process servers the registry names: only a file that is safe
// to load is loaded.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/com.h"
#include "platform/registry.h"
#include "support/device_fixture.h"

namespace {

// The text form is exact: braces, hyphens after 8, 4, 4 and 4 digits, and hex digits in either
// case. Writing gives capitals, so text read in lower case comes back in upper case.
TEST(GuidText, ReadAndWritten) {
  const CLSID expected = {0xB6A993E4, 0xBFAA, 0x452C, {0x99, 0x8F, 0xBB, 0x4F, 0x6D, 0x6E, 0x07, 0x25}};
  CLSID clsid;
  EXPECT_EQ(S_OK, CLSIDFromString(u"{b6a993e4-bfaa-452c-998f-bb4f6d6e0725}", &clsid));
  EXPECT_TRUE(clsid == expected);
  WCHAR text[39];
  // The text is 38 units long and the count returned includes the terminator, hence 39. With room
  // for only 38 the call below gives 0.
  EXPECT_EQ(39, StringFromGUID2(clsid, text, 39));
  EXPECT_EQ(std::u16string(u"{B6A993E4-BFAA-452C-998F-BB4F6D6E0725}"), text);
  EXPECT_EQ(0, StringFromGUID2(clsid, text, 38));
  for (const WCHAR* bad :
       {u"", u"B6A993E4-BFAA-452C-998F-BB4F6D6E0725", u"{B6A993E4-BFAA-452C-998F-BB4F6D6E072}",
        u"{B6A993E4-BFAA-452C-998F-BB4F6D6E07251}", u"{B6A993E4-BFAA-452C-998FBB4F-6D6E0725}",
        u"{B6A993E4-BFAA-452C-998F-BB4F6D6E072G}", u"{B6A993E4-BFAA-452C-998F-BB4F6D6E0725}x"}) {
    // Each round starts from a real identity, so the zero value afterwards shows that a failed
    // parse clears its output.
    clsid = expected;
    EXPECT_EQ(CO_E_CLASSSTRING, CLSIDFromString(bad, &clsid));
    EXPECT_TRUE(clsid == CLSID{});
  }
}

class ComServersTest : public DeviceTest {
 protected:
  // COM has to be initialised on the calling thread before CoCreateInstance, and TearDown balances
  // this call.
  void SetUp() override { ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_MULTITHREADED)); }
  void TearDown() override { CoUninitialize(); }
  // Writes the path as the unnamed default value of the class's InprocServer32 key. A repeated
  // call overwrites that value, so table rows can follow one another without clean-up.
  static void RegisterServer(const std::u16string& path) {
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_CLASSES_ROOT,
                              (u"CLSID\\" + std::u16string(kClassText) + u"\\InprocServer32").c_str(), 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    // The size is in bytes and counts the terminator.
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   static_cast<DWORD>((path.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
  }
  static HRESULT Create() {
    CLSID clsid;
    CLSIDFromString(kClassText, &clsid);
    // Not null, so that the check below proves that a failed creation resets it. Every caller
    // therefore has to expect a failure.
    void* object = reinterpret_cast<void*>(1);
    const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object);
    EXPECT_EQ(nullptr, object);
    return hr;
  }
  static constexpr WCHAR kClassText[] = u"{01234567-89AB-CDEF-0123-456789ABCDEF}";
};

TEST_F(ComServersTest, UnsafeOrMissingServersAreRefused) {
  // Has to come first, since the rows below leave the class registered.
  EXPECT_EQ(REGDB_E_CLASSNOTREG, Create());  // not registered
  const std::string root = device.scratch();
  WriteWholeFile(root + "/notes.so", "not a shared object");
  chmod((root + "/notes.so").c_str(), 0644);
  WriteWholeFile(root + "/shared.so", "x");
  // The mode is set explicitly because the umask would otherwise take part in it.
  chmod((root + "/shared.so").c_str(), 0664);
  std::filesystem::create_directories(root + "/open");
  chmod((root + "/open").c_str(), 0777);
  WriteWholeFile(root + "/open/server.so", "x");
  // The file itself is writable by its owner alone, so only its folder can be the ground for the
  // refusal.
  chmod((root + "/open/server.so").c_str(), 0644);
  std::filesystem::create_directories(root + "/sticky");
  chmod((root + "/sticky").c_str(), 01777);
  WriteWholeFile(root + "/sticky/server.so", "x");
  chmod((root + "/sticky/server.so").c_str(), 0644);
  std::filesystem::create_symlink(root + "/shared.so", root + "/link.so");
  const struct {
    std::u16string path;
    HRESULT expected;
  } rows[] = {
      {u"", REGDB_E_CLASSNOTREG},
      {u"relative\\server.so", E_ACCESSDENIED},
      {DevicePath(root + "/missing.so"), CO_E_MODULE_NOT_FOUND},
      {DevicePath(root), E_ACCESSDENIED},                               // a folder
      {DevicePath(root + "/shared.so"), E_ACCESSDENIED},                // group-writable
      {DevicePath(root + "/link.so"), E_ACCESSDENIED},                  // the file behind the link counts
      {DevicePath(root + "/open/server.so"), E_ACCESSDENIED},           // its folder is open to all
      {DevicePath(root + "/sticky/server.so"), CO_E_MODULE_NOT_FOUND},  // a sticky folder is fine
      {DevicePath(root + "/notes.so"), CO_E_MODULE_NOT_FOUND},          // safe, but does not load
  };
  // For a file that exists, CO_E_MODULE_NOT_FOUND tells that it got past the checks of path and
  // mode and failed only at loading.
  for (const auto& row : rows) {
    RegisterServer(row.path);
    EXPECT_EQ(row.expected, Create()) << std::string(row.path.begin(), row.path.end());
  }
  // A failed attempt must not leave a server counted as loaded.
  EXPECT_EQ(0, CoLoadedServerCount());
}

}  // namespace
