// Screen transitions.
#include "screens/transitions.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/globals.h"
#include "core/player_state.h"
#include "core/timer_ids.h"
#include "gfx/blit.h"
#include "gfx/brush.h"
#include "gfx/display.h"
#include "gfx/picture.h"
#include "gfx/primitives.h"
#include "gfx/transform.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "screens/album_flow_view.h"
#include "screens/folder_chooser.h"
#include "screens/header_bar.h"
#include "screens/kinetic_scroll.h"
#include "screens/layout.h"
#include "screens/now_playing.h"
#include "screens/song_bar.h"
#include "screens/status_bar.h"
#include "screens/tab_bar.h"
#include "screens/views.h"

namespace {

// Waits until `budget` ms have passed since `start`; a slow frame does not wait.
void PaceFrame(DWORD start, DWORD budget) {
  const DWORD spent = GetTickCount() - start;
  if (spent < budget) Sleep(budget - spent);
}

// The frame timer stops while a transition runs, so that no frame tick comes between its frames.
struct FrameTimerPause {
  FrameTimerPause() { KillTimer(MainWindow, TIMER_ANIMATION_FRAME); }
  ~FrameTimerPause() { SetTimer(MainWindow, TIMER_ANIMATION_FRAME, 60, nullptr); }
};

void DrawBars(int32_t tab_x) {
  DrawTabBar(tab_x);
  DrawStatusBar();
  DrawCreditLine();
}

// The current view composed into the back buffer.
void ComposeView() {
  if (PlayerState.CurrentView == VIEW_FOLDER_CHOOSER)
    RedrawFoldersScreen();
  else
    RedrawView();
}

// The header of the view on screen; none in Now Playing, the album flow and the about page.
HeaderBar* ViewHeader() {
  const BYTE view = PlayerState.CurrentView;
  if (view == VIEW_FOLDER_CHOOSER) return &FolderHeader;
  return view <= VIEW_ALBUMS ? &MainHeader : nullptr;
}

// A slide between the screen on display (the back buffer's last frame) and the current view. The
// headers stay in place while their captions and buttons slide: the one header of both screens from
// its kept state to its new one, or the old screen's header out while the new screen's comes in; with
// the song bar, the list header leaves while the song lines come in, or the other way round.
void SlideToCurrentView(int direction, int follower, int song_bar) {
  HeaderBar* shown = LastDrawnHeader();
  const bool changed = shown->changed_since_drawn != 0;
  Snapshot old_screen, new_screen;
  TakeSnapshot(&old_screen);
  ComposeView();
  TakeSnapshot(&new_screen);
  HeaderBar* entering = ViewHeader();
  HeaderBar *a = nullptr, *b = nullptr;
  if (song_bar) {
    a = direction == SLIDE_FORWARD ? shown : entering;
  } else if (entering && entering != shown) {
    a = entering;
    b = shown;
  } else if (entering && changed) {
    a = entering;
    a->PrepareSlide();
  }
  if (direction == SLIDE_FORWARD)
    SlideScreen(&old_screen.image, &new_screen.image, direction, follower, song_bar, a, b);
  else
    SlideScreen(&new_screen.image, &old_screen.image, direction, follower, song_bar, a, b);
  for (HeaderBar* header : {a, b})
    if (header) header->FreeTransition();
}

// The header part of slide step 1..8 (see SlideToCurrentView), drawn over the moving screens.
void DrawSlideHeaders(int step, bool forward, int song_bar, HeaderBar* a, HeaderBar* b) {
  const int32_t b_sign = forward ? -1 : 1;
  if (song_bar) {
    const BYTE s = HiResShift;
    const int32_t W = Layout.screenWidth, shift = 4 * (W / 32);
    const BYTE alpha = PlaybackBarAlpha;
    if (forward) {
      // The song bar's band covers the leaving list's header; its caption and buttons move out.
      const int32_t band = std::max(Place.songBarHeight, a ? a->GetHeight() : 0);
      static GfxBrush black;  // not on the stack: the display keeps it selected when none was before
      InitBrush(&black);
      black.kind = GFX_BRUSH;
      SetBrushColor(&black, 0);
      GfxBrush* old = SelectBrush(&Display, &black);
      FillRectangle(&Display, 0, 16 << s, W, (16 << s) + band, 32);
      SelectBrush(&Display, old);
      DrawImageColumn(&SongBarBackground, &Display, 0, 16 << s, 0, W, 0, BLEND_ALPHA,
                      std::min<BYTE>(alpha, 20));
      if (a) a->DrawSlideOut(step, b_sign);
      DrawSongInfoLines((8 - step) * shift, alpha);
      DrawSongBarButtons(0, static_cast<BYTE>(4 * step));
    } else {
      if (a) {
        a->DrawBackground();
        a->DrawSlideIn(step, b_sign);
      }
      DrawSongInfoLines(step * shift, alpha);
      DrawSongBarButtons(0, static_cast<BYTE>(4 * (8 - step)));
    }
  } else if (a && b) {
    b->DrawBackground();
    a->DrawSlideIn(step, b_sign);
    b->DrawSlideOut(step, b_sign);
  } else if (a) {
    a->DrawSlideFrame(step, b_sign);
  }
}

}  // namespace

