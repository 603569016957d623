// The registry's database shared by the device's processes: damaged and locked databases fail cleanly
// without losing what is stored, and processes writing at once lose nothing.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/device.h"
#include "platform/registry.h"
#include "support/device_fixture.h"

namespace {

const WCHAR kTarvo[] = u"Software\\Brenlo\\Tarvo";

class RegistryStoreTest : public DeviceTest {
 protected:
  void TearDown() override { SetRegistryBusyTimeout(5000); }  // the default, for the tests that follow
  std::string DatabasePath() const { return device.folder() + "/" REGISTRY_DATABASE_FILE; }
  // Closes this process's connection, so the file holds everything and can be tampered with.
  void Disconnect() { SetDeviceFolder(device.folder()); }
};

LONG SetDword(const WCHAR* name, DWORD value) {
  HRESULT hr = RegistrySetDWORD(HKEY_CURRENT_USER, kTarvo, name, value);
  return hr == S_OK ? ERROR_SUCCESS : static_cast<LONG>(hr & 0xFFFF);
}

LONG GetDword(const WCHAR* name, DWORD* value) {
  HRESULT hr = RegistryGetDWORD(HKEY_CURRENT_USER, kTarvo, name, value);
  return hr == S_OK ? ERROR_SUCCESS : static_cast<LONG>(hr & 0xFFFF);
}

TEST_F(RegistryStoreTest, AFileThatIsNotADatabaseFailsCleanlyAndIsKept) {
  const std::string junk(4096, 'x');
  WriteWholeFile(DatabasePath(), junk);
  testing::internal::CaptureStderr();
  HKEY k = nullptr;
  DWORD d = 0;
  EXPECT_EQ(ERROR_REGISTRY_CORRUPT, RegOpenKeyExW(HKEY_CURRENT_USER, kTarvo, 0, 0, &k));
  EXPECT_EQ(ERROR_REGISTRY_CORRUPT,
            RegCreateKeyExW(HKEY_CURRENT_USER, kTarvo, 0, nullptr, 0, 0, nullptr, &k, nullptr));
  EXPECT_EQ(ERROR_REGISTRY_CORRUPT, SetDword(u"MusicVolume", 80));
  EXPECT_EQ(ERROR_REGISTRY_CORRUPT, GetDword(u"MusicVolume", &d));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find(DatabasePath())) << err;
  EXPECT_NE(std::string::npos, err.find("corrupt")) << err;
  Disconnect();
  EXPECT_EQ(junk, ReadWholeFile(DatabasePath()));
}

TEST_F(RegistryStoreTest, ADamagedDatabaseFailsCleanlyAndIsKept) {
  for (int i = 0; i < 200; ++i)
    ASSERT_EQ(
        ERROR_SUCCESS,
        SetDword((u"Value" + std::u16string(1, u'A' + i % 26) + std::u16string(1, u'a' + i / 26)).c_str(),
                 i));
  Disconnect();
  std::string bytes = ReadWholeFile(DatabasePath());
  ASSERT_GT(bytes.size(), 4 * 4096u);
  // Scribble over every page but the first (the header stays readable, the tables do not).
  for (size_t at = 4096; at < bytes.size(); at += 4096) bytes.replace(at, 64, 64, '\xEE');
  WriteWholeFile(DatabasePath(), bytes);
  testing::internal::CaptureStderr();
  DWORD d = 0;
  LONG read = GetDword(u"ValueAa", &d);
  LONG write = SetDword(u"MusicVolume", 80);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ERROR_REGISTRY_CORRUPT, read);
  EXPECT_EQ(ERROR_REGISTRY_CORRUPT, write);
  EXPECT_FALSE(err.empty());
  Disconnect();
  EXPECT_EQ(bytes, ReadWholeFile(DatabasePath()));
}

TEST_F(RegistryStoreTest, ALockedDatabaseFailsAfterTheBusyTimeoutAndLosesNothing) {
  ASSERT_EQ(ERROR_SUCCESS, SetDword(u"Before", 1));
  SetRegistryBusyTimeout(100);
  sqlite3* other = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(DatabasePath().c_str(), &other));
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
  testing::internal::CaptureStderr();
  // Another writer holds the write lock: writes fail and say so, reads go on.
  EXPECT_EQ(ERROR_CANTWRITE, SetDword(u"During", 2));
  DWORD d = 0;
  EXPECT_EQ(ERROR_SUCCESS, GetDword(u"Before", &d));
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr));
  sqlite3_close(other);
  // A connection that keeps the database to itself blocks readers as well.
  Disconnect();
  sqlite3* hog = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(DatabasePath().c_str(), &hog));
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(hog, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT", nullptr,
                                    nullptr, nullptr));
  EXPECT_EQ(ERROR_CANTREAD, GetDword(u"Before", &d));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find("locked")) << err;
  sqlite3_close(hog);
  // The failed write was not done; everything else is there and writing works again.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetDword(u"During", &d));
  EXPECT_EQ(ERROR_SUCCESS, GetDword(u"Before", &d));
  EXPECT_EQ(1u, d);
  EXPECT_EQ(ERROR_SUCCESS, SetDword(u"After", 3));
}

TEST_F(RegistryStoreTest, ProcessesWritingAtOnceLoseNothing) {
  constexpr int kProcesses = 4, kWrites = 100;
  ASSERT_EQ(ERROR_SUCCESS, SetDword(u"Start", 0));  // the database exists before the children share it
  pid_t children[kProcesses];
  for (int p = 0; p < kProcesses; ++p) {
    children[p] = fork();
    ASSERT_GE(children[p], 0);
    if (children[p] == 0) {
      int failures = 0;
      for (int i = 0; i < kWrites; ++i) {
        std::u16string name = u"P" + std::u16string(1, u'0' + p) + u"_" + std::u16string(1, u'A' + i / 26) +
                              std::u16string(1, u'a' + i % 26);
        if (SetDword(name.c_str(), static_cast<DWORD>(p * 1000 + i)) != ERROR_SUCCESS) ++failures;
      }
      _exit(failures == 0 ? 0 : 1);
    }
  }
  for (pid_t c : children) {
    int status = 0;
    ASSERT_EQ(c, waitpid(c, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  HKEY k = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, kTarvo, 0, 0, &k));
  DWORD values = 0;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                                            nullptr, nullptr, nullptr, nullptr));
  RegCloseKey(k);
  EXPECT_EQ(static_cast<DWORD>(1 + kProcesses * kWrites), values);
  DWORD d = 0;
  ASSERT_EQ(ERROR_SUCCESS, GetDword(u"P3_Dv", &d));
  EXPECT_EQ(3099u, d);
}

TEST_F(RegistryStoreTest, ThreadsOfOneProcessShareTheRegistry) {
  constexpr int kThreads = 4, kWrites = 50;
  std::vector<std::thread> threads;
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < kWrites; ++i) {
        std::u16string name = u"T" + std::u16string(1, u'0' + t) + u"_" + std::u16string(1, u'A' + i);
        HKEY k = nullptr;
        DWORD d = 0;
        if (SetDword(name.c_str(), static_cast<DWORD>(i)) != ERROR_SUCCESS ||
            GetDword(name.c_str(), &d) != ERROR_SUCCESS || d != static_cast<DWORD>(i))
          ++failures[t];
        // Handles of one thread stay valid while others open and close theirs.
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kTarvo, 0, 0, &k) != ERROR_SUCCESS ||
            RegCloseKey(k) != ERROR_SUCCESS)
          ++failures[t];
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(std::vector<int>(kThreads, 0), failures);
}

}  // namespace
