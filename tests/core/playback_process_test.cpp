// The player playing a generated library (WAVE, MP3, M4A) from start to shutdown through the real
// GStreamer control with the audio going to "fakesink sync=true": commands posted as another program
// posts them reach the control, a song's end starts the next by the repeat and shuffle rules, a
// corrupt or missing file gives a media error and the next song, and the shutdown leaves the last song
// for the next start. Every wait is for an event (a log line, a registry value, the process's end),
// bounded only to end a broken run.
#include <set>

#include "playback_process_fixture.h"
#include "support/virtual_display.h"

namespace {

TEST_F(PlaybackProcessTest, CommandsFromAnotherProgramReachTheControl) {
  MakeLibrary({{"01 wave.wav", "wav"}, {"02 mpeg.mp3", "mp3"}, {"03 aac.m4a", "m4a"}}, 30);
  FirstRun();
  pid_t pid = Start({}, device.scratch() + "/stderr.txt");
  ASSERT_NE(nullptr, WaitForPlayerWindow());

  // The queue is the library with its first song current: next loads the second, paused.
  Post("WM_COMMAND", "302");
  size_t at = WaitForPlay("02 mpeg.mp3", 0, 1);
  EXPECT_TRUE(WaitForDword(u"Status", 1));
  Post("WM_COMMAND", "101");  // play
  at = WaitForLog(u"WM_COMMAND 3", at);
  EXPECT_EQ(0u, PlayerDword(u"Status"));
  EXPECT_TRUE(WaitUntil([] { return AudioPower() == 0; }));  // the audio device held at full power

  Post("WM_COMMAND", "403");
  EXPECT_TRUE(WaitForDword(u"MusicVolume", 85));
  Post("WM_COMMAND", "404");
  EXPECT_TRUE(WaitForDword(u"MusicVolume", 80));

  // Seek steps forward and back reach the control's position while it plays.
  Post("WM_COMMAND", "408");
  at = WaitForLog(u"WM_COMMAND 408", at);
  at = WaitForLog(u"playState 3 ", at);
  Post("WM_COMMAND", "409");
  at = WaitForLog(u"WM_COMMAND 409", at);
  at = WaitForLog(u"playState 3 ", at);

  // Previous within the first seconds goes back to the first song, playing.
  Post("WM_COMMAND", "303");
  at = WaitForPlay("01 wave.wav", at, 0);
  at = WaitForLog(u"WM_COMMAND 3", at);

  // Paused and closed: the next start finds the song, the pause and the position.
  Post("WM_COMMAND", "101");
  EXPECT_TRUE(WaitForDword(u"Status", 1));
  EXPECT_TRUE(WaitUntil([] { return AudioPower() == 0xFFFFFFFF; }));  // released
  EXPECT_EQ(0, Close(pid));
  EXPECT_EQ(Song("01 wave.wav"), RegText(u"LastMusic"));
  EXPECT_EQ(1, [&] {
    BYTE b = 0;
    DWORD size = 1;
    HKEY key;
    RegOpenKeyExW(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, 0, KEY_READ, &key);
    RegQueryValueExW(key, u"LastPaused", nullptr, nullptr, &b, &size);
    RegCloseKey(key);
    return static_cast<int>(b);
  }());
  EXPECT_LE(PlayerDword(u"LastDuration"), 30u);  // the position, not the length
  EXPECT_EQ(1u, PlayerDword(u"LastPlayIdentity"));

  const std::u16string log = ReadLog();
  size_t from = 0;
  for (int i = 1; i <= 10; ++i) {
    const std::u16string line = u"\tClosing " + Utf8ToWide(std::to_string(i)) + u"\r\n";
    from = log.find(line, from);
    ASSERT_NE(std::u16string::npos, from) << i;
  }
  EXPECT_EQ(u"\tquit\r\n", log.substr(log.size() - 7));
}

// At start the Songs list holds the library found by the first run; a finger on its first song row
// (below the Shuffle row) plays that song.
TEST_F(PlaybackProcessTest, TheSongsListAtStartPlaysATappedSong) {
  MakeLibrary({{"01 wave.wav", "wav"}, {"02 mpeg.mp3", "mp3"}}, 30);
  FirstRun();
  pid_t pid = Start({}, device.scratch() + "/stderr.txt");
  ASSERT_NE(nullptr, WaitForPlayerWindow());
  WaitForLog(u"WM_SETFOCUS");
  // 480 x 800: the header ends at 104, the Shuffle row is 64 high, song rows 60.
  ASSERT_EQ(0, RunDevice({"pen", "down", "100", "200"}));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a tap is a press of over 80 ms
  ASSERT_EQ(0, RunDevice({"pen", "up", "100", "200"}));
  WaitForPlay("01 wave.wav", 0, 0);
  EXPECT_EQ(0, Close(pid));
}

// The player in a real window under a virtual X server, with the log on: a song plays, its end starts
// the next, and WM_CLOSE from another program ends the run with the shutdown's log lines.
TEST_F(PlaybackProcessTest, InARealWindowASongPlaysItsEndStartsTheNextAndCloseEndsTheRun) {
  VirtualDisplay server;
  std::string why;
  if (!server.Start(&why)) GTEST_SKIP() << why;
  MakeLibrary({{"01 wave.wav", "wav"}, {"02 mpeg.mp3", "mp3"}, {"03 aac.m4a", "m4a"}}, 1);
  FirstRun();
  setenv("DISPLAY", server.name().c_str(), 1);
  setenv("TARVO_HEADLESS", "0", 1);
  pid_t pid = Start({}, device.scratch() + "/stderr.txt");
  ASSERT_NE(nullptr, WaitForPlayerWindow());
  if (!FindOnPath("xwininfo").empty()) {  // the window on the X display, named after the program
    EXPECT_TRUE(WaitUntil([&] { return server.WindowTree().find("\"tarvo\"") != std::string::npos; }))
        << server.WindowTree();
  }

  Post("WM_COMMAND", "302");  // the second song, loaded paused
  size_t at = WaitForPlay("02 mpeg.mp3", 0, 1);
  Post("WM_COMMAND", "101");  // played
  at = WaitForLog(u"WM_COMMAND 3", at);
  at = WaitForPlay("03 aac.m4a", at, 0);  // its end starts the next

  Post("WM_CLOSE");
  const int code = WaitExit(pid, kWaitMs);
  if (code == -1000) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  EXPECT_EQ(0, code);
  const std::u16string log = ReadLog();
  size_t from = at;
  for (int i = 1; i <= 10; ++i) {
    const std::u16string line = u"\tClosing " + Utf8ToWide(std::to_string(i)) + u"\r\n";
    from = log.find(line, from);
    ASSERT_NE(std::u16string::npos, from) << i << "\n" << WideToUtf8(log);
  }
  EXPECT_EQ(u"\tquit\r\n", log.substr(log.size() - 7));
}

struct EndCase {
  const char* name;
  BYTE repeat;
  BYTE shuffle;
};

class SongEndTest : public PlaybackProcessTest, public ::testing::WithParamInterface<EndCase> {};

// 01, 02 play; 03 is not music and 04 is gone: each gives a media error and the next song; 05 plays;
// then the queue ends (repeat off: the player stops) or starts again (repeat all).
TEST_P(SongEndTest, EachEndStartsTheNextByTheModes) {
  const EndCase& c = GetParam();
  MakeLibrary({{"01 wave.wav", "wav"},
               {"02 mpeg.mp3", "mp3"},
               {"03 corrupt.mp3", ""},
               {"04 missing.wav", "wav"},
               {"05 aac.m4a", "m4a"}},
              0.5);
  FirstRun();
  std::filesystem::remove(album_ + "/04 missing.wav");
  SetByte(u"RepeatAlbum", c.repeat);
  SetByte(u"PlayShuffle", c.shuffle);
  pid_t pid = Start({}, device.scratch() + "/stderr.txt");
  ASSERT_NE(nullptr, WaitForPlayerWindow());
  Post("WM_COMMAND", "302");
  size_t at = WaitForLog(u"Play:", 0);
  Post("WM_COMMAND", "101");

  if (c.shuffle == 0) {
    at = WaitForPlay("02 mpeg.mp3", 0, 1);
    at = WaitForPlay("03 corrupt.mp3", at, 0);
    at = WaitForPlay("04 missing.wav", at, 0);
    at = WaitForPlay("05 aac.m4a", at, 0);
    if (c.repeat == 1) {
      at = WaitForPlay("01 wave.wav", at, 0);
      at = WaitForPlay("02 mpeg.mp3", at, 0);
    } else {
      at = WaitForLog(u"FullStop start", at);
    }
  } else {
    // Songs shuffled without repeat: each plays at most once, then the player stops.
    at = WaitForLog(u"FullStop start", at);
    const std::u16string log = ReadLog();
    std::multiset<std::u16string> played;
    for (size_t p = log.find(u"Play:"); p != std::u16string::npos; p = log.find(u"Play:", p + 1))
      played.insert(log.substr(p, log.find(u" 0 P=", p) - p));
    for (const auto& song : played) EXPECT_EQ(1u, played.count(song)) << WideToUtf8(song);
    EXPECT_GE(played.size(), 3u);
  }
  EXPECT_EQ(0, Close(pid));
  std::u16string log = ReadLog();
  EXPECT_EQ(u"\tquit\r\n", log.substr(log.size() - 7));
}

INSTANTIATE_TEST_SUITE_P(Modes, SongEndTest,
                         ::testing::Values(EndCase{"InOrder", 0, 0}, EndCase{"RepeatAll", 1, 0},
                                           EndCase{"Shuffled", 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
