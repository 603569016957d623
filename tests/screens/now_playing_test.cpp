// The Now Playing screen's texts, its album picture and the values it publishes for other programs, the
// album records and the folder picture search, and the screen with a cover at both resolutions.
#include "screens/now_playing.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "core/entry_list.h"
#include "core/globals.h"
#include "core/play_queue.h"
#include "core/player_settings.h"
#include "core/player_state.h"
#include "gfx/display.h"
#include "gfx/text.h"
#include "gfx/transform.h"
#include "musicinfo/music_info.h"
#include "musicinfo/music_tags.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/wide_string.h"
#include "screens/album_flow.h"
#include "screens/layout.h"
#include "screens/skin.h"
#include "screens/song_bar.h"
#include "screens/status_bar.h"
#include "screens/views.h"
#include "skin_fixture.h"
#include "support/screenshot.h"

namespace {

const std::string kCover = std::string(TARVO_SOURCE_DIR) + "/tests/fixtures/musicinfo/cover.jpg";
const std::string kCoverArt = std::string(TARVO_SOURCE_DIR) + "/tests/fixtures/pictures/album_cover.jpg";
// This song carries an embedded picture, on which the test of the song start relies.
const std::string kTaggedSong = std::string(TARVO_SOURCE_DIR) + "/tests/fixtures/musicinfo/cbr_cover.mp3";

// Reads a published text value back from the registry. A missing key, a failed read or a value of
// another type gives "?", so that a value that was never written cannot pass for one that was
// emptied.
std::u16string RegText(const WCHAR* name) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return u"?";
  WCHAR text[300] = {};
  // The size is in bytes, not characters. A value larger than the buffer makes the query fail and
  // so also gives "?".
  DWORD type = 0, size = sizeof(text);
  const LONG r = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS || type != REG_SZ) return u"?";
  return text;
}

std::u16string Title(const WCHAR* path) {
  // The buffer is left uninitialised, so the function under test must terminate it even when it
  // finds no title.
  WCHAR title[PLAYER_PATH_CHARS];
  TitleFromFileName(path, title, PLAYER_PATH_CHARS);
  return title;
}

TEST(NowPlayingTexts, TitleFromTheFileName) {
  EXPECT_EQ(Title(u"\\Storage Card\\Music\\Song One.mp3"), u"Song One");
  EXPECT_EQ(Title(u"\\Music\\a.mp3"), u"a");
  EXPECT_EQ(Title(u"\\Music\\.mp3"), u"");  // four characters or fewer after the backslash
  EXPECT_EQ(Title(u"\\Music\\abc"), u"");
  EXPECT_EQ(Title(u"\\x.mp3"), u"");  // a backslash at index 0 does not count
  EXPECT_EQ(Title(u"no backslash.mp3"), u"");
  // Room for three characters and the terminator, so "Longer Name" is cut to "Lon".
  WCHAR small[4];
  TitleFromFileName(u"\\Music\\Longer Name.mp3", small, 4);
  EXPECT_EQ(std::u16string(small), u"Lon");
}

TEST(NowPlayingTexts, PlayTimesAndTheRemainingTime) {
  // The remaining time is elapsed minus duration, hence its minus sign: 3725 - 4000 = -275 seconds
  // gives "-4:35". Minutes are not carried into hours, so 3725 seconds reads "62:05", and a
  // remainder of zero has no sign.
  struct Case {
    int32_t elapsed, duration;
    const char16_t *shown, *remaining;
  } cases[] = {
      {10, 200, u"0:10", u"-3:10"}, {200, 200, u"3:20", u"0:00"},     {0, 61, u"0:00", u"-1:01"},
      {-5, 0, u"-0:05", u"-0:05"},  {3725, 4000, u"62:05", u"-4:35"},
  };
  for (const Case& c : cases) {
    WCHAR shown[TIME_FORMAT_CHARS], remaining[TIME_FORMAT_CHARS];
    FormatPlayTime(c.elapsed, shown, TIME_FORMAT_CHARS);
    FormatPlayTime(RemainingSeconds(c.elapsed, c.duration), remaining, TIME_FORMAT_CHARS);
    EXPECT_EQ(std::u16string(shown), c.shown) << c.elapsed;
    EXPECT_EQ(std::u16string(remaining), c.remaining) << c.elapsed << " of " << c.duration;
  }
  WCHAR text[TIME_FORMAT_CHARS];
  // The smallest integer has no positive counterpart in 32 bits, so it cannot simply be negated
  // for display. Just the sign of the result is checked.
  FormatPlayTime(INT32_MIN, text, TIME_FORMAT_CHARS);
  EXPECT_EQ(text[0], u'-');
}

