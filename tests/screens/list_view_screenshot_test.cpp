// Reference screenshots of the list view at both resolutions: the Albums list with folder pictures and
// captions from the folder caches, a song list with the current-row marker and a pressed row, and the
// On-The-Go list in edit mode with its button row.
#include <gtest/gtest.h>

#include <string>

#include "gfx/raw_image.h"
#include "list_fixture.h"
#include "screens/folder_caches.h"
#include "support/screenshot.h"

namespace {

// The suffix serves twice: it names the test instance and ends the name of the reference picture,
// so it must differ between resolutions and hold only characters that gtest accepts in a test
// name.
struct Resolution {
  int32_t width, height;
  const char* suffix;
};
const Resolution kResolutions[] = {{480, 800, "s1"}, {240, 320, "s0"}};

// Title and artist of each album. The position matters: it numbers the album's folder, sets the
// colours of its cover and decides which albums get no picture, so a reordering changes the
// reference screenshots.
const char16_t* const kAlbums[][2] = {
    {u"Northern Lights", u"Aurora Quartet"},
    {u"Harbour Songs", u"The Tide"},
    {u"A Very Long Album Title That Does Not Fit", u"Somebody With A Long Name"},
    {u"Quiet Rooms", u"Lena Park"},
    {u"Summer 1999", u""},
    {u"Night Drive", u"Motor City"},
    {u"Paper Boats", u"Kite"},
    {u"Glass", u"Ensemble Neu"},
    {u"Open Fields", u"Harvest"},
};
const char16_t* const kSongs[] = {u"Intro",
                                  u"Morning Light",
                                  u"Riverside",
                                  u"Old Stones",
                                  u"A Song With A Title Much Longer Than The Row",
                                  u"Balloons",
                                  u"Evening",
                                  u"Far Away",
                                  u"Lanterns",
                                  u"Home Again",
                                  u"Reprise",
                                  u"Coda",
                                  u"Hidden Track",
                                  u"Bonus"};

class ListScreenshotTest : public DeviceTest, public ::testing::WithParamInterface<Resolution> {};

TEST_P(ListScreenshotTest, AlbumsWithPictures) {
  const Resolution r = GetParam();
  ListScreen screen(device.scratch(), r.width, r.height);
  ListView list;
  const std::u16string temp = DevicePath(device.scratch() + "/tarvoaf.bmp");
  screen.SetUp(&list, 46, LIST_MODE_NORMAL, true, false, true, nullptr, temp.c_str());
  const int32_t size = list.thumbnail_size;
  int i = 0;
  for (const auto& album : kAlbums) {
    const std::string folder = device.scratch() + "/lib/" + std::to_string(i);
    MakeTree(folder, {{"01.mp3", ""}});
    const std::u16string device_folder = DevicePath(folder);
    // The artist is handed over only through this cache file; AddItem below receives just the
    // folder and the title.
    WriteTagCacheFile((device_folder + u"\\tarvo1.tag").c_str(), album[0], album[1]);
    // Albums 2 and 6 have no picture: they show the default thumbnail.
    if (i != 2 && i != 6) {
      const std::string cover = folder + "/cover.png";
      const int hue = i * 40;
      ASSERT_TRUE(WritePngFile(cover, 120, 120, false, [hue](int x, int y) {
        // Rings around the centre (60, 60): the squared distance is divided by 300 and even bands
        // are bright. At (60, 60) the band is 0, so green is 200; at (80, 60) it is 400 / 300 = 1,
        // so green is 60.
        const bool ring = ((x - 60) * (x - 60) + (y - 60) * (y - 60)) / 300 % 2 == 0;
        // The sums stay within a byte: red reaches at most 179 + 59 = 238 and blue 180 + 59 = 239.
        // The remainder keeps the covers distinct, as album 5 has hue 200 and so starts at red 20.
        return Rgba{static_cast<uint8_t>(hue % 180 + x / 2), static_cast<uint8_t>(ring ? 200 : 60),
                    static_cast<uint8_t>(180 - hue % 180 + y / 2), 255};
      }));
      GfxImage thumb;
      InitImage(&thumb);
      ASSERT_EQ(LoadPicture(&thumb, &screen.display, DevicePath(cover).c_str(), FIT_THUMBNAIL, size, size, 0),
                1);
      // The cache holds the picture already scaled to the list's thumbnail size, not the 120 x 120
      // original, and is written before the list is built and drawn.
      ASSERT_EQ(SaveRawImage(&thumb, (device_folder + u"\\tarvo3.tag").c_str()), 1);
      DestroyImage(&thumb);
    }
    list.AddItem(device_folder.c_str(), album[0]);
    ++i;
  }
  list.AddShuffleRow(u"Shuffle Albums", &screen.pictures.shuffle, SHUFFLE_ALBUMS);
  list.Rebuild(1);
  // Drawn from back to front: the bars come after the list and so lie over it where the two
  // overlap.
  screen.Background();
  list.Draw();
  screen.Bars();
  EXPECT_TRUE(MatchesScreenshot(&screen.display, std::string("list_view/albums_") + r.suffix));
}

TEST_P(ListScreenshotTest, SongsWithTheCurrentRow) {
  const Resolution r = GetParam();
  ListScreen screen(device.scratch(), r.width, r.height);
  ListView list;
  screen.SetUp(&list, 30, LIST_MODE_NORMAL, false, true, false);
  // Each key is made from the title, as \M\Intro.mp3 for the first song, which lets SelectKey
  // below name a row by its path. The test creates no such files.
  for (const char16_t* title : kSongs)
    list.AddItem((std::u16string(u"\\M\\") + title + u".mp3").c_str(), title);
  list.AddShuffleRow(u"Shuffle", &screen.pictures.shuffle, SHUFFLE_SONGS);
  list.Rebuild(0);
  list.SelectKey(u"\\M\\Riverside.mp3", 0);
  // No pen message is sent here, so the pressed state and the indicator's alpha are written
  // straight into the list, after Rebuild and before the drawing.
  list.pressed_index = 5;
  list.indicator_alpha = 20;
  screen.Background();
  list.Draw();
  screen.Bars();
  EXPECT_TRUE(MatchesScreenshot(&screen.display, std::string("list_view/songs_") + r.suffix));
}

TEST_P(ListScreenshotTest, OnTheGoInEditMode) {
  const Resolution r = GetParam();
  ListScreen screen(device.scratch(), r.width, r.height);
  ListView list;
  screen.SetUp(&list, 30, LIST_MODE_EDIT, false, true, false);
  // The first eight songs, Intro to Far Away; Old Stones, which is selected below, has to be among
  // them.
  for (int k = 0; k < 8; ++k)
    list.AddItem((std::u16string(u"\\M\\") + kSongs[k] + u".mp3").c_str(), kSongs[k]);
  list.SetButtonCaptions(u"Clear", u"Done");
  list.AddButtonRow(&screen.pictures.button);
  list.Rebuild(0);
  list.SelectKey(u"\\M\\Old Stones.mp3", 1);
  screen.Background();
  list.Draw();
  screen.Bars();
  EXPECT_TRUE(MatchesScreenshot(&screen.display, std::string("list_view/edit_") + r.suffix));
}

// Instances are named by suffix instead of by index. An index would mislead, since the first
// entry, number 0, is the 480 x 800 screen whose pictures end in s1.
INSTANTIATE_TEST_SUITE_P(Resolutions, ListScreenshotTest, ::testing::ValuesIn(kResolutions),
                         [](const ::testing::TestParamInfo<Resolution>& info) {
                           return std::string(info.param.suffix);
                         });

}  // namespace
