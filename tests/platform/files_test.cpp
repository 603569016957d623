// Device paths, CreateFileW and its calls, sharing, and the calls on names.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/sync.h"
#include "support/device_fixture.h"

namespace {

// Tests name files relative to the scratch folder with "/"; D turns such a name into a full device
// path. root() gives the Linux side, so that results can be checked without the calls under test.
class FilesTest : public DeviceTest {
 protected:
  std::string root() const { return device.scratch(); }
  std::u16string D(const std::string& rel) const { return DevicePath(root() + "/" + rel); }
  HANDLE Open(const std::string& rel, DWORD access, DWORD share, DWORD creation) {
    return CreateFileW(D(rel).c_str(), access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
};

TEST_F(FilesTest, PathsConvertBothWays) {
  EXPECT_EQ(DevicePathToLinux(u"\\home\\me\\Music"), "/home/me/Music");
  // Non-ASCII letters change encoding on the way: "ü" is one UTF-16 unit but two bytes of UTF-8.
  EXPECT_EQ(DevicePathToLinux(u"\\Müsik\\ä.mp3"), "/Müsik/ä.mp3");
  EXPECT_EQ(LinuxPathToDevice("/home/me/Music"), u"\\home\\me\\Music");
}

TEST_F(FilesTest, ComponentsAreFoundIgnoringCase) {
  MakeTree(root(), {{"Music/Album One/Track.MP3", "abc"}, {"Music/Ärger/x.txt", "1"}});
  // The error depends on which component is missing: the last gives ERROR_FILE_NOT_FOUND, one
  // before it ERROR_PATH_NOT_FOUND. The "Ärger" row shows that case is also ignored outside ASCII.
  struct Case {
    const char* rel;
    DWORD attributes;
    DWORD error;
  } cases[] = {
      {"Music/Album One/Track.MP3", FILE_ATTRIBUTE_NORMAL, 0},
      {"music/ALBUM ONE/track.mp3", FILE_ATTRIBUTE_NORMAL, 0},
      {"MUSIC/album one", FILE_ATTRIBUTE_DIRECTORY, 0},
      {"music/ärger/X.TXT", FILE_ATTRIBUTE_NORMAL, 0},
      {"music/album one/missing.mp3", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
      {"music/no such/track.mp3", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    // Cleared so that an error seen below comes from this row and not from an earlier one.
    SetLastError(0);
    EXPECT_EQ(GetFileAttributesW(D(c.rel).c_str()), c.attributes) << c.rel;
    if (c.error) {
      EXPECT_EQ(GetLastError(), c.error) << c.rel;
    }
  }
  HANDLE h = Open("MUSIC/album one/TRACK.mp3", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buf[8] = {};
  DWORD n = 0;
  EXPECT_TRUE(ReadFile(h, buf, sizeof(buf), &n, nullptr));
  // 8 bytes were asked for and 3 exist: a short read succeeds and tells its count.
  EXPECT_EQ(std::string(buf, n), "abc");
  CloseHandle(h);
  // A file created under a folder given in another case goes into the existing folder, and
  // CREATE_ALWAYS in another case replaces the existing file rather than adding a second one.
  h = Open("music/album one/track.mp3", GENERIC_WRITE, 0, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(ReadWholeFile(root() + "/Music/Album One/Track.MP3"), "");
  // Both checks are needed: the old file must be empty, and no second file may stand beside it
  // under the new spelling.
  EXPECT_FALSE(std::filesystem::exists(root() + "/Music/Album One/track.mp3"));
}

TEST_F(FilesTest, PathsOfMaxPathOrMoreAreRefused) {
  // The name alone has MAX_PATH units, so the path is too long wherever the scratch folder lies.
  std::u16string path = D("") + std::u16string(MAX_PATH, u'a');
  WIN32_FIND_DATAW data;
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
  EXPECT_EQ(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
  EXPECT_EQ(FindFirstFileW(path.c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
  EXPECT_EQ(_wfopen(path.c_str(), u"wb"), nullptr);
}

TEST_F(FilesTest, CreationDispositions) {
  // The two dispositions with ALWAYS succeed on an existing file and still set
  // ERROR_ALREADY_EXISTS, so the last error has a meaning after success too. CREATE_ALWAYS empties
  // the file where OPEN_ALWAYS keeps "old".
  struct Case {
    DWORD creation;
    bool exists;
    bool opens;
    DWORD error;
    const char* content_after;  // nullptr: no file
  } cases[] = {
      {CREATE_NEW, false, true, 0, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, 0, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_EXISTING, true, true, 0, "old"},
      {OPEN_ALWAYS, false, true, 0, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {TRUNCATE_EXISTING, true, true, 0, ""},
  };
  int i = 0;
  for (const Case& c : cases) {
    // A new name for each row keeps the outcome of one from reaching the next.
    std::string rel = "f" + std::to_string(i++);
    if (c.exists) WriteWholeFile(root() + "/" + rel, "old");
    HANDLE h = Open(rel, GENERIC_READ | GENERIC_WRITE, 0, c.creation);
    // Read at once, before the checks and CloseHandle can change it. A row that expects 0 may
    // follow a failed one, so a successful open has to clear the old code.
    DWORD error = GetLastError();
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << rel;
    EXPECT_EQ(error, c.error) << rel;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    EXPECT_EQ(std::filesystem::exists(root() + "/" + rel), c.content_after != nullptr) << rel;
    if (c.content_after) {
      EXPECT_EQ(ReadWholeFile(root() + "/" + rel), c.content_after) << rel;
    }
  }
  // CREATE_ALWAYS makes the file but not the folders above it.
  EXPECT_EQ(Open("missing/f", GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FilesTest, ReadWriteSeekAndSizeBeyondFourGigabytes) {
  HANDLE h = Open("big", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "hello", 5, &n, nullptr));
  EXPECT_EQ(n, 5u);
  // The write left the pointer at 5, and 5 - 3 = 2; reading from there gives "llo".
  EXPECT_EQ(SetFilePointer(h, -3, nullptr, FILE_CURRENT), 2u);
  char buf[8] = {};
  ASSERT_TRUE(ReadFile(h, buf, 8, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "llo");
  // At the end a read succeeds with 0 bytes.
  ASSERT_TRUE(ReadFile(h, buf, 8, &n, nullptr));
  EXPECT_EQ(n, 0u);
  // Before the start: refused, and the pointer stays.
  EXPECT_EQ(SetFilePointer(h, -10, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 5u);

  // 4 GiB + 10 through the high part; the file is sparse.
  LONG high = 1;
  // The two halves form one 64-bit distance, 1 * 2^32 + 10, and the new position comes back split
  // the same way.
  EXPECT_EQ(SetFilePointer(h, 10, &high, FILE_BEGIN), 10u);
  EXPECT_EQ(high, 1);
  ASSERT_TRUE(WriteFile(h, "x", 1, &n, nullptr));
  DWORD size_high = 0;
  // One byte written at 2^32 + 10 makes the size 2^32 + 11, that is high 1 and low 11.
  EXPECT_EQ(GetFileSize(h, &size_high), 11u);
  EXPECT_EQ(size_high, 1u);
  high = -1;
  // High -1 and low -1 together are the 64-bit value -1, so the pointer goes from 2^32 + 11 to
  // 2^32 + 10. A high part of 0 would turn the low part into a large positive distance.
  EXPECT_EQ(SetFilePointer(h, -1, &high, FILE_END), 10u);  // a 64-bit -1 from the end
  EXPECT_EQ(high, 1);
  // Without the high part a position beyond 32 bits cannot be told, so the move is refused.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  high = 0;
  // A move by 0 asks for the position; it is still 2^32 + 10, so the refused move changed nothing.
  EXPECT_EQ(SetFilePointer(h, 0, &high, FILE_CURRENT), 10u);
  EXPECT_EQ(high, 1);

  // SetEndOfFile cuts at the pointer.
  EXPECT_EQ(SetFilePointer(h, 3, nullptr, FILE_BEGIN), 3u);
  // The pointer could be brought back to 3 without a high part because only the new position has
  // to fit 32 bits.
  EXPECT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, &size_high), 3u);
  EXPECT_EQ(size_high, 0u);
  EXPECT_TRUE(FlushFileBuffers(h));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(ReadWholeFile(root() + "/big"), "hel");
}

TEST_F(FilesTest, AccessIsChecked) {
  WriteWholeFile(root() + "/f", "data");
  // Both handles share reading and writing, so they can be open together and only their own access
  // rights decide what fails.
  HANDLE r = Open("f", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  HANDLE w = Open("f", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  DWORD n = 0;
  char buf[4];
  EXPECT_FALSE(WriteFile(r, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(ReadFile(w, buf, 4, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // Cutting a file counts as writing, so a handle for reading is refused.
  EXPECT_FALSE(SetEndOfFile(r));
  CloseHandle(r);
  CloseHandle(w);
}

TEST_F(FilesTest, SharingWithinTheProcess) {
  WriteWholeFile(root() + "/f", "data");
  // Sharing is checked both ways: the second open must ask only for what the first shares, and
  // must itself share what the first already uses.
  struct Case {
    DWORD first_access, first_share, second_access, second_share;
    bool second_opens;
  } cases[] = {
      {GENERIC_WRITE, 0, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, FILE_SHARE_READ, false},
      // The second asks for no sharing, but the first already reads.
      {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_READ, 0, false},
      {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
       true},
  };
  for (const Case& c : cases) {
    HANDLE a = Open("f", c.first_access, c.first_share, OPEN_EXISTING);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    // The name is in the other case, so a conflict must be found by the file and not by the
    // spelling of its path.
    HANDLE b = Open("F", c.second_access, c.second_share, OPEN_EXISTING);
    EXPECT_EQ(b != INVALID_HANDLE_VALUE, c.second_opens);
    if (b == INVALID_HANDLE_VALUE) {
      EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    } else {
      CloseHandle(b);
    }
    // Closing gives up the claim on the file; otherwise it would block the next row.
    CloseHandle(a);
  }
  // A file held without sharing can be neither opened as a stream, deleted, moved nor copied over.
  HANDLE a = Open("f", GENERIC_WRITE, 0, OPEN_EXISTING);
  // Streams respect the sharing of handles although they name no share mode themselves.
  EXPECT_EQ(_wfopen(D("f").c_str(), u"rb"), nullptr);
  EXPECT_FALSE(DeleteFileW(D("f").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(MoveFileW(D("f").c_str(), D("g").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  WriteWholeFile(root() + "/src", "new");
  // The source is free here, so the refusal comes from the target.
  EXPECT_FALSE(CopyFileW(D("src").c_str(), D("f").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  CloseHandle(a);
  // The same calls work once the handle is closed, so the claim ends with it.
  FILE* f = _wfopen(D("f").c_str(), u"rb");
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_TRUE(DeleteFileW(D("f").c_str()));
}

TEST_F(FilesTest, HandlesOfOtherKindsAndClosedHandlesAreRefused) {
  // Files and events share one handle type, so each call has to check the kind of object behind
  // the handle it gets.
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE file = Open("f", GENERIC_WRITE, 0, CREATE_ALWAYS);
  DWORD n = 0;
  EXPECT_FALSE(WriteFile(event, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(SetEvent(file));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(CloseHandle(file));
  // A closed handle must be recognised as such, here and in the write below, and not reach
  // whatever it named before.
  EXPECT_FALSE(CloseHandle(file));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(WriteFile(file, "x", 1, &n, nullptr));
  EXPECT_FALSE(CloseHandle(nullptr));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
  EXPECT_TRUE(CloseHandle(event));
}

TEST_F(FilesTest, MoveAndCopy) {
  MakeTree(root(), {{"a", "A"}, {"b", "B"}});
  EXPECT_FALSE(MoveFileW(D("a").c_str(), D("b").c_str()));
  // An existing target gives ERROR_ALREADY_EXISTS for a move but ERROR_FILE_EXISTS for a copy.
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // TRUE forbids overwriting, and "B" finds the existing "b".
  EXPECT_FALSE(CopyFileW(D("a").c_str(), D("B").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(ReadWholeFile(root() + "/b"), "B");
  EXPECT_TRUE(CopyFileW(D("a").c_str(), D("b").c_str(), FALSE));
  EXPECT_EQ(ReadWholeFile(root() + "/b"), "A");
  EXPECT_TRUE(CopyFileW(D("a").c_str(), D("c").c_str(), TRUE));
  EXPECT_EQ(ReadWholeFile(root() + "/c"), "A");
  EXPECT_FALSE(CopyFileW(D("missing").c_str(), D("d").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(MoveFileW(D("A").c_str(), D("moved").c_str()));
  EXPECT_EQ(ReadWholeFile(root() + "/moved"), "A");
  EXPECT_FALSE(std::filesystem::exists(root() + "/a"));
  // No temporary copies are left behind.
  size_t entries = 0;
  for (auto& e : std::filesystem::directory_iterator(root())) {
    (void)e;
    ++entries;
  }
  // b, c and moved are what should remain; any other entry would be a leftover of a copy,
  // including the refused and failed ones.
  EXPECT_EQ(entries, 3u);
}

TEST_F(FilesTest, Folders) {
  EXPECT_TRUE(CreateDirectoryW(D("dir").c_str(), nullptr));
  // "DIR" is the same folder as "dir", so no second one is made beside it.
  EXPECT_FALSE(CreateDirectoryW(D("DIR").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectoryW(D("no/dir").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  WriteWholeFile(root() + "/dir/f", "x");
  // Only empty folders can be removed; the contents are not deleted along with it.
  EXPECT_FALSE(RemoveDirectoryW(D("dir").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  // Each call takes its own kind only: DeleteFileW refuses a folder and RemoveDirectoryW a file.
  EXPECT_FALSE(DeleteFileW(D("dir").c_str()));
  EXPECT_FALSE(RemoveDirectoryW(D("dir/f").c_str()));
  EXPECT_TRUE(DeleteFileW(D("Dir/F").c_str()));
  EXPECT_TRUE(RemoveDirectoryW(D("dir").c_str()));
  EXPECT_EQ(GetFileAttributesW(D("dir").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FilesTest, AttributesOfHiddenReadOnlyAndFolders) {
  MakeTree(root(), {{".hidden", ""}, {"ro", ""}, {"sub/", ""}});
  chmod((root() + "/ro").c_str(), 0444);
  // The comparisons are for equality, so FILE_ATTRIBUTE_NORMAL must not appear together with
  // another attribute. A leading dot makes a name hidden, and a file without write permission is
  // read-only.
  EXPECT_EQ(GetFileAttributesW(D(".hidden").c_str()), FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(GetFileAttributesW(D("ro").c_str()), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(GetFileAttributesW(D("sub").c_str()), FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

namespace {

// A FIFO, a device or a folder under a file's name is refused at once by every way of opening a file,
// for reading and for writing, and is left as it was.
TEST_F(FilesTest, OnlyRegularFilesOpenAndNothingBlocks) {
  // A plain open of a FIFO for reading waits until a writer comes, so a missing check would show
  // as a test that hangs.
  ASSERT_EQ(mkfifo((root() + "/fifo").c_str(), 0600), 0);
  // The device is reached through a link, so the check has to look at the target.
  std::filesystem::create_symlink("/dev/zero", root() + "/device");
  std::filesystem::create_directories(root() + "/folder");
  for (const char* name : {"fifo", "device", "folder"}) {
    SCOPED_TRACE(name);
    for (const WCHAR* mode : {u"rb", u"r", u"r+b", u"wb", u"a"}) {
      EXPECT_EQ(_wfopen(D(name).c_str(), mode), nullptr);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
    // CREATE_ALWAYS and TRUNCATE_EXISTING would empty a regular file; here they must fail without
    // replacing the entry.
    for (DWORD creation : {OPEN_EXISTING, OPEN_ALWAYS, CREATE_ALWAYS, TRUNCATE_EXISTING})
      EXPECT_EQ(Open(name, GENERIC_READ | GENERIC_WRITE, 0, creation), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open(name, GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  }
  struct stat st;
  ASSERT_EQ(stat((root() + "/fifo").c_str(), &st), 0);
  // The path still names a FIFO after all the attempts, so none of them put a regular file in its
  // place.
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  // Regular files still open in every mode, and "w" still empties one.
  MakeTree(root(), {{"file", "abc"}});
  FILE* f = _wfopen(D("file").c_str(), u"a");
  ASSERT_NE(f, nullptr);
  fputs("d", f);
  fclose(f);
  EXPECT_EQ(ReadWholeFile(root() + "/file"), "abcd");
  f = _wfopen(D("file").c_str(), u"w");
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_EQ(ReadWholeFile(root() + "/file"), "");
}

// MoveFileExW with MOVEFILE_REPLACE_EXISTING replaces a file in one step, never a folder; the fault
// hook fails or counts every move and delete.
TEST_F(FilesTest, ReplacingMovesAndTheFaultHook) {
  MakeTree(root(), {{"new", "2"}, {"old", "1"}, {"dir/", ""}});
  // Without the flag an existing target stops the move; the next call differs only in passing it.
  EXPECT_FALSE(MoveFileW(D("new").c_str(), D("old").c_str()));
  ASSERT_TRUE(MoveFileExW(D("new").c_str(), D("old").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(ReadWholeFile(root() + "/old"), "2");
  EXPECT_FALSE(MoveFileExW(D("old").c_str(), D("dir").c_str(), MOVEFILE_REPLACE_EXISTING));
  // A refused replacement must leave the source where it was.
  EXPECT_EQ(ReadWholeFile(root() + "/old"), "2");

  // The counter may already hold earlier calls, so only the difference is compared.
  const unsigned before = FileMovesAndDeletes();
  // The 2 counts from here: the move is the first call and goes through, the delete is the second
  // and fails.
  SetFileFault(2, FILE_FAULT_FAIL);
  EXPECT_TRUE(MoveFileW(D("old").c_str(), D("a").c_str()));
  EXPECT_FALSE(DeleteFileW(D("a").c_str()));  // the second call fails, touching nothing
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
  EXPECT_EQ(ReadWholeFile(root() + "/a"), "2");
  EXPECT_TRUE(DeleteFileW(D("a").c_str()));  // the hook is spent
  // One move and two deletes: the call that was made to fail counts as well.
  EXPECT_EQ(FileMovesAndDeletes(), before + 3);
}

}  // namespace
