// Picture loading: the target size of every fit mode, decoded pixels and alpha planes in both screen
// formats, the box of the screen as seen now, snapshots, held pictures, failures and several threads.
#include "gfx/picture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "gfx/display.h"
#include "gfx/image.h"
#include "gfx_fixture.h"
#include "picture_files.h"
#include "platform/screen.h"
#include "support/device_fixture.h"

namespace {

// Fixtures are read from the source tree, whose root the build must supply as the string macro
// TARVO_SOURCE_DIR.
std::string FixturePath(const std::string& name) {
  return std::string(TARVO_SOURCE_DIR) + "/tests/fixtures/pictures/" + name;
}

// Sizes come from one integer ratio, rounded down. FIT_INSIDE takes 1000x800 into 240x240 as 240
// wide and 800 * 240 / 1000 = 192 high. FIT_THUMBNAIL covers instead of fitting: for a 320x240 box
// the height becomes 320 and the width 640 * 320 / 480 = 426.
TEST(PictureTargetTest, EachFitModeSizesAsDocumented) {
  struct Case {
    int mode;
    uint32_t box_w, box_h, w, h;
    uint32_t want_w, want_h;
    // No row sets both flags. With both false the picture keeps its own size, as 300x1000 does in
    // thumbnail mode because its width is already below the box's longer side of 320.
    bool scale, thumbnail;
  };
  const Case cases[] = {
      {FIT_NONE, 10, 10, 640, 480, 640, 480, false, false},
      {FIT_INSIDE, 240, 240, 1000, 800, 240, 192, true, false},
      {FIT_INSIDE, 240, 240, 100, 80, 240, 192, true, false},  // fitting also enlarges
      {FIT_SHRINK, 200, 90, 100, 50, 180, 90, true, false},    // wider than the box's smaller side
      {FIT_SHRINK, 200, 200, 100, 100, 100, 100, false, false},
      {FIT_LONG_SIDE, 320, 240, 640, 480, 320, 240, true, false},
      {FIT_LONG_SIDE, 320, 240, 300, 1000, 300, 1000, false, false},  // the box's side is not below both
      {FIT_LONG_SIDE, 240, 320, 478, 640, 240, 320, true, false},     // 239 becomes the box's 240
      {7, 320, 240, 640, 480, 320, 240, true, false},                 // any other mode fits the long side
      {FIT_THUMBNAIL, 320, 240, 640, 480, 426, 320, false, true},     // box wider than tall
      {FIT_THUMBNAIL, 240, 320, 640, 480, 320, 240, false, true},     // box taller than wide
      {FIT_THUMBNAIL, 200, 200, 300, 600, 200, 400, false, true},     // square box, picture taller
      {FIT_THUMBNAIL, 200, 200, 600, 300, 400, 200, false, true},     // square box, picture wider
      {FIT_THUMBNAIL, 320, 240, 300, 1000, 300, 1000, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " box " << c.box_w << "x" << c.box_h
                                      << " picture " << c.w << "x" << c.h);
    PictureTarget t;
    // ASSERT ends the test on a refusal, because the fields of t mean nothing unless the call
    // succeeded.
    ASSERT_TRUE(ComputePictureTarget(c.mode, c.box_w, c.box_h, c.w, c.h, &t));
    EXPECT_EQ(t.width, c.want_w);
    EXPECT_EQ(t.height, c.want_h);
    EXPECT_EQ(t.scale, c.scale);
    EXPECT_EQ(t.thumbnail, c.thumbnail);
  }
  PictureTarget t;
  EXPECT_FALSE(ComputePictureTarget(FIT_SHRINK, 5, 0, 100, 50, &t));     // an empty box side
  // The long side 8192 becomes 1, so the height would be 2 * 1 / 8192, which rounds down to 0 and
  // is refused.
  EXPECT_FALSE(ComputePictureTarget(FIT_LONG_SIDE, 1, 0, 8192, 2, &t));  // a side that comes out 0
  // FIT_NONE ignores the box, so it is the picture's own zero width that is refused here.
  EXPECT_FALSE(ComputePictureTarget(FIT_NONE, 0, 0, 0, 5, &t));
}

// The dot belongs to the ending: a bare ".png" counts, while "png" does not. A null name is
// answered with false.
TEST(PictureNameTest, PngEndingInAnyCase) {
  EXPECT_TRUE(IsPngFileName(u"a.png"));
  EXPECT_TRUE(IsPngFileName(u"\\x\\COVER.PnG"));
  EXPECT_TRUE(IsPngFileName(u".png"));
  EXPECT_FALSE(IsPngFileName(u"png"));
  EXPECT_FALSE(IsPngFileName(u"a.png.jpg"));
  EXPECT_FALSE(IsPngFileName(nullptr));
}

// Each scratch file has two spellings: Linux() for the helpers that write files on the host, and
// Path() for the UTF-16 device path that LoadPicture takes. Both must lead to the same file.
class PictureTest : public DeviceTest {
 protected:
  std::string Linux(const std::string& name) const { return device.scratch() + "/" + name; }
  std::u16string Path(const std::string& name) const { return DevicePath(Linux(name)); }
  // Copies a fixture into the scratch folder under another name.
  std::u16string Fixture(const std::string& fixture, const std::string& name) const {
    // Copying lets the same bytes be loaded under different names, which matters because the name
    // decides whether an alpha plane is made.
    WriteWholeFile(Linux(name), ReadWholeFile(FixturePath(fixture)));
    return Path(name);
  }
};

// Low bits are cut off, not rounded: 128,128,128 becomes 16, 32, 16, which is 0x8410. Green keeps
// six bits, so a grey of 7 still leaves 1 in green while red and blue drop to 0.
uint16_t Pixel565(int r, int g, int b) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
// Green has five bits here and red starts at bit 10, so 128,128,128 becomes 0x4210 and the top bit
// stays 0.
uint16_t Pixel555(int r, int g, int b) {
  return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

TEST_F(PictureTest, DecodesPngPixelsExactlyInBothFormats) {
  // The fixture's colours row by row: entry i is the pixel at column i % 4 of row i / 4.
  const int rgb[8][3] = {{255, 0, 0}, {0, 255, 0},     {0, 0, 255},   {255, 255, 255},
                         {0, 0, 0},   {128, 128, 128}, {10, 200, 30}, {255, 128, 0}};
  for (uint32_t format : {GFX_PIXEL_FORMAT_RGB565, GFX_PIXEL_FORMAT_RGB555}) {
    TestDisplay display(8, 8, format);
    TestImage image;
    ASSERT_EQ(
        LoadPicture(image.get(), display.get(), Fixture("rgb_4x2.png", "rgb.png").c_str(), FIT_NONE, 0, 0, 0),
        1);
    ASSERT_EQ(image->width, 4);
    ASSERT_EQ(image->height, 2);
    EXPECT_EQ(image->alpha_bytes, 0u);
    for (int i = 0; i < 8; ++i) {
      const uint16_t want = format == GFX_PIXEL_FORMAT_RGB565 ? Pixel565(rgb[i][0], rgb[i][1], rgb[i][2])
                                                              : Pixel555(rgb[i][0], rgb[i][1], rgb[i][2]);
      EXPECT_EQ(image.At(i % 4, i / 4), want) << format << " pixel " << i;
    }
  }
}

TEST_F(PictureTest, AlphaPlaneOnlyForTransparentPngNamedPng) {
  TestDisplay display(8, 8);
  // Levels run from 0 to 32, so an opaque 255 gives 256 >> 3 = 32. The pair 7 and 6 sits on the
  // lowest step: 8 >> 3 = 1, but 7 >> 3 = 0.
  const uint8_t plane[8] = {32, 0, 16, 1, 0, 8, 25, 32};  // (A + 1) >> 3 of 255, 0, 128, 7, 6, 64, 200, 255
  for (const char* name : {"a.png", "A.PNG"}) {
    TestImage image;
    ASSERT_EQ(
        LoadPicture(image.get(), display.get(), Fixture("rgba_4x2.png", name).c_str(), FIT_NONE, 0, 0, 0), 1);
    ASSERT_EQ(image->alpha_bytes, 8u) << name;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(image.AlphaAt(i % 4, i / 4), plane[i]) << name << " " << i;
    EXPECT_EQ(image.At(0, 0), Pixel565(255, 0, 0));
    // This pixel has alpha 200, yet its colour is stored at full strength. With a plane present,
    // the transparency must not be applied to the pixels as well, or drawing would apply it twice.
    EXPECT_EQ(image.At(2, 1), Pixel565(10, 200, 30));
  }
  // The same picture under another name: no plane, drawn over black by its transparency.
  TestImage image;
  ASSERT_EQ(
      LoadPicture(image.get(), display.get(), Fixture("rgba_4x2.png", "a.dat").c_str(), FIT_NONE, 0, 0, 0),
      1);
  EXPECT_EQ(image->alpha_bytes, 0u);
  EXPECT_EQ(image.At(0, 0), Pixel565(255, 0, 0));
  EXPECT_EQ(image.At(1, 0), 0);                  // fully transparent green
  // White at alpha 7 over black is 7 in each channel, and in RGB565 that leaves just the lowest
  // green bit.
  EXPECT_EQ(image.At(3, 0), Pixel565(7, 7, 7));  // white at alpha 7
  // A picture without transparency named .png gets no plane either, even over an old one.
  ASSERT_EQ(
      LoadPicture(image.get(), display.get(), Fixture("rgb_4x2.png", "b.png").c_str(), FIT_NONE, 0, 0, 0), 1);
  EXPECT_EQ(image->alpha_bytes, 0u);
}

TEST_F(PictureTest, FitsJpegAndPngIntoBoxes) {
  // Left half red, right half blue, so a mirrored or badly scaled result shows up in two samples.
  auto halves = [](int x, int, int width) {
    return x < width / 2 ? Rgba{200, 40, 40, 255} : Rgba{40, 40, 200, 255};
  };
  ASSERT_TRUE(WriteJpegFile(Linux("big.jpg"), 1000, 800, [&](int x, int y) { return halves(x, y, 1000); }));
  ASSERT_TRUE(WriteJpegFile(Linux("small.jpg"), 100, 80, [&](int x, int y) { return halves(x, y, 100); }));
  ASSERT_TRUE(WritePngFile(Linux("wide.png"), 640, 480, true, [&](int x, int y) {
    Rgba c = halves(x, y, 640);
    // The upper half is opaque and the lower half fully transparent, which lets one column show
    // both ends of the plane.
    c.a = y < 240 ? 255 : 0;
    return c;
  }));
  struct Case {
    const char* name;
    int mode;
    int32_t box_w, box_h;
    int32_t want_w, want_h;
    bool alpha;
  };
  // FIT_LONG_SIDE may leave the box: 1000x800 in 320x240 gives 320x256, taller than the box.
  // FIT_THUMBNAIL takes 640x480 with the longer box side 100 as its height, so the width is 640 *
  // 100 / 480 = 133.
  const Case cases[] = {
      {"big.jpg", FIT_INSIDE, 240, 240, 240, 192, false},
      {"small.jpg", FIT_INSIDE, 240, 240, 240, 192, false},
      {"big.jpg", FIT_THUMBNAIL, 320, 240, 400, 320, false},
      {"big.jpg", FIT_LONG_SIDE, 320, 240, 320, 256, false},
      {"big.jpg", FIT_SHRINK, 120, 500, 120, 96, false},
      {"wide.png", FIT_INSIDE, 64, 64, 64, 48, true},
      {"wide.png", FIT_THUMBNAIL, 100, 80, 133, 100, true},
      {"wide.png", FIT_LONG_SIDE, 100, 80, 100, 75, true},
  };
  for (uint32_t format : {GFX_PIXEL_FORMAT_RGB565, GFX_PIXEL_FORMAT_RGB555}) {
    TestDisplay display(240, 320, format);
    const uint16_t red = MakeColor(display.get(), 200, 40, 40), blue = MakeColor(display.get(), 40, 40, 200);
    // JPEG coding and resampling shift colours slightly, so each component may differ by two
    // steps. They are compared one by one because a single step of red changes the whole pixel
    // value by far more than two.
    auto near = [&](uint16_t got, uint16_t want) {
      const GfxPixelFormat f = DisplayPixelFormat(display.get());
      const int shifts[3] = {f.red_shift, 5, 0};
      for (int s : shifts) {
        // Green is recognised by its shift of 5, and its mask comes from the format because it has
        // 63 steps in RGB565 but 31 in RGB555. Red and blue have five bits in both.
        const int mask = s == 5 ? (f.green_mask >> 5) : 0x1F;
        if (std::abs(((got >> s) & mask) - ((want >> s) & mask)) > 2) return false;
      }
      return true;
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << " mode " << c.mode << " format " << format);
      TestImage image;
      ASSERT_EQ(LoadPicture(image.get(), display.get(), Path(c.name).c_str(), c.mode, c.box_w, c.box_h, 0),
                1);
      EXPECT_EQ(image->width, c.want_w);
      EXPECT_EQ(image->height, c.want_h);
      EXPECT_EQ(image->alpha_bytes != 0, c.alpha);
      // The samples lie two pixels in from the sides, clear of the picture's edge and of the
      // blended seam in the middle. Row 2 is also in the opaque half of wide.png.
      EXPECT_TRUE(near(image.At(2, 2), red));
      EXPECT_TRUE(near(image.At(image->width - 3, 2), blue));
      if (c.alpha) {
        EXPECT_EQ(image.AlphaAt(2, 2), 32);
        EXPECT_EQ(image.AlphaAt(2, image->height - 1), 0);
      }
    }
  }
}

TEST_F(PictureTest, EmptyBoxIsTheScreenAsSeenNow) {
  ASSERT_TRUE(WritePngFile(Linux("p.png"), 200, 100, false, [](int, int) { return Rgba{1, 2, 3, 255}; }));
  TestDisplay display(240, 320);
  TestImage image;
  // A box of 0x0 stands for the 240x320 screen: 200x100 grows by 240 / 200 to 240x120.
  ASSERT_EQ(LoadPicture(image.get(), display.get(), Path("p.png").c_str(), FIT_INSIDE, 0, 0, 0), 1);
  EXPECT_EQ(image->width, 240);
  EXPECT_EQ(image->height, 120);
  // This turns the display's view but not the device's screen, so the box stays 240 wide.
  ASSERT_EQ(SetRotation(display.get(), GFX_DMDO_90), 1);
  ASSERT_EQ(LoadPicture(image.get(), display.get(), Path("p.png").c_str(), FIT_INSIDE, 0, 0, 0), 1);
  EXPECT_EQ(image->width, 240) << "the screen's orientation counts, not the view's";
  ASSERT_TRUE(RotateDeviceScreen(DMDO_90));
  // Now the screen itself is 320x240. The same display object is used on purpose: the size has to
  // be asked for at each load, not remembered from creation. The ratio is 320 / 200, giving
  // 320x160.
  ASSERT_EQ(LoadPicture(image.get(), display.get(), Path("p.png").c_str(), FIT_INSIDE, 0, 0, 0), 1);
  EXPECT_EQ(image->width, 320);
  EXPECT_EQ(image->height, 160);
}

// A null path makes LoadPicture copy the back buffer at its full size. The mode and the 10x10 box
// passed below have no effect.
TEST_F(PictureTest, WithoutPathTakesASnapshotOfTheBackBuffer) {
  TestDisplay display(240, 320);
  std::vector<uint16_t> pixels(240 * 320);
  // The product wraps at 16 bits, but 7 is odd, so any 65536 consecutive pixels all differ and a
  // shifted or turned copy cannot match.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(i * 7);
  display.Fill(pixels);
  ASSERT_EQ(SetRotation(display.get(), GFX_DMDO_90), 1);  // memory order, whatever the rotation
  // The image starts with a plane, so the zero alpha_bytes checked below proves that the snapshot
  // dropped it.
  TestImage image(2, 2, {}, {1, 2, 3, 4});
  ASSERT_EQ(LoadPicture(image.get(), display.get(), nullptr, FIT_INSIDE, 10, 10, 0), 1);
  EXPECT_EQ(image->width, 240);
  EXPECT_EQ(image->height, 320);
  EXPECT_EQ(image->alpha_bytes, 0u);
  EXPECT_EQ(std::vector<uint16_t>(image->pixels, image->pixels + pixels.size()), pixels);
}

TEST_F(PictureTest, FailuresLeaveTheImageEmpty) {
  const std::string good = ReadWholeFile(FixturePath("rgba_4x2.png"));
  WriteWholeFile(Linux("cut.png"), good.substr(0, good.size() / 2));
  WriteWholeFile(Linux("text.png"), "hello");
  const std::string jpeg = ReadWholeFile(FixturePath("blocks_16x8.jpg"));
  // The size can still be read from this file, so the failure has to be noticed while the pixels
  // are decoded.
  WriteWholeFile(Linux("cut.jpg"), jpeg.substr(0, jpeg.size() - 8));
  TestDisplay display(8, 8);
  for (const char* name : {"cut.png", "text.png", "cut.jpg", "missing.png"}) {
    for (int mode : {FIT_NONE, FIT_INSIDE, FIT_THUMBNAIL}) {
      // The image starts filled and with a plane. A load that merely returned 0 without clearing
      // it would leave the 2x2 size behind and fail the checks.
      TestImage image(2, 2, {}, {32, 32, 32, 32});
      EXPECT_EQ(LoadPicture(image.get(), display.get(), Path(name).c_str(), mode, 4, 4, 0), 0) << name;
      EXPECT_EQ(image->width, 0);
      EXPECT_EQ(image->height, 0);
      EXPECT_EQ(image->alpha_bytes, 0u);
    }
  }
  // No factory: nothing can be decoded.
  GfxDisplay bare = *display.get();
  bare.imaging_factory = nullptr;
  TestImage image;
  EXPECT_EQ(LoadPicture(image.get(), &bare, Fixture("rgb_4x2.png", "ok.png").c_str(), FIT_NONE, 0, 0, 0), 0);
}

TEST_F(PictureTest, HeldPictureIsKeptUntilTheImageIsReset) {
  TestDisplay display(8, 8);
  TestImage image;
  const std::u16string path = Fixture("rgb_4x2.png", "h.png");
  ASSERT_EQ(LoadPicture(image.get(), display.get(), path.c_str(), FIT_NONE, 0, 0, 1), 1);
  // This pointer is borrowed: no reference is added, so it must not be used after the next load,
  // which may release the object.
  IImage* held = image->held_picture;
  ASSERT_NE(held, nullptr);
  ImageInfo info;
  EXPECT_EQ(held->GetImageInfo(&info), S_OK);
  EXPECT_EQ(info.Width, 4u);
  // Loading again with the flag replaces it; without, the held one stays.
  ASSERT_EQ(LoadPicture(image.get(), display.get(), path.c_str(), FIT_NONE, 0, 0, 1), 1);
  ASSERT_NE(image->held_picture, nullptr);
  ASSERT_EQ(LoadPicture(image.get(), display.get(), path.c_str(), FIT_NONE, 0, 0, 0), 1);
  EXPECT_NE(image->held_picture, nullptr);
  // Even with 0, which keeps the pixel buffers for reuse, the held picture is let go.
  ResetImage(image.get(), 0);
  EXPECT_EQ(image->held_picture, nullptr);
}

TEST_F(PictureTest, CoverThreadsLoadIntoImagesOfTheirOwn) {
  ASSERT_TRUE(WriteJpegFile(Linux("c.jpg"), 300, 300, [](int x, int y) {
    // The casts wrap at 256, so column 256 starts again at 0 and the picture has sharp edges as
    // well as gradients.
    return Rgba{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 90, 255};
  }));
  TestDisplay display(240, 320);
  const std::u16string path = Path("c.jpg");
  TestImage reference;
  ASSERT_EQ(LoadPicture(reference.get(), display.get(), path.c_str(), FIT_INSIDE, 100, 100, 0), 1);
  const std::vector<uint16_t> want(reference->pixels, reference->pixels + 100 * 100);
  // One int per thread, so no lock is needed. A std::vector<bool> would pack the flags into shared
  // words and make the writes race.
  std::vector<int> same(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // Display and path are shared by the four threads, but each has its own image, reused for
      // ten loads. The pixels are compared after && so that they are read only when the load
      // succeeded.
      TestImage image;
      for (int k = 0; k < 10; ++k)
        same[t] += LoadPicture(image.get(), display.get(), path.c_str(), FIT_INSIDE, 100, 100, 0) == 1 &&
                   std::vector<uint16_t>(image->pixels, image->pixels + 100 * 100) == want;
    });
  // The counters may be read only once all threads have finished; join also makes their writes
  // visible here.
  for (auto& t : threads) t.join();
  EXPECT_EQ(same, std::vector<int>(4, 10));
}

}  // namespace
