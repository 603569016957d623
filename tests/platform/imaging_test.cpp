// The imaging service: class creation through COM, decoding of the fixture pictures at exact pixels in
// every bitmap format, resampling, locking, and refusal of truncated, damaged and oversized data.
#include "platform/imaging.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/com.h"
#include "platform/gdi.h"
#include "platform/src/imaging_internal.h"
#include "support/device_fixture.h"

namespace {

// Tests the imaging service from encoded bytes to finished pixels. Pictures come from fixture
// files or are made in memory, FromBytes turns them into an IImage, and BitmapBytes renders that
// at a chosen size and format and returns the rows without padding. The tests compare those bytes
// with constants or with a second, slower calculation. COM must be initialised on the thread
// before Factory is called, which ImagingTest does through the order of its members. Images and
// bitmaps are raw interface pointers that the tests release by hand.
std::string FixturePath(const std::string& name) {
  return std::string(TARVO_SOURCE_DIR) + "/tests/fixtures/pictures/" + name;
}

std::string FixtureBytes(const std::string& name) { return ReadWholeFile(FixturePath(name)); }

struct ComThread {
  // Pairs one CoInitializeEx with one CoUninitialize, so the thread leaves COM even when an
  // assertion ends a test early.
  ComThread() { EXPECT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))); }
  ~ComThread() { CoUninitialize(); }
};

IImagingFactory* Factory() {
  // Stays null if creation fails, and the caller then gets a null factory along with the failed
  // expectation.
  void* object = nullptr;
  EXPECT_EQ(
      CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory, &object),
      S_OK);
  return static_cast<IImagingFactory*>(object);
}

HRESULT FromBytes(IImagingFactory* factory, const std::string& bytes, IImage** image) {
  // Several callers pass a temporary string that is gone before the picture is decoded, so the
  // tests rely on the image not reading the caller's buffer after this call.
  return factory->CreateImageFromBuffer(bytes.data(), static_cast<UINT>(bytes.size()), BufferDisposalFlagNone,
                                        image);
}

// The bitmap's rows, each cut to its pixels (the stride's padding left out).
std::vector<uint8_t> BitmapBytes(IImagingFactory* factory, IImage* image, UINT width, UINT height,
                                 PixelFormatID format, InterpolationHint hint = InterpolationHintDefault) {
  IBitmapImage* bitmap = nullptr;
  // A width and height of 0 ask for the picture's own size, which the tests use to see unscaled
  // pixels.
  EXPECT_EQ(factory->CreateBitmapFromImage(image, width, height, format, hint, &bitmap), S_OK);
  if (!bitmap) return {};
  BitmapData data;
  // A null rectangle locks the whole bitmap, and a format of 0 accepts the one it already has.
  EXPECT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, 0, &data), S_OK);
  EXPECT_EQ(data.Stride % 4, 0);
  // GetPixelFormatSize counts bits. A 24-bit row of 3 pixels has 9 bytes here although its stride
  // is 12.
  const size_t row_bytes = static_cast<size_t>(data.Width) * (GetPixelFormatSize(format) / 8);
  std::vector<uint8_t> out;
  for (UINT y = 0; y < data.Height; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(data.Scan0) + static_cast<size_t>(y) * data.Stride;
    out.insert(out.end(), row, row + row_bytes);
  }
  // Unlocked after the rows are copied, since Scan0 may be used only while the lock is held.
  bitmap->UnlockBits(&data);
  bitmap->Release();
  return out;
}

class ImagingTest : public DeviceTest {
 protected:
  // Must stay above factory: members are initialised in the order they are declared, and creating
  // the factory needs COM to be running on this thread.
  ComThread com;
  IImagingFactory* factory = Factory();
};

