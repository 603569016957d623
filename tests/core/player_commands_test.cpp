// The main window's commands, timers, keys and state messages against the scripted control: what each
// command number does to the control, the queue and the volume; the timers on the manual clock; the
// volume and seek keys; headsets coming and going.
#include "core/player_commands.h"

#include <cstdio>

#include "core/playback.h"
#include "core/player_timers.h"
#include "core/timer_ids.h"
#include "phone/phone_status.h"
#include "phone/power.h"
#include "platform/clock.h"
#include "platform/code_pages.h"
#include "platform/power.h"
#include "player_fixture.h"

namespace {

// Sends command numbers, keys and state messages through the player's own window procedure and
// checks what reaches the control, the queue index, the registry and the status icons. Each test
// starts with song 1 of a five-song queue playing and an empty call log. SendMessageW returns
// after the handler has run, so its effects can be checked at once, while timers and posted
// messages need the pump. OsMinorVersion is 2 unless a test changes it, and it selects how seeks
// and the end of a song are handled.
class CommandTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    Start(1);
    PlayerState.Paused = 0;
    SeekStepCount = 0;
    SeekForward = SeekBackward = KeyPassThrough = 0;
    Calls();
  }
  // The audio requirement is dropped first, while the control and window that the base class
  // destroys still exist.
  void TearDown() override {
    ReleaseWav();
    PlayerTest::TearDown();
  }
  std::string Url(int index) { return "put_URL " + WideToUtf8(paths[index]); }
};

// Several numbers share one action: 101, 301 and 402 toggle pause, 102, 302 and 400 go forward,
// 103, 303 and 401 go back. Going back at 2 seconds reaches song 0, but from 3 seconds on it
// restarts song 1. Commands 104 and 8 advance only while playing, and 8 only on version 2.
// Skipping while paused loads the next song without "play".
TEST_F(CommandTest, CommandNumbersReachTheControl) {
  struct Case {
    WPARAM command;
    LPARAM value;
    int32_t version;
    BYTE paused;
    int32_t position;
    int32_t playing_after;  // queue index of the current song afterwards
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {101, 0, 2, 0, 0, 1, {"pause"}},
      {101, 0, 2, 1, 0, 1, {"play"}},
      {301, 0, 2, 0, 0, 1, {"pause"}},
      {402, 0, 2, 0, 0, 1, {"pause"}},
      {102, 0, 2, 0, 0, 2, {Url(2), "play"}},
      {302, 0, 2, 0, 0, 2, {Url(2), "play"}},
      {400, 0, 2, 1, 0, 2, {Url(2)}},
      {103, 0, 2, 0, 0, 0, {Url(0), "play"}},
      {303, 0, 2, 0, 0, 0, {Url(0), "play"}},
      {401, 0, 2, 0, 2, 0, {Url(0), "play"}},
      {303, 0, 2, 0, 3, 1, {"stop", "play"}},  // 3 s played: the song starts again
      {104, 0, 2, 0, 0, 2, {Url(2), "play"}},
      {104, 0, 2, 1, 0, 1, {}},
      {108, 0, 2, 0, 20, 1, {"pause", "put_currentPosition 30", "play"}},
      {408, 0, 1, 0, 20, 1, {"pause", "put_currentPosition 30"}},
      {109, 0, 2, 0, 20, 1, {"pause", "put_currentPosition 10", "play"}},
      {409, 0, 2, 1, 4, 1, {"put_currentPosition 0"}},
      {8, 0, 2, 0, 0, 2, {Url(2), "play"}},
      {8, 0, 2, 1, 0, 1, {}},
      {8, 0, 1, 0, 0, 1, {}},
      {6, 0, 1, 0, 0, 1, {}},
      {2, 0, 2, 0, 0, 1, {}},
      {1, 0, 2, 0, 0, 1, {}},
      {4, 0, 2, 0, 0, 1, {}},
      {5, 0, 2, 0, 0, 1, {}},
      {11, 0, 2, 0, 0, 1, {}},
      {999, 0, 2, 0, 0, 1, {}},
  };
  for (const Case& c : cases) {
    // Each row gets a new library and song 1, since the row before may have moved the queue.
    MakeLibrary({{"A", 3}, {"B", 2}});
    Start(1);
    OsMinorVersion = c.version;
    // Set after Start, which leaves the player playing and would overwrite the row's paused state.
    PlayerState.Paused = c.paused;
    PlayPosition = c.position;
    PlayDuration = 100;
    // Drops the calls that Start made, leaving only those of the command.
    Calls();
    Command(c.command, c.value);
    EXPECT_EQ(c.calls, Calls()) << c.command << " paused " << int(c.paused);
    EXPECT_EQ(c.playing_after, CurrentIndex) << c.command;
  }
}