Snapshot::Snapshot() { InitImage(&image); }
Snapshot::~Snapshot() { DestroyImage(&image); }

bool TakeSnapshot(Snapshot* snapshot) {
  return LoadPicture(&snapshot->image, &Display, nullptr, 0, 0, 0, 0) == 1;
}

int32_t SlideFrameX(int step, int direction, int32_t image_width, bool entering) {
  const int32_t W = Layout.screenWidth, m = W / 8, centred = (W - image_width) / 2;
  const int32_t u = 1 << HiResShift;
  const int32_t moved = step * m;
  if (direction == SLIDE_FORWARD) {
    if (entering) return step >= 8 ? centred : std::max(centred, centred + W + u - moved);
    return centred - moved;
  }
  if (entering) return step >= 8 ? centred : std::min(centred, centred - W - u + moved);
  return centred + moved;
}

void SlideScreen(const GfxImage* first, const GfxImage* second, int direction, int follower, int song_bar,
                 HeaderBar* header_a, HeaderBar* header_b) {
  FrameTimerPause pause;
  const bool forward = direction == SLIDE_FORWARD;
  const GfxImage* entering = forward ? second : first;
  const GfxImage* leaving = forward ? first : second;
  for (int step = 1; step <= 8; ++step) {
    const DWORD start = GetTickCount();
    const int32_t in_x = SlideFrameX(step, direction, entering->width, true);
    const int32_t out_x = SlideFrameX(step, direction, leaving->width, false);
    ClearScreen(&Display, 0);
    if (in_x != (Layout.screenWidth - entering->width) / 2 || step < 8)
      DrawImage(leaving, &Display, out_x, 0, 0, 0, 0, 0, SRCCOPY, 32);
    DrawImage(entering, &Display, in_x, 0, 0, 0, 0, 0, SRCCOPY, 32);
    DrawSlideHeaders(step, forward, song_bar, header_a, header_b);
    const int32_t first_x = forward ? out_x : in_x, second_x = forward ? in_x : out_x;
    DrawBars(follower == 1 ? first_x : follower == 2 ? second_x : 0);
    PresentScreen(&Display);
    if (in_x == (Layout.screenWidth - entering->width) / 2) break;
    PaceFrame(start, 50);
  }
}