TEST(ComRuntimeTest, CreatesOnlyBuiltInClassesOnInitialisedThreads) {
  void* object = reinterpret_cast<void*>(1);
  // Runs before ComThread exists, so this thread is not initialised yet. The object pointer starts
  // non-null to show that the failure clears it.
  EXPECT_EQ(
      CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory, &object),
      CO_E_NOTINITIALIZED);
  EXPECT_EQ(object, nullptr);

  ComThread com;
  const CLSID unknown = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  struct Case {
    const CLSID* clsid;
    IUnknown* outer;
    DWORD context;
    const IID* iid;
    HRESULT expected;
  };
  // Points at no real interface and matters only for being non-null, so the request has to be
  // refused without calling through it.
  IUnknown* some_outer = reinterpret_cast<IUnknown*>(&object);
  const Case cases[] = {
      {&unknown, nullptr, CLSCTX_INPROC_SERVER, &IID_IUnknown, REGDB_E_CLASSNOTREG},
      {&CLSID_ImagingFactory, some_outer, CLSCTX_INPROC_SERVER, &IID_IImagingFactory, CLASS_E_NOAGGREGATION},
      {&CLSID_ImagingFactory, nullptr, CLSCTX_LOCAL_SERVER, &IID_IImagingFactory, REGDB_E_CLASSNOTREG},
      {&CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, &IID_IImage, E_NOINTERFACE},
      {&CLSID_ImagingFactory, nullptr, CLSCTX_ALL, &IID_IUnknown, S_OK},
      {&CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, &IID_IImagingFactory, S_OK},
  };
  for (const Case& c : cases) {
    // Reset for each case; otherwise a null left by the case before could hide a failure that does
    // not clear the pointer.
    object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(*c.clsid, c.outer, c.context, *c.iid, &object), c.expected);
    EXPECT_EQ(object != nullptr, c.expected == S_OK);
    if (object) static_cast<IUnknown*>(object)->Release();
  }
  EXPECT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr),
            E_POINTER);
}

