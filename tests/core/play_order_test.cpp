#include "core/play_order.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/play_queue.h"
#include "core/player_state.h"
#include "platform/clock.h"
#include "queue_fixture.h"

namespace {

enum Op { kNext, kPrev, kNextAlbum, kPrevAlbum };

void Step(Op op) {
  switch (op) {
    case kNext:
      LoadNorRMusic();
      break;
    case kPrev:
      Prev();
      break;
    case kNextAlbum:
      NextAlbum();
      break;
    case kPrevAlbum:
      PrevAlbum();
      break;
  }
}

}  // namespace

// Library A (0-2), B (3-4), C (5-8), played in order.
TEST_F(QueueTest, InOrderStepsUnderEachRepeatMode) {
  struct Case {
    BYTE repeat;
    int32_t from;
    Op op;
    int32_t expected;  // -1: stopped
    bool replayed;     // the expected entry was started again (its play count rose)
  } cases[] = {
      {0, 1, kNext, 2, true},       {0, 2, kNext, 3, true},      {0, 8, kNext, -1, false},
      {1, 8, kNext, 0, true},       {2, 2, kNext, 0, true},      {2, 8, kNext, 5, true},
      {2, 6, kNext, 7, true},       {3, 4, kNext, 4, false},     {0, 3, kPrev, 2, true},
      {0, 0, kPrev, 0, false},      {1, 0, kPrev, 8, true},      {2, 0, kPrev, 0, false},
      {2, 3, kPrev, 4, true},       {2, 6, kPrev, 5, true},      {3, 4, kPrev, 4, false},
      {0, 1, kNextAlbum, 3, true},  {1, 7, kNextAlbum, 0, true}, {2, 3, kNextAlbum, 3, true},
      {0, 4, kPrevAlbum, 0, true},  {0, 1, kPrevAlbum, 5, true}, {2, 4, kPrevAlbum, 3, true},
      {3, 4, kPrevAlbum, 4, false},
  };
  for (const Case& c : cases) {
    MakeLibrary({{"A", 3}, {"B", 2}, {"C", 4}});
    RepeatMode = c.repeat;
    Start(c.from);
    const int count_before = c.expected >= 0 ? PlayQueue[static_cast<size_t>(c.expected)].flag : 0;
    Step(c.op);
    const char* name[] = {"next", "prev", "next album", "prev album"};
    SCOPED_TRACE(testing::Message() << "repeat " << int(c.repeat) << " from " << c.from << " " << name[c.op]);
    if (c.expected < 0) {
      EXPECT_EQ(NowPlayingAlpha, 10);
      EXPECT_EQ(CurrentIndex, 0);
      for (const ListEntry& entry : PlayQueue) EXPECT_EQ(entry.flag, 0);
      continue;
    }
    EXPECT_EQ(NowPlayingAlpha, 32);
    EXPECT_EQ(Playing(), c.expected);
    EXPECT_EQ(PlayQueue[static_cast<size_t>(c.expected)].flag, count_before + (c.replayed ? 1 : 0));
    // The folder cursor follows the current song.
    const int32_t cursor = PlayerState.FolderCursor;
    LoadCurrentFolder(0);
    EXPECT_EQ(cursor, PlayerState.FolderCursor);
  }
}

TEST_F(QueueTest, PrevRestartsASongPlayedThreeSecondsOrMore) {
  MakeLibrary({{"A", 3}});
  for (int32_t position : {2, 3}) {
    Start(1);
    PlayPosition = position;
    Prev();
    EXPECT_EQ(Playing(), position < 3 ? 0 : 1) << position;
    EXPECT_EQ(PlayQueue[1].flag, 1) << position;
    EXPECT_EQ(PlayPosition, position < 3 ? position : 0);
  }
}

TEST_F(QueueTest, SubListStepsPastFolderBoundaries) {
  MakeLibrary({{"A", 2}, {"B", 2}});
  QueueFromKeys({paths[3], paths[0], paths[2]});  // a playlist across folders
  RepeatMode = 0;
  Start(0);
  NextAlbum();  // acts as next while a sub-list plays
  EXPECT_EQ(Playing(), 1);
  EXPECT_EQ(CurrentFolderList[0], paths[0]);
  LoadNorRMusic();
  EXPECT_EQ(Playing(), 2);
  PrevAlbum();  // acts as previous
  EXPECT_EQ(Playing(), 1);
  Prev();
  EXPECT_EQ(Playing(), 0);
}

