// The raw image file: exact bytes written, round trips, and truncated or hostile files refused.
#include "gfx/raw_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gfx_fixture.h"
#include "support/device_fixture.h"

namespace {

class RawImageTest : public DeviceTest {
 protected:
  std::string Linux(const std::string& name) const { return device.scratch() + "/" + name; }
  std::u16string Path(const std::string& name) const { return DevicePath(Linux(name)); }
};

// Takes ints so that values above 127 can stand in braces, and appends one by one so that zero
// bytes are kept.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// Puts the lowest byte first whatever the byte order of the host, so the expected file contents
// are fixed.
std::string Le32(uint32_t v) {
  return Bytes({int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int(v >> 24)});
}

// Builds the 20 bytes before the pixels: width, height, the size of the pixel data in bytes, then
// two time words. The time words differ from each other so that swapping them would be noticed.
std::string Header(int32_t w, int32_t h, uint32_t count) {
  return Le32(static_cast<uint32_t>(w)) + Le32(static_cast<uint32_t>(h)) + Le32(count) + Le32(0x11223344) +
         Le32(0x55667788);
}

TEST_F(RawImageTest, WritesHeaderTimeAndPixelsExactly) {
  ManualClock clock(1000);  // 2009-06-01 00:00:01 local time
  TestImage img(2, 1, {0x1234, 0xABCD});
  ASSERT_EQ(SaveRawImage(img.get(), Path("p.tag").c_str()), 1);
  // The third field is 4 because two pixels take two bytes each, and each pixel is stored low byte
  // first.
  const std::string want = Bytes({2, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0}) + Le32(0xE8A01680) + Le32(0x01C9E24B) +
                           Bytes({0x34, 0x12, 0xCD, 0xAB});
  EXPECT_EQ(ReadWholeFile(Linux("p.tag")), want);
  // Nothing but the file itself is left in the folder.
  int entries = 0;
  // A helper file left behind by saving would be counted here as a second entry.
  for (auto& e : std::filesystem::directory_iterator(device.scratch())) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1);

  // Saving again replaces the file whole.
  TestImage small(1, 1, {0x0F0F});
  ASSERT_EQ(SaveRawImage(small.get(), Path("p.tag").c_str()), 1);
  // Twenty header bytes plus one pixel. The earlier file had 24, so leftovers of it would show in
  // the size.
  EXPECT_EQ(ReadWholeFile(Linux("p.tag")).size(), 22u);
}

TEST_F(RawImageTest, RoundTripDropsThePlaneAndHandsBackTheTime) {
  ManualClock clock(1000);
  TestImage img(3, 2, {1, 2, 3, 0x8001, 0xFFFF, 0x7E00});
  ASSERT_EQ(SaveRawImage(img.get(), Path("r.tag").c_str()), 1);
  // Starts with another size and a plane, so the checks prove that the load replaced both.
  TestImage back(1, 1, {9}, {32});
  DWORD time[2] = {0, 0};
  ASSERT_EQ(LoadRawImage(back.get(), Path("r.tag").c_str(), time), 1);
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  EXPECT_EQ(back->pixel_bytes, 12u);
  EXPECT_EQ(back->alpha_bytes, 0u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back->pixels[i], img->pixels[i]) << i;
  EXPECT_EQ(time[0], 0xE8A01680u);
  EXPECT_EQ(time[1], 0x01C9E24Bu);
}

TEST_F(RawImageTest, EmptyImageWritesNoFile) {
  TestImage empty;
  EXPECT_EQ(SaveRawImage(empty.get(), Path("e.tag").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(Linux("e.tag")));
}

TEST_F(RawImageTest, TruncatedAndHostileFilesAreRefused) {
  // A file too short for its header fails before the image is touched. Once the header has been
  // read, wrong fields or missing pixels leave the image empty, so callers cannot count on the old
  // picture surviving a failed load.
  enum Outcome { kLoads, kUntouched, kEmptied };
  const std::string px4 = Bytes({1, 0, 2, 0});
  // Several headers agree with themselves and need a check of their own. For -2 by -1 the product
  // is positive and matches the count of 4. For 65536 by 65536 the byte size wraps to 0 in 32 bits
  // and matches a count of 0. The 20000 wide file even has all its pixels, so just the size limit
  // refuses it.
  const struct {
    const char* name;
    std::string bytes;
    Outcome outcome;
  } cases[] = {
      {"ten bytes", std::string(10, '\0'), kUntouched},
      {"empty file", "", kUntouched},
      {"pixels one byte short", Header(2, 1, 4) + Bytes({1, 0, 2}), kEmptied},
      {"no pixels", Header(2, 1, 4), kEmptied},
      {"count larger than the size", Header(2, 1, 6) + px4 + Bytes({3, 0}), kEmptied},
      {"count smaller than the size", Header(2, 2, 4) + px4, kEmptied},
      {"negative width", Header(-2, -1, 4) + px4, kEmptied},
      {"zero size", Header(0, 5, 0), kEmptied},
      {"size product wraps to zero", Header(65536, 65536, 0), kEmptied},
      {"width beyond the limit", Header(20000, 1, 40000) + std::string(40000, '\1'), kEmptied},
      {"huge announced size", Header(4096, 4096, 4096u * 4096u * 2), kEmptied},
      {"maximal fields", Header(0x7FFFFFFF, 0x7FFFFFFF, 0xFFFFFFFF) + px4, kEmptied},
      {"trailing bytes", Header(2, 1, 4) + px4 + "xyz", kLoads},
      {"exact", Header(1, 2, 4) + px4, kLoads},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteWholeFile(Linux("h.tag"), c.bytes);
    // Refilled for each case, with values found in none of the files, so that an untouched image
    // can be told from a loaded or emptied one.
    TestImage img(2, 1, {0xAAAA, 0xBBBB}, {32, 32});
    DWORD time[2] = {7, 7};
    const int result = LoadRawImage(img.get(), Path("h.tag").c_str(), time);
    EXPECT_EQ(result, c.outcome == kLoads ? 1 : 0);
    switch (c.outcome) {
      case kLoads:
        // The four bytes 1, 0, 2, 0 read as the pixels 1 and 2. Extra bytes after them are
        // ignored.
        EXPECT_EQ(img->pixels[0], 1);
        EXPECT_EQ(img->pixels[1], 2);
        EXPECT_EQ(time[0], 0x11223344u);
        EXPECT_EQ(time[1], 0x55667788u);
        EXPECT_EQ(img->alpha_bytes, 0u);
        break;
      case kUntouched:
        EXPECT_EQ(img->width, 2);
        EXPECT_EQ(img->height, 1);
        EXPECT_EQ(img->pixels[1], 0xBBBB);
        EXPECT_EQ(img->alpha_bytes, 2u);
        break;
      case kEmptied:
        EXPECT_EQ(img->width, 0);
        EXPECT_EQ(img->height, 0);
        EXPECT_EQ(img->alpha_bytes, 0u);
        break;
    }
  }
  TestImage img(2, 1, {0xAAAA, 0xBBBB});
  // A missing file belongs with the untouched cases: the image keeps its width of 2.
  EXPECT_EQ(LoadRawImage(img.get(), Path("missing.tag").c_str(), nullptr), 0);
  EXPECT_EQ(img->width, 2);
}

}  // namespace
