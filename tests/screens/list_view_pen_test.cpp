// Scripted pen sequences on the manual clock, fed to the list view's own pen functions; and the pen
// tests and scroll steps of the ring lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "list_fixture.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "screens/kinetic_scroll.h"

namespace {

std::u16string Key(int i) {
  return u"\\M\\" + std::u16string(1, u'a' + i / 26) + std::u16string(1, u'a' + i % 26) + u".mp3";
}
std::u16string Text(int i) {
  return u"Song " + std::u16string(1, u'a' + i / 26) + std::u16string(1, u'a' + i % 26);
}

std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// One step of a script: 'd' pen down at (a, b); 'm' n = c moves of dy = a pixels, dt = b ms each;
// 'u' pen up, a = at rest; 'w' wait a ms; 's' set the offset to a; 'c' coast frames until the list rests
// (60 ms apart).
struct PenStep {
  char op;
  int32_t a = 0, b = 0, c = 0;
};

struct PenCase {
  const char* name;
  std::vector<PenStep> steps;
  int tap;               // the pen-up result
  const char16_t* text;  // the text copied by a tap
  int32_t offset;        // where the list rests at the end
  int frames;            // coasting frames until it rests
};

class ListPenTest : public DeviceTest {
 protected:
  ManualClock clock{1000};
  ListScreen screen{device.scratch(), 480, 800};
  ListView list;

  void SetUp() override {
    screen.SetUp(&list, 30, LIST_MODE_NORMAL, false, true, false);
    for (int i = 0; i < 100; ++i) list.AddItem(Key(i).c_str(), Text(i).c_str());
    list.Rebuild(0);
  }