void ScrollScreen(const GfxImage* first, const GfxImage* second, int direction) {
  if (DebugOn) Log(u"ScrollScreen %d", direction);
  FrameTimerPause pause;
  const int32_t H = Layout.screenHeight, band = 16 << HiResShift;
  int32_t d = direction == 1 ? band + H : band;
  for (int step = 0; step < 4; ++step) {
    const DWORD start = GetTickCount();
    d += direction == 1 ? -H / 4 : H / 4;
    DrawImage(first, &Display, 0, 0, 0, 0, 0, 0, SRCCOPY, 32);
    DrawImage(second, &Display, 0, d, 0, 0, 0, band, SRCCOPY, 32);
    DrawBars(0);
    PresentScreen(&Display);
    PaceFrame(start, 66);
  }
}

namespace {

// The colour key of the album flow's pictures; the Now Playing flip draws on black.
constexpr uint16_t kFlipKey = 0x1010;

}  // namespace

Flip::Flip(const GfxImage* old_picture, const GfxImage* new_picture, int32_t old_y, int32_t new_y,
           bool old_reflection, bool new_reflection, int direction, int background)
    : direction_(direction), background_(background) {
  InitImage(&warped_);
  Prepare(&old_, old_picture, old_y, old_reflection);
  Prepare(&new_, new_picture, new_y, new_reflection);
  if (background_ == FLIP_ALBUM_FLOW)
    RedrawAlbumFlow(0);
  else
    ClearScreen(&Display, 0);
  TakeSnapshot(&backdrop_);
}

Flip::~Flip() {
  DestroyImage(&old_.cut);
  DestroyImage(&new_.cut);
  DestroyImage(&warped_);
}

void Flip::Prepare(Side* side, const GfxImage* picture, int32_t y, bool reflection) {
  InitImage(&side->cut);
  side->picture = picture;
  side->y = y;
  side->reflection = reflection;
  const int32_t H = Layout.screenHeight;
  if (!picture || picture->height <= H) return;
  // A picture taller than the screen keeps its rows from the screen's top, at most H + H / 8 of them.
  const int32_t from = y < 0 ? -y : 0;
  if (y < 0) side->y = 0;
  const int32_t rows = std::min(picture->height - from, H + H / 8);
  side->picture =
      rows > 0 && CopyImage(&side->cut, picture, picture->width, rows, 0, from, 0) ? &side->cut : nullptr;
}

void Flip::DrawFrame(int phase, int step) {
  const bool leaving = phase == FLIP_SHRINK || phase == FLIP_FOLD;
  const Side& side = leaving ? old_ : new_;
  DrawScreenImage(&backdrop_.image, &Display, 32);  // the snapshot is in memory order (rotation kept)
  const GfxImage* picture = side.picture;
  if (picture && picture->pixels && picture->width >= 8 && picture->height >= 8) {
    const int32_t w = picture->width, h = picture->height;
    // The size before the fold and after the unfold: 30/32 of the picture, its middle kept in place.
    const int32_t small_w = w - 2 * (w / 32), small_h = h - 2 * (h / 32);
    int32_t box_w = small_w, box_h = small_h, y = side.y + 2 * (h / 64);
    int32_t moving = 0, inset = 0;  // the trapezoid: its width and its far edge's shortening
    bool hinge_right = false;
    if (phase == FLIP_SHRINK || phase == FLIP_GROW) {
      const int32_t k = phase == FLIP_SHRINK ? step : 2 - step;  // 32nds taken off
      box_w = w - k * (w / 32);
      box_h = h - k * (h / 32);
      y = side.y + k * (h / 64);
      moving = box_w;
    } else if (phase == FLIP_FOLD) {
      moving = std::max<int32_t>(1, small_w - step * small_w / 8);
      inset = step * small_h / 32;
      hinge_right = direction_ == FLIP_TOWARD_RIGHT;
    } else {
      moving = std::max<int32_t>(1, (step + 1) * small_w / 8);
      inset = std::max(0, 7 - step) * small_h / 32;
      hinge_right = direction_ != FLIP_TOWARD_RIGHT;  // the new picture opens from the other side
    }
    const int32_t left_inset = hinge_right ? inset : 0, right_inset = hinge_right ? 0 : inset;
    const bool album_flow = background_ == FLIP_ALBUM_FLOW;
    if (box_w == w && box_h == h) {
      // At its full size the picture stands at its place as the view draws it.
      const int32_t x = (Layout.screenWidth - w) / 2;
      DrawImage(picture, &Display, x, y, 0, 0, 0, 0, SRCCOPY, 32);
      const int32_t rows = std::min(h, Layout.screenHeight - y - h);
      if (side.reflection && rows > 0 && MakeReflection(&warped_, picture, rows))
        DrawImage(&warped_, &Display, x, y + h, 0, 0, 0, 0, BLEND_TRANSPARENT_ALPHA, 32);
    } else if (WarpImage(&warped_, &Display, picture, 0, left_inset, moving, right_inset, 0,
                         box_h - left_inset, moving, box_h - right_inset, album_flow ? kFlipKey : 0,
                         side.reflection ? 1 : 0, 0)) {
      const int32_t x = (Layout.screenWidth - box_w) / 2 + (hinge_right ? box_w - moving : 0);
      DrawImage(&warped_, &Display, x, y, 0, 0, 0, 0, album_flow ? BLEND_TRANSPARENT : SRCCOPY, 32);
    }
  }
  if (background_ == FLIP_ALBUM_FLOW) {
    DrawAlbumFlowButtons();
  } else {
    DrawPlaybackBar(0);
  }
  DrawStatusBar();
}