TEST(NowPlayingTexts, TrackCounterIsCutToItsBuffer) {
  PlayQueue.resize(3);
  QueueCount = 3;
  // The index counts from 0 and the text from 1, so this gives "2 of 3". With shuffle on, the
  // identity counter takes the first place, and debug mode appends the position in the queue in
  // brackets.
  CurrentIndex = 1;
  PlayerState.PlayIdentityCounter = 7;
  ShuffleMode = 0;
  DebugOn = 0;
  WCHAR text[TIME_FORMAT_CHARS];
  FormatTrackCounter(text, TIME_FORMAT_CHARS);
  EXPECT_EQ(std::u16string(text), u"2 of 3");
  ShuffleMode = 1;
  FormatTrackCounter(text, TIME_FORMAT_CHARS);
  EXPECT_EQ(std::u16string(text), u"7 of 3");
  DebugOn = 1;
  FormatTrackCounter(text, TIME_FORMAT_CHARS);
  EXPECT_EQ(std::u16string(text), u"7 of 3(2)");
  // The longest counts need 35 characters; the text is cut and terminated inside its 20.
  ShuffleMode = 0;
  QueueCount = INT32_MAX;
  CurrentIndex = -2147483647;
  PlayerState.PlayIdentityCounter = INT32_MIN;
  // Four extra characters behind the size passed to the function keep their '#' unless it writes
  // past its limit.
  WCHAR guarded[TIME_FORMAT_CHARS + 4];
  std::fill(std::begin(guarded), std::end(guarded), u'#');
  FormatTrackCounter(guarded, TIME_FORMAT_CHARS);
  EXPECT_EQ(wcslen(guarded), static_cast<size_t>(TIME_FORMAT_CHARS - 1));
  // Only ten characters are compared; the full number would be -2147483647 + 1 = -2147483646.
  EXPECT_EQ(std::u16string(guarded, 10), u"-214748364");
  for (int i = TIME_FORMAT_CHARS; i < TIME_FORMAT_CHARS + 4; ++i) EXPECT_EQ(guarded[i], u'#');
  // These globals outlive the test, so they are put back for the tests that run after it in the
  // same process.
  DebugOn = 0;
  QueueCount = 0;
  PlayQueue.clear();
}

// Runs the screen against real files in the device's scratch folder. A test calls Load first,
// because Load sets the music folder under which Album creates its folders.
class NowPlayingTest : public SkinTest {
 protected:
  void Load(BYTE s) {
    Prepare(s);
    ASSERT_EQ(LoadGraphics(), 1);
    // The shift doubles the sizes at the higher resolution: 14 becomes 28 when s is 1. Graphics
    // and fonts are ready before the layout is calculated.
    SongInfoFont = CreateTahomaFont(14 << s, 500);
    TitleFont = CreateTahomaFont(16 << s, 600);
    SmallFont = CreateTahomaFont(13 << s, 400);
    CalcLayout();
    LayoutScreens();
    music = device.scratch() + "/card/Music";
  }
  // An album folder holding one song and, optionally, a picture file of the given name.
  std::u16string Album(const std::string& name, const std::string& picture, const std::string& art = kCover) {
    const std::string dir = music + "/" + name;
    std::filesystem::create_directories(dir);
    // copy_file throws when the target exists, so a test can use an album name only once.
    std::filesystem::copy_file(kTaggedSong, dir + "/01 Song.mp3");
    if (!picture.empty()) std::filesystem::copy_file(art, dir + "/" + picture);
    return DevicePath(dir + "/01 Song.mp3");
  }
  std::string music;
};

