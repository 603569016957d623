// Screen transitions.
#include "screens/transitions.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/globals.h"
#include "core/player_state.h"
#include "core/timer_ids.h"
#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/picture.h"
#include "gfx/primitives.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "screens/folder_chooser.h"
#include "screens/header_bar.h"
#include "screens/kinetic_scroll.h"
#include "screens/now_playing.h"
#include "screens/seams.h"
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

// A slide between the screen on display (the back buffer's last frame) and the current view.
void SlideToCurrentView(int direction, int follower) {
  Snapshot old_screen, new_screen;
  TakeSnapshot(&old_screen);
  ComposeView();
  TakeSnapshot(&new_screen);
  if (direction == SLIDE_FORWARD)
    SlideScreen(&old_screen.image, &new_screen.image, direction, follower);
  else
    SlideScreen(&new_screen.image, &old_screen.image, direction, follower);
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

void SlideScreen(const GfxImage* first, const GfxImage* second, int direction, int follower) {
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

void SlideForward() { SlideToCurrentView(SLIDE_FORWARD, 0); }
void SlideBack() { SlideToCurrentView(SLIDE_BACK, 0); }
void SlideForwardWithSongBar() { SlideToCurrentView(SLIDE_FORWARD, 1); }

void PM2Back() {
  if (DebugOn) Log(u"PM2Back %d", static_cast<int>(PlayerState.CurrentView));
  if (PlayerState.CurrentView != VIEW_NOW_PLAYING) return;
  PlayerState.CurrentView = PlayerState.PreviousView;
  QueueListScroll = {};
  FolderListScroll = {};
  if (PlayerState.CurrentView == VIEW_FOLDER_CHOOSER) PlayerState.CurrentView = VIEW_SONGS;
  PlayerState.TabBarShown = 1;
  UpdateHeaderButtons();
  SlideToCurrentView(SLIDE_BACK, 2);
}

void ScheduleExit() {
  PenIsDown = 0;
  SetTimer(MainWindow, TIMER_EXIT, 0, nullptr);
}
