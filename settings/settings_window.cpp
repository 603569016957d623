// The window procedure and the timers of the settings program.
#include "settings/settings_window.h"

#include "gfx/display.h"
#include "gfx/fade.h"
#include "platform/shell.h"
#include "platform/shell_ui.h"
#include "settings/option_table.h"
#include "settings/player_restart.h"
#include "settings/screen_helpers.h"
#include "settings/settings_app.h"
#include "settings/settings_drawing.h"
#include "settings/settings_input.h"
#include "settings/settings_log.h"
#include "settings/settings_values.h"
#include "settings/status_bar.h"

namespace {

// Turns window messages into the settings program's actions. SettingsWndProc first offers each
// message to HandleStatusMessage, then passes pen points to OnPress, OnDragMove and OnRelease,
// keys to OnKeyDown and ticks to OnTimer, whose frame tick does the drawing. Ui, Layout, Display
// and CurrentOrientation are shared with the drawing and input code. Size, activation and
// focus-gain messages have little effect until Ui.started is set. Keys, the exit timer, closing
// and a failed rotation all end in QuitSettings.
BYTE KeyScroll = 0;
BYTE Quitting = 0;

// The cast to int16_t keeps the sign: a pen dragged past the left edge with low word 0xFFFB gives
// -5, not 65531.
int32_t PointX(LPARAM lparam) { return static_cast<int16_t>(lparam & 0xFFFF); }
int32_t PointY(LPARAM lparam) { return static_cast<int16_t>((lparam >> 16) & 0xFFFF); }

// Pen points arrive in the terms of the screen as the user sees it now, the terms the layout is computed
// in after a turn, so they are used as they come (RemapTouchPoint would turn them a second time).
void PenPoint(LPARAM lparam, int32_t* x, int32_t* y) {
  *x = PointX(lparam);
  *y = PointY(lparam);
}

void OnKeyDown(UINT key) {
  key = RotateKey(key);
  LogPrint(u"WM_KEYDOWN %0X", key);
  if (key == VK_F4 || key == VK_F3 || key == VK_LWIN) {
    QuitSettings();
    return;
  }
  if (Ui.screenState > SCREEN_PAGE || Ui.exitFlag || (key != VK_UP && key != VK_DOWN)) return;
  int32_t step = Layout.rowHeight / 2;
  if (key == VK_UP) step = -step;
  // Marks the drag as begun by a key, so that WM_KEYUP ends this drag but leaves one made with the
  // pen alone.
  KeyScroll = 1;
  Ui.dragging = 1;
  ScrollBy(step);
  Ui.kineticDistance = step;
}

void OnTimer(UINT_PTR id) {
  switch (id) {
    case TIMER_FRAME:
      Redraw();
      Ui.arrowRepeating = static_cast<BYTE>(RepeatHeldArrow());
      KineticStep();
      break;
    case TIMER_EXIT:
      KillTimer(MainWindow, TIMER_EXIT);
      QuitSettings();
      break;
    case TIMER_CLOCK:
      UpdateClockText();
      break;
    case TIMER_START:
      LogPrint(u"WM_Starting");
      // A window timer repeats until it is killed, so each one-shot timer is killed on its first
      // tick; otherwise the fade-in would start again.
      KillTimer(MainWindow, TIMER_START);
      FadeInStart();
      break;
    case TIMER_TASK_BAR:
      KillTimer(MainWindow, TIMER_TASK_BAR);
      HideTaskBar();
      break;
  }
}

}  // namespace

void SetAllTimer() {
  SetTimer(MainWindow, TIMER_FRAME, FRAME_MS, nullptr);
  SetTimer(MainWindow, TIMER_CLOCK, CLOCK_MS, nullptr);
  if (Settings.DebugOn) LogPrint(u"SetAllTimer");
}

void KillAllTimer() {
  KillTimer(MainWindow, TIMER_FRAME);
  KillTimer(MainWindow, TIMER_CLOCK);
  if (Settings.DebugOn) LogPrint(u"KillAllTimer");
}

// Setting an id that is already running replaces that timer, so a call while the frame timer runs
// adds no second one.
void SetAnimationTimer() { SetTimer(MainWindow, TIMER_FRAME, FRAME_MS, nullptr); }

// The frame timer redraws on every tick, so a request is served by the next tick without a flag.
void RequestRedraw() {}

