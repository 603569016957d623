// Kinetic scrolling shared by the screens: the pen's press record (where and when the pen went down,
// the last tap), the velocity of the list being dragged, the scroll states of the three lists drawn
// from the row ring (folder chooser, Now Playing queue, album-flow tracks), their scroll step, and the
// pen tests the pen dispatcher uses (double tap, hold time, nearness, the hot corner).
//
// Everything here belongs to the main thread.
#pragma once

#include "platform/types.h"

// The press record.
extern BYTE PenIsDown;
extern int32_t PenDownX, PenDownY;
extern DWORD PenDownTick;
extern int32_t TapX, TapY;  // the last recorded tap
extern DWORD TapTick;

// The velocity of the list under the pen (pixels, positive moves the content up) and the milliseconds
// over which it was gathered.
extern double KineticVelocity;
extern int32_t KineticSampleTime;

// The scroll state of one of the ring lists: 0 at the top, negative scrolled down, positive pulled past
// the top; a minimum offset of 0 means the list does not scroll.
struct KineticListState {
  int32_t offset;
  int32_t minimum_offset;
  BYTE overscrolled;
};
extern KineticListState FolderListScroll, QueueListScroll, TrackListScroll;

// The scroll step (the list view's ScrollBy) on one of the three lists with the shared velocity, sample
// time and pen-down flag.
void KineticStep(KineticListState* list, int32_t delta);
void KineticStepFolders(int32_t delta);
void KineticStepQueue(int32_t delta);
void KineticStepTracks(int32_t delta);

// One pen movement of a ring-list drag added to the shared velocity: dy pixels (positive when the pen
// moves up) in dt ms; a movement against the gathered direction starts the velocity again.
void GatherKineticSample(int32_t dy, int32_t dt);
// The release of a ring-list drag: past an end the list springs back (velocity := the distance past the
// end over a sample time of 1); else a release at rest stops it from coasting.
void ReleaseRingList(KineticListState* list, bool at_rest);

// One frame of coasting of a ring list (the frame timer's step): the list scrolls by shared velocity x
// 160 / shared sample time, then the velocity shrinks to 0.9 of itself; a step of 0 ends the glide.
void CoastRingList(KineticListState* list);

// 1 when less than 500 ms passed since the last tap and the point lies within 40 << s of it both ways.
int IsDoubleTap(int32_t x, int32_t y);
// 1 when at least 26 ms passed since the pen went down.
int IsPenHeld();
// 1 when more than n ms passed since the pen went down.
int IsPenDownOlderThan(DWORD n);
// 1 when the point lies within r << s of the pen-down point both ways.
int IsNearPenDown(int32_t x, int32_t y, int32_t r);
// A tap in the top right corner (y < 15 << s, x > screen width - (25 << s)): fades the screen out,
// suspends the display, minimises the main window, records when; 1. Else 0.
int MinimizeOnCornerTap(int32_t x, int32_t y);