  // Runs the script; returns the last pen-up result and the coasting frames, leaves the text.
  int Run(const std::vector<PenStep>& steps, std::u16string* text, int* frames) {
    int32_t x = 0, y = 0;
    int result = -1;
    *frames = 0;
    for (const PenStep& step : steps) {
      switch (step.op) {
        case 'd':
          x = step.a;
          y = step.b;
          list.PenDown(x, y, nullptr, nullptr);
          break;
        case 'm':
          for (int i = 0; i < step.c; ++i) {
            AdvanceManualClock(static_cast<uint64_t>(step.b));
            y -= step.a;
            list.PenMove(x, y, step.a, step.b);
          }
          break;
        case 'u': {
          WCHAR buffer[64] = {0};
          result = list.PenUp(x, y, static_cast<BYTE>(step.a), buffer, 64, nullptr);
          *text = buffer;
          break;
        }
        case 'w':
          AdvanceManualClock(static_cast<uint64_t>(step.a));
          break;
        case 's':
          list.offset = step.a;
          break;
        case 'c':
          while (list.velocity != 0 && list.sample_time != 0 && *frames < 1000) {
            list.Coast();
            AdvanceManualClock(60);
            ++*frames;
          }
          break;
      }
    }
    return result;
  }
};

TEST_F(ListPenTest, ScriptedStrokes) {
  const int32_t h = list.row_height;  // 60
  const int32_t m = list.minimum_offset;
  ASSERT_EQ(m, -5544);
  const int32_t row3 = list.list_top + 3 * h + h / 2;
  const PenCase cases[] = {
      {"drag up 200 px, stop, release",
       {{'d', 240, 500}, {'m', 20, 10, 10}, {'w', 200}, {'u', 1}, {'c'}},
       0,
       u"",
       -200,
       0},
      {"flick up 200 px in 100 ms, coast to a stop",
       {{'d', 240, 500}, {'m', 20, 10, 10}, {'u', 0}, {'c'}},
       0,
       u"",
       -3764,
       57},
      {"pull 100 px past the top, bounce back",
       {{'d', 240, 300}, {'m', -20, 10, 5}, {'u', 1}, {'c'}},
       0,
       u"",
       0,
       1},
      {"flick past the end: runs on, turns, stops at the end",
       {{'s', -5300}, {'d', 240, 500}, {'m', 40, 10, 5}, {'u', 0}, {'c'}},
       0,
       u"",
       m,
       3},
      {"pull 100 px past the end, bounce back",
       {{'s', m}, {'d', 240, 500}, {'m', 20, 10, 5}, {'u', 1}, {'c'}},
       0,
       u"",
       m,
       1},
      {"tap a row", {{'d', 240, row3}, {'w', 100}, {'u', 1}}, 1, u"Song ad", 0, 0},
      {"tap a row of a scrolled list",
       {{'s', -7 * h}, {'d', 240, row3}, {'w', 81}, {'u', 1}},
       1,
       u"Song ak",
       -7 * h,
       0},
      {"lifted after 80 ms: no tap", {{'d', 240, row3}, {'w', 80}, {'u', 1}}, 0, u"", 0, 0},
      {"moved 16 px, beyond the slop: no tap",
       {{'d', 240, row3}, {'m', -4, 30, 4}, {'u', 1}, {'c'}},
       0,
       u"",
       16 - 16,
       1},
      {"status bar tap far down: jump to -(area bottom), coast home",
       {{'s', -3000}, {'d', 100, 10}, {'c'}},
       -1,
       u"",
       0,
       3},
  };
  std::printf("%-58s %5s %-9s %7s %6s\n", "stroke", "tap", "text", "offset", "frames");
  for (const PenCase& c : cases) {
    SCOPED_TRACE(c.name);
    list.offset = 0;
    list.velocity = 0;
    list.sample_time = 0;
    list.overscrolled = 0;
    std::u16string text;
    int frames = 0;
    const int tap = Run(c.steps, &text, &frames);
    std::printf("%-58s %5d %-9s %7d %6d\n", c.name, tap, Narrow(text).c_str(), list.offset, frames);
    EXPECT_EQ(tap, c.tap);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(list.offset, c.offset);
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(list.overscrolled, 0);
    EXPECT_EQ(list.velocity, 0);
  }
}

TEST_F(ListPenTest, TheStatusBarJumpComesFirst) {
  list.offset = -3000;
  EXPECT_EQ(list.PenDown(100, 10, nullptr, nullptr), 0);
  EXPECT_EQ(list.offset, -list.area_bottom);
  EXPECT_EQ(list.velocity, -list.area_bottom);
  EXPECT_EQ(list.sample_time, 1);
}

TEST_F(ListPenTest, APointAboveTheFirstRowPressesNoRow) {
  list.offset = 20;  // pulled down past the top: the first row starts 20 px lower
  list.overscrolled = 1;
  EXPECT_EQ(list.PenDown(240, list.area_top + 2, nullptr, nullptr), 1);
  EXPECT_EQ(list.pressed_index, -1);
  list.PenUp(240, list.area_top + 2, 1, nullptr, 0, nullptr);
}

TEST(PenTests, DoubleTapHoldAndNearness) {
  ManualClock clock(10000);
  HiResShift = 1;
  TapX = 100;
  TapY = 200;
  TapTick = GetTickCount();
  PenDownX = 50;
  PenDownY = 60;
  PenDownTick = GetTickCount();
  struct {
    uint64_t after;
    int32_t x, y;
    int double_tap, held, near10;
  } rows[] = {
      {0, 100, 200, 1, 0, 0}, {25, 179, 121, 1, 0, 0}, {26, 180, 200, 0, 1, 0},  {400, 100, 279, 1, 1, 0},
      {499, 60, 70, 0, 1, 1}, {499, 21, 121, 1, 1, 0}, {500, 100, 200, 0, 1, 0},
  };
  uint64_t at = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.after);
    AdvanceManualClock(r.after - at);
    at = r.after;
    EXPECT_EQ(IsDoubleTap(r.x, r.y), r.double_tap);
    EXPECT_EQ(IsPenHeld(), r.held);
    EXPECT_EQ(IsNearPenDown(r.x, r.y, 10), r.near10);
  }
  EXPECT_EQ(IsPenDownOlderThan(500), 0);
  AdvanceManualClock(1);
  EXPECT_EQ(IsPenDownOlderThan(500), 1);
  HiResShift = 0;
}

TEST(PenTests, CornerTapMinimises) {
  ManualClock clock(5000);
  HiResShift = 0;
  MinimiseTick = 0;
  const int32_t w = GetSystemMetrics(SM_CXSCREEN);
  EXPECT_EQ(MinimizeOnCornerTap(w - 25, 5), 0);
  EXPECT_EQ(MinimizeOnCornerTap(w - 24, 15), 0);
  EXPECT_EQ(MinimiseTick, 0u);
  EXPECT_EQ(MinimizeOnCornerTap(w - 24, 14), 1);
  EXPECT_EQ(MinimiseTick, 5000u);
}

