// The album flow's motion.
#include "screens/album_flow_motion.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/player_state.h"
#include "core/player_timers.h"
#include "core/timer_ids.h"
#include "platform/window.h"
#include "screens/album_flow.h"
#include "screens/album_flow_tracks.h"
#include "screens/album_flow_view.h"
#include "screens/kinetic_scroll.h"
#include "screens/views.h"

// Keeps track of which album is centred in the flow and carries out the moves from one album to
// the next. A move is first checked against the row's ends, then animated while the neighbour
// indices still belong to the old centre, and then FinishMove shifts the position and the centre
// together. AlbumFlowPos counts from 0 and AlbumFlowCentre from 1, so both must change by the same
// step. A refused move settles the centred cover instead.
int32_t AlbumFlowCentre = 1;
int32_t AlbumFlowPrev1 = 0, AlbumFlowPrev2 = 0, AlbumFlowPrev3 = 0;
int32_t AlbumFlowNext1 = 0, AlbumFlowNext2 = 0, AlbumFlowNext3 = 0;
int32_t AlbumFlowPos = 0;
int32_t EntryAlbumPos = 0;
std::atomic<int32_t> CentredForCoverThread{1};

void SetAlbumFlowCentre(int32_t n) {
  const int32_t count = AlbumCount;
  const int32_t m = std::min(n, count);
  // An empty row still gets centre 1, with all six neighbours 0. With 5 albums and n = 4 the left
  // side becomes 3, 2, 1 and the right side 5, 0, 0.
  AlbumFlowCentre = m > 0 ? m : 1;
  CentredForCoverThread = AlbumFlowCentre;
  AlbumFlowPrev1 = m > 1 ? m - 1 : 0;
  AlbumFlowPrev2 = m - 2 > 0 ? m - 2 : 0;
  AlbumFlowPrev3 = m - 3 > 0 ? m - 3 : 0;
  auto next = [count](int32_t k) { return k > count ? 0 : k; };
  AlbumFlowNext1 = next(AlbumFlowCentre + 1);
  AlbumFlowNext2 = AlbumFlowNext1 ? next(AlbumFlowCentre + 2) : 0;
  AlbumFlowNext3 = AlbumFlowNext2 ? next(AlbumFlowCentre + 3) : 0;
}

WarpCorners AlbumWarpCorners(int32_t w, int32_t h, int32_t steps, int right_side) {
  const int32_t e = h >> 5;
  if (steps <= 0) {
    const int32_t r = w - w / 20, b = h - e;
    return {0, 0, r, 0, 0, b, r, b};
  }
  // Each step takes a tenth of the width and moves the short edge in by h / 32 at top and bottom.
  // For 320 x 320 and 4 steps, right = 320 - 32 - 128 = 160, bottom = 300 and k = 40, so the short
  // edge runs from 40 to 260.
  const int32_t f = w / 10, right = w - f - steps * f, bottom = h - 2 * e, k = steps * e;
  if (right_side) return {0, k, right, 0, 0, bottom - k, right, bottom};
  return {right, 0, 0, k, right, bottom, 0, bottom - k};
}

// With 5 albums a next move is possible from positions 0 to 3; an empty row gives 0 < -1 and
// refuses.
bool CanMoveToNextAlbum() { return AlbumFlowPos < AlbumCount - 1 && AlbumFlowEnterTicks >= 2; }
bool CanMoveToPreviousAlbum() { return AlbumFlowPos != 0 && AlbumFlowEnterTicks >= 2; }

namespace {

// At a row's end a move only settles the centred cover.
void SettleInsteadOfMove() {
  if (AlbumFlowMotion != 0) StopAlbumFlowMotion();
  FaceCentreIfTurned();
}

void FinishMove(int32_t step) {
  AlbumFlowPos += step;
  SetAlbumFlowCentre(AlbumFlowCentre + step);
  RenderAlbumFlowCaption();
  SetTimer(MainWindow, TIMER_ANIMATION_FRAME, 60, nullptr);
}

}  // namespace

void Move2NextAlbumFlow(int continuing) {
  if (!CanMoveToNextAlbum()) return SettleInsteadOfMove();
  KillTimer(MainWindow, TIMER_ANIMATION_FRAME);
  TrackListShown = 0;
  AnimateAlbumMove(true, continuing);
  FinishMove(1);
}

void Move2PrevAlbumFlow(int continuing) {
  if (DebugOn) Log(u"Move2PrevAlbumFlow C=%d M=%d", AlbumFlowPos, AlbumFlowMotion);
  if (!CanMoveToPreviousAlbum()) return SettleInsteadOfMove();
  KillTimer(MainWindow, TIMER_ANIMATION_FRAME);
  TrackListShown = 0;
  AnimateAlbumMove(false, continuing);
  FinishMove(-1);
}

void StopAlbumFlowMotion() {
  // The settle needs the motion code to pick the side the cover turns back from, so the code is
  // cleared after it.
  if (AlbumFlowMotion == 1 || AlbumFlowMotion == 2) SettleCentreCover(AlbumFlowMotion);
  KineticVelocity = 0;
  KineticSampleTime = 0;
  AlbumFlowOffset = 0;
  AlbumFlowMotion = 0;
  RenderAlbumFlowCaption();
}

void FlowCoverTapped(int32_t x, int32_t y) {
  RECT box;
  if (!CentreCoverBox(&box)) return;
  auto on_cover = [&box](int32_t px, int32_t py) {
    return px >= box.left && px < box.right && py >= box.top && py < box.bottom;
  };
  if (on_cover(PenDownX, PenDownY) && on_cover(x, y)) {
    ToggleFlowTrackList();
  } else if (PenDownX < box.left && x < box.left) {
    Move2PrevAlbumFlow(0);
  } else if (PenDownX >= box.right && x >= box.right) {
    Move2NextAlbumFlow(0);
  } else if (IsNearPenDown(x, y, 20)) {
    StopAlbumFlowMotion();
  }
}
