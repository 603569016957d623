#include "core/on_the_go.h"

#include <gtest/gtest.h>

#include "core/play_order.h"
#include "core/play_queue.h"
#include "core/player_state.h"
#include "platform/clock.h"
#include "queue_fixture.h"
#include "screens/library_lists.h"
#include "screens/list_view.h"

class OnTheGoTest : public QueueTest {
 protected:
  void SetUp() override {
    MakeLibrary({{"A", 8}, {"B", 5}});
    songs = {paths[9], paths[2], paths[5]};
  }
  StringList songs;
};

TEST_F(OnTheGoTest, PlayingTheListQueuesItAsASubList) {
  PlayFromOnTheGo(songs, paths[2].c_str());
  EXPECT_EQ(IsPlayingOnTheGo, 1);
  EXPECT_EQ(RegByte(u"IsPlayingOnTheGo"), 1);
  EXPECT_EQ(PlayingSubList, 1);
  ASSERT_EQ(QueueCount, 3);
  EXPECT_EQ(PlayQueue[0].text, paths[9]);
  EXPECT_EQ(Playing(), 1);
  EXPECT_EQ(PlayerState.CurrentView, VIEW_NOW_PLAYING);

  // Playing from any other list ends it.
  QueueFromLibrary();
  SetPlayMusic(paths[0].c_str());
  EXPECT_EQ(IsPlayingOnTheGo, 0);
  EXPECT_EQ(RegByte(u"IsPlayingOnTheGo"), 0);
}

TEST_F(OnTheGoTest, ReorderingWhilePlayingKeepsTheSongAndStartsTheHistoryAgain) {
  PlayFromOnTheGo(songs, paths[5].c_str());
  PlayQueue[0].value = 3;
  PlayQueue[2].flag = 2;
  SyncOnTheGoQueue({paths[5], paths[9], paths[2]}, 0);
  EXPECT_EQ(Playing(), 0);
  EXPECT_EQ(PlayQueue[0].text, paths[5]);
  for (const ListEntry& entry : PlayQueue) {
    EXPECT_EQ(entry.flag, 0);
    EXPECT_EQ(entry.value, 0u);
  }
  // The playing song no longer listed: the first entry becomes current.
  SyncOnTheGoQueue({paths[2], paths[9]}, 0);
  EXPECT_EQ(Playing(), 0);
  EXPECT_EQ(QueueCount, 2);
}

TEST_F(OnTheGoTest, ReorderingWhileAnotherListPlaysChangesNothing) {
  Start(4);
  SyncOnTheGoQueue({paths[5], paths[9]}, 1);
  EXPECT_EQ(QueueCount, 13);
  EXPECT_EQ(Playing(), 4);
  EXPECT_EQ(PlayingSubList, 0);
}

TEST_F(OnTheGoTest, AddedSongsExtendAPlayingQueue) {
  PlayFromOnTheGo(songs, paths[2].c_str());
  PlayQueue[1].flag = 1;
  StringList grown = songs;
  for (int i = 0; i < 10; ++i) grown.push_back(paths[static_cast<size_t>(i)]);
  ExtendOnTheGoQueue(grown);
  ASSERT_EQ(QueueCount, 13);
  ASSERT_EQ(PlayQueue.size(), 13u);
  EXPECT_EQ(Playing(), 1);
  EXPECT_EQ(PlayQueue[1].flag, 1);
  EXPECT_EQ(PlayQueue[12].text, paths[9]);
  EXPECT_EQ(PlayQueue[12].flag, 0);

  // A list no longer than the queue, or a queue from another list, is left alone.
  ExtendOnTheGoQueue(songs);
  EXPECT_EQ(QueueCount, 13);
  IsPlayingOnTheGo = 0;
  grown.push_back(paths[10]);
  ExtendOnTheGoQueue(grown);
  EXPECT_EQ(QueueCount, 13);
}

// The list views themselves: an album's songs list with its head rows, the On-The-Go list.
class OnTheGoListTest : public OnTheGoTest {
 protected:
  void SetUp() override {
    OnTheGoTest::SetUp();
    OnTheGoList.Clear();
    OnTheGoList.SetMode(0);
    for (const std::u16string& path : songs) OnTheGoList.AddItem(path.c_str(), u"title");
    OnTheGoList.AddShuffleRow(u"Shuffle", nullptr, 1);
    OnTheGoList.Rebuild(0);
  }
  static std::vector<std::u16string> Keys(const ListView& view) {
    std::vector<std::u16string> keys;
    for (const ListItem& item : view.items) keys.push_back(item.key);
    return keys;
  }
};

