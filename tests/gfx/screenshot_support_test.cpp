// The reference-screenshot support: frames read in the user's orientation and colours, PNG round
// trips, and the tolerance of the comparison.
#include <cstdlib>

#include "gfx/display.h"
#include "gfx/primitives.h"
#include "gfx_fixture.h"
#include "support/device_fixture.h"
#include "support/screenshot.h"

namespace {

// A 16 x 8 pattern of 565 pixels: red rises to the right, blue downwards, green in a checker.
void DrawPattern(TestDisplay& display) {
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 16; ++x)
      *LogicalPixel(display.get(), x, y) =
          static_cast<uint16_t>(((x * 2) << 11) | (((x + y) % 2 ? 63 : 0) << 5) | (y * 4));
}

TEST(ScreenshotSupport, FramesAreReadInTheLogicalViewWithFullRangeColours) {
  TestDisplay display(8, 4);
  ClearScreen(display.get(), 0);
  *LogicalPixel(display.get(), 0, 0) = 0xFFFF;
  ASSERT_EQ(SetRotation(display.get(), GFX_DMDO_90), 1);
  *LogicalPixel(display.get(), 3, 7) = 0xF800;
  ScreenFrame frame = CaptureFrame(display.get());
  ASSERT_EQ(frame.width, 4);
  ASSERT_EQ(frame.height, 8);
  const uint8_t* last = &frame.rgb[(7 * 4 + 3) * 3];
  EXPECT_EQ(last[0], 255);
  EXPECT_EQ(last[1], 0);
  EXPECT_EQ(last[2], 0);
}

TEST(ScreenshotSupport, APngRoundTripKeepsEveryPixel) {
  TempDevice device;
  TestDisplay display(16, 8);
  DrawPattern(display);
  ScreenFrame frame = CaptureFrame(display.get()), back;
  ASSERT_TRUE(WriteFramePng(frame, device.scratch() + "/frame.png"));
  ASSERT_TRUE(ReadFramePng(device.scratch() + "/frame.png", &back));
  EXPECT_EQ(back.width, 16);
  EXPECT_EQ(back.height, 8);
  EXPECT_EQ(back.rgb, frame.rgb);
}

TEST(ScreenshotSupport, SmallDifferencesPassAndLargeOnesFail) {
  TestDisplay display(16, 8);
  DrawPattern(display);
  EXPECT_TRUE(MatchesScreenshot(display.get(), "support/pattern"));
  if (std::getenv("TARVO_REFRESH_SCREENSHOTS")) return;
  ScreenFrame frame = CaptureFrame(display.get());
  for (size_t i = 0; i < frame.rgb.size(); ++i) frame.rgb[i] = static_cast<uint8_t>(frame.rgb[i] ^ 8);
  EXPECT_TRUE(MatchesScreenshot(frame, "support/pattern"));  // every pixel a little off
  frame.rgb[0] ^= 0x80;  // one pixel of 128 far off is within the share allowed
  EXPECT_TRUE(MatchesScreenshot(frame, "support/pattern"));
  frame.rgb[3] ^= 0x80;
  frame.rgb[6] ^= 0x80;
  EXPECT_FALSE(MatchesScreenshot(frame, "support/pattern"));
  ScreenFrame other = frame;
  other.width = 8;
  EXPECT_FALSE(MatchesScreenshot(other, "support/pattern"));
}

}  // namespace
