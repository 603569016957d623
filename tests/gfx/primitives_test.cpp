// Lines, rectangles, brushes, whole-screen operations and the clock-paced fades.
#include "gfx/primitives.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/blit.h"
#include "gfx/brush.h"
#include "gfx/fade.h"
#include "gfx_fixture.h"
#include "platform/clock.h"
#include "support/device_fixture.h"

namespace {

// Counts over the whole buffer, so together with a look at single pixels it also proves that
// nothing was drawn outside the expected area.
int CountEqual(const TestDisplay& d, uint16_t v) {
  int n = 0;
  for (uint16_t p : d.Buffer()) n += p == v;
  return n;
}

// The end column is exclusive and the ends may come in either order. The two ends are not clipped
// alike: x2 may lie off the screen, so 7 to -50 draws columns 0 to 6, but a line starting at x1 =
// -1 draws nothing. Sloping lines and rows off the screen draw nothing either.
TEST(Primitives, HorizontalLineDrawsOnlyValidSpans) {
  const struct {
    int32_t x1, y1, x2, y2;
    int from, to;  // drawn columns [from, to) of row y1, or from == to for none
  } cases[] = {
      {0, 2, 5, 2, 0, 5},  {5, 2, 0, 2, 0, 5}, {3, 1, 100, 1, 3, 8},
      {-1, 2, 5, 2, 0, 0}, {2, 2, 3, 3, 0, 0}, {2, -1, 5, -1, 0, 0},
      {2, 6, 5, 6, 0, 0},  {4, 4, 4, 4, 0, 0}, {7, 5, -50, 5, 0, 7},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
    TestDisplay d(8, 6);
    // The result is 1 even when the line is rejected, so callers can't tell from it whether
    // anything was drawn.
    EXPECT_EQ(DrawHLine(d.get(), c.x1, c.y1, c.x2, c.y2, 0x1111, 32), 1);
    EXPECT_EQ(CountEqual(d, 0x1111), c.to - c.from);
    // For rejected lines the range is empty, which also keeps rows such as -1 from being looked
    // up.
    for (int x = c.from; x < c.to; ++x) EXPECT_EQ(d.Logical(x, c.y1), 0x1111);
  }
  TestDisplay d(8, 6);
  ClearScreen(d.get(), 0);
  DrawHLine(d.get(), 0, 0, 8, 0, 0xFFFF, 16);
  EXPECT_EQ(d.Logical(3, 0), 0x7BEF);
}

TEST(Primitives, FillRectangleUsesTheSelectedBrushWithExclusiveEdges) {
  TestDisplay d(12, 12);
  EXPECT_EQ(FillRectangle(d.get(), 0, 0, 10, 10, 32), 1);  // no brush: nothing
  EXPECT_EQ(CountEqual(d, 0), 144);

  GfxBrush brush;
  InitBrush(&brush);
  EXPECT_EQ(brush.kind, GFX_BRUSH);
  SetBrushColor(&brush, 0x2222);
  SelectBrush(d.get(), &brush);
  FillRectangle(d.get(), 0, 0, 10, 10, 32);
  EXPECT_EQ(CountEqual(d, 0x2222), 100);
  EXPECT_EQ(d.Logical(9, 9), 0x2222);
  EXPECT_EQ(d.Logical(10, 9), 0);

  ClearScreen(d.get(), 0);
  // Sorted, the corners span columns -4 to 11 and rows 1 to 3. Clipped at 0 and without the far
  // edges, that is 11 columns by 2 rows, 22 pixels.
  FillRectangle(d.get(), 11, 3, -4, 1, 32);  // corners in any order, clipped at 0
  EXPECT_EQ(CountEqual(d, 0x2222), 22);

  ClearScreen(d.get(), 0);
  // The display holds a pointer to the brush, so a new colour counts without selecting it again,
  // and the brush must stay alive while it is selected.
  SetBrushColor(&brush, 0xFFFF);
  FillRectangle(d.get(), 0, 0, 2, 2, 16);
  EXPECT_EQ(d.Logical(1, 1), 0x7BEF);
}

TEST(Primitives, SelectBrushFillsTheSlotOfItsKind) {
  TestDisplay d(2, 2);
  // The kind 42 of the last one matches neither slot.
  GfxBrush pen1{GFX_PEN, 1}, pen2{GFX_PEN, 2}, brush{GFX_BRUSH, 3}, odd{42, 4};
  EXPECT_EQ(SelectBrush(d.get(), &brush), nullptr);
  EXPECT_EQ(SelectBrush(d.get(), &pen1), nullptr);
  // The result is the previous holder of the same slot, which lets a caller restore it later. The
  // brush selected before does not appear here because pens have a slot of their own.
  EXPECT_EQ(SelectBrush(d.get(), &pen2), &pen1);
  EXPECT_EQ(d->brush_slot, &brush);
  // An unknown kind returns null and leaves both slots alone, so null alone does not tell an empty
  // slot from a refusal.
  EXPECT_EQ(SelectBrush(d.get(), &odd), nullptr);
  EXPECT_EQ(d->pen_slot, &pen2);
  EXPECT_EQ(d->brush_slot, &brush);
  EXPECT_EQ(SelectBrush(d.get(), nullptr), nullptr);
  EXPECT_EQ(d->last_error, static_cast<uint32_t>(GFX_ERR_NULL_OBJECT));
}

TEST(Primitives, ClearDarkenAndScreenImage) {
  TestDisplay d(4, 3);
  EXPECT_EQ(ClearScreen(d.get(), 0xFF), 1);
  EXPECT_EQ(CountEqual(d, 0xFFFF), 12);
  DarkenScreen(d.get(), 16);
  EXPECT_EQ(CountEqual(d, 0x7BEF), 12);

  // A snapshot is written back in memory order, darkened below 32, at most the buffer's size.
  TestImage snap(5, 3, std::vector<uint16_t>(15, 0xFFFF));
  snap->pixels[0] = 0x1234;
  EXPECT_EQ(DrawScreenImage(snap.get(), d.get(), 32), 1);
  EXPECT_EQ(d.Native(0, 0), 0x1234);
  EXPECT_EQ(CountEqual(d, 0xFFFF), 11);
  // Darkening starts from the snapshot again, not from the screen, so drawing it repeatedly does
  // not make it darker.
  EXPECT_EQ(DrawScreenImage(snap.get(), d.get(), 16), 1);
  EXPECT_EQ(CountEqual(d, 0x7BEF), 11);

  TestImage empty;
  // The call reports failure but still turns the screen black, as the count of all twelve pixels
  // shows.
  EXPECT_EQ(DrawScreenImage(empty.get(), d.get(), 32), 0);
  EXPECT_EQ(CountEqual(d, 0), 12);
}

TEST(Primitives, BlitsRefuseImagesWithoutPixels) {
  TestDisplay d(4, 4);
  TestImage empty, some(2, 2, {1, 2, 3, 4});
  EXPECT_EQ(DrawImage(empty.get(), d.get(), 0, 0, 0, 0, 0, 0, SRCCOPY, 32), 0);
  EXPECT_EQ(DrawImageColumn(empty.get(), d.get(), 0, 0, 0, 2, 0, SRCCOPY, 32), 0);
  EXPECT_EQ(DrawImageToImage(empty.get(), d.get(), some.get(), 0, 0, 0, 0, 0, 0, SRCCOPY, 32), 0);
  // An empty target is treated differently from an empty source: there is nothing to draw on, and
  // the call still returns 1.
  EXPECT_EQ(DrawImageToImage(some.get(), d.get(), empty.get(), 0, 0, 0, 0, 0, 0, SRCCOPY, 32), 1);
  // An image whose plane was dropped is drawn without it, even with the old plane still allocated.
  TestImage planed(2, 1, {5, 6}, {0, 0});
  planed->alpha_bytes = 0;
  EXPECT_EQ(DrawImage(planed.get(), d.get(), 0, 0, 0, 0, 0, 0, SRCCOPY, 32), 1);
  EXPECT_EQ(d.Logical(0, 0), 5);
  EXPECT_EQ(d.Logical(1, 0), 6);
}

struct Frame {
  DWORD tick;
  uint16_t first;
};

// Runs at each present and notes the time and first pixel at once, because the next frame
// overwrites the buffer. The context must point to a vector of Frame.
void Record(void* context, const GfxDisplay* display) {
  static_cast<std::vector<Frame>*>(context)->push_back({GetTickCount(), display->back_buffer[0]});
}

// Levels start at 31 and fall by the step, with 0 and negative steps counting as 1. The last level
// used is 6 or more: step 6 stops after 7 because the next would be 1, and step 27 stops after 31
// because 4 follows.
TEST(Fades, FadeOutCompoundsFramesFiftyMillisecondsApartThenGoesBlack) {
  ManualClock clock(1000);
  const struct {
    int32_t step;
    std::vector<int> levels;
  } cases[] = {
      {6, {31, 25, 19, 13, 7}},
      {0,
       {31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6}},
      {-3,
       {31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6}},
      {27, {31}},
      {30, {31}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step);
    TestDisplay d(4, 4);
    std::vector<Frame> frames;
    d->present_hook = Record;
    d->present_context = &frames;
    ClearScreen(d.get(), 0xFF);
    const DWORD start = GetTickCount();
    EXPECT_EQ(FadeOutScreen(d.get(), c.step), 1);
    // The extra frame is the final black one.
    ASSERT_EQ(frames.size(), c.levels.size() + 1);
    uint16_t p = 0xFFFF;
    for (size_t i = 0; i < c.levels.size(); ++i) {
      // Each level is applied to the frame already darkened. Red goes from 31 to 31 * 31 / 32 = 30
      // and then to 30 * 25 / 32 = 23, where darkening the original would give 24.
      p = GfxDarken(p, c.levels[i], 16, kGfxRgb565.blend_mask);
      EXPECT_EQ(frames[i].first, p) << "frame " << i;
      EXPECT_EQ(frames[i].tick, start + 50 * i) << "frame " << i;
    }
    EXPECT_EQ(frames.back().first, 0);
    EXPECT_EQ(CountEqual(d, 0), 16);
  }
}

TEST(Fades, FadeInShowsThePictureAtRisingLevelsEndingOnItself) {
  ManualClock clock(5000);
  TestDisplay d(4, 4, GFX_PIXEL_FORMAT_RGB555);
  std::vector<Frame> frames;
  d->present_hook = Record;
  d->present_context = &frames;
  ClearScreen(d.get(), 0);
  d->back_buffer[0] = 0x7FFF;
  d->back_buffer[15] = 0x1234;
  EXPECT_NE(FadeInScreen(d.get(), 6), 0);
  const int levels[] = {8, 14, 20, 26, 32};
  ASSERT_EQ(frames.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    // Unlike the fade out, each frame is darkened from the original picture, so the levels do not
    // compound and level 32 restores it exactly.
    EXPECT_EQ(frames[i].first, GfxDarken(0x7FFF, levels[i], 15, kGfxRgb555.blend_mask));
    EXPECT_EQ(frames[i].tick, 5000u + 50 * i);
  }
  EXPECT_EQ(d.Native(0, 0), 0x7FFF);
  EXPECT_EQ(d.Native(3, 3), 0x1234);
  // Five frames take 250 ms, so there is a wait after the last one too.
  EXPECT_EQ(GetTickCount(), 5250u);

  frames.clear();
  EXPECT_NE(FadeInScreen(d.get(), 0), 0);  // step 0 counts as 1: levels 8 to 32
  EXPECT_EQ(frames.size(), 25u);
}

TEST(Fades, SuspendedDisplayRefusesFrames) {
  TestDisplay d(2, 2);
  d->suspended = 1;
  EXPECT_EQ(BeginDraw(d.get()), 0);
  EXPECT_EQ(d->last_error, static_cast<uint32_t>(GFX_ERR_SUSPENDED));
  // Cleared so that the next check proves EndDraw sets the error itself instead of passing on the
  // one from BeginDraw.
  d->last_error = 0;
  EXPECT_EQ(EndDraw(d.get()), 0);
  EXPECT_EQ(d->last_error, static_cast<uint32_t>(GFX_ERR_SUSPENDED));
  EXPECT_EQ(PresentScreen(d.get()), 0);
  d->suspended = 0;
  EXPECT_EQ(BeginDraw(d.get()), 1);
  EXPECT_EQ(PresentScreen(d.get()), 1);
}

}  // namespace
