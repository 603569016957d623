// The user's path through the running player on the headless panel, driven only as a finger drives it
// (tarvo-device pen and tap): the library folder chosen in the folder chooser, Albums, an album, a song
// tapped and playing, paused, next and previous, two songs added to the On-The-Go list in add mode and
// played from it; a restart resumes the song and keeps the list. Every wait is for an event: a log line,
// a registry value, a file, or what the screen shows. A screenshot of every step is left in
// build/screenshots/user_path/.
#include <algorithm>
#include <fstream>

#include "playback_process_fixture.h"
#include "support/screenshot.h"

namespace {

class UserPathTest : public PlaybackProcessTest {
 protected:
  // The input sent so far has been handled: a command posted now comes back in the log.
  void Handled() {
    Post("WM_COMMAND", "999");
    probe_at_ = WaitForLog(u"WM_COMMAND 999", probe_at_);
  }
  // Each step starts a mark in the log, from which its effects are looked for.
  void Mark() { mark_ = ReadLog().size(); }
  void Tap(int x, int y) {
    Mark();
    ASSERT_EQ(0, RunDevice({"tap", std::to_string(x), std::to_string(y)}));
    Handled();
  }
  // A finger held on a list row: the row takes a press of more than 80 ms, counted from the moment the
  // player handled the pen going down.
  void Press(int x, int y) {
    Mark();
    ASSERT_EQ(0, RunDevice({"pen", "down", std::to_string(x), std::to_string(y)}));
    Handled();
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    ASSERT_EQ(0, RunDevice({"pen", "up", std::to_string(x), std::to_string(y)}));
    Handled();
  }
  ScreenFrame Screen(const std::string& name) {
    const std::string folder = std::string(TARVO_BUILD_DIR) + "/screenshots/user_path";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name + ".png";
    ScreenFrame frame;
    EXPECT_EQ(0, RunDevice({"screenshot", path}));
    EXPECT_TRUE(ReadFramePng(path, &frame)) << path;
    return frame;
  }
  static bool LightGrey(const ScreenFrame& frame, int x, int y) {
    if (x >= frame.width || y >= frame.height) return false;
    const uint8_t* p = &frame.rgb[(static_cast<size_t>(y) * frame.width + x) * 3];
    return p[0] > 170 && p[1] > 170 && p[2] > 170 && p[0] < 235;
  }
  static bool Bright(const ScreenFrame& frame, int x, int y) {
    if (x >= frame.width || y >= frame.height) return false;
    const uint8_t* p = &frame.rgb[(static_cast<size_t>(y) * frame.width + x) * 3];
    return p[0] > 235 && p[1] > 235 && p[2] > 235;
  }
  void WaitForPlayOf(const std::u16string& song, BYTE paused) {
    WaitForLog(u"Play:" + song + u" 0 P=" + (paused ? u"1" : u"0"), mark_);
  }
  static int RegByte(const WCHAR* name) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
    BYTE b = 0;
    DWORD size = 1;
    const LONG r = RegQueryValueExW(key, name, nullptr, nullptr, &b, &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS ? b : -1;
  }
  // An MP3 file of `seconds` with an ID3v2.3 tag naming title, artist and album (the encoder's own empty
  // tag replaced).
  static void MakeTaggedMp3(const std::string& path, double seconds, const std::string& title,
                            const std::string& artist, const std::string& album) {
    ASSERT_TRUE(MakeAudioFile(path, "mp3", seconds)) << path;
    std::string audio = ReadWholeFile(path);
    if (audio.size() >= 10 && audio.compare(0, 3, "ID3") == 0) {
      const size_t size = (static_cast<size_t>(audio[6] & 0x7F) << 21) | ((audio[7] & 0x7F) << 14) |
                          ((audio[8] & 0x7F) << 7) | (audio[9] & 0x7F);
      audio.erase(0, std::min(audio.size(), 10 + size));
    }
    std::string frames;
    for (const auto& [id, text] : {std::pair{"TIT2", title}, {"TPE1", artist}, {"TALB", album}}) {
      const std::string body = std::string(1, '\0') + text;
      frames += id;
      for (int shift : {24, 16, 8, 0}) frames.push_back(static_cast<char>((body.size() >> shift) & 0xFF));
      frames += std::string(2, '\0') + body;
    }
    std::string tag = "ID3\x03";
    tag += std::string(2, '\0');
    for (int shift : {21, 14, 7, 0}) tag.push_back(static_cast<char>((frames.size() >> shift) & 0x7F));
    WriteWholeFile(path, tag + frames + audio);
  }
  std::vector<std::u16string> OnTheGoFile() const {
    std::vector<std::u16string> lines;
    std::ifstream in(program_dir_ + "/tarvo.m3u", std::ios::binary);
    std::string line;
    while (std::getline(in, line)) lines.push_back(DevicePath(line));
    return lines;
  }

