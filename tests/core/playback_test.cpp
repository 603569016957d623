// Playback control against the scripted control: the recorded play status at each step (registry
// "Status", the audio device's requirement), seek steps and their clamping, the control's item read
// back, the last song saved for the next start, and a refused file changing nothing.
#include "core/playback.h"

#include <cstdio>

#include "core/globals.h"
#include "core/library_cache.h"
#include "core/library_search.h"
#include "core/path_helpers.h"
#include "core/timer_ids.h"
#include "phone/power.h"
#include "platform/code_pages.h"
#include "platform/power.h"
#include "platform/wide_string.h"
#include "player_fixture.h"

namespace {

// Each test drives the playback functions in this process and then compares the strings logged by
// the scripted control with the registry values and the player's global state. Calls() empties the
// log as it returns it, so a test that wants only the calls of one step has to drain the log
// beforehand. Tests that start music end with ReleaseWav(), because PlayerTest's own TearDown does
// not drop the audio requirement that WavHeld() counts. The position clock runs only when PumpFor
// moves time on.
int WavHeld() { return PowerRequirementsHeld(u"WAV1:"); }

// The rows form one sequence, each starting from the state the previous one left, so their order
// matters. PauseMusic is a toggle: the second row pauses and the third, the same call, resumes.
// Status is 0 while playing and 1 while paused, and a load with the paused argument set sends
// put_URL without "play".
TEST_F(PlayerTest, EachPlaybackStepRecordsStatusAndAudioPower) {
  struct Step {
    const char* what;
    void (*run)(const std::u16string& path);
    DWORD status;
    BYTE paused;
    int wav_held;
    std::vector<std::string> calls;
  };
  const std::string url = "put_URL " + WideToUtf8(paths[1]);
  const Step steps[] = {
      {"play a file", [](const std::u16string& p) { PlayFile(p.c_str(), 0, 0); }, 0, 0, 1, {url, "play"}},
      {"pause", [](const std::u16string&) { PauseMusic(); }, 1, 1, 0, {"pause"}},
      {"resume", [](const std::u16string&) { PauseMusic(); }, 0, 0, 1, {"play"}},
      {"play again", [](const std::u16string& p) { PlayFile(p.c_str(), 0, 0); }, 0, 0, 1, {url, "play"}},
      {"load paused", [](const std::u16string& p) { PlayFile(p.c_str(), 0, 1); }, 1, 1, 0, {url}},
  };
  for (const Step& step : steps) {
    step.run(paths[1]);
    EXPECT_EQ(step.status, RegDword(u"Status")) << step.what;
    EXPECT_EQ(step.paused, PlayerState.Paused) << step.what;
    EXPECT_EQ(step.wav_held, WavHeld()) << step.what;  // never more than one requirement
    EXPECT_EQ(step.calls, Calls()) << step.what;
  }
  ReleaseWav();
}

TEST_F(PlayerTest, PlayFileResetsThePositionOrQueuesTheStart) {
  PlayFile(paths[0].c_str(), 0, 0);
  EXPECT_EQ(0, PlayPosition);
  EXPECT_EQ(0, SeekPending);
  // A new file makes the control report a stop. This flag lets the older version's stop command
  // swallow that one report instead of taking it for the end of the song.
  EXPECT_EQ(1, SkipNextStopEvent);
  EXPECT_EQ(1, TitlesFromControl);  // no tags read: the control's titles are taken later
  PendingSeekSeconds = 42;
  PlayFile(paths[0].c_str(), 42, 1);
  EXPECT_EQ(42, PlayPosition);
  // The start position is not sent at load time; it stays pending until ApplySeek hands it to the
  // control.
  EXPECT_EQ(1, SeekPending);
  ReleaseWav();
}

TEST_F(PlayerTest, ARefusedFileChangesNothing) {
  PlayFile(paths[0].c_str(), 0, 0);
  SetTimer(MainWindow, TIMER_POSITION, 1000, nullptr);  // the position clock of a playing song
  // The values set by hand differ from what a successful load leaves (position 0, skip flag 1), so
  // a reset made before the control's answer was checked would show.
  NowPlayingAlpha = 10;
  PlayPosition = 17;
  SkipNextStopEvent = 0;
  control->put_url_result = E_FAIL;
  EXPECT_EQ(-1, PlayFile(paths[2].c_str(), 0, 0));
  EXPECT_EQ(0, PlayerState.Paused);
  EXPECT_EQ(10, NowPlayingAlpha);
  EXPECT_EQ(17, PlayPosition);
  EXPECT_EQ(0, SkipNextStopEvent);
  // The log was not drained after the first file, so it covers both: the accepted file got put_URL
  // and "play", the refused one only put_URL.
  EXPECT_EQ(std::vector<std::string>(
                {"put_URL " + WideToUtf8(paths[0]), "play", "put_URL " + WideToUtf8(paths[2])}),
            Calls());
  // The position clock still runs.
  control->position = 5.7;
  // One tick of the 1000 ms timer replaces 17 with 5, the whole seconds of 5.7, which shows that
  // the refusal did not stop the timer.
  PumpFor(1000);
  EXPECT_EQ(5, PlayPosition);
  ReleaseWav();
}

// A step is 10 seconds, limited to 0 and the duration: 95 + 10 gives 100, 3 - 10 gives 0. With
// duration 0 both directions end at 0.
TEST_F(PlayerTest, SeekStepsStayWithinTheSong) {
  struct Case {
    int32_t position, duration;
    BYTE forward;
    int32_t target;
  } cases[] = {
      {95, 100, 1, 100}, {50, 100, 1, 60}, {3, 100, 0, 0},     {50, 100, 0, 40},
      {0, 0, 1, 0},      {7, 0, 0, 0},     {100, 100, 1, 100},
  };
  for (const Case& c : cases) {
    PlayerState.Paused = 1;
    PlayPosition = c.position;
    PlayDuration = c.duration;
    SeekForward = c.forward;
    // Drains the log so that the comparison below sees only what this step sent.
    Calls();
    StepSeek();
    EXPECT_EQ(c.target, PlayPosition) << c.position << " " << c.forward;
    EXPECT_EQ(c.target, PendingSeekSeconds);
    EXPECT_EQ(1, SeekPending);  // paused: the position waits in the control
    char expected[48];
    snprintf(expected, sizeof(expected), "put_currentPosition %d", c.target);
    EXPECT_EQ(std::vector<std::string>({expected}), Calls());
  }
  EXPECT_EQ(1, OptionsPanelShown);
  // Seven rows with one StepSeek each; the count rises even when clamping leaves the position
  // where it was.
  EXPECT_EQ(7, SeekStepCount);
  // INT32_MAX - 3 + 10 does not fit in 32 bits, so the sum must not be formed in int32_t before
  // clamping.
  EXPECT_EQ(100, SeekTarget(INT32_MAX - 3, 100, 10, true));  // no overflow near the ends
  EXPECT_EQ(0, SeekTarget(INT32_MIN + 3, 100, 10, false));
}

// On version 2 a playing song is paused, moved and resumed in one go, which clears the pending
// flag. On version 1 "play" is left out and the flag stays set, because the control's later paused
// report does the resuming. A paused player only gets the new position and keeps the flag.
TEST_F(PlayerTest, APendingSeekIsAppliedByVersion) {
  struct Case {
    int32_t version;
    BYTE paused;
    std::vector<std::string> calls;
    BYTE pending_after;
  } cases[] = {
      {2, 0, {"pause", "put_currentPosition 30", "play"}, 0},
      {1, 0, {"pause", "put_currentPosition 30"}, 1},
      {2, 1, {"put_currentPosition 30"}, 1},
  };
  for (const Case& c : cases) {
    OsMinorVersion = c.version;
    PlayerState.Paused = c.paused;
    PendingSeekSeconds = 30;
    SeekPending = 1;
    Calls();
    ApplySeek();
    EXPECT_EQ(c.calls, Calls()) << c.version << " " << int(c.paused);
    EXPECT_EQ(c.pending_after, SeekPending);
  }
  SeekPending = 0;
  ApplySeek();
  EXPECT_TRUE(Calls().empty());
}

TEST_F(PlayerTest, TheControlsItemGivesDurationOnce) {
  control->url = u"\\a.mp3";
  control->duration = 187.9;
  TitlesFromControl = 1;
  ReadMediaInfo();
  // Fractions are cut off, not rounded: 187.9 becomes 187.
  EXPECT_EQ(187, PlayDuration);
  EXPECT_EQ(0, TitlesFromControl);
  // An empty playlist: nothing to ask, the duration stays.
  control->url.clear();
  control->duration = 5;
  ReadMediaInfo();
  EXPECT_EQ(187, PlayDuration);
}

TEST_F(PlayerTest, TheLastSongIsSavedForTheNextStart) {
  Start(3);
  PlayPosition = 42;
  PlayerState.PlayIdentityCounter = 7;
  SaveLastMusicFile();
  std::u16string saved(LAST_MUSIC_CHARS, u'\0');
  ASSERT_TRUE(SUCCEEDED(RegistryGetString(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, u"LastMusic", saved.data(),
                                          LAST_MUSIC_CHARS)));
  // The buffer is LAST_MUSIC_CHARS long and padded with zeros, so it is cut at the first
  // terminator before comparing.
  EXPECT_EQ(paths[3], std::u16string(saved.c_str()));
  EXPECT_EQ(0, RegByte(u"LastPaused"));
  // "LastDuration" holds the position reached, 42 here, not the length of the song.
  EXPECT_EQ(42u, RegDword(u"LastDuration"));
  EXPECT_EQ(7u, RegDword(u"LastPlayIdentity"));

  // No song current: an empty path and position 0.
  PauseMusic();
  // An alpha of 10 marks that no song is current. PlayPosition still holds 42, yet 0 must be
  // saved.
  NowPlayingAlpha = 10;
  SaveLastMusicFile();
  ASSERT_TRUE(SUCCEEDED(RegistryGetString(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, u"LastMusic", saved.data(),
                                          LAST_MUSIC_CHARS)));
  EXPECT_EQ(u"", std::u16string(saved.c_str()));
  EXPECT_EQ(1, RegByte(u"LastPaused"));
  EXPECT_EQ(0u, RegDword(u"LastDuration"));

  // Without "SaveLastMusic" nothing is written.
  PlayerState.SaveLastMusic = 0;
  PlayPosition = 9;
  // With a current song and position 9, a save that ignored the setting would replace the stored
  // 0.
  NowPlayingAlpha = 32;
  SaveLastMusicFile();
  EXPECT_EQ(0u, RegDword(u"LastDuration"));
  ReleaseWav();
}

// PauseMusic on a paused player would normally resume, but with no song, queue or library there is
// nothing to start, so it must leave everything as it was.
TEST_F(PlayerTest, PlayWithNothingLoadedAndNoLibraryRecordsNothing) {
  ClearStrings(LibrarySongList);
  LibrarySongCount = 0;
  ClearEntries(PlayQueue);
  QueueCount = 0;
  NowPlayingAlpha = 0;
  PlayerState.Paused = 1;
  PauseMusic();
  EXPECT_EQ(1, PlayerState.Paused);
  // This is RegDword's answer for a missing value, so "Status" was never written.
  EXPECT_EQ(0xFFFFFFFFu, RegDword(u"Status"));
  EXPECT_EQ(0, WavHeld());
  EXPECT_TRUE(Calls().empty());
}

}  // namespace

