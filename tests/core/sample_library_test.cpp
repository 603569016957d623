// The sample library that scripts/run makes for a newcomer: every song is found by the library search
// and read by the media-info reader with its tags, duration and (on one album) embedded cover.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/library_search.h"
#include "core/player_state.h"
#include "musicinfo/music_info.h"
#include "platform/code_pages.h"
#include "platform/wide_string.h"
#include "support/device_fixture.h"

// POSIX has the program declare this itself. It hands the test's own environment to the script.
extern char** environ;

namespace {

// Returns the script's exit code, or -1 when it could not be started or was ended by a signal.
int RunScript(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"/bin/bash",
                                  std::string(TARVO_SOURCE_DIR) + "/scripts/make-sample-library"};
  all.insert(all.end(), args.begin(), args.end());
  // The pointers lead into the strings of all, so that vector must be complete by now and outlive
  // the spawn. The closing null marks the end of the arguments.
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only the child's error output is discarded, which includes whatever the refused second run
  // prints.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // With -1, WIFEXITED is false, so a failed spawn is not taken for exit code 0.
  int status = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(DeviceTest, TheSampleLibraryIsFoundAndRead) {
  const std::string root = device.scratch() + "/device/sample-library";
  ASSERT_EQ(RunScript({root}), 0);
  EXPECT_NE(RunScript({root}), 0);  // made once: an existing library is never touched
  // Nothing but the library is left beside it.
  std::vector<std::string> beside;
  for (const auto& e : std::filesystem::directory_iterator(device.scratch() + "/device"))
    beside.push_back(e.path().filename().string());
  EXPECT_EQ(beside, std::vector<std::string>{"sample-library"});

  // Points the user's music folder at a path this test never creates, so that no other songs join
  // the ten counted below. It has to be set before the rescan.
  setenv("XDG_MUSIC_DIR", (device.scratch() + "/none").c_str(), 1);
  StringCchCopyW(LibraryRoot, PLAYER_PATH_CHARS, DevicePath(root).c_str());
  RescanLibrary();
  EXPECT_EQ(LibraryFolderCount, 4);
  ASSERT_EQ(LibrarySongList.size(), 10u);

  std::unique_ptr<MusicInfo> info(CreateMusicInfo());
  ASSERT_NE(info, nullptr);
  for (const std::u16string& song : LibrarySongList) {
    SCOPED_TRACE(WideToUtf8(song));
    ASSERT_TRUE(info->Open(song.c_str()));
    EXPECT_GE(info->GetDuration(), 6u);
    MusicTags tags = {};
    const std::u16string picture = DevicePath(device.scratch() + "/cover.jpg");
    // Removes the previous song's picture; otherwise it would pass for one embedded in this song.
    std::filesystem::remove(device.scratch() + "/cover.jpg");
    EXPECT_NE(info->GetTags(&tags, 1, picture.c_str()), 0);
    info->Close();
    // The folders are named after artist and album, so the path itself serves as the expected
    // value for the tags.
    EXPECT_NE(song.find(std::u16string(tags.artist) + u"\\" + tags.album + u"\\"), std::u16string::npos);
    EXPECT_NE(song.find(tags.title), std::u16string::npos);
    EXPECT_GE(tags.track, 1);
    const bool embedded = song.find(u"Morning Tides") != std::u16string::npos;
    EXPECT_EQ(embedded, std::filesystem::exists(device.scratch() + "/cover.jpg"));
    if (embedded) {
      // FF D8 are the bytes that open a JPEG file.
      EXPECT_EQ(ReadWholeFile(device.scratch() + "/cover.jpg").substr(0, 2), "\xFF\xD8");
    }
  }
}

}  // namespace