TEST_F(QueueTest, ShuffleSongsPlaysEachOncePerPassAndStepsBackThroughTheHistory) {
  for (uint64_t tick : {0, 1, 2, 3, 4, 77, 1001}) {
    ManualClock clock(tick);
    MakeLibrary({{"A", 2}, {"B", 3}});
    RepeatMode = 1;
    ShuffleMode = 1;
    Start(static_cast<int32_t>(tick % 5));
    std::vector<int32_t> played = {Playing()};
    for (int i = 0; i < 4; ++i) {
      AdvanceManualClock(tick % 3);  // the clock may or may not move between picks
      LoadNorRMusic();
      played.push_back(Playing());
    }
    SCOPED_TRACE(tick);
    EXPECT_EQ(std::set<int32_t>(played.begin(), played.end()).size(), 5u);

    for (int i = 3; i >= 0; --i) {
      Prev();
      EXPECT_EQ(Playing(), played[static_cast<size_t>(i)]);
    }
    for (int i = 1; i < 5; ++i) {
      LoadNorRMusic();
      EXPECT_EQ(Playing(), played[static_cast<size_t>(i)]);
    }
    // The pass is over: the history starts again with a song other than the last.
    LoadNorRMusic();
    EXPECT_NE(Playing(), played[4]);
    EXPECT_EQ(PlayerState.PlayIdentityCounter, 1);
  }
}

TEST_F(QueueTest, ShuffleSongsWithoutRepeatStopsAfterThePass) {
  ManualClock clock(3);
  MakeLibrary({{"A", 3}});
  ShuffleMode = 1;
  Start(0);
  LoadNorRMusic();
  LoadNorRMusic();
  EXPECT_EQ(NowPlayingAlpha, 32);
  LoadNorRMusic();
  EXPECT_EQ(NowPlayingAlpha, 10);
  // Back at the start of the history with repeat off also stops.
  NowPlayingAlpha = 32;
  Start(1);
  Prev();
  EXPECT_EQ(NowPlayingAlpha, 10);
}

TEST_F(QueueTest, AlbumShufflePlaysEachAlbumInOrderFromItsFirstSong) {
  for (uint64_t tick : {0, 1, 2, 5, 8, 13}) {
    ManualClock clock(tick);
    MakeLibrary({{"A", 3}, {"B", 2}, {"C", 4}});
    ShuffleMode = 2;
    PlayerState.CurrentView = VIEW_ALBUMS;
    SetPlayMusic(paths[1].c_str());  // album shuffle starts the album from its first song
    std::vector<int32_t> played = {Playing()};
    for (int i = 0; i < 8; ++i) {
      AdvanceManualClock(7);
      LoadNorRMusic();
      played.push_back(Playing());
    }
    SCOPED_TRACE(tick);
    EXPECT_EQ(played[0], 0);
    // Each album in a block, in its own order: the played indices are 0-2 then the other two albums.
    const std::vector<int32_t> b_then_c = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<int32_t> c_then_b = {0, 1, 2, 5, 6, 7, 8, 3, 4};
    EXPECT_TRUE(played == b_then_c || played == c_then_b);
    LoadNorRMusic();
    EXPECT_EQ(NowPlayingAlpha, 10);  // repeat off: the pass ends
  }
}

TEST_F(QueueTest, AlbumShuffleWithRepeatAllStartsANewPassOnAnAlbumStart) {
  for (uint64_t tick : {0, 4, 9}) {
    ManualClock clock(tick);
    MakeLibrary({{"A", 2}, {"B", 2}});
    ShuffleMode = 2;
    RepeatMode = 1;
    Start(0);
    for (int i = 0; i < 3; ++i) LoadNorRMusic();
    LoadNorRMusic();
    SCOPED_TRACE(tick);
    EXPECT_EQ(NowPlayingAlpha, 32);
    EXPECT_TRUE(Playing() == 0 || Playing() == 2);
    EXPECT_EQ(PlayerState.FolderCursor, 0);
  }
}

