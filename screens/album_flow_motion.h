// The album flow's motion: the centred album and its neighbours, the shape of a cover turned away from
// the centre, the moves by one album, the settle of the centred cover and the taps on the covers.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/types.h"

// The centred album (1..AlbumCount) and its neighbours at distance 1 to 3 on the left (Prev) and right
// (Next); 0 = none.
extern int32_t AlbumFlowCentre;
extern int32_t AlbumFlowPrev1, AlbumFlowPrev2, AlbumFlowPrev3;
extern int32_t AlbumFlowNext1, AlbumFlowNext2, AlbumFlowNext3;
// The centred album's 0-based position, and the one centred when the flow was entered (the playing
// album).
extern int32_t AlbumFlowPos;
extern int32_t EntryAlbumPos;
// AlbumFlowCentre as the cover thread reads it.
extern std::atomic<int32_t> CentredForCoverThread;

// Sets the centre to n (at most AlbumCount, at least 1) and the six neighbour indices.
void SetAlbumFlowCentre(int32_t n);

// The corners of a cover of w x h warped `steps` (0 facing, 1..4 turned away) as a side cover; a
// right-side shape has its far (short) edge on the left.
struct WarpCorners {
  int32_t x1, y1, x2, y2, x3, y3, x4, y4;
};
WarpCorners AlbumWarpCorners(int32_t w, int32_t h, int32_t steps, int right_side);

// True when a move by one album is allowed: not past the row's end and the side covers prepared.
bool CanMoveToNextAlbum();
bool CanMoveToPreviousAlbum();

// Five-frame moves by one album; a continuing move leaves the centred cover with a side shape (the
// motion goes on). At the row's ends only the centred cover settles.
void Move2NextAlbumFlow(int continuing);
void Move2PrevAlbumFlow(int continuing);
// Settles a centred cover still in a side shape and clears the drag and the motion state.
void StopAlbumFlowMotion();
// A tap (press and release at x, y) with no track list: on the centred cover its track list opens;
// left of it the previous album comes, right of it the next; else it stops a moving flow.
void FlowCoverTapped(int32_t x, int32_t y);
