/*
 * Checks how the play queue is filled, how the current song is located in it and in its folder,
 * and how picking a song starts it. The state is global: CurrentIndex points into PlayQueue, and
 * PlayerState.FolderCursor points into the current folder's list. In each entry, flag counts plays
 * and value holds the song's place in the shuffle history. A test that sets CurrentIndex by hand
 * therefore calls LoadCurrentFolder before it relies on the cursor.
 */
#include "core/play_queue.h"

#include <gtest/gtest.h>

#include "core/player_state.h"
#include "queue_fixture.h"

TEST_F(QueueTest, QueueFromLibraryStartsAtTheFirstSongWithNoHistory) {
  MakeLibrary({{"A", 2}, {"B", 3}});
  // A play count, a history place and a moved index are planted first, so that a refill which kept
  // old state would show.
  PlayQueue[1].flag = 4;
  PlayQueue[1].value = 9;
  CurrentIndex = 3;
  QueueFromLibrary();
  ASSERT_EQ(QueueCount, 5);
  EXPECT_EQ(CurrentIndex, 0);
  for (size_t i = 0; i < PlayQueue.size(); ++i) {
    EXPECT_EQ(PlayQueue[i].text, paths[i]);
    EXPECT_EQ(PlayQueue[i].flag, 0);
    EXPECT_EQ(PlayQueue[i].value, 0u);
  }
}

TEST_F(QueueTest, LoadCurrentFolderFindsTheSongsPlaceInItsFolder) {
  MakeLibrary({{"A", 2}, {"B", 3}});
  CurrentIndex = 3;  // B/02
  LoadCurrentFolder(0);
  EXPECT_EQ(CurrentFolderCount, 3);
  EXPECT_EQ(CurrentFolderList[0], paths[2]);
  EXPECT_EQ(PlayerState.FolderCursor, 1);
  // With 1 the cursor goes to the folder's first row, although the current song is B's second.
  LoadCurrentFolder(1);
  EXPECT_EQ(PlayerState.FolderCursor, 0);

  // A queued song whose file is gone is not found in its folder.
  PlayQueue[3].text += u"x";
  LoadCurrentFolder(0);
  EXPECT_EQ(PlayerState.FolderCursor, -1);
  // A path too long for the folder buffer lists no folder.
  PlayQueue[3].text = std::u16string(300, u'a');
  LoadCurrentFolder(0);
  EXPECT_EQ(CurrentFolderCount, 0);
  EXPECT_EQ(PlayerState.FolderCursor, -1);
}

TEST_F(QueueTest, StepBackCursorMovesToTheFolderStartOnlyForAPositiveCursor) {
  MakeLibrary({{"A", 4}});
  struct Case {
    int32_t cursor, index, expected_index;
  } cases[] = {{0, 2, 2}, {-1, 2, 2}, {2, 3, 1}, {3, 3, 0}};
  for (const Case& c : cases) {
    CurrentIndex = c.index;
    PlayerState.FolderCursor = c.cursor;
    StepBackCursor();
    EXPECT_EQ(CurrentIndex, c.expected_index) << c.cursor;
    EXPECT_EQ(PlayerState.FolderCursor, 0) << c.cursor;
  }
}

