// The cover worker threads: start and stop, a pass of the list-picture thread per pulse, and the
// list scrolling on the main thread while the thread builds the pictures of its rows.
#include "screens/cover_threads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "core/player_state.h"
#include "list_fixture.h"
#include "musicinfo/music_info.h"
#include "musicinfo/music_tags.h"
#include "platform/files.h"
#include "screens/library_lists.h"

namespace {

using namespace std::string_literals;

// Waits (in real time, at most 60 s) until the condition holds; the threads report progress only
// through files and flags.
template <typename Condition>
bool WaitUntil(Condition condition) {
  for (int i = 0; i < 6000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

class CoverThreadsTest : public DeviceTest {
 protected:
  void SetUp() override {
    root = device.scratch() + "/lib";
    MediaInfo = CreateMusicInfo();
    AlbumsList.Clear();
  }
  void TearDown() override {
    StopCoverThreads();
    delete MediaInfo;
    MediaInfo = nullptr;
  }
  // n album folders, each with a cover picture and a music file.
  void MakeAlbums(int n) {
    const std::string jpeg_path = device.scratch() + "/c.jpg";
    ASSERT_TRUE(WriteJpegFile(jpeg_path, 160, 160, [](int x, int y) {
      return Rgba{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 200, 255};
    }));
    const std::string jpeg = ReadWholeFile(jpeg_path);
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < n; ++i) {
      const std::string name = "Album " + std::to_string(100 + i);
      files.push_back({name + "/cover.jpg", jpeg});
      files.push_back({name + "/01.mp3", std::string(2000, '\0')});
      folders.push_back(DevicePath(root + "/" + name));
    }
    MakeTree(root, files);
  }
  bool Cached(size_t i) { return std::filesystem::exists(DevicePathToLinux(folders[i] + u"\\tarvo3.tag")); }
  bool AllCached() {
    for (size_t i = 0; i < folders.size(); ++i)
      if (!Cached(i)) return false;
    return true;
  }
  static bool ThreadWaiting(const WorkerEvents& pair) {
    return WaitingThreadCount(pair.events[WORKER_WORK]) == 1 && !ListPictureBusy;
  }

  std::string root;
  std::vector<std::u16string> folders;
};

TEST_F(CoverThreadsTest, StartAndStop) {
  ASSERT_TRUE(StartCoverThreads());
  ASSERT_NE(CoverThread, nullptr);
  ASSERT_NE(ListPictureThreadHandle, nullptr);
  EXPECT_EQ(GetThreadPriority(CoverThread), THREAD_PRIORITY_NORMAL);
  EXPECT_EQ(GetThreadPriority(ListPictureThreadHandle), THREAD_PRIORITY_LOWEST);
  ASSERT_TRUE(WaitUntil([] { return ThreadWaiting(CoverThreadEvents); }));
  PulseCoverThread();  // a pass over no albums
  StopCoverThreads();
  EXPECT_EQ(CoverThread, nullptr);
  EXPECT_EQ(ListPictureThreadHandle, nullptr);
  EXPECT_EQ(CoverThreadEvents.events[WORKER_WORK], nullptr);
  EXPECT_EQ(ListPictureEvents.events[WORKER_QUIT], nullptr);
  StopCoverThreads();  // nothing left to stop
}

// One pass per pulse that finds the thread waiting, for the list of the view it was pulsed for.
TEST_F(CoverThreadsTest, APulseBuildsTheCachesOfTheVisibleRows) {
  MakeAlbums(3);
  ListScreen screen(device.scratch(), 480, 800);
  const std::u16string temp = DevicePath(device.scratch() + "/tarvoaf.bmp");
  screen.SetUp(&AlbumsList, 46, LIST_MODE_NORMAL, true, false, true, MediaInfo, temp.c_str());
  for (const std::u16string& folder : folders) AlbumsList.AddItem(folder.c_str(), folder.c_str());
  AlbumsList.Rebuild(1);
  AlbumsList.Draw();
  ASSERT_TRUE(StartCoverThreads());
  ASSERT_TRUE(WaitUntil([] { return ThreadWaiting(ListPictureEvents); }));
  PulseListPictureThread(VIEW_NOW_PLAYING);  // no thumbnail list in that view: nothing built
  ASSERT_TRUE(WaitUntil([] { return ThreadWaiting(ListPictureEvents); }));
  EXPECT_FALSE(Cached(0));
  PulseListPictureThread(VIEW_ALBUMS);
  ASSERT_TRUE(WaitUntil([&] { return AllCached() && ThreadWaiting(ListPictureEvents); }));
  AlbumsList.Draw();
  for (int32_t s = 0; s < 3; ++s) EXPECT_EQ(AlbumsList.thumbnail_loaded[s], 1);
}

// The main thread scrolls the list, renders its rows, and reads tags with the shared media-info
// object while the list-picture thread builds the caches of the rows that come into view; then the
// player shuts the threads down. Run under ThreadSanitizer this shows the sharing is guarded.
TEST_F(CoverThreadsTest, ScrollingWhilePicturesLoadThenShutdown) {
  MakeAlbums(40);
  ListScreen screen(device.scratch(), 240, 320);
  const std::u16string temp = DevicePath(device.scratch() + "/tarvoaf.bmp");
  screen.SetUp(&AlbumsList, 46, LIST_MODE_NORMAL, true, false, true, MediaInfo, temp.c_str());
  for (const std::u16string& folder : folders) AlbumsList.AddItem(folder.c_str(), folder.c_str());
  AlbumsList.Rebuild(1);
  ASSERT_TRUE(StartCoverThreads());
  const std::u16string song = folders[0] + u"\\01.mp3";
  int32_t step = -7;
  int frames = 0;
  ASSERT_TRUE(WaitUntil([&] {
    AlbumsList.offset += step;
    if (AlbumsList.offset < AlbumsList.minimum_offset || AlbumsList.offset > 0) {
      step = -step;
      AlbumsList.offset += 2 * step;
    }
    screen.Background();
    AlbumsList.Draw();
    MusicTags tags;
    if (MediaInfo->Open(song.c_str())) MediaInfo->GetTags(&tags, 0, u"");
    MediaInfo->Close();
    PulseListPictureThread(VIEW_ALBUMS);
    ++frames;
    return AllCached();
  }));
  EXPECT_GT(frames, 0);
  StopCoverThreads();
  EXPECT_EQ(ListPictureThreadHandle, nullptr);
}

// A stop that comes while a pass runs ends it after the folder in work, and waits for the thread.
TEST_F(CoverThreadsTest, AStopDuringAPassWaitsForTheThread) {
  MakeAlbums(12);
  ListScreen screen(device.scratch(), 240, 800);
  const std::u16string temp = DevicePath(device.scratch() + "/tarvoaf.bmp");
  screen.SetUp(&AlbumsList, 46, LIST_MODE_NORMAL, true, false, true, MediaInfo, temp.c_str());
  for (const std::u16string& folder : folders) AlbumsList.AddItem(folder.c_str(), folder.c_str());
  AlbumsList.Rebuild(1);
  AlbumsList.Draw();
  ASSERT_TRUE(StartCoverThreads());
  ASSERT_TRUE(WaitUntil([] { return ThreadWaiting(ListPictureEvents); }));
  PulseListPictureThread(VIEW_ALBUMS);
  ASSERT_TRUE(WaitUntil([&] { return Cached(0); }));
  StopCoverThreads();
  EXPECT_EQ(ListPictureThreadHandle, nullptr);
  EXPECT_EQ(ListPictureBusy, 0);
}

}  // namespace