TEST_F(CommandTest, RandomSongNeverRepeatsTheCurrentOne) {
  for (uint64_t t = 0; t < 7; ++t) {
    // Puts song 2 back before each pick, so all seven picks have the same song to avoid.
    Start(2);
    Sleep(1);  // a new tick for the pick
    Command(CMD_RANDOM_SONG);
    EXPECT_NE(2, CurrentIndex);
  }
}

// Commands 403 and 404 move the volume by 5 within 0 to 100 and save it: 98 gives 100, 3 gives 0.
// Command 304 takes the volume from the message value, clamps it and does not save. Command 305
// only saves the current volume.
TEST_F(CommandTest, VolumeCommandsStayWithinRangeAndAreSaved) {
  struct Case {
    int32_t before;
    WPARAM command;
    LPARAM value;
    int32_t after;
    DWORD saved;  // 0xFFFFFFFF: not written
  } cases[] = {
      {98, 403, 0, 100, 100},       {3, 404, 0, 0, 0},
      {50, 403, 0, 55, 55},         {50, 304, 150, 100, 0xFFFFFFFF},
      {50, 304, -5, 0, 0xFFFFFFFF}, {50, 304, 40, 40, 0xFFFFFFFF},
      {61, 305, 0, 61, 61},
  };
  for (const Case& c : cases) {
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    // Without this the value saved by an earlier row would hide that 304 writes nothing.
    RegDeleteValueW(key, u"MusicVolume");
    RegCloseKey(key);
    MusicVolume = c.before;
    Command(c.command, c.value);
    EXPECT_EQ(c.after, MusicVolume) << c.command << " " << c.value;
    // Saving sends nothing to the control, which still has the volume of the row before, so the
    // two are not compared.
    if (c.command != CMD_SAVE_VOLUME) {
      EXPECT_EQ(c.after, control->volume);
    }
    EXPECT_EQ(c.saved, RegDword(u"MusicVolume")) << c.command;
  }
}

TEST_F(CommandTest, StoppedCodeEndsASongOnlyOnTheOlderVersion) {
  OsMinorVersion = 1;
  SkipNextStopEvent = 1;
  Command(CMD_SINK_STOPPED);  // the stop that a new file causes
  // The flag is good for one stop only; the next one is judged by the time since the start.
  EXPECT_EQ(0, SkipNextStopEvent);
  EXPECT_EQ(1, CurrentIndex);
  PlayStartTick = GetTickCount();
  Sleep(1500);
  Command(CMD_SINK_STOPPED);  // within 1500 ms of the start
  EXPECT_EQ(1, CurrentIndex);
  // The limit is inclusive: a stop at exactly 1500 ms is still ignored, one at 1501 ms advances
  // the queue.
  Sleep(1);
  Command(CMD_SINK_STOPPED);
  EXPECT_EQ(2, CurrentIndex);
  OsMinorVersion = 2;
  // The flag is clear and another two seconds pass, so neither guard explains why the queue stays
  // put: version 2 ignores this code altogether.
  SkipNextStopEvent = 0;
  Sleep(2000);
  Command(CMD_SINK_STOPPED);
  EXPECT_EQ(2, CurrentIndex);
}

// This completes the seek that ApplySeek leaves half done on version 1: the paused report reads
// the duration, sends "play" and clears the pending flag.
TEST_F(CommandTest, PausedStateOnTheOlderVersionResumesAfterASeek) {
  OsMinorVersion = 1;
  control->url = paths[1];
  control->duration = 61;
  SeekPending = 1;
  Command(CMD_STATE_PAUSED);
  EXPECT_EQ(61, PlayDuration);
  EXPECT_EQ(std::vector<std::string>({"play"}), Calls());
  EXPECT_EQ(0, SeekPending);
  Command(201);
  EXPECT_TRUE(Calls().empty());  // nothing pending
}