TEST_F(QueueTest, MarkEarlierAlbumSongsWritesTheAlbumsHistory) {
  MakeLibrary({{"A", 2}, {"B", 4}});
  ShuffleMode = 2;
  CurrentIndex = 4;  // third song of B
  LoadCurrentFolder(0);
  ASSERT_EQ(PlayerState.FolderCursor, 2);
  MarkEarlierAlbumSongs();
  EXPECT_EQ(CurrentIndex, 4);
  EXPECT_EQ(PlayerState.FolderCursor, 2);
  EXPECT_EQ(PlayerState.PlayIdentityCounter, 3);
  // B starts at index 2, so its two songs before index 4 get places 1 and 2 and one play each. The
  // current song keeps 0 for both, and the counter stands at 3, its place in the album.
  const uint32_t identities[] = {0, 0, 1, 2, 0, 0};
  const BYTE counts[] = {0, 0, 1, 1, 0, 0};
  for (size_t i = 0; i < PlayQueue.size(); ++i) {
    EXPECT_EQ(PlayQueue[i].value, identities[i]) << i;
    EXPECT_EQ(PlayQueue[i].flag, counts[i]) << i;
  }

  // On an album's first song, or outside album shuffle, nothing changes.
  for (BYTE shuffle : {2, 1}) {
    ShuffleMode = shuffle;
    PlayerState.PlayIdentityCounter = 7;
    // Index 2 is B's first song, so nothing precedes it; index 4 has earlier songs, but there the
    // shuffle mode is the wrong one.
    CurrentIndex = shuffle == 2 ? 2 : 4;
    LoadCurrentFolder(0);
    MarkEarlierAlbumSongs();
    EXPECT_EQ(PlayerState.PlayIdentityCounter, 7);
    EXPECT_EQ(PlayQueue[2].value, 1u);
  }
}

TEST_F(QueueTest, SetPlayMusicFindsThePathWhereverItStands) {
  // Folder order is case-insensitive, code-unit order is not: "a" sorts after "B" by code units, yet its
  // folder comes first in the queue, so the forward walk misses it and the whole-queue search finds it.
  MakeLibrary({{"a", 2}, {"B", 2}, {"c", 2}});
  struct Case {
    int32_t from, to;
  } cases[] = {{3, 0}, {0, 5}, {5, 1}, {2, 2}, {4, 3}};
  for (const Case& c : cases) {
    Start(c.from);
    PlayQueue[static_cast<size_t>(c.to)].value = 5;  // history from before the tap
    PlayerState.CurrentView = VIEW_ALBUMS;
    SetPlayMusic(paths[static_cast<size_t>(c.to)].c_str());
    EXPECT_EQ(Playing(), c.to) << c.from;
    // The count is 1 even for the case from 2 to 2, where Start had already played the entry: old
    // counts are cleared before the song starts.
    EXPECT_EQ(PlayQueue[static_cast<size_t>(c.to)].flag, 1) << c.from;
    EXPECT_EQ(PlayQueue[static_cast<size_t>(c.to)].value, 0u) << c.from;
    EXPECT_EQ(PlayerState.PlayIdentityCounter, 1);
    EXPECT_EQ(PlayerState.CurrentView, VIEW_NOW_PLAYING);
    EXPECT_EQ(PlayerState.PreviousView, VIEW_ALBUMS);
    // Each folder holds two songs, so the row is the index modulo 2: index 5 is row 1 of "c".
    EXPECT_EQ(PlayerState.FolderCursor, c.to % 2);
  }
}

TEST_F(QueueTest, SetPlayMusicTakesTheFirstMatchInWalkingOrderAndIgnoresUnknownPaths) {
  MakeLibrary({{"A", 3}});
  QueueFromKeys({paths[0], paths[1], paths[0], paths[2]});
  Start(3);
  SetPlayMusic(paths[0].c_str());  // walking back from index 3 meets index 2 first
  EXPECT_EQ(Playing(), 2);

  // An unusual count reveals both a replay and a reset; an unknown path must cause neither.
  PlayQueue[2].flag = 3;
  SetPlayMusic(u"\\nowhere\\x.mp3");
  EXPECT_EQ(Playing(), 2);
  EXPECT_EQ(PlayQueue[2].flag, 3);

  ClearEntries(PlayQueue);
  QueueCount = 0;
  SetPlayMusic(paths[0].c_str());
  EXPECT_EQ(CurrentEntry(), nullptr);
}

TEST_F(QueueTest, SetPlayMusicInAlbumShuffleStartsTheAlbumFromItsFirstSongExceptInTheSongsView) {
  MakeLibrary({{"A", 2}, {"B", 3}});
  ShuffleMode = 2;
  struct Case {
    BYTE view;
    int32_t expected;
  } cases[] = {{VIEW_ALBUMS, 2}, {VIEW_PLAYLISTS, 2}, {VIEW_SONGS, 4}};
  // The tapped song is B's third, index 4. From the albums and playlists views play starts at
  // index 2, B's first song; the songs view plays exactly what was tapped.
  for (const Case& c : cases) {
    CurrentIndex = 0;
    PlayerState.CurrentView = c.view;
    SetPlayMusic(paths[4].c_str());
    EXPECT_EQ(Playing(), c.expected) << int(c.view);
    EXPECT_EQ(PlayQueue[static_cast<size_t>(c.expected)].flag, 1);
  }
}