TEST_F(ImagingTest, ReportsFormatSizeAndTransparencyFromTheContent) {
  struct Case {
    const char* name;
    GUID format;
    PixelFormatID pixel_format;
    UINT width, height;
  };
  // The palette picture is expected as 32bppARGB, not as an indexed format; one of its pixels has
  // alpha 0, as the palette test below shows.
  const Case cases[] = {
      {"rgb_4x2.png", ImageFormatPNG, PixelFormat24bppRGB, 4, 2},
      {"rgba_4x2.png", ImageFormatPNG, PixelFormat32bppARGB, 4, 2},
      {"palette_2x2.png", ImageFormatPNG, PixelFormat32bppARGB, 2, 2},
      {"blocks_16x8.jpg", ImageFormatJPEG, PixelFormat24bppRGB, 16, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Under a misleading name: the content decides.
    const std::string path = device.scratch() + "/" + c.name + (c.format == ImageFormatPNG ? ".jpg" : ".png");
    WriteWholeFile(path, FixtureBytes(c.name));
    IImage* image = nullptr;
    ASSERT_EQ(factory->CreateImageFromFile(DevicePath(path).c_str(), &image), S_OK);
    ImageInfo info;
    ASSERT_EQ(image->GetImageInfo(&info), S_OK);
    EXPECT_TRUE(info.RawDataFormat == c.format);
    EXPECT_EQ(info.PixelFormat, c.pixel_format);
    EXPECT_EQ(info.Width, c.width);
    EXPECT_EQ(info.Height, c.height);
    image->Release();
  }
  IImage* image = reinterpret_cast<IImage*>(1);
  WriteWholeFile(device.scratch() + "/text.png", "not a picture at all");
  // Data that no decoder accepts gives E_FAIL, while a missing file keeps its Win32 error, so
  // callers can tell the two apart.
  EXPECT_EQ(factory->CreateImageFromFile(DevicePath(device.scratch() + "/text.png").c_str(), &image), E_FAIL);
  EXPECT_EQ(image, nullptr);
  EXPECT_EQ(factory->CreateImageFromFile(DevicePath(device.scratch() + "/missing.png").c_str(), &image),
            HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

TEST_F(ImagingTest, DecodesPngPixelsExactlyInEveryFormat) {
  IImage* image = nullptr;
  ASSERT_EQ(FromBytes(factory, FixtureBytes("rgba_4x2.png"), &image), S_OK);
  // Blue, green, red, alpha.
  const std::vector<uint8_t> argb = {0, 0, 255, 255, 0,   255, 0,  0,  255, 0,  0,   128, 255, 255, 255, 7, 0,
                                     0, 0, 6,   128, 128, 128, 64, 30, 200, 10, 200, 0,   128, 255, 255};
  // Colours are not multiplied by alpha: the second pixel keeps green 255 at alpha 0, and the
  // third keeps blue 255 at alpha 128.
  EXPECT_EQ(BitmapBytes(factory, image, 0, 0, PixelFormat32bppARGB), argb);
  image->Release();

  ASSERT_EQ(FromBytes(factory, FixtureBytes("rgb_4x2.png"), &image), S_OK);
  auto pixels16 = [&](PixelFormatID format) {
    std::vector<uint8_t> bytes = BitmapBytes(factory, image, 4, 2, format);
    // Two bytes make one pixel; the copy reads them in the machine's byte order.
    std::vector<uint16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
  };
  // Low bits are cut off without rounding. Red 10, green 200, blue 30 become 1, 50 and 3, which
  // pack to 0x0E43; in 555 green becomes 25 and the result is 0x0723.
  EXPECT_EQ(pixels16(PixelFormat16bppRGB565),
            (std::vector<uint16_t>{0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410, 0x0E43, 0xFC00}));
  EXPECT_EQ(pixels16(PixelFormat16bppRGB555),
            (std::vector<uint16_t>{0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x0000, 0x4210, 0x0723, 0x7E00}));
  // 24 bits: rows of 12 bytes, no padding needed; a 3-pixel-wide bitmap pads its rows to 12.
  const std::vector<uint8_t> rgb24 = BitmapBytes(factory, image, 0, 0, PixelFormat24bppRGB);
  ASSERT_EQ(rgb24.size(), 24u);
  EXPECT_EQ(std::vector<uint8_t>(rgb24.begin() + 12, rgb24.begin() + 24),
            (std::vector<uint8_t>{0, 0, 0, 128, 128, 128, 30, 200, 10, 0, 128, 255}));
  image->Release();
}

TEST_F(ImagingTest, ExpandsPalettesGreyAndInterlacedPng) {
  IImage* image = nullptr;
  ASSERT_EQ(FromBytes(factory, FixtureBytes("palette_2x2.png"), &image), S_OK);
  // The second entry is red with alpha 0, so transparency must be taken from the palette along
  // with the colour.
  EXPECT_EQ(BitmapBytes(factory, image, 0, 0, PixelFormat32bppARGB),
            (std::vector<uint8_t>{0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 255, 255}));
  image->Release();

  ASSERT_EQ(FromBytes(factory, FixtureBytes("gray16_3x1.png"), &image), S_OK);
  // Sixteen-bit grey comes out as one 8-bit level repeated in all three channels.
  EXPECT_EQ(BitmapBytes(factory, image, 0, 0, PixelFormat24bppRGB),
            (std::vector<uint8_t>{0, 0, 0, 128, 128, 128, 255, 255, 255}));
  image->Release();

  ASSERT_EQ(FromBytes(factory, FixtureBytes("interlaced_9x9.png"), &image), S_OK);
  const std::vector<uint8_t> bytes = BitmapBytes(factory, image, 0, 0, PixelFormat24bppRGB);
  ASSERT_EQ(bytes.size(), 9u * 9u * 3u);
  // Red follows x and green follows y, so no two pixels are alike and one put in the wrong place
  // by an interlace pass is noticed. A side of 9 is one more than the 8 x 8 interlace pattern, so
  // incomplete blocks are covered too.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      const uint8_t* p = &bytes[(y * 9 + x) * 3];
      ASSERT_EQ(p[0], 255 - x * 28) << x << "," << y;
      ASSERT_EQ(p[1], y * 28);
      ASSERT_EQ(p[2], x * 28);
    }
  image->Release();
}

TEST_F(ImagingTest, DecodesJpegBlocksAndScalesThem) {
  IImage* image = nullptr;
  ASSERT_EQ(FromBytes(factory, FixtureBytes("blocks_16x8.jpg"), &image), S_OK);
  const std::vector<uint8_t> full = BitmapBytes(factory, image, 0, 0, PixelFormat24bppRGB);
  ASSERT_EQ(full.size(), 16u * 8u * 3u);
  // JPEG is lossy, so two levels of difference are allowed in each channel.
  auto near = [](const uint8_t* p, int b, int g, int r) {
    return std::abs(p[0] - b) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - r) <= 2;
  };
  // The colours change at column 8, on the border of two 8 x 8 blocks, so each block is flat and
  // no ringing blurs the edge.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_TRUE(x < 8 ? near(&full[(y * 16 + x) * 3], 40, 40, 200)
                        : near(&full[(y * 16 + x) * 3], 200, 40, 40))
          << x << "," << y;
  // Scaled to 4 x 2 (decoded at a quarter, averaged): the halves keep their colours.
  for (InterpolationHint hint :
       {InterpolationHintAveraging, InterpolationHintNearestNeighbor, InterpolationHintBilinear}) {
    const std::vector<uint8_t> small = BitmapBytes(factory, image, 4, 2, PixelFormat24bppRGB, hint);
    ASSERT_EQ(small.size(), 4u * 2u * 3u);
    // Four pixels per row: remainders 0 and 1 are the left half, 2 and 3 the right.
    for (int i = 0; i < 8; ++i)
      EXPECT_TRUE(i % 4 < 2 ? near(&small[i * 3], 40, 40, 200) : near(&small[i * 3], 200, 40, 40))
          << hint << " " << i;
  }
  // A thumbnail is an image of exactly the size asked for.
  IImage* thumbnail = nullptr;
  // 5 x 3 does not have the picture's 2:1 proportions, so a thumbnail that kept them would fail
  // the size checks.
  ASSERT_EQ(image->GetThumbnail(5, 3, &thumbnail), S_OK);
  ImageInfo info;
  ASSERT_EQ(thumbnail->GetImageInfo(&info), S_OK);
  EXPECT_EQ(info.Width, 5u);
  EXPECT_EQ(info.Height, 3u);
  EXPECT_EQ(BitmapBytes(factory, thumbnail, 0, 0, PixelFormat24bppRGB).size(), 5u * 3u * 3u);
  thumbnail->Release();
  image->Release();

  ASSERT_EQ(FromBytes(factory, FixtureBytes("gray_8x16.jpg"), &image), S_OK);
  const std::vector<uint8_t> grey = BitmapBytes(factory, image, 0, 0, PixelFormat24bppRGB);
  ASSERT_EQ(grey.size(), 8u * 16u * 3u);
  EXPECT_TRUE(near(&grey[0], 96, 96, 96));
  EXPECT_TRUE(near(&grey[(15 * 8 + 7) * 3], 224, 224, 224));
  image->Release();
}