int QuitSettings() {
  if (Quitting) return 1;
  // Raised before the first step, because a closing message, a key or TIMER_EXIT can still arrive
  // while the steps run.
  Quitting = 1;
  KillAllTimer();
  PostToPellox(LOCK_SCREEN_UNREGISTER, reinterpret_cast<WPARAM>(MainWindow));
  // The fade draws through the display, so it has to come before ShutdownDisplay.
  if (Display.back_buffer) FadeOutScreen(&Display, 5);
  ShutdownDisplay(&Display);
  PostQuitMessage(0);
  UnHideTaskBar();
  return 1;
}

void HandleRotation() {
  BYTE code = GetScreenAngle();
  // A size message without a turn ends here and leaves the scroll offset alone.
  if (code == CurrentOrientation) return;
  CurrentOrientation = code;
  SetDeviceOrientation(code);
  ComputeLayout();
  if (!BuildMainBackground()) {
    QuitSettings();
    return;
  }
  // The page background is rebuilt only while a page shows; its new lowest offset then replaces
  // the one computed for the previous orientation.
  if (Ui.screenState == SCREEN_PAGE) {
    if (!BuildPageBackground(Ui.currentPage)) {
      QuitSettings();
      return;
    }
    Ui.minOffset = PageMetrics.minOffset;
  }
  Ui.offset = 0;
  UnHideTaskBar();
  SetTimer(MainWindow, TIMER_TASK_BAR, 500, nullptr);
}

LRESULT CALLBACK SettingsWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (HandleStatusMessage(message, wparam, lparam)) return 0;
  int32_t x, y;
  switch (message) {
    case WM_CREATE:
      MainWindow = window;
      return 0;
    case WM_DESTROY:
    case WM_CLOSE:
      QuitSettings();
      return 0;
    case WM_SIZE:
      if (Ui.started) HandleRotation();
      return 0;
    case WM_ACTIVATE:
      if (Settings.DebugOn)
        LogPrint(u"WM_ACTIVATE %d 0x%0X S=%d", static_cast<int>(wparam), static_cast<int>(lparam),
                 Ui.screenState);
      if (!Ui.started) return 0;
      // The low word is the activation state, 0 when the window loses activation; the high word is
      // the minimized flag and is masked off.
      if (wparam & 0xFFFF) {
        SHFullScreen(window, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON);
        SetTimer(window, TIMER_TASK_BAR, 100, nullptr);
      } else {
        UnHideTaskBar();
        SHFullScreen(window, SHFS_SHOWTASKBAR | SHFS_SHOWSTARTICON);
      }
      return 0;
    case WM_SETFOCUS:
      LogPrint(u"WM_SETFOCUS %d", static_cast<int>(wparam));
      if (!Ui.started) return 0;
      RequestRedraw();
      ResumeDisplay(&Display);
      ShowWindow(window, SW_SHOW);
      SetForegroundWindow(window);
      // WM_KILLFOCUS stopped both timers. The clock is refreshed right after, instead of waiting
      // up to a second for its first tick.
      SetAllTimer();
      UpdateClockText();
      return 0;
    case WM_KILLFOCUS:
      LogPrint(u"WM_KILLFOCUS");
      SuspendDisplay(&Display);
      KillAllTimer();
      return 0;
    case WM_PAINT:
      // The frame timer does the drawing. Without validation the update region would stay and
      // WM_PAINT would keep coming.
      ValidateRect(window, nullptr);
      return 0;
    case WM_ERASEBKGND:
      // A nonzero result says that the background is erased, so nothing is painted over the
      // picture between two frames.
      return 1;
    case WM_KEYDOWN:
      OnKeyDown(static_cast<UINT>(wparam));
      return 0;
    case WM_KEYUP:
      RotateKey(static_cast<UINT>(wparam));
      if (KeyScroll) {
        Ui.dragging = 0;
        KeyScroll = 0;
        Ui.kineticTime = 120;
      }
      return 0;
    case WM_TIMER:
      OnTimer(wparam);
      return 0;
    case WM_MOUSEMOVE:
      if (Ui.dragging) {
        PenPoint(lparam, &x, &y);
        OnDragMove(x, y);
      }
      return 0;
    case WM_LBUTTONDOWN:
      PenPoint(lparam, &x, &y);
      LogPrint(u"x=%d, y=%d, wParam=%d", x, y, static_cast<int>(wparam));
      Ui.pressedRow = NO_ROW;
      OnPress(x, y);
      return 0;
    case WM_LBUTTONUP:
      PenPoint(lparam, &x, &y);
      OnRelease(x, y);
      return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}