TEST(KineticSteps, TheRingListsScrollBounceAndStopAtTheirEnds) {
  struct {
    void (*step)(int32_t);
    KineticListState* state;
  } lists[] = {{KineticStepFolders, &FolderListScroll},
               {KineticStepQueue, &QueueListScroll},
               {KineticStepTracks, &TrackListScroll}};
  for (const auto& l : lists) {
    *l.state = {0, 0, 0};
    PenIsDown = 0;
    l.step(50);
    EXPECT_EQ(l.state->offset, 0);  // not scrollable
    *l.state = {-100, -1000, 0};
    KineticVelocity = 300;
    KineticSampleTime = 20;
    l.step(950);  // coasting past the end: the velocity turns
    EXPECT_EQ(l.state->offset, -1050);
    EXPECT_EQ(l.state->overscrolled, 1);
    EXPECT_EQ(KineticVelocity, -300);
    l.step(-100);  // on its way back it stops at the end
    EXPECT_EQ(l.state->offset, -1000);
    EXPECT_EQ(l.state->overscrolled, 0);
    EXPECT_EQ(KineticVelocity, 0);
    PenIsDown = 1;  // under the pen the list follows past the top, the velocity stays
    KineticVelocity = -5;
    *l.state = {-10, -1000, 0};
    l.step(-30);
    EXPECT_EQ(l.state->offset, 20);
    EXPECT_EQ(l.state->overscrolled, 1);
    EXPECT_EQ(KineticVelocity, -5);
    PenIsDown = 0;
  }
}

TEST(KineticSteps, ARingListCoastsToAStopAndBouncesBackFromTheEnd) {
  PenIsDown = 0;
  FolderListScroll = {0, -10000, 0};
  KineticVelocity = 100;  // 100 px in 50 ms: steps of 320, 288, 259, ...
  KineticSampleTime = 50;
  int frames = 0;
  while (KineticVelocity != 0 && frames < 1000) {
    CoastRingList(&FolderListScroll);
    ++frames;
  }
  EXPECT_EQ(FolderListScroll.offset, -3165);  // the truncated steps of the glide
  EXPECT_EQ(frames, 56);
  // Past the end the velocity turns and the list stops exactly at its end.
  FolderListScroll = {-1900, -2000, 0};
  KineticVelocity = 100;
  KineticSampleTime = 50;
  for (frames = 0; KineticVelocity != 0 && frames < 1000; ++frames) CoastRingList(&FolderListScroll);
  EXPECT_EQ(FolderListScroll.offset, -2000);
  EXPECT_EQ(FolderListScroll.overscrolled, 0);
}

// The On-The-Go list in edit mode: a button row at its head, rows dragged by their grip.
class EditModeTest : public DeviceTest {
 protected:
  ListScreen screen{device.scratch(), 480, 800};
  ListView list;
  int32_t h = 0;

  void Build(int n) {
    screen.SetUp(&list, 30, LIST_MODE_EDIT, false, true, false);
    for (int i = 0; i < n; ++i) list.AddItem(Key(i).c_str(), Text(i).c_str());
    list.SetButtonCaptions(u"Clear", u"Done");
    list.AddButtonRow(&screen.pictures.button);
    list.Rebuild(0);
    h = list.row_height;
  }
  std::vector<std::u16string> Keys() {
    std::vector<std::u16string> keys;
    for (const ListItem& item : list.items) keys.push_back(item.key);
    return keys;
  }
  int32_t RowY(int32_t row) { return list.list_top + row * h + list.offset + h / 2; }
  // Drags row `row` by its grip `dy` pixels down (negative: up) in steps of at most 10 px.
  int32_t Drag(int32_t row, int32_t dy) {
    ManualClock clock(1000);
    const int32_t x = list.width - 5;
    int32_t y = RowY(row);
    EXPECT_EQ(list.PenDown(x, y, nullptr, nullptr), 1);
    EXPECT_EQ(list.drag_index, row);
    const int32_t step = dy < 0 ? -10 : 10;
    for (int32_t moved = 0; moved != dy;) {
      const int32_t d = std::abs(dy - moved) < 10 ? dy - moved : step;
      moved += d;
      y += d;
      AdvanceManualClock(10);
      list.PenMove(x, y, -d, 10);
    }
    int32_t from = -1;
    list.PenUp(x, y, 1, nullptr, 0, &from);
    return from;
  }
};