TEST_F(ImagingTest, DecodesProgressiveSubsampledAndCmykJpeg) {
  struct Case {
    const char* name;
    UINT width, height;
    int left[3], right[3];  // blue, green, red of the left and right halves
  };
  const Case cases[] = {
      {"progressive_16x8.jpg", 16, 8, {40, 40, 200}, {200, 40, 40}},
      {"subsampled_32x16.jpg", 32, 16, {40, 40, 200}, {200, 40, 40}},
      {"cmyk_8x8.jpg", 8, 8, {255, 0, 255}, {255, 0, 255}},  // stored bytes 255, 0, 255, 255: magenta
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IImage* image = nullptr;
    ASSERT_EQ(FromBytes(factory, FixtureBytes(c.name), &image), S_OK);
    const std::vector<uint8_t> bytes = BitmapBytes(factory, image, 0, 0, PixelFormat24bppRGB);
    ASSERT_EQ(bytes.size(), c.width * c.height * 3);
    for (UINT y = 0; y < c.height; ++y)
      for (UINT x = 0; x < c.width; ++x) {
        // Chroma is interpolated smoothly across the border of the halves.
        if (x + 2 >= c.width / 2 && x < c.width / 2 + 2) continue;
        const uint8_t* p = &bytes[(y * c.width + x) * 3];
        const int* want = x < c.width / 2 ? c.left : c.right;
        for (int k = 0; k < 3; ++k) ASSERT_NEAR(p[k], want[k], 2) << x << "," << y;
      }
    image->Release();
  }
}

TEST_F(ImagingTest, ShrinkingAveragesAndWeighsColoursByAlpha) {
  IImage* image = nullptr;
  ASSERT_EQ(FromBytes(factory, FixtureBytes("rgba_4x2.png"), &image), S_OK);
  // 2 x 1 from 4 x 2: each target pixel averages a 2 x 2 block; a fully transparent pixel gives no colour.
  const std::vector<uint8_t> bytes = BitmapBytes(factory, image, 2, 1, PixelFormat32bppARGB);
  ASSERT_EQ(bytes.size(), 8u);
  // The left block has alphas 255, 0, 6 and 64. Their sum of 325, plus 2 for rounding, divided by
  // 4 gives 81.
  EXPECT_EQ(bytes[3], (255 + 0 + 6 + 64 + 2) / 4);                        // alpha is the plain average
  // The reds are 255, 0, 0 and 128, so weighting gives 73217 / 325, about 225. An average without
  // weights would be about 96, darkened by pixels that can hardly be seen.
  EXPECT_NEAR(bytes[2], (255 * 255 + 128 * 64) / (255 + 0 + 6 + 64), 1);  // red weighted by alpha
  image->Release();
}