namespace {

// The timeouts are seconds and the result is milliseconds: 60 and 300 give 60000 - 500. A zero
// timeout is left out of the choice, so 0 and 30 give 29500, and two zeros count as 999 seconds.
// Results too large for int32_t, such as 3000000 seconds, become INT32_MAX.
TEST(IdleResetInterval, TimeoutsGiveTheSmallerMinusHalfASecond) {
  struct Case {
    DWORD battery, ac;
    int32_t interval;
  } cases[] = {
      {60, 300, 59500},
      {0, 0, 998500},
      {0, 30, 29500},
      {1, 0, 500},
      {0xFFFFFFFF, 0xFFFFFFFF, INT32_MAX},
      {3000000, 0xFFFFFFFF, INT32_MAX},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.interval, IdleResetIntervalFor(c.battery, c.ac)) << c.battery << " " << c.ac;
}

}  // namespace

namespace {

TEST_F(PlayerTest, RefreshingTheLibraryStopsThePlayingSongAndKeepsTheLibraryForTheNextStart) {
  const std::u16string lib = DevicePath(device.scratch() + "/lib");
  StringCchCopyW(LibraryRoot, PLAYER_PATH_CHARS, lib.c_str());
  StringCchCopyW(DataFolder, PLAYER_PATH_CHARS, DevicePath(device.scratch()).c_str());
  setenv("XDG_MUSIC_DIR", (device.scratch() + "/music").c_str(), 1);
  Start(3);
  ASSERT_EQ(0, PlayerState.Paused);
  Calls();
  ClearCaches();
  // Start's own calls were drained above, so these two come from ClearCaches alone.
  EXPECT_EQ(std::vector<std::string>({"pause", "stop"}), Calls());
  EXPECT_EQ(1, PlayerState.Paused);
  EXPECT_EQ(10, NowPlayingAlpha);  // no song current
  EXPECT_TRUE(PlayQueue.empty());
  EXPECT_EQ(5, LibrarySongCount);
  EXPECT_EQ(2, LibraryFolderCount);

  // The caches written now give the next start the library.
  WriteCaches();
  // Emptying the list first means that the songs found afterwards can only come from the cache
  // files; the comparison with paths checks their order too.
  ClearStrings(LibrarySongList);
  LibrarySongCount = 0;
  ReadLibraryCaches();
  EXPECT_EQ(5, LibrarySongCount);
  EXPECT_EQ(paths, LibrarySongList);
  ReleaseWav();
}

}  // namespace

namespace {

TEST_F(PlayerTest, TheShownQueueListGetsTheFoldersTrackRows) {
  Start(1);
  QueueListShown = 1;
  QueueTracksLoaded = 0;
  LoadCurrentFolder(0);
  EXPECT_EQ(1, QueueTracksLoaded);
  // Song 1 lies in folder A, which has three tracks; the two songs of folder B get no rows.
  ASSERT_EQ(3u, DisplayList.size());
  EXPECT_EQ(u"01", DisplayList[0].text);  // no tags: the file name without its extension
  EXPECT_EQ(3, DisplayList[2].flag);      // track numbers from 1
  EXPECT_TRUE(FileExists(DevicePath(device.scratch() + "/lib/A/tarvo2.tag").c_str()));
  // Hidden, the rows are left alone.
  QueueListShown = 0;
  QueueTracksLoaded = 0;
  // Starts from an empty list, so a row written while the queue list is hidden would show.
  ClearEntries(DisplayList);
  LoadCurrentFolder(0);
  EXPECT_EQ(0, QueueTracksLoaded);
  EXPECT_TRUE(DisplayList.empty());
  ReleaseWav();
}

}  // namespace