TEST_F(QueueTest, RandomPickNeverRepeatsTheCurrentSong) {
  // Over the whole queue and inside an album (repeat album), for every residue of the tick.
  for (BYTE repeat : {0, 2}) {
    for (uint64_t tick = 0; tick < 12; ++tick) {
      for (int32_t current : {0, 3, 5}) {
        ManualClock clock(tick);
        MakeLibrary({{"A", 2}, {"B", 4}});
        RepeatMode = repeat;
        Start(current);
        // A pass nobody reached: every song counts as unplayed, so the pick itself stands.
        LoadRandomMusic(99, +1, 0);
        SCOPED_TRACE(testing::Message() << "repeat " << int(repeat) << " tick " << tick << " at " << current);
        EXPECT_NE(Playing(), current);
        if (repeat == 2) {
          EXPECT_EQ(Playing() < 2, current < 2);
        }
      }
    }
  }
}

TEST_F(QueueTest, RandomPickPrefersUnplayedSongs) {
  for (BYTE repeat : {0, 2}) {
    for (uint64_t tick = 0; tick < 6; ++tick) {
      ManualClock clock(tick);
      MakeLibrary({{"A", 5}});
      RepeatMode = repeat;
      Start(0);
      for (int32_t i : {1, 2, 4}) PlayQueue[static_cast<size_t>(i)].flag = 1;
      LoadRandomMusic(1, +1, 0);
      SCOPED_TRACE(testing::Message() << "repeat " << int(repeat) << " tick " << tick);
      EXPECT_EQ(Playing(), 3);
    }
  }
}

TEST_F(QueueTest, AOneSongQueueReplaysOnEveryPick) {
  ManualClock clock(5);
  MakeLibrary({{"A", 1}});
  for (BYTE repeat : {0, 1, 2}) {
    RepeatMode = repeat;
    ShuffleMode = 1;
    Start(0);
    LoadRandomMusic(1, +1, 0);
    EXPECT_EQ(Playing(), 0);
    EXPECT_EQ(PlayQueue[0].flag, 2);
  }
}

TEST_F(QueueTest, FullStopResetsAndLeavesNowPlaying) {
  MakeLibrary({{"A", 3}});
  Start(2);
  IsPlayingOnTheGo = 1;
  SetRegByte(u"IsPlayingOnTheGo", 1);
  PlayPosition = 40;
  FullStop();
  EXPECT_EQ(CurrentIndex, 0);
  EXPECT_EQ(PlayPosition, 0);
  EXPECT_EQ(NowPlayingAlpha, 10);
  EXPECT_EQ(PlayerState.PlayIdentityCounter, 1);
  EXPECT_EQ(PlayQueue[2].flag, 0);
  EXPECT_EQ(IsPlayingOnTheGo, 0);
  EXPECT_EQ(RegByte(u"IsPlayingOnTheGo"), 0);
}

TEST_F(QueueTest, EveryStepIsSafeOnAnEmptyQueue) {
  for (BYTE shuffle : {0, 1, 2}) {
    for (BYTE repeat : {0, 1, 2, 3}) {
      for (BYTE sub_list : {0, 1}) {
        ClearEntries(PlayQueue);
        QueueCount = 0;
        CurrentIndex = 0;
        CurrentFolderCount = 0;
        PlayerState.FolderCursor = 0;
        ShuffleMode = shuffle;
        RepeatMode = repeat;
        PlayingSubList = sub_list;
        PlayPosition = 0;
        for (Op op : {kNext, kPrev, kNextAlbum, kPrevAlbum}) Step(op);
        LoadRandomMusic(1, +1, 1);
        PlayByIdentity(1, -1);
        StepBackShuffle();
        PlayQueueItem(0);
        MarkEarlierAlbumSongs();
        EXPECT_EQ(CurrentEntry(), nullptr);
      }
    }
  }
}