// A 37 x 23 PNG made here: smooth ramps with hard steps, opaque or with alpha from 0 to 255.
std::string RampPng(bool alpha) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  image.width = 37;
  image.height = 23;
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  const int channels = alpha ? 4 : 3;
  std::vector<png_byte> pixels(37 * 23 * channels);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) {
      png_byte* p = &pixels[(y * 37 + x) * channels];
      // The largest ramp values are 36 x 7 = 252 and 22 x 11 = 242, so neither wraps around in a
      // byte.
      p[0] = static_cast<png_byte>(x * 7);
      // Switches between 20 and 230 in cells of 5 x 4 pixels, which gives the resampler hard edges
      // that do not line up with its target pixels.
      p[1] = static_cast<png_byte>((x / 5 + y / 4) % 2 ? 230 : 20);
      p[2] = static_cast<png_byte>(y * 11);
      // Four columns are fully transparent, so some target pixels have no colour at all to
      // average.
      if (alpha) p[3] = static_cast<png_byte>(x < 4 ? 0 : (x * 37 + y * 13) % 256);
    }
  png_alloc_size_t size = 0;
  // With a null buffer this call only reports the size needed; the second call writes the file.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
  std::string bytes(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr));
  // Cut to the size the second call reports, so no unused bytes follow the picture.
  bytes.resize(size);
  return bytes;
}

// The source positions and weights of one target position, in double precision: the area each target
// pixel covers when shrinking, the two nearest pixels when enlarging, the pixel under the centre for
// nearest neighbour.
std::vector<std::pair<int, double>> RefTaps(int source, int target, int i, bool nearest) {
  const double scale = static_cast<double>(source) / target;
  std::vector<std::pair<int, double>> taps;
  if (nearest) {
    // Going from 37 to 16 pixels, target 0 has its centre at 0.5 x 2.3125 = 1.16 and takes source
    // pixel 1.
    taps.push_back({std::min(source - 1, static_cast<int>((i + 0.5) * scale)), 1.0});
  } else if (target < source) {
    // Going from 37 to 16, target 0 covers 0 to 2.3125: pixels 0 and 1 weigh 1 / 2.3125 = 0.432
    // each and pixel 2 weighs 0.3125 / 2.3125 = 0.135. The weights add up to 1.
    const double begin = i * scale, end = (i + 1) * scale;
    for (int s = static_cast<int>(begin); s < source && s < end; ++s) {
      const double covered = std::min(end, s + 1.0) - std::max(begin, static_cast<double>(s));
      if (covered > 0) taps.push_back({s, covered / scale});
    }
  } else {
    // Going from 37 to 50, target 1 has its centre at 1.5 x 0.74 - 0.5 = 0.61, so pixel 0 weighs
    // 0.39 and pixel 1 weighs 0.61. Target 0 would fall at -0.13 and is held at the edge.
    const double centre = std::max(0.0, (i + 0.5) * scale - 0.5);
    const int s0 = std::min(source - 1, static_cast<int>(centre));
    const double f = centre - s0;
    // At the last pixel both taps are that pixel.
    taps.push_back({s0, 1.0 - f});
    taps.push_back({std::min(source - 1, s0 + 1), f});
  }
  return taps;
}