TEST_F(EditModeTest, DraggedRowsMoveAndTheCurrentMarkerStaysOnItsSong) {
  Build(6);                            // rows: button, a .. f
  list.current_index = 3;              // "ac"
  EXPECT_EQ(Drag(5, -2 * h - 10), 5);  // "ae" up past two rows
  EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"button", Key(0), Key(1), Key(4), Key(2), Key(3), Key(5)}));
  EXPECT_EQ(list.current_index, 4);  // "ac" moved down by one
  EXPECT_EQ(list.drag_index, -1);
  EXPECT_EQ(list.drag_picture.pixel_bytes, 0u);

  Drag(4, -h / 2);  // the current row itself, less than a row up: it stays
  EXPECT_EQ(list.current_index, 4);
  EXPECT_EQ(Keys()[4], Key(2));

  Drag(3, 10 * h);  // far down: it lands last, the current row moves up by one
  EXPECT_EQ(list.items.back().key, Key(4));
  EXPECT_EQ(list.current_index, 3);
  EXPECT_EQ(Keys()[3], Key(2));

  Drag(6, -10 * h);  // far up: never above the button row
  EXPECT_EQ(Keys()[0], u"button");
  EXPECT_EQ(Keys()[1], Key(4));
}

TEST_F(EditModeTest, TheButtonRowIsNeitherPressedNorDraggedAndItsButtonsAnswer) {
  Build(4);
  ManualClock clock(1000);
  // The edit areas at the row's two ends do nothing on the button row.
  EXPECT_EQ(list.PenDown(list.left_inset + 2, list.list_top + h / 2, nullptr, nullptr), 1);
  EXPECT_EQ(list.pressed_index, -1);
  EXPECT_EQ(list.drag_index, -1);
  list.PenUp(list.left_inset + 2, list.list_top + h / 2, 1, nullptr, 0, nullptr);
  EXPECT_EQ(list.PenDown(list.width - 2, list.list_top + h / 2, nullptr, nullptr), 1);
  EXPECT_EQ(list.drag_index, -1);
  list.PenUp(list.width - 2, list.list_top + h / 2, 1, nullptr, 0, nullptr);
  // An ordinary row's delete mark presses it.
  EXPECT_EQ(list.PenDown(list.left_inset + 2, RowY(2), nullptr, nullptr), 1);
  EXPECT_EQ(list.pressed_index, 2);
  AdvanceManualClock(100);
  EXPECT_EQ(list.PenUp(list.left_inset + 2, RowY(2), 1, nullptr, 0, nullptr), 1);

  // The buttons: a release inside reports 1 and leaves the button pressed for the caller.
  list.Draw();
  const int32_t by = list.button_y + list.list_top + list.offset + 5;
  EXPECT_EQ(list.PenDown(list.right_button_x + 5, by, nullptr, nullptr), 1);
  EXPECT_EQ(list.right_button_pressed, 1);
  EXPECT_EQ(list.PenMove(list.right_button_x + 5, by + 40, -40, 10), 0);
  EXPECT_EQ(list.offset, 0);  // a held button does not scroll
  EXPECT_EQ(list.PenUp(list.right_button_x + 5, by, 1, nullptr, 0, nullptr), 1);
  EXPECT_EQ(list.right_button_pressed, 1);
  list.right_button_pressed = 0;
  EXPECT_EQ(list.PenDown(list.left_button_x + 5, by, nullptr, nullptr), 1);
  EXPECT_EQ(list.left_button_pressed, 1);
  EXPECT_EQ(list.PenUp(list.left_button_x + 5, by + 200, 1, nullptr, 0, nullptr), 0);
  EXPECT_EQ(list.left_button_pressed, 0);
}

TEST_F(EditModeTest, DraggingAboveTheTopScrollsAtMostARowAFrame) {
  Build(60);
  list.offset = -20 * h;
  list.Draw();
  const int32_t x = list.width - 5;
  ManualClock clock(1000);
  ASSERT_EQ(list.PenDown(x, RowY(22), nullptr, nullptr), 1);
  list.PenMove(x, list.list_top - 200, 400, 10);  // far above the list
  int32_t last = list.offset;
  for (int frame = 0; frame < 40; ++frame) {
    list.Coast();
    EXPECT_LE(list.offset - last, h);
    EXPECT_LE(list.offset, 0);
    last = list.offset;
  }
  EXPECT_EQ(list.offset, 0);
  EXPECT_EQ(list.drag_y, list.list_top - h / 4);
  list.PenUp(x, list.list_top - 200, 1, nullptr, 0, nullptr);
  EXPECT_EQ(list.items.front().key, u"button");
  EXPECT_EQ(std::next(list.items.begin())->key, Key(21));
}

}  // namespace
