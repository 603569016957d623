// The album flow's motion: the neighbours of the centred album, the side-cover shapes, and drags of
// several speeds on the manual clock with the centred album after each.
#include "screens/album_flow_motion.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "core/player_timers.h"
#include "platform/clock.h"
#include "screens/album_flow.h"
#include "views_fixture.h"

namespace {

struct Neighbours {
  int32_t count, n;
  int32_t centre, p1, p2, p3, n1, n2, n3;
};

TEST(AlbumFlowCentreTest, NeighboursAtTheEndsAndInTheMiddle) {
  const Neighbours cases[] = {
      {50, 25, 25, 24, 23, 22, 26, 27, 28}, {50, 1, 1, 0, 0, 0, 2, 3, 4},
      {50, 2, 2, 1, 0, 0, 3, 4, 5},         {50, 50, 50, 49, 48, 47, 0, 0, 0},
      {50, 49, 49, 48, 47, 46, 50, 0, 0},   {50, 80, 50, 49, 48, 47, 0, 0, 0},
      {1, 1, 1, 0, 0, 0, 0, 0, 0},          {3, 0, 1, 0, 0, 0, 2, 3, 0},
      {0, 4, 1, 0, 0, 0, 0, 0, 0},          {5, -2, 1, 0, 0, 0, 2, 3, 4},
  };
  for (const Neighbours& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << " n " << c.n);
    AlbumCount = c.count;
    SetAlbumFlowCentre(c.n);
    EXPECT_EQ(AlbumFlowCentre, c.centre);
    EXPECT_EQ(AlbumFlowPrev1, c.p1);
    EXPECT_EQ(AlbumFlowPrev2, c.p2);
    EXPECT_EQ(AlbumFlowPrev3, c.p3);
    EXPECT_EQ(AlbumFlowNext1, c.n1);
    EXPECT_EQ(AlbumFlowNext2, c.n2);
    EXPECT_EQ(AlbumFlowNext3, c.n3);
  }
  AlbumCount = 0;
}

TEST(AlbumFlowShapeTest, FacingAndSideCorners) {
  // A 200 x 160 cover: f = 20, e = 5.
  const WarpCorners facing = AlbumWarpCorners(200, 160, 0, 1);
  EXPECT_EQ(
      (std::array{facing.x1, facing.y1, facing.x2, facing.y2, facing.x3, facing.y3, facing.x4, facing.y4}),
      (std::array{0, 0, 190, 0, 0, 155, 190, 155}));
  const WarpCorners right = AlbumWarpCorners(200, 160, 4, 1);
  EXPECT_EQ((std::array{right.x1, right.y1, right.x2, right.y2, right.x3, right.y3, right.x4, right.y4}),
            (std::array{0, 20, 100, 0, 0, 130, 100, 150}));
  const WarpCorners left = AlbumWarpCorners(200, 160, 1, 0);
  EXPECT_EQ((std::array{left.x1, left.y1, left.x2, left.y2, left.x3, left.y3, left.x4, left.y4}),
            (std::array{160, 0, 0, 5, 160, 150, 0, 145}));
}

class AlbumFlowDragTest : public ViewsTest {
 protected:
  void SetUp() override {
    Open(0);
    PlayerState.CurrentView = VIEW_ALBUM_FLOW;
    AlbumCount = 50;
    AlbumFlowSpacing = 100;
    AlbumFlowEnterTicks = 2;
    TrackListShown = 0;
  }
  void TearDown() override {
    AlbumCount = 0;
    AlbumFlowSpacing = 0;
    AlbumFlowEnterTicks = 0;
    AlbumFlowOffset = 0;
    AlbumFlowMotion = 0;
    ViewsTest::TearDown();
  }
};

// A drag of `ticks` animation frames at `speed` pixels a frame (negative: to the left, the next albums
// come in), released where it ends.
TEST_F(AlbumFlowDragTest, CentredAlbumAfterDragsOfSeveralSpeeds) {
  struct Drag {
    int32_t start_pos, speed, ticks;
    int32_t end_pos;
  };
  const Drag drags[] = {
      {24, -10, 8, 26},   // a finishing move every third frame (a quarter of the spacing passed)
      {24, -20, 8, 28},   // every second frame
      {24, -60, 8, 32},   // a continuing move every frame
      {24, -200, 8, 32},  // at most one album a frame
      {24, 60, 8, 16},    // to the right: the previous albums
      {45, -200, 8, 49},  // the row ends at the last album
      {2, 200, 8, 0},     // and at the first
      {24, -5, 4, 24},    // a short slow drag moves nothing
  };
  std::printf("| start | px/frame | frames | centred after |\n|---|---|---|---|\n");
  for (const Drag& d : drags) {
    AlbumFlowPos = d.start_pos;
    SetAlbumFlowCentre(d.start_pos + 1);
    int32_t x = 120;
    const int32_t y = 100;
    PenDown(x, y);
    for (int i = 0; i < d.ticks; ++i) {
      AdvanceManualClock(60);
      x += d.speed;
      PenMove(x, y);
      AnimationTick();
    }
    AdvanceManualClock(60);
    PenUp(x, y);
    std::printf("| %d | %d | %d | %d |\n", d.start_pos, d.speed, d.ticks, AlbumFlowPos);
    EXPECT_EQ(AlbumFlowPos, d.end_pos) << "start " << d.start_pos << " speed " << d.speed;
    EXPECT_EQ(AlbumFlowCentre, AlbumFlowPos + 1);
    EXPECT_EQ(AlbumFlowOffset, 0);
    AdvanceManualClock(1000);  // no double tap with the next drag
  }
}

TEST_F(AlbumFlowDragTest, NoMoveBeforeTheSideCoversArePrepared) {
  AlbumFlowEnterTicks = 1;
  AlbumFlowPos = 10;
  SetAlbumFlowCentre(11);
  Move2NextAlbumFlow(0);
  Move2PrevAlbumFlow(0);
  EXPECT_EQ(AlbumFlowPos, 10);
  AlbumFlowEnterTicks = 2;
  Move2NextAlbumFlow(0);
  EXPECT_EQ(AlbumFlowPos, 11);
  EXPECT_EQ(AlbumFlowNext1, 13);
}

}  // namespace