  size_t probe_at_ = 0, mark_ = 0;
};

// 480 x 800: status bar 32, header to 112, list rows from 108; tabs at y 760, 96 wide; Now Playing's
// previous, play and next at y 716.
TEST_F(UserPathTest, ChooseTheLibraryPlayAnAlbumKeepAnOnTheGoListAcrossARestart) {
  // The music folder and, beside it, the library to choose: one album with a cover, one without.
  const std::string home = device.scratch() + "/home", library = home + "/Library";
  std::filesystem::create_directories(home + "/Music");
  setenv("XDG_MUSIC_DIR", (home + "/Music").c_str(), 1);
  const std::string coastline = library + "/Aurora Drive/Coastline",
                    moons = library + "/Mira Vale/Paper Moons";
  std::filesystem::create_directories(coastline);
  std::filesystem::create_directories(moons);
  std::filesystem::copy_file(std::string(TARVO_SOURCE_DIR) + "/tests/fixtures/pictures/album_cover.jpg",
                             coastline + "/folder.jpg");
  const char* titles[] = {"Harbour", "Drift", "Lanterns"};
  std::vector<std::u16string> songs;
  for (int i = 0; i < 3; ++i) {
    const std::string file = coastline + "/0" + std::to_string(i + 1) + " " + titles[i] + ".mp3";
    MakeTaggedMp3(file, 30, titles[i], "Aurora Drive", "Coastline");
    songs.push_back(DevicePath(file));
  }
  WriteWholeFile(moons + "/01 Paper Moons.wav", WaveFileBytes(30));
  FirstRun();

  pid_t pid = Start({}, device.scratch() + "/stderr.txt");
  ASSERT_NE(nullptr, WaitForPlayerWindow());
  probe_at_ = WaitForLog(u"WM_SETFOCUS");
  Screen("01_songs_empty");

  // More, Set Library (once the menu has slid up), the folder "Library" in the chooser.
  Tap(432, 760);
  ASSERT_TRUE(WaitUntil([&] { return LightGrey(Screen("02_more_menu"), 60, 398); }));
  Tap(240, 398);
  Screen("03_folder_chooser");
  Press(100, 180);  // the first folder: "Library" before "Music"
  WaitForLog(u"mf:" + songs[0], mark_);
  Screen("04_library_songs");

  // Albums, the first album after the Shuffle Albums row, its first song after the Shuffle row.
  Tap(336, 760);
  // The album rows' folder caches made by the list-picture thread (no thumbnail where there is no picture).
  EXPECT_TRUE(WaitUntil([&] {
    return std::filesystem::exists(coastline + "/tarvo3.tag") &&
           std::filesystem::exists(moons + "/tarvo1.tag");
  }));
  Screen("05_albums");

  Press(200, 246);
  Screen("06_album_songs");
  Press(200, 198);
  WaitForPlayOf(songs[0], 0);
  EXPECT_TRUE(WaitForDword(u"Status", 0));
  // Now Playing publishes the song's tags and its cover for other programs.
  EXPECT_EQ(RegText(u"CurrentTitle"), u"Harbour");
  EXPECT_EQ(RegText(u"CurrentArtist"), u"Aurora Drive");
  EXPECT_EQ(RegText(u"CurrentAlbum"), DevicePath(coastline + "/folder.jpg"));
  Screen("07_now_playing");

  // Paused, next and previous change the song (paused, so no second passes), then play again.
  Tap(240, 716);
  EXPECT_TRUE(WaitForDword(u"Status", 1));
  Tap(402, 716);
  WaitForPlayOf(songs[1], 1);
  EXPECT_EQ(RegText(u"CurrentTitle"), u"Drift");
  Screen("08_next");
  Tap(78, 716);
  WaitForPlayOf(songs[0], 1);
  EXPECT_EQ(RegText(u"CurrentTitle"), u"Harbour");
  Tap(240, 716);
  EXPECT_TRUE(WaitForDword(u"Status", 0));

  // Up to the album, Playlists, the empty On-The-Go row: add mode on the Songs view; two songs added,
  // each written to "tarvo.m3u" at once; Done shows the On-The-Go list.
  Tap(40, 72);
  Tap(48, 760);
  Screen("09_playlists");
  Press(200, 138);
  WaitForLog(u"Change2AddPlayList 1", mark_);
  Press(200, 246);  // below the Add All Songs row and the hint
  Press(200, 306);
  EXPECT_EQ(OnTheGoFile(), (std::vector<std::u16string>{songs[0], songs[1]}));
  Screen("10_add_mode");
  Tap(440, 70);
  Screen("11_on_the_go");

  // Its second song, below the button row and the Shuffle row, plays from the list.
  Press(200, 318);
  WaitForPlayOf(songs[1], 0);
  EXPECT_EQ(1, RegByte(u"IsPlayingOnTheGo"));
  Screen("12_playing_on_the_go");
  EXPECT_EQ(0, Close(pid));
  EXPECT_EQ(songs[1], RegText(u"LastMusic"));

  // The next start resumes the song and keeps the list.
  pid = Start({}, device.scratch() + "/stderr.txt");
  ASSERT_NE(nullptr, WaitForPlayerWindow());
  probe_at_ = 0;
  WaitForLog(u"Play:" + songs[1]);
  EXPECT_TRUE(WaitForDword(u"Status", 0));
  // Now Playing faded in: its play button's white face.
  EXPECT_TRUE(WaitUntil([&] { return Bright(Screen("13_resumed"), 222, 716); }));
  EXPECT_EQ(1, RegByte(u"IsPlayingOnTheGo"));
  EXPECT_EQ(0, Close(pid));
  EXPECT_EQ(OnTheGoFile(), (std::vector<std::u16string>{songs[0], songs[1]}));
}

}  // namespace
