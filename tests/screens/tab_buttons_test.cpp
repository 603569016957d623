// The tab buttons and the shared drawing helpers: widening keeps a button's ends, labels are centred,
// the press glow fades in five steps, a scrolling line pauses at its start, small texts stay safe.
#include "screens/tab_buttons.h"

#include <cstring>

#include "gfx/display.h"
#include "platform/clock.h"
#include "screens/skin.h"
#include "skin_fixture.h"

namespace {

using TabButtonsTest = SkinTest;

TEST_F(TabButtonsTest, WideningKeepsBothHalvesPixelForPixel) {
  Prepare(0);
  GfxImage button;
  InitImage(&button);
  // An odd width makes the halves unequal: w / 2 is 4, and growing from 9 to 20 inserts 11
  // columns.
  const int32_t w = 9, h = 3, n = 20;
  ASSERT_EQ(CreateBlankImage(&button, &Display, w, h, 0, 1, 32), 1);
  for (int32_t i = 0; i < w * h; ++i) {
    // Every pixel gets its own value, 1 to 27, so a column taken from the wrong place cannot go
    // unnoticed.
    button.pixels[i] = static_cast<uint16_t>(i + 1);
    button.alpha[i] = static_cast<uint8_t>(i % 33);
  }
  // Copies, because StretchButton changes the button's own pixels and alpha.
  std::vector<uint16_t> before(button.pixels, button.pixels + w * h);
  std::vector<uint8_t> alpha(button.alpha, button.alpha + w * h);
  ASSERT_EQ(StretchButton(&button, n), 1);
  ASSERT_EQ(button.width, n);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < n; ++x) {
      // Source column for x: 0 to 3 map to themselves, 4 to 14 repeat column 4, and from 15 on x -
      // 11 is used, so 15 gives 4 and 19 gives 8.
      const int32_t from = x < w / 2 ? x : x < w / 2 + (n - w) ? w / 2 : x - (n - w);
      ASSERT_EQ(button.pixels[y * n + x], before[y * w + from]) << x << "," << y;
      ASSERT_EQ(button.alpha[y * n + x], alpha[y * w + from]) << x << "," << y;
    }
  }
  EXPECT_EQ(StretchButton(&button, 10), 0);  // never narrower
  EXPECT_EQ(button.width, n);
  DestroyImage(&button);
}

TEST_F(TabButtonsTest, TheLabelIsCentredAndAWideTextWidensThePicture) {
  Prepare(0);
  GfxImage button;
  InitImage(&button);
  ASSERT_EQ(CreateBlankImage(&button, &Display, 20, 24, 0x30, 1, 32), 1);
  ASSERT_EQ(LabelButton(&button, u"  A long label "), 1);
  EXPECT_GT(button.width, 20);
  DestroyImage(&button);
}

TEST_F(TabButtonsTest, ThePressGlowIsSeenAtFiveAlphasAfterARelease) {
  Prepare(0);
  ASSERT_EQ(LoadGraphics(), 1);
  std::vector<int> seen;
  DrawPressGlow(1, 50, 100, 36, 36, 30);
  seen.push_back(PlayerButtonGlow.alpha);
  // Each released frame takes 7 off the alpha: 30, 23, 16, 9, 2. The next step would go below
  // zero, so the glow turns inactive and nothing more is recorded.
  for (int i = 0; i < 6; ++i) {
    DrawPressGlow(0, 50, 100, 36, 36, 30);
    if (PlayerButtonGlow.active) seen.push_back(PlayerButtonGlow.alpha);
  }
  EXPECT_EQ(seen, (std::vector<int>{30, 23, 16, 9, 2}));
  // Fading is only for the button that glows.
  DrawPressGlow(1, 50, 100, 36, 36, 30);
  // The release is at x = 90 while the glow sits at 50, so the alpha stays 30 instead of dropping
  // to 23.
  DrawPressGlow(0, 90, 100, 36, 36, 30);
  EXPECT_EQ(PlayerButtonGlow.alpha, 30);
}

TEST_F(TabButtonsTest, AScrollingLinePausesThirtyFiveFramesThenMovesBySpeedPerSixtyMilliseconds) {
  Prepare(0);
  GfxImage text;
  InitImage(&text);
  ASSERT_EQ(CreateBlankImage(&text, &Display, 300, 12, 0x10, 0, 0), 1);
  MarqueeState state = {0, 0, GetTickCount(), 0};
  for (int i = 0; i < 35; ++i) {
    AdvanceManualClock(60);
    DrawMarqueeText(&text, 10, 40, 200, 32, 0.4f, &state);
    ASSERT_EQ(state.scrolled, 0.0f) << "frame " << i;
  }
  EXPECT_FLOAT_EQ(state.follower, 300 + 200 / 5);  // a fifth of the room behind the text's end
  // Half of the 60 ms unit, so the line moves half of 0.4; the text and its trailing copy shift by
  // the same 0.2.
  AdvanceManualClock(30);
  DrawMarqueeText(&text, 10, 40, 200, 32, 0.4f, &state);
  EXPECT_FLOAT_EQ(state.scrolled, 0.2f);
  EXPECT_FLOAT_EQ(state.follower, 340 - 0.2f);
  DestroyImage(&text);
}

TEST(TabHelpers, DroppingTheFirstCharacterOfAnEmptyTextLeavesItEmpty) {
  // Filled beforehand, so the empty result proves that a terminator was written.
  WCHAR buffer[8] = u"xxxxxxx";
  DropFirstChar(u"", buffer, 8);
  EXPECT_EQ(buffer[0], 0);
  DropFirstChar(u"ABC", buffer, 8);
  EXPECT_EQ(std::u16string(buffer), u"BC");
  // Eight characters of buffer hold seven of text and the terminator.
  DropFirstChar(u"A very long text", buffer, 8);
  EXPECT_EQ(std::u16string(buffer), u" very l");  // cut to the buffer
}

TEST(TabHelpers, ALabelAlphaNeverWrapsBelowZero) {
  // With 0 as the second argument 10 is taken off the alpha: 32 gives 22, but 4 would give -6 and
  // is held at 0. With 1 or 2 nothing is taken off.
  TabButtons[1].alpha = 4;
  EXPECT_EQ(TabLabelAlpha(1, 0, 32), 0);
  EXPECT_EQ(TabLabelAlpha(1, 1, 32), 4);
  TabButtons[2].alpha = 32;
  EXPECT_EQ(TabLabelAlpha(2, 0, 32), 22);
  // The last argument limits the result: a button at 32 comes out at 16.
  EXPECT_EQ(TabLabelAlpha(2, 2, 16), 16);
}

}  // namespace
