// The scrolling text list widget.
#include "settings/scroll_list.h"

#include "gfx/display.h"
#include "support/device_fixture.h"

namespace {

class ScrollListTest : public DeviceTest {
 protected:
  void SetUp() override {
    InitDisplay(&display_);
    ASSERT_TRUE(OpenMemoryDisplay(&display_, 240, 320, GFX_PIXEL_FORMAT_RGB565));
    InitScrollList(&list_);
    SetUpScrollList(&list_, 10, 100, 200, 100, 20, 14, FW_NORMAL, RGB(5, 5, 5));
    for (const char16_t* name : {u"English", u"Deutsch", u"Suomi", u"Eesti", u"Norsk", u"Dansk", u"Polski"})
      AddScrollListEntry(&list_, (std::u16string(u"l_") + name + u"=").c_str(), name);
  }
  void TearDown() override {
    FreeScrollList(&list_);
    DestroyDisplay(&display_);
  }
  uint16_t Pixel(int x, int y) const { return display_.back_buffer[y * 240 + x]; }
  GfxDisplay display_;
  ScrollList list_;
};

TEST_F(ScrollListTest, StartsEmptyWithNoSelection) {
  ScrollList fresh;
  InitScrollList(&fresh);
  EXPECT_EQ(fresh.selected, -1);
  EXPECT_TRUE(fresh.entries.empty());
  EXPECT_EQ(ClearScrollListSelection(&fresh), &fresh);
  FreeScrollList(&fresh);
  EXPECT_EQ(list_.visible_lines, 6);  // 100 / 20 + 1
}

TEST_F(ScrollListTest, FindsKeysWithoutRegardToCase) {
  EXPECT_EQ(FindScrollListKey(&list_, u"L_SUOMI="), 2);
  EXPECT_EQ(FindScrollListKey(&list_, u"l_Svenska="), -1);
}

TEST_F(ScrollListTest, ATapSelectsTheLineUnderItAndAMoveClearsIt) {
  // Scrolled up by 25 pixels, y 150 lies 75 pixels into the list: line 3.
  EXPECT_TRUE(ScrollListPress(&list_, 50, 150, -25, 1000));
  EXPECT_EQ(list_.selected, 3);
  EXPECT_TRUE(ScrollListRelease(&list_, 55, 158));
  EXPECT_EQ(std::u16string(ScrollListSelectedText(&list_)), u"Eesti");
  EXPECT_EQ(std::u16string(ScrollListSelectedKey(&list_)), u"l_Eesti=");
  EXPECT_TRUE(ScrollListPress(&list_, 50, 150, 0, 2000));
  EXPECT_FALSE(ScrollListRelease(&list_, 50, 150 + 10));  // half a line height away
  EXPECT_EQ(list_.selected, -1);
  EXPECT_FALSE(ScrollListPress(&list_, 5, 150, 0, 3000));     // outside the view
  EXPECT_TRUE(ScrollListPress(&list_, 50, 199, -100, 4000));  // below the last entry
  EXPECT_EQ(list_.selected, -1);
}

TEST_F(ScrollListTest, DrawsTheVisibleLinesWithTheSelectionInItsColour) {
  list_.selected = 1;
  ASSERT_TRUE(DrawScrollList(&list_, &display_, 0));
  const uint16_t grey = MakeColor(&display_, 200, 200, 200), blue = MakeColor(&display_, 82, 112, 246);
  EXPECT_EQ(Pixel(200, 105), grey);  // line 0, right of its text
  EXPECT_EQ(Pixel(200, 125), blue);  // line 1, selected
  EXPECT_EQ(Pixel(5, 125), 0);       // outside the view nothing is drawn
  // Each visible line is rendered once; scrolling by one line renders only the line that comes in.
  EXPECT_EQ(list_.ring_lines[0], 0);
  ASSERT_TRUE(RenderScrollListLines(&list_, &display_, -20));
  EXPECT_EQ(list_.ring_lines[0], 6);
  EXPECT_EQ(list_.ring_lines[1], 1);
}

}  // namespace