// Resampled pictures against a double-precision reference: within one level (two for colours under
// partial transparency, which are weighted by alpha), the nearest neighbour exact; and the RGB565 bitmap
// is the 32-bit one converted, bit for bit. Both with the AVX2 column pass (where the CPU has it) and
// with the portable one.
TEST_F(ImagingTest, ResamplingMatchesAreaAveragesAndInterpolationWithinALevel) {
  // The axes are treated separately: 20 x 40 shrinks the width from 37 and enlarges the height
  // from 23 in one picture, while 50 x 31 enlarges both.
  struct Size {
    UINT width, height;
    InterpolationHint hint;
  } sizes[] = {{16, 9, InterpolationHintAveraging},
               {50, 31, InterpolationHintDefault},
               {20, 40, InterpolationHintAveraging},
               {16, 9, InterpolationHintNearestNeighbor}};
  // Its destructor turns AVX2 back on even when an assertion leaves the test early, so later tests
  // do not inherit the setting.
  struct AllowAvx2Again {
    ~AllowAvx2Again() { AllowImagingAvx2(true); }
  } allow_again;
  std::vector<std::vector<uint8_t>> with_avx2;  // each result of the first round, in order
  // Walks through with_avx2 in the second round. Both rounds must visit the pictures and sizes in
  // the same order for the eight results to pair up.
  size_t result = 0;
  for (bool avx2 : {true, false})
    for (bool alpha : {false, true}) {
      AllowImagingAvx2(avx2);
      IImage* image = nullptr;
      ASSERT_EQ(FromBytes(factory, RampPng(alpha), &image), S_OK);
      // The reference starts from the service's own full-size decode, so decoding errors cannot be
      // mistaken for resampling errors.
      const std::vector<uint8_t> source = BitmapBytes(factory, image, 0, 0, PixelFormat32bppARGB);
      ASSERT_EQ(source.size(), 37u * 23u * 4u);
      for (const Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << "avx2 " << avx2 << " alpha " << alpha << " " << size.width << "x"
                                        << size.height << " hint " << size.hint);
        const std::vector<uint8_t> ours =
            BitmapBytes(factory, image, size.width, size.height, PixelFormat32bppARGB, size.hint);
        ASSERT_EQ(ours.size(), size.width * size.height * 4);
        // The two column passes compute the same sums.
        if (avx2)
          with_avx2.push_back(ours);
        else
          EXPECT_EQ(ours, with_avx2.at(result++));
        const bool nearest = size.hint == InterpolationHintNearestNeighbor;
        int bad = 0;
        for (UINT y = 0; y < size.height; ++y)
          for (UINT x = 0; x < size.width; ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (auto [sy, wy] : RefTaps(23, static_cast<int>(size.height), static_cast<int>(y), nearest))
              for (auto [sx, wx] : RefTaps(37, static_cast<int>(size.width), static_cast<int>(x), nearest)) {
                const uint8_t* p = &source[(sy * 37 + sx) * 4];
                // Position weights multiply because rows and columns are independent. Including
                // alpha weighs the colours by it, and sum[3] becomes the average alpha that later
                // divides the colour sums.
                const double wa = wy * wx * p[3];
                for (int k = 0; k < 3; ++k) sum[k] += wa * p[k];
                sum[3] += wa;
              }
            const uint8_t* got = &ours[(y * size.width + x) * 4];
            const int want_alpha = static_cast<int>(std::lround(sum[3]));
            // Nearest neighbour must match exactly. Otherwise one level is allowed, or two for
            // colours whose expected alpha is below 255.
            const int tolerance = nearest ? 0 : alpha && want_alpha < 255 ? 2 : 1;
            bool ok = std::abs(got[3] - want_alpha) <= (nearest ? 0 : 1);
            // Colours are compared from an average alpha of 32 up. Below that the division
            // enlarges small rounding differences, and at 0 there is nothing to divide by.
            for (int k = 0; k < 3 && sum[3] >= 32; ++k)
              ok &= std::abs(got[k] - static_cast<int>(std::lround(sum[k] / sum[3]))) <= tolerance;
            if (!ok && ++bad < 4)
              ADD_FAILURE() << "at " << x << "," << y << ": " << int(got[2]) << " " << int(got[1]) << " "
                            << int(got[0]) << " " << int(got[3]);
          }
        EXPECT_EQ(bad, 0);
        const std::vector<uint8_t> rgb565 =
            BitmapBytes(factory, image, size.width, size.height, PixelFormat16bppRGB565, size.hint);
        ASSERT_EQ(rgb565.size(), size.width * size.height * 2);
        for (size_t i = 0; i < size.width * size.height; ++i) {
          const uint8_t* p = &ours[i * 4];
          // Built from the 32-bit result and not from the reference, so this checks the conversion
          // alone: the low bits are dropped and alpha is ignored.
          const uint16_t want = static_cast<uint16_t>(((p[2] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[0] >> 3));
          ASSERT_EQ(rgb565[i * 2] | (rgb565[i * 2 + 1] << 8), want) << "pixel " << i;
        }
      }
      image->Release();
    }
}