TEST_F(OnTheGoListTest, AddingAListAppendsItsSongsByFileName) {
  ListView album;
  for (int i = 0; i < 5; ++i) album.AddItem(paths[static_cast<size_t>(8 + i)].c_str(), u"tag title");
  album.AddShuffleRow(u"Shuffle", nullptr, 1);
  album.AddAllSongsRow(u"All Songs");
  album.Rebuild(0);
  AddListToOnTheGo(album);
  ASSERT_EQ(OnTheGoList.GetItemCount(), 8);
  const std::vector<std::u16string> keys = Keys(OnTheGoList);
  EXPECT_EQ(keys[0], u"sshuffle");
  EXPECT_EQ(keys[4], paths[8]);
  EXPECT_EQ(keys[8], paths[12]);
  EXPECT_EQ(std::prev(OnTheGoList.items.end())->text, u"05.mp3");
}

TEST_F(OnTheGoListTest, QueueFromTheListViewSkipsItsHeadRows) {
  QueueFromListView(OnTheGoList);
  ASSERT_EQ(QueueCount, 3);
  EXPECT_EQ(PlayQueue[0].text, paths[9]);
  EXPECT_EQ(PlayQueue[2].text, paths[5]);
  EXPECT_EQ(PlayingSubList, 1);
}

TEST_F(OnTheGoListTest, PlayingReorderingAndExtendingTheListView) {
  PlayOnTheGoSong(paths[2].c_str());
  EXPECT_EQ(IsPlayingOnTheGo, 1);
  ASSERT_EQ(QueueCount, 3);
  EXPECT_EQ(Playing(), 1);

  // The list is reordered (the playing song moves to the end), the queue follows it.
  auto playing = std::next(OnTheGoList.items.begin(), 2);
  OnTheGoList.items.splice(OnTheGoList.items.end(), OnTheGoList.items, playing);
  SyncOnTheGo2PlayList(3);
  EXPECT_EQ(PlayQueue[2].text, paths[2]);
  EXPECT_EQ(Playing(), 2);

  // Songs added while it plays: leaving the edit extends the queue, the song goes on.
  OTGstate = 1;
  PlayerState.CurrentView = VIEW_SONGS;
  for (int i = 0; i < 10; ++i) OnTheGoList.AddItem(paths[static_cast<size_t>(i)].c_str(), u"t");
  RefreshAfterOnTheGoEdit();
  EXPECT_EQ(OTGstate, 0);
  EXPECT_EQ(PlayerState.CurrentView, VIEW_PLAYLISTS);
  EXPECT_EQ(PlaylistsSubState, 3);  // the On-The-Go list holds songs
  ASSERT_EQ(QueueCount, 13);
  EXPECT_EQ(PlayQueue[12].text, paths[9]);
  EXPECT_EQ(Playing(), 2);
}

TEST_F(OnTheGoTest, EndOfAnEditWithAnEmptyListShowsThePlaylistFiles) {
  OnTheGoList.Clear();
  OTGstate = 2;
  PlayerState.CurrentView = VIEW_SONGS;
  PlaylistsSubState = 2;
  RefreshAfterOnTheGoEdit();
  EXPECT_EQ(OTGstate, 0);
  EXPECT_EQ(PlayerState.CurrentView, VIEW_PLAYLISTS);
  EXPECT_EQ(PlaylistsSubState, 0);
}

TEST_F(OnTheGoListTest, AResumedOnTheGoQueueReturnsToItsListOnThePlaylistsView) {
  QueueFromListView(OnTheGoList);
  IsPlayingOnTheGo = 1;
  paths[5].copy(LastMusicPath, paths[5].size());
  LastMusicPath[paths[5].size()] = 0;
  PlaylistsSubState = 0;
  OTGstate = 1;
  Reload();
  EXPECT_EQ(Playing(), 2);
  EXPECT_EQ(PlayerState.PreviousView, VIEW_PLAYLISTS);
  EXPECT_EQ(PlaylistsSubState, 3);
  EXPECT_EQ(OTGstate, 0);
}

TEST_F(OnTheGoTest, ShuffleAllPlaysARandomSongOfTheSongsList) {
  ManualClock clock(1003);
  SongsList.Clear();
  for (const std::u16string& path : paths) SongsList.AddItem(path.c_str(), u"t");
  SongsList.AddShuffleRow(u"Shuffle", nullptr, 1);
  SongsList.Rebuild(0);
  PlayShuffleAll();
  EXPECT_EQ(ShuffleMode, 1);
  EXPECT_EQ(PlayingSubList, 0);
  EXPECT_EQ(QueueCount, 13);
  EXPECT_EQ(Playing(), 1003 % 13);
}
