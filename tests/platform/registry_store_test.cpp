// The registry's database shared by the device's processes: damaged and locked databases fail cleanly
// without losing what is stored, and processes writing at once lose nothing.
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/code_pages.h"
#include "platform/device.h"
#include "platform/registry.h"
#include "platform/shell.h"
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

// The files beside the database whose names say they hold a damaged one.
std::vector<std::string> DamagedFiles(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(REGISTRY_DATABASE_FILE ".damaged-", 0) == 0 && name.find("-wal") == std::string::npos)
      names.push_back(entry.path().string());
  }
  return names;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Whatever lies in the database's place and is not a sound registry is moved aside under a telling
// name, with nothing lost, and a new seeded database serves every call; stderr says so once.
TEST_F(RegistryStoreTest, ADamagedDatabaseIsKeptAsideAndANewOneMade) {
  // A sound database with some values, to damage in several ways.
  for (int i = 0; i < 200; ++i)
    ASSERT_EQ(
        ERROR_SUCCESS,
        SetDword((u"Value" + std::u16string(1, u'A' + i % 26) + std::u16string(1, u'a' + i / 26)).c_str(),
                 i));
  Disconnect();
  const std::string sound = ReadWholeFile(DatabasePath());
  ASSERT_GT(sound.size(), 4 * 4096u);
  std::string scribbled = sound;
  // Every page but the first: the header stays readable, the tables do not.
  for (size_t at = 4096; at < scribbled.size(); at += 4096) scribbled.replace(at, 64, 64, '\xEE');
  const std::string foreign = device.scratch() + "/foreign.db";
  sqlite3* other = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(foreign.c_str(), &other));
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "CREATE TABLE photos(id, data); INSERT INTO photos VALUES(1, 'x')",
                                    nullptr, nullptr, nullptr));
  sqlite3_close(other);
  const struct {
    const char* what;
    std::string bytes;  // empty: made by `make`
    int kind;           // 0 file, 1 FIFO, 2 folder
  } cases[] = {
      {"not a database", std::string(8192, 'Z'), 0},
      {"truncated", sound.substr(0, sound.size() / 2), 0},
      {"scribbled over", scribbled, 0},
      {"another program's database", ReadWholeFile(foreign), 0},
      {"a FIFO", "", 1},
      {"a folder", "", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Disconnect();
    for (const std::string& old : DamagedFiles(device.folder())) std::filesystem::remove_all(old);
    std::filesystem::remove_all(DatabasePath());
    std::filesystem::remove(DatabasePath() + "-wal");
    std::filesystem::remove(DatabasePath() + "-shm");
    if (c.kind == 0) WriteWholeFile(DatabasePath(), c.bytes);
    if (c.kind == 1) {
      ASSERT_EQ(0, mkfifo(DatabasePath().c_str(), 0600));
    }
    if (c.kind == 2) std::filesystem::create_directories(DatabasePath());

    testing::internal::CaptureStderr();
    DWORD d = 0;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetDword(u"ValueAa", &d));  // a new database: the old values are aside
    EXPECT_EQ(ERROR_SUCCESS, SetDword(u"MusicVolume", 80));
    EXPECT_EQ(ERROR_SUCCESS, GetDword(u"MusicVolume", &d));
    WCHAR clsid[MAX_PATH] = {};
    EXPECT_EQ(S_OK, RegistryGetString(HKEY_CLASSES_ROOT, u"WMPlayer.OCX\\CLSID", nullptr, clsid, MAX_PATH));
    EXPECT_EQ(u"", RegistryProblem());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(1u, Count(err, "was damaged")) << err;
    EXPECT_EQ(1u, Count(err, "\n")) << err;

    const std::vector<std::string> aside = DamagedFiles(device.folder());
    ASSERT_EQ(1u, aside.size());
    EXPECT_NE(std::string::npos, err.find(aside[0])) << err;
    EXPECT_NE(std::u16string::npos, RegistryRecovery().find(Utf8ToWide(aside[0])));
    if (c.kind == 0) {
      EXPECT_TRUE(c.bytes == ReadWholeFile(aside[0]));  // kept byte for byte
    } else {
      EXPECT_EQ(c.kind == 1, std::filesystem::is_fifo(aside[0]));
      EXPECT_EQ(c.kind == 2, std::filesystem::is_directory(aside[0]));
    }
  }
}

// A device folder the registry cannot be made in fails every call, with one line naming the folder and
// the cause.
TEST_F(RegistryStoreTest, ADeviceFolderThatCannotHoldTheDatabaseIsNamedWithTheCause) {
  Disconnect();
  std::filesystem::remove(DatabasePath());
  std::vector<std::pair<std::string, std::string>> cases;
  // The database cannot keep its write-ahead log beside it.
  cases.push_back({"a folder in the log's place", "Is a directory"});
  if (geteuid() != 0) cases.push_back({"a read-only folder", "Permission denied"});
  for (const auto& [what, cause] : cases) {
    SCOPED_TRACE(what);
    Disconnect();
    if (what == "a folder in the log's place") {
      std::filesystem::create_directories(DatabasePath() + "-wal");
    } else {
      std::filesystem::remove_all(DatabasePath() + "-wal");
      std::filesystem::remove(DatabasePath());
      chmod(device.folder().c_str(), 0500);
    }
    testing::internal::CaptureStderr();
    DWORD d = 0;
    EXPECT_NE(ERROR_SUCCESS, SetDword(u"MusicVolume", 80));
    EXPECT_NE(ERROR_SUCCESS, GetDword(u"MusicVolume", &d));
    EXPECT_NE(ERROR_SUCCESS, SetDword(u"MusicVolume", 80));
    std::string err = testing::internal::GetCapturedStderr();
    chmod(device.folder().c_str(), 0700);
    EXPECT_EQ(1u, Count(err, "\n")) << err;
    EXPECT_NE(std::string::npos, err.find("cannot use the device folder " + device.folder() + ": " + cause))
        << err;
    EXPECT_EQ(Utf8ToWide(err.substr(0, err.size() - 1)), RegistryProblem());
  }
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