TEST_F(NowPlayingTest, PublishedValuesForOtherPrograms) {
  Load(0);
  SaveNowPlaying(u"Album", u"Artist", u"Title");
  EXPECT_EQ(RegText(u"CurrentAlbumName"), u"Album");
  EXPECT_EQ(RegText(u"CurrentArtist"), u"Artist");
  EXPECT_EQ(RegText(u"CurrentTitle"), u"Title");
  SaveCurrentAlbum(u"\\Music\\A\\folder.jpg");
  EXPECT_EQ(RegText(u"CurrentAlbum"), u"\\Music\\A\\folder.jpg");
  ClearNowPlaying();
  EXPECT_EQ(RegText(u"CurrentAlbumName"), u"");
  EXPECT_EQ(RegText(u"CurrentArtist"), u"");
  // The title is cleared to a single space, unlike the other values, which become empty.
  EXPECT_EQ(RegText(u"CurrentTitle"), u" ");
  EXPECT_EQ(RegText(u"CurrentAlbum"), u"");
}

TEST_F(NowPlayingTest, FolderPictureSearchOrderAndFallback) {
  Load(0);
  // The cases fix the priority: folder.jpg, cover.jpg, folder.jpeg, a large AlbumArt picture, then
  // a small one. In the first, second and fourth case the winner is created last, so taking the
  // first file written would fail.
  struct Case {
    std::vector<std::string> pictures;
    const char* found;  // null: the fallback
  } cases[] = {
      {{"folder.jpeg", "cover.jpg", "folder.jpg"}, "folder.jpg"},
      {{"folder.jpeg", "cover.jpg"}, "cover.jpg"},
      {{"folder.jpeg", "AlbumArt_{1}_Large.jpg"}, "folder.jpeg"},
      {{"AlbumArt_{1}_Small.jpg", "AlbumArt_{2}_Large.jpg"}, "AlbumArt_{2}_Large.jpg"},
      {{"AlbumArt_{1}_Small.jpg"}, "AlbumArt_{1}_Small.jpg"},
      {{"Folder.png", "cover.jpeg.txt"}, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string dir = music + "/case" + std::to_string(n++);
    std::filesystem::create_directories(dir);
    // One letter is enough as content, because the search goes by file names and does not decode
    // the picture.
    for (const std::string& p : c.pictures) WriteWholeFile(dir + "/" + p, "x");
    WCHAR path[PLAYER_PATH_CHARS];
    const BOOL found = FindAlbumFolderPicture(DevicePath(dir).c_str(), path, PLAYER_PATH_CHARS, u"\\tmp.bmp");
    EXPECT_EQ(found != FALSE, c.found != nullptr) << dir;
    // The path is filled in either way: with the picture found, or with the fallback when the
    // function returns FALSE.
    EXPECT_EQ(std::u16string(path), c.found ? DevicePath(dir + "/" + c.found) : u"\\tmp.bmp") << dir;
  }
  // A folder whose picture paths do not fit gives the fallback.
  const std::u16string deep(PLAYER_PATH_CHARS - 5, u'a');
  WCHAR path[PLAYER_PATH_CHARS];
  // The folder path has PLAYER_PATH_CHARS - 4 characters with its backslash, which leaves three
  // and the terminator: too few for "\folder.jpg".
  EXPECT_FALSE(FindAlbumFolderPicture((u"\\" + deep).c_str(), path, PLAYER_PATH_CHARS, u"\\tmp.bmp"));
  EXPECT_EQ(std::u16string(path), u"\\tmp.bmp");
}

TEST_F(NowPlayingTest, AlbumRecordsFollowTheDisplayListWithinItsCount) {
  Load(0);
  ClearEntries(DisplayList);
  AppendEntry(DisplayList, u"\\Music\\A");
  AppendEntry(DisplayList, u"\\Music\\B");
  AlbumCount = 2;
  AssignAF();
  // Albums start at record 1, and record 0 holds a cover without an album. Two albums would need
  // three records, but the table has a minimum of six; nine albums below give 9 + 1 = 10.
  ASSERT_EQ(AlbumTable.size(), 6u);  // at least six records
  EXPECT_EQ(AlbumTable[1]->key, u"\\Music\\A");
  EXPECT_EQ(AlbumTable[2]->key, u"\\Music\\B");
  EXPECT_TRUE(AlbumTable[3]->key.empty());
  EXPECT_GT(AlbumTable[0]->cover.width, 0);
  EXPECT_EQ(AlbumLoadState(1), 0);
  // With six records the valid indexes are 0 to 5; one step outside at either end reports state 2
  // and reads no record.
  EXPECT_EQ(AlbumLoadState(-1), 2);
  EXPECT_EQ(AlbumLoadState(6), 2);
  // A count larger than the list (a stale count) leaves the extra records empty; a key too long for a
  // record's 260 characters is left empty.
  AppendEntry(DisplayList, std::u16string(400, u'x').c_str());
  AlbumCount = 9;
  AssignAF();
  ASSERT_EQ(AlbumTable.size(), 10u);
  EXPECT_EQ(AlbumTable[2]->key, u"\\Music\\B");
  EXPECT_TRUE(AlbumTable[3]->key.empty());
  EXPECT_TRUE(AlbumTable[9]->key.empty());
  // Without albums the minimum size does not apply: the table is emptied and marked as not built.
  AlbumCount = 0;
  AssignAF();
  EXPECT_TRUE(AlbumTable.empty());
  EXPECT_EQ(AlbumTableBuilt, 0);
}

TEST_F(NowPlayingTest, AlbumPictureOfTheFolderOrTheDefaultCover) {
  Load(0);
  const std::u16string with = Album("With", "cover.jpg");
  EXPECT_TRUE(LoadAlbumPicture(with.c_str()));
  EXPECT_EQ(AlbumPictureLoaded, 1);
  EXPECT_EQ(RegText(u"CurrentAlbum"), DevicePath(music + "/With/cover.jpg"));
  EXPECT_LE(AlbumPicture.width, Layout.coverSize);
  // The cover is centred by its actual width, which may be smaller than the space the layout gives
  // it.
  EXPECT_EQ(Place.coverX, (Layout.screenWidth - AlbumPicture.width) / 2);
  EXPECT_EQ(Place.reflectionY, Place.coverY + AlbumPicture.height);
  EXPECT_GT(SmallAlbumPicture.width, 0);
  EXPECT_LE(SmallAlbumPicture.width, 33);
  EXPECT_EQ(std::u16string(ShownPictureFolder), DevicePath(music + "/With"));

  // No picture file and no temporary picture: the default cover, and "CurrentAlbum" is emptied.
  const std::u16string without = Album("Without", "");
  // The temporary picture is a second source after the folder's own file, so it has to be gone
  // before the default cover can be expected.
  DeleteFileW(NowPlayingPicturePath);
  EXPECT_FALSE(LoadAlbumPicture(without.c_str()));
  EXPECT_EQ(AlbumPictureLoaded, 0);
  EXPECT_EQ(RegText(u"CurrentAlbum"), u"");
  EXPECT_FALSE(DrawAlbumPicture(0));

  // A picture file that is not a picture falls back the same way.
  const std::u16string broken = Album("Broken", "");
  // The name matches, so the search finds this file and only the loading fails. The registry value
  // must then be emptied and not keep the path of the unusable file.
  WriteWholeFile(music + "/Broken/folder.jpg", "not a picture");
  EXPECT_FALSE(LoadAlbumPicture(broken.c_str()));
  EXPECT_EQ(RegText(u"CurrentAlbum"), u"");
}

// The mirror under the cover shows every pixel of the picture's last rows, also those of the same
// colour as its first pixel (the reflection is no colour-keyed image).
TEST_F(NowPlayingTest, ReflectionShowsPixelsOfTheFirstPixelsColour) {
  Load(0);
  const uint16_t grey = MakeColor(&Display, 200, 200, 200), red = MakeColor(&Display, 220, 40, 40);
  ASSERT_TRUE(CreateBlankImage(&AlbumPicture, &Display, 40, 40, 0, 0, 0));
  // The width is even, so the columns alternate and each row starts with grey: even columns are
  // grey, odd ones red.
  for (int i = 0; i < 40 * 40; ++i) AlbumPicture.pixels[i] = i % 2 ? red : grey;
  ASSERT_TRUE(MakeReflection(&AlbumReflection, &AlbumPicture, 10));
  ASSERT_EQ(AlbumReflection.pixels[0], grey) << "the first pixel mirrors the last row's first";
  // No picture file is loaded here, so the flag that DrawAlbumPicture depends on is set by hand,
  // as are the positions. The reflection starts at 20 + 40 = 60, right below the cover.
  AlbumPictureLoaded = 1;
  Place.coverX = 10;
  Place.coverY = 20;
  Place.reflectionY = 60;
  // With the whole display at 0, a pixel that is not 0 afterwards must have been drawn.
  std::fill_n(LogicalPixel(&Display, 0, 0), Display.logical_width * Display.logical_height, uint16_t{0});
  ASSERT_TRUE(DrawAlbumPicture(0));
  // Four columns take in both colours. If the first pixel's colour were treated as transparent,
  // the grey columns 10 and 12 would stay 0.
  for (int x = 10; x < 14; ++x) EXPECT_NE(*LogicalPixel(&Display, x, 60), 0) << "column " << x;
  AlbumPictureLoaded = 0;
  ResetImage(&AlbumPicture, 0);
  ResetImage(&AlbumReflection, 0);
}

TEST_F(NowPlayingTest, SongStartReadsTagsAndKeepsTheEmbeddedPicture) {
  Load(0);
  MediaInfo = new MusicInfo();
  const std::u16string song = Album("Embedded", "");
  MusicTags tags = {};
  EXPECT_EQ(GetMInfo(song.c_str(), &tags), 1);
  EXPECT_NE(tags.title[0], 0);
  // The embedded picture went to the temporary file and was kept beside the song.
  EXPECT_TRUE(std::filesystem::exists(music + "/Embedded/folder.jpg"));
  EXPECT_TRUE(LoadAlbumPicture(song.c_str()));
  EXPECT_EQ(RegText(u"CurrentAlbum"), DevicePath(music + "/Embedded/folder.jpg"));
  // An existing folder.jpg is never overwritten.
  const std::u16string own = Album("Own", "");
  WriteWholeFile(music + "/Own/folder.jpg", "mine");
  // Even with this option on, the embedded picture must not replace the folder's own file.
  AlwaysLoadEmbedAlbumPic = 1;
  tags = {};
  GetMInfo(own.c_str(), &tags);
  EXPECT_EQ(ReadWholeFile(music + "/Own/folder.jpg"), "mine");
  AlwaysLoadEmbedAlbumPic = 0;
  // Without a media-info object nothing is read.
  delete MediaInfo;
  // Cleared at once after the delete, since the calls below test this pointer and must not find a
  // deleted object.
  MediaInfo = nullptr;
  EXPECT_EQ(GetMInfo(song.c_str(), &tags), 0);
  EXPECT_EQ(GetCurrentTitle(nullptr, song.c_str()), 0);
}

TEST_F(NowPlayingTest, RepeatAndShuffleStepThroughTheirModes) {
  Load(0);
  OptionsPanelShown = 1;
  QueueListShown = 0;
  // Two pixels below the song bar, inside the band that takes the repeat and shuffle taps.
  const int32_t y = 16 + Place.songBarHeight + 2;
  // Imitates the end of a tap: the pressed flag is set as a press would leave it, then the pen is
  // lifted near the left edge for repeat or near the right edge for shuffle.
  auto release = [&](bool repeat) {
    NowPlayingPressed = {};
    (repeat ? NowPlayingPressed.repeat : NowPlayingPressed.shuffle) = 1;
    NowPlayingPenUp(repeat ? 2 : Layout.screenWidth - 2, y);
  };
  struct Case {
    BYTE sub_list;
    bool repeat;
    // The mode expected after each release in turn, starting from 0. In a sub-list repeat goes 0,
    // 1, 3, 0, 1 and shuffle switches between 0 and 1.
    std::vector<int> modes;
  } cases[] = {
      {0, true, {1, 2, 3, 0}},
      {1, true, {1, 3, 0, 1}},  // a sub-list never repeats its album (mode 2)
      {0, false, {1, 2, 0}},
      {1, false, {1, 0, 1}},
  };
  for (const Case& c : cases) {
    PlayingSubList = c.sub_list;
    RepeatMode = 0;
    ShuffleMode = 0;
    for (int mode : c.modes) {
      release(c.repeat);
      EXPECT_EQ(c.repeat ? RepeatMode : ShuffleMode.load(), mode) << int(c.sub_list) << c.repeat;
    }
  }
  PlayingSubList = 0;
  // A release outside the band changes nothing.
  RepeatMode = 0;
  NowPlayingPressed = {};
  NowPlayingPressed.repeat = 1;
  // The flag is set, but y = 4 lies above the band, so the press alone must not step the mode.
  NowPlayingPenUp(2, 4);
  EXPECT_EQ(RepeatMode, 0);
}

TEST_F(NowPlayingTest, PictureSlidesOnlyWhenTheAlbumChanges) {
  Load(1);
  int frames = 0;
  // The hook counts presented frames in a local variable, so it has to be removed before the test
  // returns.
  Display.present_context = &frames;
  Display.present_hook = [](void* context, const GfxDisplay*) { ++*static_cast<int*>(context); };
  const std::u16string first = Album("First", "folder.jpg", kCoverArt);
  const std::u16string second = Album("Second", "");
  // This file is never created; the slide is decided by the folder in the path, which is the same
  // as that of the first song.
  const std::u16string other = DevicePath(music + "/First/02 Other.mp3");
  ClearEntries(PlayQueue);
  for (const std::u16string* path : {&first, &other, &second}) AppendEntry(PlayQueue, path->c_str());
  QueueCount = 3;
  CurrentIndex = 0;
  ASSERT_TRUE(LoadAlbumPicture(first.c_str()));
  CurrentIndex = 1;  // another song of the same album: no slide
  SlideNowPlayingArt(1);
  EXPECT_EQ(frames, 0);
  DeleteFileW(NowPlayingPicturePath);
  const DWORD start = GetTickCount();
  CurrentIndex = 2;  // the next album, without a picture: five frames to the default cover
  SlideNowPlayingArt(1);
  EXPECT_EQ(frames, 5);
  // Each of the five frames is held for at least 33 ms, which makes 165 ms in all.
  EXPECT_GE(GetTickCount() - start, 5u * 33u);
  EXPECT_EQ(AlbumPictureLoaded, 0);
  EXPECT_EQ(std::u16string(ShownPictureFolder), DevicePath(music + "/Second"));
  Display.present_hook = nullptr;
  ClearEntries(PlayQueue);
  QueueCount = 0;
}

TEST_F(NowPlayingTest, SongLinesAreCentredOrScrollByTheirNewWidths) {
  Load(1);
  MusicTags tags = {};
  StringCchCopyW(tags.title, MUSIC_TAG_TEXT, u"Sunrise");
  StringCchCopyW(tags.artist, MUSIC_TAG_TEXT, u"Aurora Lane");
  StringCchCopyW(tags.album, MUSIC_TAG_TEXT,
                 u"A very long album name that cannot fit on the song bar at all");
  ShowSongTexts(&tags);
  const int32_t W = Layout.screenWidth;
  const GfxImage& title = NowPlayingLineImages[LINE_TITLE];
  ASSERT_GT(title.width, 0);
  EXPECT_EQ(NowPlayingLines[LINE_TITLE].scrolls, 0);
  EXPECT_EQ(NowPlayingLines[LINE_TITLE].x, static_cast<float>((W - title.width) / 2));
  EXPECT_EQ(NowPlayingLines[LINE_ALBUM].scrolls, 1);
  // Without tags the lines are measured anew, so the scrolling of the long album name must not
  // carry over.
  ShowSongTexts(nullptr);
  EXPECT_EQ(NowPlayingLines[LINE_ALBUM].scrolls, 0);
}

TEST_F(NowPlayingTest, SeekKnobFollowsThePosition) {
  Load(0);
  // The knob is placed by its left edge, so half its width is taken off to put its middle on the
  // position.
  const int32_t left = Place.seekBarX - SeekKnobPicture.width / 2, w = SeekBarOn.width;
  ASSERT_GT(w, 0);
  // A duration of 0 must not be divided by; the knob rests at the start of the bar.
  PlaceSeekKnob(0, 0);
  EXPECT_EQ(SeekKnobX, left);
  PlaceSeekKnob(50, 200);
  EXPECT_EQ(SeekKnobX, left + 50 * w / 200);
  PlaceSeekKnob(200, 200);
  EXPECT_EQ(SeekKnobX, left + w);
  PlaceSeekKnob(INT32_MAX, 3);  // the product does not overflow; the knob stays on the bar
  EXPECT_EQ(SeekKnobX, left + w);
  // A negative position is held at the start, just as one past the duration is held at the end.
  PlaceSeekKnob(-5, 200);
  EXPECT_EQ(SeekKnobX, left);
}

TEST(NowPlayingRows, QueueRowsBelowTheSongBarOnly) {
  // This test has no fixture, so it sets the globals that the row calculation reads. With a shift
  // of 0 a row is 28 pixels high.
  HiResShift = 0;
  Place.songBarHeight = 42;
  const int32_t top = 42 + 16;
  EXPECT_EQ(QueueRowAt(top, 0, 5), 0);
  // The last pixel of row 4: 28 * 4 + 27 = 139, and 139 / 28 = 4. One pixel further is row 5,
  // which a list of five rows does not have.
  EXPECT_EQ(QueueRowAt(top + 28 * 4 + 27, 0, 5), 4);
  EXPECT_EQ(QueueRowAt(top + 28 * 5, 0, 5), -1);  // past the last row
  // Integer division rounds towards zero, so -1 / 28 would give row 0; a point above the rows
  // needs its own check.
  EXPECT_EQ(QueueRowAt(top - 1, 0, 5), -1);       // above the rows: never row 0 or below
  // The offset is negative when scrolled down: (10 + 56) / 28 = 2.
  EXPECT_EQ(QueueRowAt(top + 10, -56, 5), 2);     // scrolled by two rows
  EXPECT_EQ(QueueRowAt(top + 10, 200, 5), -1);    // pulled past the top
  EXPECT_EQ(QueueRowAt(top, 0, 0), -1);
}

class NowPlayingScreenshot : public NowPlayingTest, public ::testing::WithParamInterface<int> {};

TEST_P(NowPlayingScreenshot, CoverTextsTimesAndCounter) {
  const BYTE s = static_cast<BYTE>(GetParam());
  Load(s);
  const std::u16string song = Album("Harbour Lights", "folder.jpg", kCoverArt);
  ASSERT_TRUE(LoadAlbumPicture(song.c_str()));
  // The tags are written by hand and not read from the song, so the texts in the screenshot do not
  // depend on the fixture file.
  MusicTags tags = {};
  StringCchCopyW(tags.title, MUSIC_TAG_TEXT, u"Northern Coast");
  StringCchCopyW(tags.artist, MUSIC_TAG_TEXT, u"The Lanterns");
  StringCchCopyW(tags.album, MUSIC_TAG_TEXT, u"Harbour Lights");
  ShowSongTexts(&tags);
  LayoutSongBar();
  ResetNowPlayingMarquee();
  // The entries stay empty, because the counter needs only the count and the index: index 3 of 12
  // is shown as the fourth.
  PlayQueue.resize(12);
  QueueCount = 12;
  CurrentIndex = 3;
  PlayDuration = 200;
  // Ten seconds into the 200 set above, so the times read "0:10" and "-3:10".
  UpdateTimeTexts(10);
  UpdateTrackCounter();
  // The alphas are set directly, so the picture does not depend on how far a fade has run.
  NowPlayingAlpha = 32;
  OptionsPanelShown = 1;
  OptionsPanelAlpha = 32;
  PlaybackBarAlpha = 32;
  PlayerState.CurrentView = VIEW_NOW_PLAYING;
  DrawNowPlaying(0);
  EXPECT_TRUE(MatchesScreenshot(&Display, "screens/now_playing_cover_s" + std::to_string(s)));
}

// The value is both the size shift given to Load and the number at the end of the reference
// picture's name.
INSTANTIATE_TEST_SUITE_P(BothResolutions, NowPlayingScreenshot, ::testing::Values(0, 1));

}  // namespace
