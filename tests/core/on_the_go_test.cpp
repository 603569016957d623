#include "core/on_the_go.h"

#include <gtest/gtest.h>

#include "core/play_queue.h"
#include "core/player_state.h"
#include "queue_fixture.h"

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

TEST_F(OnTheGoTest, EndOfAnEditReturnsToThePlaylistsView) {
  OTGstate = 2;
  PlayerState.CurrentView = VIEW_SONGS;
  PlaylistsSubState = 2;
  RefreshAfterOnTheGoEdit();
  EXPECT_EQ(OTGstate, 0);
  EXPECT_EQ(PlayerState.CurrentView, VIEW_PLAYLISTS);
  EXPECT_EQ(PlaylistsSubState, 0);  // the On-The-Go list view holds no songs
}