TEST_F(QueueTest, StepsStayInsideTheQueueWhenTheFolderDoesNotMatchIt) {
  // A queue shorter than the current folder (a sub-list under repeat album) and a history counter
  // beyond the queue: every step lands on an entry.
  MakeLibrary({{"A", 6}});
  for (BYTE shuffle : {0, 1, 2}) {
    for (BYTE repeat : {0, 1, 2, 3}) {
      QueueFromKeys({paths[4], paths[5]});
      ShuffleMode = shuffle;
      RepeatMode = repeat;
      Start(1);
      PlayerState.PlayIdentityCounter = 50;
      for (Op op : {kNext, kPrev, kNextAlbum, kPrevAlbum, kNext, kNext, kPrev}) {
        Step(op);
        NowPlayingAlpha = 32;
        ASSERT_GE(CurrentIndex, 0);
        ASSERT_LT(CurrentIndex, 2);
      }
    }
  }
}

TEST_F(QueueTest, ReloadResumesTheLastSong) {
  MakeLibrary({{"A", 2}, {"B", 3}});
  ClearEntries(PlayQueue);
  QueueCount = 0;
  CurrentIndex = 0;
  ShuffleMode = 2;
  paths[3].copy(LastMusicPath, paths[3].size());
  LastMusicPath[paths[3].size()] = 0;
  Reload();
  EXPECT_EQ(QueueCount, 5);
  EXPECT_EQ(Playing(), 3);
  EXPECT_EQ(SeekPending, 1);
  EXPECT_EQ(PlayerState.CurrentView, VIEW_NOW_PLAYING);
  EXPECT_EQ(PlayerState.FolderCursor, 1);
  // The album history reads as if B had been played from its first song.
  EXPECT_EQ(PlayQueue[2].value, 1u);
  EXPECT_EQ(PlayerState.PlayIdentityCounter, 2);

  // A sub-list finds the song in the queue; a missing file resumes nothing.
  QueueFromKeys({paths[0], paths[3]});
  SeekPending = 0;
  Reload();
  EXPECT_EQ(Playing(), 1);
  LastMusicPath[0] = 0;
  SeekPending = 0;
  Reload();
  EXPECT_EQ(SeekPending, 0);
}

TEST_F(QueueTest, AHistoryCounterAtTheEndsOfItsRangeStillPlaysASong) {
  // The counter is read back from the registry at start, so any value may arrive.
  for (int32_t counter : {INT32_MAX, INT32_MIN, 0, -5}) {
    for (BYTE shuffle : {1, 2}) {
      for (Op op : {kNext, kPrev}) {
        ManualClock clock(2);
        MakeLibrary({{"A", 2}, {"B", 2}});
        ShuffleMode = shuffle;
        RepeatMode = 1;
        Start(1);
        PlayerState.PlayIdentityCounter = counter;
        Step(op);
        SCOPED_TRACE(testing::Message() << counter << " shuffle " << int(shuffle) << " op " << op);
        EXPECT_EQ(NowPlayingAlpha, 32);
        EXPECT_GE(Playing(), 0);
      }
    }
  }
}

TEST_F(QueueTest, AlbumKeysInAlbumShuffleStartTheHistoryAgain) {
  struct Case {
    Op op;
    int32_t expected;
  } cases[] = {{kNextAlbum, 3}, {kPrevAlbum, 3}};
  for (const Case& c : cases) {
    MakeLibrary({{"A", 3}, {"B", 2}});
    ShuffleMode = 2;
    Start(3);
    LoadNorRMusic();
    LoadNorRMusic();  // B is over: A, the album left, starts from its first song
    ASSERT_EQ(Playing(), 0);
    LoadNorRMusic();
    ASSERT_EQ(Playing(), 1);
    ASSERT_EQ(PlayerState.PlayIdentityCounter, 4);
    Step(c.op);
    SCOPED_TRACE(c.op);
    EXPECT_EQ(Playing(), c.expected);
    EXPECT_EQ(PlayerState.PlayIdentityCounter, 1);
    for (const ListEntry& entry : PlayQueue) EXPECT_EQ(entry.value, 0u);
  }
}
