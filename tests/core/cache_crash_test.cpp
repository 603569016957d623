// The cache files survive a crash or a failing file system at every step of their write: the next
// start finds the files of the last run or the new ones, never a mix. The fault hook of the layer's
// file moves and deletes fails the n-th call, or ends the process there (in a child process).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/library_cache.h"
#include "core/path_helpers.h"
#include "core/player_state.h"
#include "platform/files.h"
#include "platform/wide_string.h"
#include "support/device_fixture.h"

extern char** environ;

namespace {

const char* const kFiles[] = {"tarvo.bpt", "tarvo.blt", "tarvo.plt"};
using FileSet = std::map<std::string, std::string>;  // name -> bytes; absent files are left out

// The two states a shutdown writes: a sub-list queued, and the whole library queued. Each transition
// changes every file (written, deleted or replaced).
void SetState(bool sub_list) {
  PlayListFileList = sub_list ? StringList{u"\\M\\one.m3u"} : StringList{u"\\M\\a.m3u", u"\\M\\b.m3u"};
  LibrarySongList = {u"\\M\\A\\1.mp3", u"\\M\\A\\2.mp3", u"\\M\\B\\3.mp3"};
  if (!sub_list) LibrarySongList.push_back(u"\\M\\C\\4.mp3");
  PlayQueue = sub_list ? EntryList{ListEntry{u"\\P\\x.mp3", 0, 1}}
                       : EntryList{ListEntry{u"\\M\\A\\1.mp3", 0, 2}, ListEntry{u"\\M\\C\\4.mp3", 0, 0}};
  NowPlayingAlpha = 32;
  PlayingSubList = sub_list ? 1 : 0;
}

class CacheCrashTest : public DeviceTest {
 protected:
  void SetUp() override {
    program = device.scratch() + "/program";
    MakeTree(program, {{"tarvo.exe", "x"}});
    StringCchCopyW(DataFolder, PLAYER_PATH_CHARS, DevicePath(program).c_str());
  }

  FileSet Files() {
    FileSet set;
    for (const char* name : kFiles)
      if (FileExists(DevicePath(program + "/" + name).c_str()))
        set[name] = ReadWholeFile(program + "/" + name);
    return set;
  }
  void Restore(const FileSet& set) {
    std::filesystem::remove_all(program);
    MakeTree(program, {{"tarvo.exe", "x"}});
    for (const auto& [name, bytes] : set) WriteWholeFile(program + "/" + name, bytes);
  }
  // The files as a shutdown from this state writes them, and the number of moves and deletes it takes.
  FileSet Written(bool sub_list, const FileSet& before, unsigned* steps) {
    Restore(before);
    SetState(sub_list);
    unsigned start = FileMovesAndDeletes();
    WriteCaches();
    *steps = FileMovesAndDeletes() - start;
    return Files();
  }

  // A shutdown from this state in a child process that ends at its n-th move or delete.
  void CrashingWrite(bool sub_list, unsigned n) {
    char self[4096];
    ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(len, 0);
    self[len] = 0;
    std::string spec =
        "TARVO_CACHE_CRASH=" + program + "|" + (sub_list ? "1" : "0") + "|" + std::to_string(n);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(spec.data());
    env.push_back(nullptr);
    char filter[] = "--gtest_filter=CacheCrashChild.WritesTheCaches";
    char* argv[] = {self, filter, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, self, &actions, nullptr, argv, env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), FILE_FAULT_EXIT_CODE);
  }

  // The next start: the interrupted write is finished (or undone), also when that start itself meets
  // a failing move or delete at any step; the files are then the old set or the new one.
  void ExpectOldOrNew(const FileSet& old_set, const FileSet& new_set) {
    for (unsigned m = 1;; ++m) {
      SCOPED_TRACE("start fails at step " + std::to_string(m));
      unsigned start = FileMovesAndDeletes();
      SetFileFault(m, FILE_FAULT_FAIL);
      bool finished = FinishCacheWrite();
      bool hit = FileMovesAndDeletes() - start >= m;
      SetFileFault(0, FILE_FAULT_FAIL);
      if (!hit) {
        ASSERT_TRUE(finished);
        break;
      }
      EXPECT_FALSE(finished);
    }
    ASSERT_TRUE(FinishCacheWrite());
    FileSet now = Files();
    EXPECT_TRUE(now == old_set || now == new_set);
    for (const auto& entry : std::filesystem::directory_iterator(program)) {
      std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "tarvo.exe" || name.rfind("tarvo.", 0) == 0) << name;
      EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
      EXPECT_NE(name, "tarvo.caches.commit");
    }
  }

  std::string program;
};

TEST_F(CacheCrashTest, EveryStepOfTheWriteLeavesTheOldOrTheNewFiles) {
  for (bool to_sub_list : {false, true}) {
    SCOPED_TRACE(to_sub_list ? "whole library -> sub-list" : "sub-list -> whole library");
    unsigned steps = 0;
    const FileSet old_set = Written(!to_sub_list, {}, &steps);
    const FileSet new_set = Written(to_sub_list, old_set, &steps);
    ASSERT_NE(old_set, new_set);
    ASSERT_GE(steps, 3u);
    for (unsigned n = 1; n <= steps; ++n) {
      SCOPED_TRACE("step " + std::to_string(n) + " of " + std::to_string(steps));
      {
        SCOPED_TRACE("the step fails");
        Restore(old_set);
        SetState(to_sub_list);
        SetFileFault(n, FILE_FAULT_FAIL);
        WriteCaches();
        SetFileFault(0, FILE_FAULT_FAIL);
        ExpectOldOrNew(old_set, new_set);
      }
      {
        SCOPED_TRACE("the process ends at the step");
        Restore(old_set);
        CrashingWrite(to_sub_list, n);
        ExpectOldOrNew(old_set, new_set);
      }
    }
  }
}

// The body of a crashing shutdown; skipped when the test program runs normally.
TEST(CacheCrashChild, WritesTheCaches) {
  const char* spec = std::getenv("TARVO_CACHE_CRASH");
  if (!spec) GTEST_SKIP() << "runs only as the child of a cache crash test";
  std::string text = spec;
  size_t a = text.find('|'), b = text.rfind('|');
  StringCchCopyW(DataFolder, PLAYER_PATH_CHARS, DevicePath(text.substr(0, a)).c_str());
  SetState(text.substr(a + 1, b - a - 1) == "1");
  SetFileFault(static_cast<unsigned>(std::stoul(text.substr(b + 1))), FILE_FAULT_EXIT);
  WriteCaches();
  _exit(0);
}

}  // namespace