void FlipScreen(const GfxImage* old_picture, const GfxImage* new_picture, int32_t old_y, int32_t new_y,
                bool old_reflection, bool new_reflection, int direction, int background) {
  FrameTimerPause pause;
  Flip flip(old_picture, new_picture, old_y, new_y, old_reflection, new_reflection, direction, background);
  const int frames[] = {2, 7, 7, 2};
  for (int phase = FLIP_SHRINK; phase <= FLIP_GROW; ++phase) {
    for (int step = 1; step <= frames[phase]; ++step) {
      const DWORD start = GetTickCount();
      flip.DrawFrame(phase, step);
      PresentScreen(&Display);
      if (phase == FLIP_FOLD || phase == FLIP_UNFOLD) PaceFrame(start, 33);
    }
    if (phase == FLIP_FOLD && background == FLIP_NOW_PLAYING) QueueListShown = QueueListShown ? 0 : 1;
  }
}

void SlideForward() { SlideToCurrentView(SLIDE_FORWARD, 0, 0); }
void SlideBack() { SlideToCurrentView(SLIDE_BACK, 0, 0); }
void SlideForwardWithSongBar() { SlideToCurrentView(SLIDE_FORWARD, 1, 1); }

void PM2Back() {
  if (DebugOn) Log(u"PM2Back %d", static_cast<int>(PlayerState.CurrentView));
  if (PlayerState.CurrentView != VIEW_NOW_PLAYING) return;
  // The leaving screen without its credit line, which stays in place over the slide.
  DrawNowPlaying(0);
  PlayerState.CurrentView = PlayerState.PreviousView;
  // The lists stop where they are shown from; their scroll ranges stay with their rows.
  for (KineticListState* list : {&QueueListScroll, &FolderListScroll}) {
    list->offset = 0;
    list->overscrolled = 0;
  }
  KineticVelocity = 0;
  KineticSampleTime = 0;
  if (PlayerState.CurrentView == VIEW_FOLDER_CHOOSER) PlayerState.CurrentView = VIEW_SONGS;
  PlayerState.TabBarShown = 1;
  UpdateHeaderButtons();
  SlideToCurrentView(SLIDE_BACK, 1, 1);  // the tab bar comes in with the list
}

void ScheduleExit() {
  PenIsDown = 0;
  SetTimer(MainWindow, TIMER_EXIT, 0, nullptr);
}