TEST_F(CommandTest, TimersRunOnTheManualClock) {
  // 1034: the position clock, started by the playing state.
  control->position = 12.9;
  Command(CMD_STATE_PLAYING);
  // One millisecond short of the period, so the position must still be 0; the next one brings the
  // tick that reads 12.9 as 12.
  PumpFor(999);
  EXPECT_EQ(0, PlayPosition);
  PumpFor(1);
  EXPECT_EQ(12, PlayPosition);
  control->position = 13.2;
  PumpFor(1000);
  EXPECT_EQ(13, PlayPosition);

  // 1051: a pending seek applied 20 ms after the playing state.
  PendingSeekSeconds = 40;
  SeekPending = 1;
  // Drained before the state command, so that the list shows only the delayed seek.
  Calls();
  Command(CMD_STATE_PLAYING);
  PumpFor(20);
  EXPECT_EQ(std::vector<std::string>({"pause", "put_currentPosition 40", "play"}), Calls());

  // 1035: the idle timer is reset only while playing.
  IdleResetInterval = 30000;
  SetTimer(window, TIMER_IDLE_RESET, 30000, nullptr);
  const DWORD resets = IdleTimerResetCount();
  PumpFor(30000);
  EXPECT_EQ(resets + 1, IdleTimerResetCount());
  // The timer keeps firing while paused but must not reset the idle timer. The player also stays
  // paused for the resume timer tested further down.
  PauseMusic();
  PumpFor(30000);
  EXPECT_EQ(resets + 1, IdleTimerResetCount());
  // Stopped here so that the longer pumps below do not fire it again.
  KillTimer(window, TIMER_IDLE_RESET);

  // 1039: resume 2500 ms after a call that paused the music.
  PausedByCall = 1;
  SetTimer(window, TIMER_RESUME_AFTER_CALL, 2500, nullptr);
  PumpFor(2499);
  EXPECT_EQ(1, PlayerState.Paused);
  PumpFor(1);
  EXPECT_EQ(0, PlayerState.Paused);
  PumpFor(5000);
  EXPECT_EQ(0, PlayerState.Paused);  // one-shot

  // 1030: the exit request closes the window.
  CloseRequests = 0;
  SetTimer(window, TIMER_EXIT, 0, nullptr);
  // PlayerTestProc counts the close request and keeps the window, so the test can go on and check
  // that no second request follows.
  PumpFor(1);
  EXPECT_EQ(1, CloseRequests);
  PumpFor(100);
  EXPECT_EQ(1, CloseRequests);

  // 1043: key releases pass through for 500 ms after the focus returns with wParam 1.
  PlayerState.FirstPaintPending = 0;
  SendMessageW(window, WM_SETFOCUS, 1, 0);
  EXPECT_EQ(1, KeyPassThrough);
  PumpFor(500);
  EXPECT_EQ(0, KeyPassThrough);
  EXPECT_EQ(0u, MinimiseTick);
}

TEST_F(CommandTest, VolumeKeysChangeTheControlAndSaveOnRelease) {
  struct Case {
    LONG before;
    WPARAM key;
    int32_t after;
  } cases[] = {{98, VK_UP, 100}, {2, VK_DOWN, 0}, {50, VK_F6, 56}, {50, VK_F7, 46}};
  for (const Case& c : cases) {
    // The starting volume is given to the control and not to MusicVolume, because the key handler
    // works from the control's value. F6 adds 6 and F7 takes away 4; the arrow keys stop at 100
    // and 0.
    control->volume = c.before;
    SendMessageW(window, WM_KEYDOWN, c.key, 0);
    EXPECT_EQ(c.after, MusicVolume) << c.key;
    // A held key repeats, so the registry is written once on release and not for every step.
    EXPECT_EQ(0xFFFFFFFFu, RegDword(u"MusicVolume"));  // not yet
    SendMessageW(window, WM_KEYUP, c.key, 0);
    EXPECT_EQ(static_cast<DWORD>(c.after), RegDword(u"MusicVolume"));
    HKEY key;
    RegOpenKeyExW(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, 0, KEY_ALL_ACCESS, &key);
    // Removes the saved value so that the "not yet" check holds for the next row.
    RegDeleteValueW(key, u"MusicVolume");
    RegCloseKey(key);
  }
}