TEST_F(ImagingTest, DrawBlendsThePictureIntoItsRectangleOfADc) {
  IImage* image = nullptr;
  ASSERT_EQ(FromBytes(factory, FixtureBytes("rgba_4x2.png"), &image), S_OK);
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 6, -2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  uint8_t* p = static_cast<uint8_t*>(bits);
  std::memset(p, 100, 2 * 20);  // rows of 18 bytes padded to 20
  // Exactly the picture's 4 x 2 size, placed one column in, so nothing is scaled and columns 0 and
  // 5 must keep their 100.
  const RECT where = {1, 0, 5, 2};
  const RECT part = {0, 0, 1, 1};
  // A source rectangle is refused, even one that lies inside the picture.
  EXPECT_EQ(image->Draw(dc, &where, &part), E_INVALIDARG);
  ASSERT_EQ(image->Draw(dc, &where, nullptr), S_OK);
  auto at = [&](int x, int y) {
    return std::vector<int>{p[y * 20 + x * 3], p[y * 20 + x * 3 + 1], p[y * 20 + x * 3 + 2]};
  };
  EXPECT_EQ(at(0, 0), (std::vector<int>{100, 100, 100}));  // outside the rectangle
  EXPECT_EQ(at(5, 1), (std::vector<int>{100, 100, 100}));
  EXPECT_EQ(at(1, 0), (std::vector<int>{0, 0, 255}));      // opaque red
  EXPECT_EQ(at(2, 0), (std::vector<int>{100, 100, 100}));  // transparent
  // Blue is (32640 + 12700 + 127) / 255 = 178, and green and red are (12700 + 127) / 255 = 50.
  EXPECT_EQ(at(3, 0), (std::vector<int>{(255 * 128 + 100 * 127 + 127) / 255, (100 * 127 + 127) / 255,
                                        (100 * 127 + 127) / 255}));  // blue at 128
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteDC(dc);
  image->Release();
}

TEST_F(ImagingTest, LockBitsChecksItsArguments) {
  IImage* image = nullptr;
  ASSERT_EQ(FromBytes(factory, FixtureBytes("rgb_4x2.png"), &image), S_OK);
  IBitmapImage* bitmap = nullptr;
  ASSERT_EQ(
      factory->CreateBitmapFromImage(image, 3, 2, PixelFormat24bppRGB, InterpolationHintDefault, &bitmap),
      S_OK);
  BitmapData data;
  // The bitmap is 3 x 2, one column narrower than the picture, so a right edge of 4 is outside.
  // The second rectangle has no width, and the third is a valid 2 x 1 part.
  const RECT outside = {0, 0, 4, 2}, empty = {1, 1, 1, 2}, inner = {1, 1, 3, 2};
  EXPECT_EQ(bitmap->LockBits(&outside, ImageLockModeRead, 0, &data), E_INVALIDARG);
  EXPECT_EQ(bitmap->LockBits(&empty, ImageLockModeRead, 0, &data), E_INVALIDARG);
  EXPECT_EQ(bitmap->LockBits(&inner, ImageLockModeRead, PixelFormat16bppRGB565, &data), E_INVALIDARG);
  ASSERT_EQ(bitmap->LockBits(&inner, ImageLockModeRead, 0, &data), S_OK);
  EXPECT_EQ(data.Width, 2u);
  EXPECT_EQ(data.Height, 1u);
  // The stride belongs to the whole bitmap, not to the two columns locked, so stepping down a row
  // works for a partial lock too.
  EXPECT_EQ(data.Stride, 12);  // 9 bytes of pixels padded to 12
  BitmapData again;
  // One lock at a time: a second is refused until the first is undone, and undoing it twice fails
  // as well.
  EXPECT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, 0, &again), E_FAIL);
  EXPECT_EQ(bitmap->UnlockBits(&data), S_OK);
  EXPECT_EQ(bitmap->UnlockBits(&data), E_FAIL);
  bitmap->Release();

  EXPECT_EQ(factory->CreateBitmapFromImage(image, 4, 2, PixelFormat32bppARGB + 1, InterpolationHintDefault,
                                           &bitmap),
            E_INVALIDARG);
  // The variable still held the address of the bitmap released above, so null shows that the
  // failed call cleared it.
  EXPECT_EQ(bitmap, nullptr);
  EXPECT_EQ(factory->CreateBitmapFromImage(image, IMAGING_MAX_SIDE + 1, 1, PixelFormat24bppRGB,
                                           InterpolationHintDefault, &bitmap),
            E_OUTOFMEMORY);
  image->Release();
}