TEST_F(QueueTest, SetPlayMusicEndsOnTheGoPlay) {
  MakeLibrary({{"A", 2}});
  // The mode is held in a variable and in the registry, and starting a song has to clear both.
  IsPlayingOnTheGo = 1;
  SetRegByte(u"IsPlayingOnTheGo", 1);
  Start(1);
  EXPECT_EQ(IsPlayingOnTheGo, 0);
  EXPECT_EQ(RegByte(u"IsPlayingOnTheGo"), 0);
}

TEST_F(QueueTest, PlayQueueItemJumpsWithinTheFolderBlock) {
  MakeLibrary({{"A", 2}, {"B", 4}});
  Start(3);  // B/02, cursor 1
  // The argument is a row of the current folder, not a queue index. The folder's block starts at
  // index 3 minus cursor 1, which is 2, so row 3 is index 5.
  PlayQueueItem(3);
  EXPECT_EQ(Playing(), 5);
  EXPECT_EQ(PlayerState.FolderCursor, 3);
  PlayQueueItem(0);
  EXPECT_EQ(Playing(), 2);
  EXPECT_EQ(PlayQueue[2].flag, 1);
  // Rows outside the folder are refused.
  PlayQueueItem(4);
  PlayQueueItem(-1);
  EXPECT_EQ(Playing(), 2);
  EXPECT_EQ(PlayerState.FolderCursor, 0);
}

TEST_F(QueueTest, PlayCurrentAlbumPlayListQueuesTheFolder) {
  MakeLibrary({{"A", 2}, {"B", 3}});
  Start(3);
  PlayCurrentAlbumPlayList(2);
  EXPECT_EQ(PlayingSubList, 1);
  ASSERT_EQ(QueueCount, 3);
  EXPECT_EQ(PlayQueue[0].text, paths[2]);
  // The queue now holds just the folder, so row, queue index and cursor are the same number; in
  // the library queue this song stood at index 4.
  EXPECT_EQ(Playing(), 2);
  EXPECT_EQ(PlayerState.FolderCursor, 2);
  EXPECT_EQ(PlayQueue[2].flag, 1);
}

TEST_F(QueueTest, QueueFromKeysMakesASubList) {
  QueueFromKeys({});
  EXPECT_EQ(QueueCount, 0);
  EXPECT_EQ(CurrentEntry(), nullptr);
  EXPECT_EQ(PlayingSubList, 1);
  // An empty list still counts as a sub-list, but it has no current entry, and trying to play
  // returns 0.
  EXPECT_EQ(PlayCurrentEntry(1), 0);
  QueueFromKeys({u"\\x\\1.mp3", u"\\x\\2.mp3"});
  EXPECT_EQ(QueueCount, 2);
  EXPECT_EQ(CurrentEntry()->text, u"\\x\\1.mp3");
}

TEST(MoveCurrent, StopsAtTheQueuesEnds) {
  QueueFromKeys({u"a", u"b", u"c"});
  // The return value is the distance really moved, which is shorter than the request at an end of
  // the queue: 5 from index 0 gives 2.
  EXPECT_EQ(MoveCurrent(5), 2);
  EXPECT_EQ(CurrentIndex, 2);
  EXPECT_EQ(MoveCurrent(-1), -1);
  EXPECT_EQ(MoveCurrent(-9), -1);
  EXPECT_EQ(CurrentIndex, 0);
  CurrentIndex = -4;  // outside the queue: a move lands on the nearest entry
  // The target is -4 + 1 = -3, which is held to index 0, so the distance moved is 4.
  EXPECT_EQ(MoveCurrent(1), 4);
  EXPECT_EQ(CurrentIndex, 0);
}
