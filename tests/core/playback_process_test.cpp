// The player playing a generated library (WAVE, MP3, M4A) from start to shutdown through the real
// GStreamer control with the audio going to "fakesink sync=true": commands posted as another program
// posts them reach the control, a song's end starts the next by the repeat and shuffle rules, a
// corrupt or missing file gives a media error and the next song, and the shutdown leaves the last song
// for the next start. Every wait is for an event (a log line, a registry value, the process's end),
// bounded only to end a broken run.
#include <set>

#include "core/player_settings.h"
#include "platform/code_pages.h"
#include "platform/power.h"
#include "platform/registry.h"
#include "player_process_fixture.h"
#include "support/test_audio.h"

namespace {

constexpr int kWaitMs = 8000;

class PlaybackProcessTest : public PlayerProcessTest {
 protected:
  // Album folder "Music/Album" with the songs as (file name, kind or "" for garbage bytes).
  void MakeLibrary(const std::vector<std::pair<std::string, std::string>>& songs, double seconds) {
    album_ = device.scratch() + "/Music/Album";
    std::filesystem::create_directories(album_);
    for (const auto& [name, kind] : songs) {
      const std::string path = album_ + "/" + name;
      if (kind.empty())
        WriteWholeFile(path, "this is not music at all");
      else
        ASSERT_TRUE(MakeAudioFile(path, kind, seconds)) << path;
    }
  }

  // A first run finds the library and leaves it as the queue for the next; then the log is switched on.
  void FirstRun() {
    ASSERT_EQ(0, Close(Start({})));
    SetByte(u"DebugOn", 1);
  }

  static void SetByte(const WCHAR* name, BYTE value) {
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    RegSetValueExW(key, name, 0, REG_BINARY, &value, 1);
    RegCloseKey(key);
  }
  static DWORD Dword(HKEY root, const WCHAR* key, const WCHAR* name, DWORD missing = 0xFFFFFFFF) {
    DWORD value = 0;
    return SUCCEEDED(RegistryGetDWORD(root, key, name, &value)) ? value : missing;
  }
  static DWORD PlayerDword(const WCHAR* name) { return Dword(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, name); }

  std::u16string Song(const std::string& name) { return DevicePath(album_ + "/" + name); }

  // Waits until the log holds the text after position `from`; the position after it, or npos.
  size_t WaitForLog(const std::u16string& text, size_t from = 0) {
    for (int waited = 0; waited < kWaitMs; waited += 20) {
      const std::u16string log = ReadLog();
      const size_t at = from < log.size() ? log.find(text, from) : std::u16string::npos;
      if (at != std::u16string::npos) return at + text.size();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "no log line " << WideToUtf8(text) << "\n"
                  << WideToUtf8(ReadLog()) << "\nstderr:\n"
                  << ReadWholeFile(device.scratch() + "/stderr.txt");
    return std::u16string::npos;
  }
  size_t WaitForPlay(const std::string& name, size_t from, BYTE paused) {
    return WaitForLog(u"Play:" + Song(name) + u" 0 P=" + (paused ? u"1" : u"0"), from);
  }
  // Waits until the condition holds.
  template <typename Condition>
  static bool WaitUntil(Condition condition) {
    for (int waited = 0; waited < kWaitMs; waited += 20) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // Waits until the registry value of the player's key is `value`.
  bool WaitForDword(const WCHAR* name, DWORD value) {
    return WaitUntil([&] { return PlayerDword(name) == value; });
  }
  // The audio device's requirement as the device publishes it (0xFFFFFFFF: none held).
  static DWORD AudioPower() { return Dword(HKEY_LOCAL_MACHINE, POWER_REQUIREMENTS_KEY, u"WAV1:"); }
  void Post(const char* what, const std::string& number = "") {
    std::vector<std::string> args = {"post", "Tarvo", what};
    if (!number.empty()) args.push_back(number);
    ASSERT_EQ(0, RunDevice(args));
  }
  std::u16string RegText(const WCHAR* name) {
    std::u16string text(LAST_MUSIC_CHARS_TEST, u'\0');
    if (FAILED(RegistryGetString(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, name, text.data(),
                                 LAST_MUSIC_CHARS_TEST)))
      return u"<missing>";
    return text.c_str();
  }
  static constexpr UINT LAST_MUSIC_CHARS_TEST = 400;

  std::string album_;
};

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