// The PNG chunk checksum (CRC-32, reflected, polynomial 0xEDB88320).
uint32_t CrcOf(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  // Bytes are read as unsigned, since a negative char would be sign-extended and spoil the upper
  // bits of the checksum.
  for (unsigned char b : bytes) {
    crc ^= b;
    // 0u - (crc & 1u) is all ones when the lowest bit is set and zero otherwise, so the polynomial
    // is applied only for a set bit, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG whose header claims the given size (the rest of the file is the fixture's).
std::string PngClaiming(uint32_t width, uint32_t height) {
  std::string bytes = FixtureBytes("rgb_4x2.png");
  for (int i = 0; i < 4; ++i) {
    // The 8-byte signature and the chunk's length and type put the width at offset 16 and the
    // height at 20, highest byte first: 8000 is stored as 00 00 1F 40. The checksum no longer
    // matches afterwards, and the caller must renew it.
    bytes[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    bytes[20 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  return bytes;
}

TEST_F(ImagingTest, RefusesTruncatedDamagedAndOversizedPictures) {
  // Every cut before the final chunk (PNG) or end marker (JPEG) fails, at creation or at decoding.
  for (const char* name : {"rgb_4x2.png", "rgba_4x2.png", "interlaced_9x9.png", "blocks_16x8.jpg",
                           "gray_8x16.jpg", "progressive_16x8.jpg", "subsampled_32x16.jpg"}) {
    const std::string bytes = FixtureBytes(name);
    // The second byte of a PNG is 'P'. Its final chunk takes 12 bytes for length, type and
    // checksum with no data, and the JPEG end marker takes 2.
    const size_t trailer = bytes[1] == 'P' ? 12 : 2;
    // Written as a sum because the sizes are unsigned and subtracting could wrap around. The
    // longest cut still lacks one byte before the trailer.
    for (size_t n = 0; n + trailer < bytes.size(); ++n) {
      IImage* image = nullptr;
      // Some cuts are noticed at creation already; then there is no image to decode or release.
      if (FAILED(FromBytes(factory, bytes.substr(0, n), &image))) {
        EXPECT_EQ(image, nullptr);
        continue;
      }
      IBitmapImage* bitmap = reinterpret_cast<IBitmapImage*>(1);
      EXPECT_TRUE(FAILED(factory->CreateBitmapFromImage(image, 0, 0, PixelFormat24bppRGB,
                                                        InterpolationHintDefault, &bitmap)))
          << name << " cut to " << n;
      EXPECT_EQ(bitmap, nullptr);
      image->Release();
    }
  }
  IImage* image = nullptr;
  std::string damaged = FixtureBytes("rgb_4x2.png");
  // The signature, length, type and 13 bytes of header data take 29 bytes, so this is the first
  // byte of the checksum.
  damaged[29] ^= 0x55;  // IHDR's checksum
  EXPECT_EQ(FromBytes(factory, damaged, &image), E_FAIL);
  struct Size {
    uint32_t width, height;
  };
  // Two claims go one pixel over the side limit, and the third asks for 64,000,000 pixels from a
  // file that holds eight.
  for (Size s : {Size{IMAGING_MAX_SIDE + 1, 1}, Size{1, IMAGING_MAX_SIDE + 1}, Size{8000, 8000}}) {
    std::string claim = PngClaiming(s.width, s.height);
    // Recompute the IHDR checksum so that only the size is wrong.
    const uint32_t crc = CrcOf(claim.substr(12, 17));
    for (int i = 0; i < 4; ++i) claim[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    EXPECT_TRUE(FAILED(FromBytes(factory, claim, &image))) << s.width << "x" << s.height;
  }
  std::string jpeg = FixtureBytes("blocks_16x8.jpg");
  // The frame header's width (after SOI, DQT of 69 bytes, the SOF0 marker, length and precision).
  const size_t sof = jpeg.find("\xff\xc0");
  ASSERT_NE(sof, std::string::npos);
  // Marker, length, precision and height take 2 + 2 + 1 + 2 bytes, so this is the width's high
  // byte. The low byte keeps its 0x10 from the real width of 16.
  jpeg[sof + 7] = static_cast<char>(0x7F);  // width 0x7F10 = 32528
  EXPECT_EQ(FromBytes(factory, jpeg, &image), E_OUTOFMEMORY);
}

TEST_F(ImagingTest, OneImageDecodesOnSeveralThreadsAtOnce) {
  IImage* image = nullptr;
  ASSERT_EQ(FromBytes(factory, FixtureBytes("interlaced_9x9.png"), &image), S_OK);
  // Decoded once before the threads start, as the result that the concurrent decodes must
  // reproduce.
  const std::vector<uint8_t> expected = BitmapBytes(factory, image, 5, 5, PixelFormat16bppRGB565);
  std::vector<std::thread> threads;
  // One int per thread, and a thread adds only to its own entry, so no lock is needed.
  std::vector<int> same(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int k = 0; k < 20; ++k)
        same[t] += BitmapBytes(factory, image, 5, 5, PixelFormat16bppRGB565) == expected;
    });
  // All threads must have ended before the counts are read and the image they share is released.
  for (auto& t : threads) t.join();
  EXPECT_EQ(same, std::vector<int>(4, 20));
  image->Release();
}

}  // namespace
