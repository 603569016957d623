// The list view's items, head rows, queries and row ring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/text.h"
#include "list_fixture.h"
#include "platform/clock.h"

namespace {

std::u16string Key(int i) {
  return u"\\M\\song" + std::u16string(1, u'A' + i / 26) + std::u16string(1, u'a' + i % 26) + u".mp3";
}
std::u16string Text(int i) {
  return u"Song " + std::u16string(1, u'A' + i / 26) + std::u16string(1, u'a' + i % 26);
}

std::vector<std::u16string> Keys(const ListView& list) {
  std::vector<std::u16string> keys;
  for (const ListItem& item : list.items) keys.push_back(item.key);
  return keys;
}

class ListViewTest : public DeviceTest {
 protected:
  ListScreen screen{device.scratch(), 480, 800};
  ListView list;

  void Fill(int n) {
    for (int i = 0; i < n; ++i) list.AddItem(Key(i).c_str(), Text(i).c_str());
  }
};

struct HeadRowCase {
  BYTE mode;
  std::vector<std::u16string> heads;  // the head rows inserted, first row first
  int32_t first_key;                  // the item BeginKeys starts at (index into the items)
};

TEST_F(ListViewTest, HeadRowsFollowTheModeAndTheCountsSkipThem) {
  const HeadRowCase cases[] = {
      {LIST_MODE_NORMAL, {u"allsongs", u"ashuffle"}, 0},
      {LIST_MODE_ADD, {u"addallsongs"}, 0},
      {LIST_MODE_EDIT, {}, 0},
  };
  for (const HeadRowCase& c : cases) {
    SCOPED_TRACE(c.mode);
    ListView view;
    screen.SetUp(&view, 46, c.mode, true, false, false);
    for (int i = 0; i < 5; ++i) view.AddItem(Key(i).c_str(), Text(i).c_str());
    view.AddShuffleRow(u"Shuffle Albums", &screen.pictures.shuffle, SHUFFLE_ALBUMS);
    view.AddAllSongsRow(u"All Songs");
    view.AddAddAllSongsRow(u"Add All Songs");
    view.Rebuild(0);
    std::vector<std::u16string> keys = Keys(view);
    keys.resize(c.heads.size());
    EXPECT_EQ(keys, c.heads);
    // The counts skip exactly the head rows present, whatever flags the mode left without a row.
    EXPECT_EQ(view.GetItemCount(), 5);
    view.BeginKeys();
    WCHAR key[260];
    ASSERT_TRUE(view.NextKey(key, 260));
    EXPECT_EQ(std::u16string(key), Key(0));
    view.pressed_index = static_cast<int32_t>(c.heads.size()) + 1;
    EXPECT_EQ(view.PressedItemIndex(), 1);
    EXPECT_EQ(view.IsAddAllSongsPressed(), 0);
    view.pressed_index = 0;
    EXPECT_EQ(view.IsAddAllSongsPressed(), c.mode == LIST_MODE_ADD ? 1 : 0);
    EXPECT_EQ(view.IsAllSongsPressed(), c.mode == LIST_MODE_NORMAL ? 1 : 0);
  }
}

TEST_F(ListViewTest, SpecialRowsComeBackAndGoAwayByTheirFlags) {
  screen.SetUp(&list, 30, LIST_MODE_NORMAL, true, false, false);
  Fill(3);
  list.AddOnTheGoRow(u"On-The-Go", 1);
  list.AddOnTheGoRow(u"On-The-Go", 2);  // only the state changes: one row
  EXPECT_EQ(Keys(list), (std::vector<std::u16string>{u"onthego", Key(0), Key(1), Key(2)}));
  list.pressed_index = 0;
  EXPECT_EQ(list.IsOnTheGoPressed(), 2);
  list.RemoveHeadRows();
  EXPECT_EQ(Keys(list), (std::vector<std::u16string>{Key(0), Key(1), Key(2)}));
  list.RestoreSpecialRows();
  EXPECT_EQ(Keys(list), (std::vector<std::u16string>{u"onthego", Key(0), Key(1), Key(2)}));
  EXPECT_EQ(list.items.front().text, u"On-The-Go");
}

TEST_F(ListViewTest, AddAllRowMarksEveryRowAndMarkedRowsCannotBePressed) {
  screen.SetUp(&list, 30, LIST_MODE_ADD, false, true, false);
  Fill(4);
  list.AddAddAllSongsRow(u"Add All Songs");
  list.Rebuild(0);
  list.pressed_index = 2;
  list.MarkPressed();
  EXPECT_EQ(list.item_flags, (std::vector<BYTE>{0, 0, 1, 0, 0}));
  list.pressed_index = 0;
  list.MarkPressed();
  EXPECT_EQ(list.item_flags, (std::vector<BYTE>{1, 1, 1, 1, 1}));
  const int32_t y = list.list_top + 2 * list.row_height + 5;
  EXPECT_EQ(list.PenDown(20, y, nullptr, nullptr), 1);
  EXPECT_EQ(list.pressed_index, -1);
}

TEST_F(ListViewTest, ScrollLimitsKeepAQuarterOfTheAreaBelowTheLastRow) {
  screen.SetUp(&list, 30, LIST_MODE_NORMAL, false, true, false);
  Fill(5);
  list.Rebuild(0);
  EXPECT_EQ(list.minimum_offset, 0);
  list.ScrollBy(100);
  EXPECT_EQ(list.offset, 0);  // a list that fits does not scroll
  EXPECT_EQ(list.indicator_enabled, 0);

  list.Clear();
  Fill(100);
  list.Rebuild(0);
  const int32_t area = list.area_height;
  EXPECT_EQ(list.minimum_offset, area - area / 4 - 100 * list.row_height);
  EXPECT_EQ(list.indicator_enabled, 1);
  EXPECT_EQ(list.slot_count, list.ring_rows);
}

// Whatever way the list moves, the ring holds exactly the rows the offset shows.
TEST_F(ListViewTest, TheRingFollowsTheOffsetForwardBackAndInJumps) {
  screen.SetUp(&list, 30, LIST_MODE_NORMAL, false, true, false);
  Fill(200);
  list.Rebuild(0);
  const int32_t h = list.row_height;
  GfxImage expected;
  InitImage(&expected);
  for (int32_t offset : {0, -h / 2, -3 * h, -2 * h, -5 * h - 7, -40 * h, -38 * h, -h, 0, -150 * h,
                         list.minimum_offset, -199 * h}) {
    SCOPED_TRACE(offset);
    list.offset = offset;
    screen.Background();
    list.Draw();
    const int32_t distance = std::min(-offset, h * (200 - list.slot_count));
    EXPECT_EQ(list.top_index, distance / h);
    for (int32_t k = 0; k < list.slot_count; ++k) {
      const int32_t index = list.top_index + k;
      const int32_t slot = list.SlotOfIndex(index);
      ASSERT_GE(slot, 0);
      ASSERT_TRUE(RenderTextWithFont(&expected, &screen.display, list.first_font, list.text_colour,
                                     Text(index).c_str(), DT_WORD_ELLIPSIS | DT_SINGLELINE | DT_VCENTER,
                                     list.text_width, h, 0, list.text_background, 0, 0));
      const GfxImage& held = list.ring_images[static_cast<size_t>(slot)];
      ASSERT_EQ(held.width, expected.width);
      ASSERT_EQ(held.height, expected.height);
      EXPECT_EQ(std::vector<uint16_t>(held.pixels, held.pixels + held.width * held.height),
                std::vector<uint16_t>(expected.pixels, expected.pixels + expected.width * expected.height))
          << "row " << index;
    }
  }
  DestroyImage(&expected);
}

TEST_F(ListViewTest, SelectKeyMarksTheRowAndScrollsItIntoView) {
  screen.SetUp(&list, 30, LIST_MODE_NORMAL, false, true, false);
  Fill(100);
  list.Rebuild(0);
  list.SelectKey(Key(50).c_str(), 0);
  EXPECT_EQ(list.current_index, 50);
  const int32_t y = list.list_top + 50 * list.row_height + list.offset;
  EXPECT_EQ(y, list.area_bottom - list.row_height);  // the row's bottom at the area's bottom
  list.SelectKey(Key(2).c_str(), 0);
  EXPECT_EQ(list.list_top + 2 * list.row_height + list.offset, list.area_top);
  list.SelectKey(Key(90).c_str(), 1);  // keep position
  EXPECT_EQ(list.current_index, 90);
  EXPECT_EQ(list.list_top + 2 * list.row_height + list.offset, list.area_top);
  list.SelectKey(u"\\nowhere.mp3", 0);
  EXPECT_EQ(list.current_index, -1);
  list.SelectKey(nullptr, 0);
  EXPECT_EQ(list.current_index, -1);
}

TEST_F(ListViewTest, RandomKeysComeFromTheOrdinaryItemsByTheClock) {
  ManualClock clock(1000);
  screen.SetUp(&list, 30, LIST_MODE_NORMAL, false, true, false);
  WCHAR key[260];
  EXPECT_FALSE(list.GetRandomKey(key, 260));
  Fill(7);
  list.AddShuffleRow(u"Shuffle", &screen.pictures.shuffle, SHUFFLE_SONGS);
  list.Rebuild(0);
  list.pressed_index = 0;
  ASSERT_EQ(list.ResolveShuffle(key, 260), 1);
  EXPECT_EQ(std::u16string(key), Key(1000 % 7));
  AdvanceManualClock(3);
  ASSERT_TRUE(list.GetRandomKey(key, 260));
  EXPECT_EQ(std::u16string(key), Key(1003 % 7));
  list.pressed_index = 3;
  EXPECT_EQ(list.ResolveShuffle(key, 260), 0);
  EXPECT_EQ(std::u16string(key), Key(2));  // the pressed key is left in the buffer
}

TEST_F(ListViewTest, RemovingThePressedRowKeepsTheCurrentRowOnItsItem) {
  screen.SetUp(&list, 30, LIST_MODE_EDIT, false, true, false);
  Fill(6);
  list.Rebuild(0);
  list.current_index = 4;
  EXPECT_EQ(list.RemovePressed(), 0);
  list.pressed_index = 1;
  EXPECT_EQ(list.RemovePressed(), 1);
  EXPECT_EQ(list.current_index, 3);
  EXPECT_EQ(list.GetCount(), 5);
  EXPECT_EQ(list.items.front().key, Key(0));
  list.Rebuild(0);
  list.Draw();
}

// A thumbnail list on a tall screen at normal resolution needs more ring slots than a short one: the
// slot arrays are sized by the ring, never overrun.
TEST_F(ListViewTest, ThumbnailRingOnATallLowResolutionScreen) {
  ListScreen tall(device.scratch(), 240, 1000);
  tall.SetUp(&list, 46, LIST_MODE_NORMAL, true, false, true);
  for (int i = 0; i < 40; ++i) list.AddItem((u"\\M\\Album" + Text(i)).c_str(), Text(i).c_str());
  list.Rebuild(1);
  EXPECT_GT(list.slot_count, 9);
  EXPECT_EQ(list.thumbnails.size(), static_cast<size_t>(list.slot_count));
  for (int32_t offset : {0, -300, -900, 0}) {
    list.offset = offset;
    list.Draw();
  }
  for (int32_t s = 0; s < list.slot_count; ++s) EXPECT_FALSE(list.SlotKey(s).empty());
}

}  // namespace
