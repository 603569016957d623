// The header bar: where the caption stands, how the marquee moves and pauses, the glow after a press,
// the presses themselves, and the slide frames.
#include "screens/header_bar.h"

#include "gfx/primitives.h"
#include "platform/clock.h"
#include "screens/skin.h"
#include "skin_fixture.h"

namespace {

class HeaderBarTest : public SkinTest {
 protected:
  void SetUp() override {
    Prepare(0);
    ASSERT_EQ(LoadGraphics(), 1);
    bar.Create(&Display, 0, 16, 240, 36, 2, 32, 60, 0.4f, &TopBarPicture, &PressGlowPicture);
  }
  void TearDown() override {
    for (GfxImage* image : {&left, &right}) DestroyImage(image);
    SkinTest::TearDown();
  }
  static void MakeButton(GfxImage* image, int32_t w) {
    InitImage(image);
    ASSERT_EQ(CreateBlankImage(image, &Display, w, 28, 0x40, 0, 0), 1);
  }
  int32_t Caption(const WCHAR* text) {
    return bar.SetCaption(text, 15, 400, RGB(255, 255, 255), RGB(10, 10, 10));
  }
  // One frame, `ms` after the last.
  void Frame(DWORD ms) {
    AdvanceManualClock(ms);
    bar.DrawCaption(0, 32);
  }

  HeaderBar bar;
  GfxImage left = {}, right = {};
};

TEST_F(HeaderBarTest, AFittingCaptionIsCentredButNeverUnderAButton) {
  bar.SetButtons(nullptr, nullptr);
  int32_t c = Caption(u"Songs");
  EXPECT_FALSE(bar.marquee);
  EXPECT_EQ(static_cast<int32_t>(bar.caption_position), (240 - c) / 2);
  EXPECT_EQ(bar.caption_y, 16 + (36 - bar.caption.height) / 2);

  MakeButton(&left, 100);
  bar.SetButtons(&left, nullptr);
  c = Caption(u"Albums 12");
  ASSERT_GT((240 - c) / 2, 2);
  ASSERT_LT((240 - c) / 2, 102);
  EXPECT_EQ(static_cast<int32_t>(bar.caption_position), 102);  // right of the left button and its gap

  MakeButton(&right, 100);
  bar.SetButtons(nullptr, &right);
  c = Caption(u"Albums 12");
  EXPECT_EQ(bar.right_x, 140);
  EXPECT_EQ(static_cast<int32_t>(bar.caption_position), 138 - c);  // left of the right button
  EXPECT_EQ(bar.caption_room, 240 - 102);
}

TEST_F(HeaderBarTest, AWideCaptionScrollsPausingAtItsStartAndItsFollowerTrailsByAFifthOfTheRoom) {
  bar.SetButtons(nullptr, nullptr);
  const int32_t c = Caption(u"A caption much too long to fit into the header bar of a small phone");
  ASSERT_GT(c, 240);
  ASSERT_TRUE(bar.marquee);
  bar.last_tick = GetTickCount();
  // The follower is brought round at once: a fifth of the room behind the caption's end.
  for (int i = 0; i < 35; ++i) Frame(60);
  EXPECT_EQ(bar.scrolled, 0.0f);
  EXPECT_FLOAT_EQ(bar.caption_position, static_cast<float>(c + 240 / 5));
  Frame(60);
  EXPECT_FLOAT_EQ(bar.scrolled, 0.4f);
  // Frames shorter than the frame time move the caption by their share of a step.
  for (int i = 0; i < 30; ++i) Frame(20);
  EXPECT_NEAR(bar.scrolled, 0.4f + 30 * 0.4f / 3, 1e-3);
  EXPECT_NEAR(bar.caption_position + bar.scrolled, static_cast<float>(c + 240 / 5), 1e-3);
  // When the follower reaches the start the cycle begins again with the pause.
  bar.scrolled = static_cast<float>(c + 240 / 5) - 0.1f;
  bar.caption_position = 0.1f;
  Frame(60);
  EXPECT_EQ(bar.scrolled, 0.0f);
  Frame(60);
  EXPECT_EQ(bar.scrolled, 0.0f);
}

TEST_F(HeaderBarTest, TheGlowOfAReleasedButtonFadesOverFiveFrames) {
  MakeButton(&left, 40);
  bar.SetButtons(&left, nullptr);
  Caption(u"Songs");
  EXPECT_EQ(bar.PenDown(10, 16 + 10), 1);
  bar.Draw();
  std::vector<int> seen = {bar.glow_alpha};
  bar.PenUp(10, 26);
  for (int i = 0; i < 6; ++i) {
    const BYTE before = bar.glow_alpha;
    const BYTE active = bar.glow_active;
    bar.Draw();
    if (active && bar.glow_active) seen.push_back(bar.glow_alpha);
    (void)before;
  }
  EXPECT_EQ(seen, (std::vector<int>{30, 23, 16, 9, 2}));
  EXPECT_FALSE(bar.glow_active);
}

TEST_F(HeaderBarTest, AReleaseOutsideThePressedButtonReportsNothingAndClearsThePress) {
  MakeButton(&left, 40);
  MakeButton(&right, 40);
  bar.SetButtons(&left, &right);
  EXPECT_EQ(bar.PenDown(230, 30), 2);
  EXPECT_TRUE(bar.right_pressed);
  EXPECT_EQ(bar.PenUp(100, 30), 0);
  EXPECT_FALSE(bar.right_pressed);
  EXPECT_EQ(bar.PenDown(100, 30), 0);
  EXPECT_EQ(bar.PenDown(5, 30), 1);
  EXPECT_EQ(bar.PenUp(5, 31), 1);
  EXPECT_EQ(bar.PenUp(5, 31), 0);  // the press was cleared
}

TEST_F(HeaderBarTest, TheBottomEdgeHangsBelowTheBarAndGrowsTheBackground) {
  GfxImage edge;
  InitImage(&edge);
  ASSERT_EQ(CreateBlankImage(&edge, &Display, 240, 20, 0, 0, 0), 1);
  bar.SetBottomEdge(&TopBarPicture, &edge);
  EXPECT_EQ(bar.GetHeight(), 56);
  bar.SetBottomEdge(&TopBarPicture, nullptr);
  EXPECT_EQ(bar.GetHeight(), 36);
  DestroyImage(&edge);
}

// A slide: the old caption leaves and fades while the new one arrives; at the last frame only the new
// caption shows, where it stands.
TEST_F(HeaderBarTest, ASlideEndsWithTheNewCaptionInPlace) {
  bar.SetButtons(nullptr, nullptr);
  Caption(u"Artists");
  bar.BeginTransition(0, 0);
  ASSERT_EQ(bar.caption_strip.width, 240);
  Caption(u"Albums");
  ClearScreen(&Display, 0);
  bar.DrawSlideFrame(8, 1);
  std::vector<uint16_t> slid(Display.back_buffer, Display.back_buffer + Display.pixel_count);
  ClearScreen(&Display, 0);
  bar.DrawBackground();
  bar.DrawCaption(0, 32);
  std::vector<uint16_t> plain(Display.back_buffer, Display.back_buffer + Display.pixel_count);
  EXPECT_EQ(slid, plain);
  bar.FreeTransition();
  EXPECT_EQ(bar.caption_strip.width, 0);
}

}  // namespace