TEST_F(CommandTest, ArrowKeysSkipOnAPressAndSeekWhileHeldInNowPlaying) {
  PlayerState.CurrentView = VIEW_NOW_PLAYING;
  PlayDuration = 300;
  SendMessageW(window, WM_KEYDOWN, VK_RIGHT, 0);
  SendMessageW(window, WM_KEYUP, VK_RIGHT, 0);
  EXPECT_EQ(2, CurrentIndex);  // a press skips

  PlayPosition = 0;
  PlayDuration = 300;
  Calls();
  int steps = 0;
  for (int repeat = 0; repeat < 4; ++repeat) {
    // All four messages carry lParam 0, so a repeat is recognised by the missing release in
    // between. The first only notes the press; the other three step 10 seconds each, from 0 to 30.
    SendMessageW(window, WM_KEYDOWN, VK_RIGHT, 0);
    // Calls() drains the log on each pass, so no step is counted twice.
    for (const std::string& call : Calls())
      if (call.rfind("put_currentPosition", 0) == 0) ++steps;
  }
  EXPECT_EQ(3, steps);  // every auto-repeat after the first steps
  EXPECT_EQ(30, PlayPosition);
  SendMessageW(window, WM_KEYUP, VK_RIGHT, 0);
  EXPECT_EQ(2, CurrentIndex);  // no skip after a held key
  EXPECT_EQ(0, SeekForward);
  EXPECT_EQ(0, SeekStepCount);

  // Outside Now Playing the arrows only step through the queue.
  PlayerState.CurrentView = VIEW_SONGS;
  // At 3 seconds or more, going back would restart song 2 instead of moving to song 1.
  PlayPosition = 0;
  SendMessageW(window, WM_KEYDOWN, VK_LEFT, 0);
  SendMessageW(window, WM_KEYDOWN, VK_LEFT, 0);
  // Two presses and one release move back a single song, from 2 to 1.
  SendMessageW(window, WM_KEYUP, VK_LEFT, 0);
  EXPECT_EQ(1, CurrentIndex);
}

TEST_F(CommandTest, UnpluggingAHeadsetPausesOnlyAPlayingPlayer) {
  PlayerState.PauseOnDisconnect = 1;
  SendMessageW(window, MSG_WIRED_HEADSET, 1, 0);
  EXPECT_EQ(6, PhoneStatus.iconSlots[3]);
  SendMessageW(window, MSG_WIRED_HEADSET, 0, 0);
  EXPECT_EQ(1, PlayerState.Paused);
  EXPECT_EQ(0, PhoneStatus.iconSlots[3]);
  // Unplugging again while paused does not resume.
  SendMessageW(window, MSG_BLUETOOTH_HEADSET, 4, 0);
  EXPECT_EQ(9, PhoneStatus.iconSlots[3]);
  // Pausing is a toggle, so the handler has to check the state first; otherwise this second
  // unplugging would start the music again.
  SendMessageW(window, MSG_BLUETOOTH_HEADSET, 0, 0);
  EXPECT_EQ(1, PlayerState.Paused);
  // 0x8050 passes the headset bits on as 0x8034.
  PostMessageW(window, MSG_HEADSET_STATE, 0x10 | 0x1, 0);
  // The posted message leads to a further one, so the queue is run until it is empty.
  PumpUntilIdle();
  EXPECT_EQ(8, PhoneStatus.iconSlots[3]);
}

// The rows come in pairs on one slot, the first setting an icon and the second clearing it, so
// each expected 0 is a real change.
TEST_F(CommandTest, StateMessagesSetTheStatusIcons) {
  struct Case {
    UINT message;
    WPARAM value;
    int slot;
    BYTE icon;
  } cases[] = {
      {MSG_BLUETOOTH, 1, 1, 4}, {MSG_BLUETOOTH, 2, 1, 0},        {MSG_WIFI, 2, 2, 5},
      {MSG_WIFI, 1, 2, 0},      {MSG_DATA_CONNECTIONS, 3, 4, 7}, {MSG_DATA_CONNECTIONS, 0, 4, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(0, SendMessageW(window, c.message, c.value, 0));
    EXPECT_EQ(c.icon, PhoneStatus.iconSlots[c.slot]) << std::hex << c.message << " " << c.value;
  }
  SendMessageW(window, MSG_CELLULAR_DATA_TYPE, 0x1FF, 0);
  // The type is kept in one byte, so 0x1FF is stored as 0xFF.
  EXPECT_EQ(0xFF, PhoneStatus.cellularDataType);
}

TEST_F(CommandTest, TheFirstGSensorEventOnlyRecordsTheOrientation) {
  // 0xFF means that no orientation is known yet, so the first event has nothing to compare with
  // and requests no change. The 0x10 in the value is dropped: 0x12 is stored as 2.
  PlayerState.SensorOrientation = 0xFF;
  SendMessageW(window, MSG_GSENSOR, 0x12, 0);
  EXPECT_EQ(2, PlayerState.SensorOrientation);
  EXPECT_EQ(0, PendingOrientation);
  SetForegroundWindow(window);
  SendMessageW(window, MSG_GSENSOR, 0x14, 0);
  EXPECT_EQ(4, PendingOrientation);
  SendMessageW(window, MSG_GSENSOR, 0, 0);
  // A value of 0 returns to the unknown state.
  EXPECT_EQ(0xFF, PlayerState.SensorOrientation);
}

}  // namespace
