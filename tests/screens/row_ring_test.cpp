// The row ring of the folder, queue and track lists: scroll limits, filling as the list moves (only
// the rows that enter are rendered), and drawing.
#include "screens/row_ring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/entry_list.h"
#include "core/player_state.h"
#include "gfx/display.h"
#include "gfx/text.h"
#include "screens/kinetic_scroll.h"

namespace {

class RowRingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDisplay(&display);
    ASSERT_EQ(OpenMemoryDisplay(&display, 480, 800, GFX_PIXEL_FORMAT_RGB565), 1);
    HiResShift = 1;
    SharedRowRing.display = &display;
    R = RingRowHeight();
  }
  void TearDown() override {
    FreeRowRing();
    SharedRowRing.display = nullptr;
    DestroyDisplay(&display);
    HiResShift = 0;
  }
  void Folders(int n, const std::u16string& prefix) {
    ClearEntries(DisplayList);
    for (int i = 0; i < n; ++i) AppendEntry(DisplayList, (u"\\" + prefix + Name(i)).c_str(), i % 2);
  }
  static std::u16string Name(int i) {
    return std::u16string(1, u'A' + i / 10) + std::u16string(1, u'0' + i % 10);
  }
  // The folder name the slot holding entry i shows: "old" or "new" prefix, or "?" when it shows neither.
  std::string Shown(int i) {
    const RowRing& ring = SharedRowRing;
    const int32_t c = ring.capacity;
    const int32_t slot = (ring.ring_start + i - ring.top_index) % c;
    for (const char* prefix : {"old", "new"}) {
      const std::u16string text = std::u16string(prefix, prefix + 3) + Name(i);
      GfxImage expected;
      InitImage(&expected);
      RenderText(&expected, &display, 14 << 1, 500, RGB(10, 10, 10), text.c_str(), DT_SINGLELINE, 0, 0, 0,
                 RGB(255, 255, 255), 0, 0);
      const GfxImage& held = ring.texts[slot];
      const bool same = held.width == expected.width && held.height == expected.height &&
                        std::equal(held.pixels, held.pixels + held.width * held.height, expected.pixels);
      DestroyImage(&expected);
      if (same) return prefix;
    }
    return "?";
  }
  // Renames every entry, so that rows rendered from now on show "new".
  void Rename() {
    for (size_t i = 0; i < DisplayList.size(); ++i)
      DisplayList[i].text = u"\\new" + Name(static_cast<int>(i));
  }

  GfxDisplay display;
  int32_t R = 0;
};

TEST_F(RowRingTest, FolderListLimits) {
  // 800 / 56 - 3 = 11: fewer folders do not scroll.
  FolderListScroll = {-40, -99, 0};
  CalcFolderListMetrics(10);
  EXPECT_EQ(FolderListScroll.offset, 0);
  EXPECT_EQ(FolderListScroll.minimum_offset, 0);
  EXPECT_EQ(FolderIndicatorLength, 0);
  CalcFolderListMetrics(30);
  EXPECT_EQ(FolderListScroll.minimum_offset, 400 - 30 * 56);
  EXPECT_EQ(FolderBounceMargin, 200);
  EXPECT_EQ(FolderIndicatorDivisor, 400 - 30 * 56 - 200);
  EXPECT_EQ(FolderIndicatorLength, 616 * 616 / (30 * 56));
}

TEST_F(RowRingTest, ResetSetsTheCapacityAndSendsBothListsHome) {
  QueueListScroll.offset = -300;
  FolderListScroll.offset = -200;
  ResetRowRing(100);
  EXPECT_EQ(SharedRowRing.capacity, 800 / 56 - 1);
  EXPECT_EQ(SharedRowRing.ring_start, -1);
  EXPECT_EQ(QueueListScroll.offset, 0);
  EXPECT_EQ(FolderListScroll.offset, 0);
  ResetRowRing(4);
  EXPECT_EQ(SharedRowRing.capacity, 4);
}

TEST_F(RowRingTest, AShortListIsRenderedOnceAndNeverAgain) {
  Folders(5, u"old");
  ResetRowRing(5);
  FillFolderRing(0);
  Rename();
  for (int32_t p : {R, 3 * R, 0, 10 * R}) {
    FillFolderRing(p);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Shown(i), "old") << p << " " << i;
  }
}

TEST_F(RowRingTest, OnlyEnteringRowsAreRenderedAndAJumpRendersAll) {
  Folders(100, u"old");
  ResetRowRing(100);
  const int32_t c = SharedRowRing.capacity;
  FillFolderRing(0);
  Rename();
  FillFolderRing(3 * R + R / 2);  // three rows down: three enter at the bottom
  EXPECT_EQ(SharedRowRing.top_index, 3);
  for (int i = 3; i < 3 + c; ++i) EXPECT_EQ(Shown(i), i < c ? "old" : "new") << i;
  FillFolderRing(40 * R);  // a fling past a whole ring
  EXPECT_EQ(SharedRowRing.top_index, 40);
  EXPECT_EQ(SharedRowRing.ring_start, 0);
  for (int i = 40; i < 40 + c; ++i) EXPECT_EQ(Shown(i), "new") << i;
  // Back to the top row by row: the ring stops at the first entry.
  for (int32_t p = 40 * R; p >= -5 * R; p -= R / 2) FillFolderRing(p);
  EXPECT_EQ(SharedRowRing.top_index, 0);
  // Beyond the end the ring stays at its last full window.
  FillFolderRing(1000 * R);
  EXPECT_EQ(SharedRowRing.top_index, 100 - c);
}

TEST_F(RowRingTest, DrawingFitsTheRingToTheOffset) {
  Folders(60, u"old");
  ResetRowRing(60);
  CalcFolderListMetrics(60);
  const int32_t c = SharedRowRing.capacity;
  DrawFolderList(0);
  EXPECT_EQ(SharedRowRing.top_index, 0);
  DrawFolderList(-7 * R - 5);
  EXPECT_EQ(SharedRowRing.top_index, 7);
  DrawFolderList(-1000 * R);  // past the last full ring
  EXPECT_EQ(SharedRowRing.top_index, 60 - c);
  DrawFolderList(40);  // pulled past the top: the ring is left as it is
  EXPECT_EQ(SharedRowRing.top_index, 60 - c);

  // Queue rows: number, title and time; a time of 0 shows nothing.
  ClearEntries(DisplayList);
  AppendEntry(DisplayList, u"First song", 1, 185);
  AppendEntry(DisplayList, u"Second song", 2, 0);
  ResetRowRing(2);
  DrawQueueList(0);
  GfxImage expected;
  InitImage(&expected);
  ASSERT_EQ(RenderText(&expected, &display, 14 << 1, 500, RGB(255, 255, 255), u"3:05", DT_SINGLELINE, 0, 0, 0,
                       RGB(0, 0, 0), 0, 0),
            1);
  EXPECT_EQ(SharedRowRing.times[0].width, expected.width);
  EXPECT_EQ(SharedRowRing.times[1].width, 0);
  DestroyImage(&expected);
  DrawTrackList(-R);
  DrawAlbumTrackList();
}

}  // namespace
