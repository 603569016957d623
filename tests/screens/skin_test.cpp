// Skin loading: the resolution check, the pictures and what is made from them, and the generated skin
// itself (both resolutions, the widths the screens check, nothing scaled up).
#include "screens/skin.h"

#include <cstring>
#include <filesystem>

#include "gfx/display.h"
#include "gfx/image.h"
#include "gfx/picture.h"
#include "platform/wide_string.h"
#include "screens/header_bar.h"
#include "screens/language.h"
#include "skin_fixture.h"
#include "support/screenshot.h"

namespace {

// Replaces system.png by a plain strip of the width.
void WriteStrip(const std::string& path, int32_t width) {
  ScreenFrame strip;
  strip.width = width;
  strip.height = 16;
  strip.rgb.assign(static_cast<size_t>(width) * 16 * 3, 200);
  ASSERT_TRUE(WriteFramePng(strip, path));
}

// Widths on both sides of each limit are tried. The high resolution accepts 445 and 446, the
// normal one 222 and 223; one pixel less or more is refused with a message box.
TEST_F(SkinTest, TheStatusStripWidthDecidesWhetherTheSkinFitsTheScreen) {
  struct Case {
    BYTE s;
    int32_t width;
    int loads;
  } cases[] = {{1, 444, 0}, {1, 445, 1}, {1, 446, 1}, {1, 447, 0},
               {0, 221, 0}, {0, 222, 1}, {0, 223, 1}, {0, 224, 0}};
  for (const Case& c : cases) {
    // Prepare copies the skin without an overwrite option, so the copy would fail on files left by
    // the previous width.
    std::filesystem::remove_all(device.scratch() + "/tarvo");  // a fresh program folder for each width
    Prepare(c.s);
    // Must follow Prepare, which has just copied the generated system.png that this replaces.
    WriteStrip(Gfx("system.png"), c.width);
    // The recorder keeps the boxes of all earlier cases, so only the growth of the list tells
    // whether this load showed one.
    const size_t boxes_before = boxes.boxes().size();
    EXPECT_EQ(LoadGraphics(), c.loads) << "width " << c.width;
    auto shown = boxes.boxes();
    if (c.loads) {
      EXPECT_EQ(shown.size(), boxes_before);
      EXPECT_NE(MainHeader.GetHeight(), 0);
    } else {
      // An assertion rather than an expectation, since back() below needs a recorded box.
      ASSERT_EQ(shown.size(), boxes_before + 1) << "width " << c.width;
      EXPECT_EQ(
          shown.back().text,
          u"You have installed the wrong resolution version of Tarvo. Please reinstall the correct one.");
      EXPECT_EQ(shown.back().caption, u"Tarvo");
      EXPECT_EQ(shown.back().type, MB_SETFOREGROUND | MB_ICONINFORMATION);
      EXPECT_EQ(shown.back().owner, nullptr);
    }
    // Closes this case's display before the next Prepare opens another. The framework calls
    // TearDown once more after the test, so it has to tolerate a display that is already closed.
    TearDown();
  }
}

TEST_F(SkinTest, AMissingStatusStripFailsTheStart) {
  // With no skin copied, system.png is absent. That alone makes the load return 0, unlike the
  // missing button picture further down.
  Prepare(1, false);
  EXPECT_EQ(LoadGraphics(), 0);
  EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST_F(SkinTest, DerivedImagesAndMetricsFollowThePictures) {
  Prepare(1);
  ASSERT_EQ(LoadGraphics(), 1);
  EXPECT_EQ(StatusIcons.width, 446);
  // These pictures are strips of equal frames side by side, so a frame's width is the strip's
  // width divided by 4, 3 or 7.
  EXPECT_EQ(RepeatFrameWidth, RepeatPicture.width / 4);
  EXPECT_EQ(ShuffleFrameWidth, ShufflePicture.width / 3);
  EXPECT_EQ(DataFrameWidth, DataConnectionIcons.width / 7);
  EXPECT_EQ(RepeatButtonX, 8);
  // Keeps the same 8 pixel margin at the right edge of the 480 pixel screen as RepeatButtonX keeps
  // at the left.
  EXPECT_EQ(SongBarButtonX, 480 - 8 - SongBarButtons.width);
  EXPECT_EQ(SongBarButtonWidth, SongBarButtons.width / 2);
  EXPECT_EQ(SongLineInset[0], SongBarButtons.width / 2 + 4);
  EXPECT_FLOAT_EQ(TitleMarqueeSpeed, 0.8f);
  EXPECT_FLOAT_EQ(LineMarqueeSpeed, 0.6f);
  EXPECT_EQ(TabBarBackground.width, 1);
  // Heights here are the normal ones doubled by s = 1: the tab bar's 40 becomes 80, and the folder
  // header starts below a status bar of 16 that becomes 32.
  EXPECT_EQ(TabBarBackground.height, 80);
  EXPECT_EQ(BottomBarBackground.height, 120);
  EXPECT_EQ(MainHeader.GetHeight(), 72);
  EXPECT_EQ(FolderHeader.y, 32);
  // The three back buttons are copies of the Up button, the Now Playing button its mirror.
  ASSERT_GT(UpButton.width, 0);
  for (const GfxImage* copy : {&PlaylistsBackButton, &ArtistsBackButton, &AlbumsBackButton}) {
    // Checked before the memory comparison, which reads as many bytes as the Up button holds.
    ASSERT_EQ(copy->width, UpButton.width);
    EXPECT_EQ(0, std::memcmp(copy->pixels, UpButton.pixels, UpButton.pixel_bytes));
  }
  ASSERT_EQ(NowPlayingButton.width, UpButton.width);
  const int32_t w = UpButton.width, row = UpButton.height / 2;
  // Compares the middle row only: column 0 of the mirrored button must equal column w - 1 of the
  // Up button, and so on inwards.
  for (int32_t x = 0; x < w; ++x)
    ASSERT_EQ(NowPlayingButton.pixels[row * w + x], UpButton.pixels[row * w + (w - 1 - x)]);
  EXPECT_EQ(DefaultThumbnail.width, 90);
  EXPECT_EQ(SmallDefaultCover.width, 66);
  EXPECT_LE(DefaultCover.width, Layout.coverSize);
  // The credit line slides left until only its domain part shows, so the whole line has to be
  // wider than that part.
  EXPECT_GT(CreditLineImage.width, CreditDomainWidth);
  EXPECT_GT(CreditDomainWidth, 0);
  EXPECT_EQ(std::u16string(NowPlayingPicturePath), DevicePath(folder) + u"\\tarvo.bmp");
  EXPECT_EQ(std::u16string(CoverThreadPicturePath), DevicePath(folder) + u"\\tarvoafbg.bmp");
  EXPECT_EQ(std::u16string(ListPicturePath),
            DevicePath(folder) + u"\\tarvolp.bmp");  // its own, not the flow's
  // Brushes hold colours in the display's own pixel format, so the expected value goes through
  // MakeColor too.
  EXPECT_EQ(BlueBrush.colour, MakeColor(&Display, 45, 100, 255));
  EXPECT_EQ(GreyBrush.colour, MakeColor(&Display, 95, 95, 95));
}

TEST_F(SkinTest, WithoutTheSmallCoverTheDefaultCoverServes) {
  Prepare(0);
  // Removed after the skin is copied and before it is loaded, so the load has to fall back on
  // pmusic.png.
  std::filesystem::remove(Gfx("pmusics.png"));
  ASSERT_EQ(LoadGraphics(), 1);
  GfxImage expected;
  InitImage(&expected);
  // Builds the expected picture by the same route: the default cover fitted into 33 x 33, the
  // normal-resolution half of the 66 seen at s = 1.
  ASSERT_EQ(LoadPicture(&expected, &Display, DevicePath(Gfx("pmusic.png")).c_str(), FIT_INSIDE, 33, 33, 0),
            1);
  // Equal sizes first, so that the byte comparison below covers two buffers of the same length.
  ASSERT_EQ(SmallDefaultCover.width, expected.width);
  ASSERT_EQ(SmallDefaultCover.height, expected.height);
  EXPECT_EQ(0, std::memcmp(SmallDefaultCover.pixels, expected.pixels, expected.pixel_bytes));
  DestroyImage(&expected);
}

TEST_F(SkinTest, AMissingPictureIsAnEmptyImage) {
  Prepare(0);
  std::filesystem::remove(Gfx("pplay.png"));
  ASSERT_EQ(LoadGraphics(), 1);
  // An empty image has width 0; the load still succeeds and the neighbouring pictures are
  // unaffected.
  EXPECT_EQ(PlayButtonPicture.width, 0);
  EXPECT_GT(PauseButtonPicture.width, 0);
}

TEST_F(SkinTest, AProgramFolderTooLongForAPictureLoadsNothing) {
  Prepare(0);
  // A folder path that fits alone but not with "\gfx\system.png" after it.
  std::u16string long_folder(MAX_PATH - 8, u'a');
  long_folder[0] = u'\\';
  // Overrides the folder directly, after Prepare. It is 252 characters long with MAX_PATH at 260;
  // "\gfx\system.png" adds 15 and makes 267, which cannot fit, while "\gfx\x" adds 6 and makes
  // 258, leaving room for the terminator.
  StringCchCopyW(DataFolder, PLAYER_PATH_CHARS, long_folder.c_str());
  WCHAR path[MAX_PATH];
  EXPECT_FALSE(SkinPicturePath(u"system.png", path));
  // On failure the buffer must hold an empty string, not a path cut short that could name another
  // file.
  EXPECT_EQ(path[0], 0);
  EXPECT_TRUE(SkinPicturePath(u"x", path));
}

// The generated skin: every picture the player and its widgets load exists at both resolutions, the
// high-resolution one exactly twice the size of the other, and the widths the screens check hold.
TEST(GeneratedSkin, EveryPictureExistsAtBothResolutionsWithTheCheckedWidths) {
  static const char* const names[] = {"system.png",
                                      "sttopbar.png",
                                      "pplay.png",
                                      "ppause.png",
                                      "pforward.png",
                                      "pbackward.png",
                                      "ppressed.png",
                                      "prepeat.png",
                                      "pshuffle.png",
                                      "pbarbutton.png",
                                      "psbarbutton.png",
                                      "pplaying.png",
                                      "lshuffle.png",
                                      "lshufflea.png",
                                      "pback.png",
                                      "pubuttons.png",
                                      "pmusic.png",
                                      "pmusics.png",
                                      "pplays.png",
                                      "ppauses.png",
                                      "pbaron.png",
                                      "pbaroff.png",
                                      "pbarson.png",
                                      "pbarsoff.png",
                                      "pplayaf.png",
                                      "ppauseaf.png",
                                      "pinfoaf.png",
                                      "pabg.png",
                                      "subbutton.png",
                                      "conicon.png",
                                      "parrow.png",
                                      "pAdd.png",
                                      "pDelete.png",
                                      "pMove.png",
                                      "AddButton.png",
                                      "pSButton.png",
                                      "iconfolder.png",
                                      "ptbutton.png",
                                      "buttonG.png",
                                      "buttonR.png",
                                      "buttonL.png",
                                      "pbutton.png",
                                      "operator/Tarvo Mobile.png"};
  for (const char* name : names) {
    ScreenFrame low, high;
    // Stops at the first unreadable picture, because the size checks below need both frames.
    ASSERT_TRUE(ReadFramePng(std::string(TARVO_SKINS_DIR) + "/s0/gfx/" + name, &low)) << name;
    ASSERT_TRUE(ReadFramePng(std::string(TARVO_SKINS_DIR) + "/s1/gfx/" + name, &high)) << name;
    EXPECT_EQ(high.width, 2 * low.width) << name;
    EXPECT_EQ(high.height, 2 * low.height) << name;
    const std::string n = name;
    if (n == "system.png") {
      // With the exact doubling above, this puts the high-resolution strip at 446, so both sets
      // pass the width check in LoadGraphics.
      EXPECT_EQ(low.width, 223);
    }
    if (n == "prepeat.png") {
      // A remainder here would shift the later frames when the strip is cut; a low width that
      // divides evenly also makes the doubled one do so.
      EXPECT_EQ(low.width % 4, 0);
    }
    if (n == "pshuffle.png") {
      EXPECT_EQ(low.width % 3, 0);
    }
    if (n == "conicon.png") {
      EXPECT_EQ(low.width % 7, 0);
    }
    if (n == "sttopbar.png" || n == "pbutton.png" || n == "pback.png" || n == "AddButton.png") {
      EXPECT_LE(high.height, 72) << name;  // within the header bar
    }
  }
  // The program folder holds the default device's set and the sample texts.
  EXPECT_TRUE(std::filesystem::exists(std::string(TARVO_PROGRAM_DIR) + "/gfx/system.png"));
  EXPECT_TRUE(std::filesystem::exists(std::string(TARVO_PROGRAM_DIR) + "/lang.ini"));
}

// The default cover is drawn large enough for the biggest cover box of either resolution, so loading
// it only ever shrinks it.
TEST(GeneratedSkin, TheDefaultCoverIsNeverScaledUp) {
  ScreenFrame low, high;
  ASSERT_TRUE(ReadFramePng(std::string(TARVO_SKINS_DIR) + "/s0/gfx/pmusic.png", &low));
  ASSERT_TRUE(ReadFramePng(std::string(TARVO_SKINS_DIR) + "/s1/gfx/pmusic.png", &high));
  // At s = 0 the cover box is the larger of the screen width 240 and the height left over, 320 -
  // 45 - 60 - 16 = 199, hence 240.
  EXPECT_GE(low.width, 240);
  // At s = 1 the height left over is 558, more than the screen width of 480, so it sets the box.
  // The terms are three text lines, the bottom area and the status bar.
  EXPECT_GE(high.width, 800 - 90 - 120 - 32);
}

}  // namespace
