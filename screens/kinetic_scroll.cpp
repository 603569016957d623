// Kinetic scrolling of the ring lists and the pen tests.
#include "screens/kinetic_scroll.h"

#include <cstdlib>

#include "core/globals.h"
#include "core/player_state.h"
#include "gfx/display.h"
#include "gfx/fade.h"
#include "platform/clock.h"
#include "platform/window.h"

// Keeps the pen record and moves the ring lists through drag, release and coasting. Movements
// gather in one velocity and sample time shared by the three lists, so only one list can glide at
// a time. ReleaseRingList settles what is left to coast, and CoastRingList turns it into one
// KineticStep per frame until the step reaches 0. The pen tests compare ticks by unsigned
// subtraction, which stays right when GetTickCount wraps.
BYTE PenIsDown = 0;
int32_t PenDownX = 0, PenDownY = 0;
DWORD PenDownTick = 0;
int32_t TapX = 0, TapY = 0;
DWORD TapTick = 0;
double KineticVelocity = 0;
int32_t KineticSampleTime = 0;
KineticListState FolderListScroll = {0, 0, 0};
KineticListState QueueListScroll = {0, 0, 0};
KineticListState TrackListScroll = {0, 0, 0};

void KineticStep(KineticListState* list, int32_t delta) {
  if (list->minimum_offset == 0) return;
  list->offset -= delta;
  if (list->overscrolled && !PenIsDown) {
    // Springing back with the pen up: once a step crosses the edge, the list is set exactly on it
    // and the motion ends.
    if ((KineticVelocity > 0 && list->offset < 0) ||
        (KineticVelocity < 0 && list->offset > list->minimum_offset)) {
      list->offset = KineticVelocity > 0 ? 0 : list->minimum_offset;
      KineticVelocity = 0;
      KineticSampleTime = 0;
      list->overscrolled = 0;
    }
    return;
  }
  if (list->offset >= list->minimum_offset && list->offset <= 0) {
    list->overscrolled = 0;
  } else {
    list->overscrolled = 1;
    // A glide that ran past an end turns round, so the next steps lead back to the edge.
    if (!PenIsDown) KineticVelocity = -KineticVelocity;
  }
}

void KineticStepFolders(int32_t delta) { KineticStep(&FolderListScroll, delta); }
void KineticStepQueue(int32_t delta) { KineticStep(&QueueListScroll, delta); }
void KineticStepTracks(int32_t delta) { KineticStep(&TrackListScroll, delta); }

void GatherKineticSample(int32_t dy, int32_t dt) {
  if ((KineticVelocity > 0 && dy < 0) || (KineticVelocity < 0 && dy > 0)) {
    KineticVelocity = dy;
    KineticSampleTime = dt;
  } else {
    KineticVelocity += dy;
    KineticSampleTime += dt;
  }
}

void ReleaseRingList(KineticListState* list, bool at_rest) {
  if (list->offset > 0) {
    // Over a sample time of 1 even a small pull gives a large step: at offset 30 the first
    // coasting step is 30 x 160 / 1 = 4800, which crosses the top at once and is set to 0.
    KineticVelocity = list->offset;
    KineticSampleTime = 1;
    list->overscrolled = 1;
  } else if (list->offset < list->minimum_offset) {
    KineticVelocity = list->offset - list->minimum_offset;
    KineticSampleTime = 1;
    list->overscrolled = 1;
  } else {
    list->overscrolled = 0;
    if (at_rest) {
      KineticVelocity = 0;
      KineticSampleTime = 0;
    }
  }
}

void CoastRingList(KineticListState* list) {
  if (PenIsDown || KineticVelocity == 0 || KineticSampleTime == 0) return;
  // 50 pixels gathered in 100 ms give a step of 80, then 72 after the shrink.
  const int32_t step = static_cast<int32_t>(KineticVelocity * 160 / KineticSampleTime);
  if (step == 0) {
    KineticVelocity = 0;
    KineticSampleTime = 0;
    list->overscrolled = 0;
    return;
  }
  KineticStep(list, step);
  KineticVelocity *= 0.9;
}

int IsDoubleTap(int32_t x, int32_t y) {
  const int32_t r = 40 << HiResShift;
  return GetTickCount() - TapTick < 500 && std::abs(x - TapX) < r && std::abs(y - TapY) < r;
}

int IsPenHeld() { return GetTickCount() - PenDownTick >= 26; }

int IsPenDownOlderThan(DWORD n) { return GetTickCount() - PenDownTick > n; }

int IsNearPenDown(int32_t x, int32_t y, int32_t r) {
  const int32_t d = r << HiResShift;
  return std::abs(x - PenDownX) < d && std::abs(y - PenDownY) < d;
}

int MinimizeOnCornerTap(int32_t x, int32_t y) {
  // Without a back buffer there is nothing to fade or suspend, so the width comes from the system.
  GfxDisplay* display = Display.back_buffer ? &Display : nullptr;
  const int32_t screen_width = display ? display->logical_width : GetSystemMetrics(SM_CXSCREEN);
  if (!(y < (15 << HiResShift) && x > screen_width - (25 << HiResShift))) return 0;
  if (display) {
    FadeOutScreen(display, 6);
    SuspendDisplay(display);
  }
  if (MainWindow) ShowWindow(MainWindow, SW_MINIMIZE);
  MinimiseTick = GetTickCount();
  return 1;
}
