// Screen transitions: the old and the new screen taken as screen-sized snapshots and animated in a short
// blocking loop (a horizontal slide or a vertical scroll), each frame presented at once. The frame timer
// is stopped while a transition runs and set again (60 ms) at its end.
#pragma once

#include "gfx/image.h"

class HeaderBar;

// A snapshot of the back buffer, freed with the object.
struct Snapshot {
  Snapshot();
  ~Snapshot();
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;
  GfxImage image;
};
bool TakeSnapshot(Snapshot* snapshot);

enum { SLIDE_FORWARD = 1, SLIDE_BACK = 2 };
// The x of the entering or the leaving image at step 1..8 of a slide: steps of W / 8; the entering image
// starts one screen width and the gap u to its side and stops at its centred x (placed there at step 8).
int32_t SlideFrameX(int step, int direction, int32_t image_width, bool entering);
// Forward: the second image comes in from the right while the first leaves to the left; back: the
// first comes in from the left while the second leaves to the right. At least 50 ms per step. The tab
// bar stays (follower 0) or moves with the first (1) or the second (2) image. With song_bar, forward:
// the song bar's band covers the top, header A's caption and buttons slide out and the Now Playing song
// lines slide in from the right while its buttons fade in; back: header A is drawn and its caption and
// buttons slide in while the song lines slide out and the buttons fade. Without it, header A (when
// given) slides from its kept caption and buttons to its new ones, or with header B as well, B's slide
// out while A's slide in.
void SlideScreen(const GfxImage* first, const GfxImage* second, int direction, int follower, int song_bar = 0,
                 HeaderBar* header_a = nullptr, HeaderBar* header_b = nullptr);
// Four steps of H / 4, at least 66 ms each: direction 1 raises the second image (without its status-bar
// band) from below over the first; direction 2 lowers it from under the status bar.
void ScrollScreen(const GfxImage* first, const GfxImage* second, int direction);

// The 3-D flip between two pictures smaller than the screen (the Now Playing cover and its queue panel,
// an album-flow cover and its track list): the old picture shrinks a little (2 frames), folds away
// toward one side (7 frames), the new one unfolds from the other side (7 frames) and grows to its place
// (2 frames). Fold and unfold frames are at least 33 ms apart; shrink and grow are not paced. Each
// picture is centred across the screen at its y, with its mirror below when asked; a picture taller
// than the screen is cut to its first H + H / 8 rows from the screen's top.
enum { FLIP_TOWARD_RIGHT = 1, FLIP_TOWARD_LEFT = 2 };
// Background 0: black with the status and playback bars, and the Now Playing queue flag toggled after
// the fold; 1: the album flow at rest with its corner buttons, the pictures colour-keyed over it.
enum { FLIP_NOW_PLAYING = 0, FLIP_ALBUM_FLOW = 1 };
enum { FLIP_SHRINK = 0, FLIP_FOLD = 1, FLIP_UNFOLD = 2, FLIP_GROW = 3 };
class Flip {
 public:
  Flip(const GfxImage* old_picture, const GfxImage* new_picture, int32_t old_y, int32_t new_y,
       bool old_reflection, bool new_reflection, int direction, int background);
  ~Flip();
  Flip(const Flip&) = delete;
  Flip& operator=(const Flip&) = delete;
  // Composes frame `step` (1 ..) of a phase into the back buffer, without presenting it.
  void DrawFrame(int phase, int step);

 private:
  struct Side {
    const GfxImage* picture;
    GfxImage cut;
    int32_t y;
    bool reflection;
  };
  void Prepare(Side* side, const GfxImage* picture, int32_t y, bool reflection);
  Side old_, new_;
  int direction_, background_;
  Snapshot backdrop_;
  GfxImage warped_;
};
void FlipScreen(const GfxImage* old_picture, const GfxImage* new_picture, int32_t old_y, int32_t new_y,
                bool old_reflection, bool new_reflection, int direction, int background);

// From the screen on display to the current view: forward and back with the tab bar fixed (drill-downs,
// back buttons, the folder chooser), and forward to Now Playing with the tab bar leaving.
void SlideForward();
void SlideBack();
void SlideForwardWithSongBar();
// Leaves Now Playing to the previous view (nothing in other views).
void PM2Back();
// Ends the followed press and sets the 0 ms exit timer, whose handler closes the main window.
void ScheduleExit();
