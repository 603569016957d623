// Finger input, slides, first appearance, exit and the task bar.
#include "settings/settings_input.h"

#include <algorithm>
#include <cmath>

#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/picture.h"
#include "gfx/primitives.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/shell_ui.h"
#include "platform/window.h"
#include "settings/option_table.h"
#include "settings/player_restart.h"
#include "settings/screen_helpers.h"
#include "settings/settings_app.h"
#include "settings/settings_drawing.h"
#include "settings/settings_log.h"
#include "settings/settings_values.h"
#include "settings/settings_window.h"
#include "settings/status_bar.h"
#include "settings/text_helpers.h"

namespace {

// Turns finger presses, moves and releases into scrolling, row changes and screen changes, with
// nearly all state held in Ui. OnPress records where and when the finger came down and marks a
// button, zone, row or drag; OnRelease acts only on what that press marked or on a finger that
// stayed near it. Offsets are zero at the top of a list and negative below it, down to minOffset.
// A drag gathers distance and time, which KineticStep then spends tick by tick through ScrollBy.
// The slides and the first appearance draw their frames in blocking loops with the frame timer
// stopped.
SettingsUiState InitialUiState() {
  SettingsUiState state = {};
  state.pressedRow = NO_ROW;
  return state;
}

}  // namespace

SettingsUiState Ui = InitialUiState();

namespace {

#define S ScaleValue

// The left and top edges belong to the box, the right and bottom ones do not, so boxes that touch
// never both claim a point.
bool Inside(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return x >= left && x < right && y >= top && y < bottom;
}

// Labels are low and kinds above 29 take two row heights. FindPageRowAt adds these heights up, so
// a wrong one shifts the touch boxes of all rows below it.
int32_t RowHeightOf(BYTE kind) {
  return kind == ROW_LABEL ? S(20) : kind > 29 ? 2 * Layout.rowHeight : Layout.rowHeight;
}

// The bottom-bar zone under x; the last zone also takes what a width not divisible by 4 leaves.
int Zone(int32_t x) {
  // With a width of 482 a quarter is 120, and x = 481 gives 4, which the minimum brings back to
  // ZONE_CANCEL. The result also indexes zonePressed, which has four entries.
  int32_t quarter = Layout.width / 4;
  return quarter > 0 ? std::min<int32_t>(x / quarter, ZONE_CANCEL) : 0;
}

bool InYes(int32_t x, int32_t y) {
  return Inside(x, y, Layout.yesX, Layout.promptButtonTop, Layout.yesX + Layout.buttonWidth,
                Layout.promptButtonTop + Layout.buttonHeight);
}

bool InNo(int32_t x, int32_t y) {
  return Inside(x, y, Layout.noX, Layout.promptButtonTop, Layout.noX + Layout.buttonWidth,
                Layout.promptButtonTop + Layout.buttonHeight);
}

// Clearing the kinetic values stops a glide that is still running. The bounce flag stays, so a
// finger laid on a list beyond its end still starts the pull back on release.
void StartDrag(int32_t y) {
  Ui.dragging = 1;
  Ui.lastY = y;
  Ui.kineticDistance = 0.0;
  Ui.kineticTime = 0;
  Ui.lastMoveTick = GetTickCount();
}

// A tap on the prompt: Yes carries out what it asks, No takes it away.
void PromptTap(int32_t x, int32_t y) {
  // A button counts only when both the press and the release fall on it.
  if (Ui.yesPressed && InYes(x, y)) {
    Ui.yesPressed = 0;
    switch (Ui.confirmation) {
      case CONFIRM_SAVE:
        SaveAndExit();
        break;
      case CONFIRM_DEFAULT:
        SetDefaults();
        Ui.confirmation = CONFIRM_NONE;
        break;
      case CONFIRM_CANCEL:
        StartExit();
        break;
    }
  } else if (Ui.noPressed && InNo(x, y)) {
    Ui.confirmation = CONFIRM_NONE;
  }
  // Whatever the release hit, both marks go, so they cannot count for a later press.
  Ui.yesPressed = Ui.noPressed = 0;
}

// Default asks even when NoPrompt is set; only OK and Cancel skip the question.
void AskOrDo(int zone) {
  switch (zone) {
    case ZONE_OK:
      if (NoPrompt)
        SaveAndExit();
      else
        Ui.confirmation = CONFIRM_SAVE;
      break;
    case ZONE_DEFAULT:
      Ui.confirmation = CONFIRM_DEFAULT;
      break;
    case ZONE_CANCEL:
      if (NoPrompt)
        StartExit();
      else
        Ui.confirmation = CONFIRM_CANCEL;
      break;
  }
}

// The offset put back at the end it passed.
void SnapToEnds() {
  if (Ui.offset > 0) Ui.offset = 0;
  if (Ui.offset < Ui.minOffset) Ui.offset = Ui.minOffset;
}

// Paces a frame of a slide or the fade-in to at least 50 ms.
void EndFrame(DWORD start) {
  // Unsigned subtraction keeps the elapsed time right when the tick counter wraps. A frame that
  // already took 50 ms or more gets no sleep, so a slide of five frames lasts at least 250 ms.
  DWORD spent = GetTickCount() - start;
  if (spent < 50) Sleep(50 - spent);
}

void DrawChrome() {
  DrawBottomBar(0, 32);
  DrawCreditLine();
  DrawTopBar();
}

}  // namespace

void ResetUiState() { Ui = InitialUiState(); }

// Measured from the press point on each axis separately, as a square. The limit itself is already
// outside: at scale 1 and radius 15, a shift of 14 is a tap and 15 is not.
BOOL IsTap(int32_t x, int32_t y, int32_t radius) {
  return AbsValue(Ui.pressX - x) < S(radius) && AbsValue(Ui.pressY - y) < S(radius);
}

// cx is the middle of the box, which reaches S(12) above and below the picture to give the finger
// room.
BOOL HitLeftArrow(int32_t cx, int32_t y0, int32_t x, int32_t y) {
  const int32_t s = Layout.arrowsHalf;
  return Inside(x, y, cx - s, y0 - S(12), cx + s, y0 + Pictures.arrows.height + S(12));
}

BOOL HitRightArrow(int32_t cx, int32_t y0, int32_t x, int32_t y) {
  return HitLeftArrow(cx + Layout.stepperHalf, y0, x, y);
}

int FindPageRowAt(int32_t x, int32_t y, BYTE* side) {
  const int page = Ui.currentPage;
  // The first row starts at S(45) when the list is unscrolled; a negative offset moves all tops up
  // with it.
  int32_t y0 = S(45) + Ui.offset;
  for (int i = 0; i < PageHeaders[page].rowCount; ++i) {
    const OptionRow& row = OptionRows[page][i];
    const int32_t top = y0;
    // The running y moves on before the tests, so labels, disabled rows and rows above the screen
    // still take their space. Where the margins of two rows overlap, the upper row wins because
    // the walk returns at the first hit.
    y0 += RowHeightOf(row.kind);
    if (row.kind != ROW_LABEL && top > 0 && !IsOptionDisabled(page, i)) {
      if (row.kind == ROW_SWITCH) {
        if (Inside(x, y, Layout.switchX, top - S(12), Layout.width - S(12),
                   top + Pictures.onOff.height + S(12))) {
          *side = 1;
          return i;
        }
      } else if (HitLeftArrow(Layout.stepperX, top, x, y)) {
        *side = 1;
        return i;
      } else if (HitRightArrow(Layout.stepperX, top, x, y)) {
        *side = 2;
        return i;
      }
    }
    if (top > Layout.height - S(44)) break;
  }
  return -1;
}

void OnPress(int32_t x, int32_t y) {
  Ui.pressX = x;
  Ui.pressY = y;
  Ui.pressTick = GetTickCount();
  const int32_t W = Layout.width, H = Layout.height;
  // An open prompt takes the whole press, so neither the list nor the bottom bar behind it reacts.
  if (Ui.confirmation != CONFIRM_NONE) {
    Ui.yesPressed = InYes(x, y);
    if (!Ui.yesPressed) Ui.noPressed = InNo(x, y);
    if (Ui.yesPressed || Ui.noPressed) Redraw();
    return;
  }
  // Starting at x = 1 also keeps a negative x away from Zone, whose result is used as an index.
  if (y >= H - S(40) && x >= 1) {
    int zone = Zone(x);
    std::fill(std::begin(Ui.zonePressed), std::end(Ui.zonePressed), 0);
    // The main menu has nothing to go back to, so its Back zone is never marked.
    if (Ui.screenState == SCREEN_PAGE || zone != ZONE_BACK) Ui.zonePressed[zone] = 1;
    Redraw();
    return;
  }
  bool in_list = Inside(x, y, 0, 0, W, H - S(40));
  if (Ui.screenState == SCREEN_MAIN_MENU) {
    if (!in_list) return;
    StartDrag(y);
    // The row under the finger, counted from the list's top. At scale 1 with rows 60 high, offset
    // -120 and y = 200, it is (200 + 120 - 40) / 60 = 4. A row height of 0 gives -1 instead of a
    // division by zero.
    int32_t row = Layout.rowHeight > 0 ? (y - Ui.offset - S(40)) / Layout.rowHeight : -1;
    if (row >= 0 && row < OPTION_SHOWN_PAGES) Ui.pressedRow = static_cast<BYTE>(row);
    return;
  }
  BYTE side = 0;
  int row = FindPageRowAt(x, y, &side);
  if (row >= 0) {
    OptionRow& r = OptionRows[Ui.currentPage][row];
    // A press on a control starts no drag, so the list stays still while an arrow is held. The
    // side is kept until OnRelease clears it, and RepeatHeldArrow needs it.
    r.arrowPressed = side;
    if (r.kind == ROW_SWITCH) Ui.pressedRow = static_cast<BYTE>(row);
    Redraw();
    return;
  }
  if (in_list) StartDrag(y);
}

void OnDragMove(int32_t x, int32_t y) {
  if (!Ui.dragging) return;
  DWORD now = GetTickCount();
  DWORD gap = now - Ui.lastMoveTick;
  // Positive when the finger moves up, which makes the offset smaller and shows rows further down.
  double d = static_cast<double>(Ui.lastY - y);
  Ui.previousSpeed = Ui.speed;
  // Pixels per second: 30 pixels in 20 ms give 1500. Two moves within the same tick would divide
  // by zero and count as speed 0.
  Ui.speed = gap != 0 ? std::fabs(d * 1000.0 / gap) : 0.0;
  Ui.kineticDistance += d;
  Ui.kineticTime += static_cast<int32_t>(gap);
  Ui.moveGap = gap;
  Ui.lastMoveTick = now;
  ScrollBy(Ui.lastY - y);
  // Once the finger has left the tap radius the row mark is gone for good, even if the finger
  // comes back.
  if (!IsTap(x, y, TAP_RADIUS)) Ui.pressedRow = NO_ROW;
  Redraw();
  Ui.lastY = y;
}

void ScrollBy(int32_t delta) {
  // A list that fits the screen has minOffset 0 and does not move at all.
  if (Ui.minOffset == 0) return;
  Ui.offset -= delta;
  // Pulling back from beyond an end: the list stops exactly at the end once a step crosses it.
  // From offset 30 a step of 36 gives -6, which becomes 0 and ends the motion.
  if (Ui.bounce && !Ui.dragging) {
    bool stop = false;
    if (Ui.kineticDistance > 0.0 && Ui.offset < 0) {
      Ui.offset = 0;
      stop = true;
    } else if (Ui.kineticDistance < 0.0 && Ui.offset > Ui.minOffset) {
      Ui.offset = Ui.minOffset;
      stop = true;
    }
    if (stop) {
      Ui.kineticDistance = 0.0;
      Ui.kineticTime = 0;
      Ui.bounce = 0;
    }
    return;
  }
  if (Ui.offset < Ui.minOffset || Ui.offset > 0) {
    Ui.bounce = 1;
    // A glide that runs past an end turns round, so the next ticks bring the list back. During a
    // drag the distance is left alone, since OnRelease works out the pull back from the final
    // offset.
    if (!Ui.dragging) Ui.kineticDistance = -Ui.kineticDistance;
  } else {
    Ui.bounce = 0;
  }
}

void KineticStep() {
  if (Ui.dragging || Ui.kineticDistance == 0.0 || Ui.kineticTime == 0) return;
  // A drag of 200 pixels in 400 ms starts with 200 * 120 / 400 = 60 pixels, then 54, then 48. The
  // time stays fixed while the distance decays, until the step is cut to 0.
  int32_t step = static_cast<int32_t>(Ui.kineticDistance * KINETIC_SCALE /
                                      static_cast<double>(static_cast<uint32_t>(Ui.kineticTime)));
  if (step != 0) {
    ScrollBy(step);
    Ui.kineticDistance *= KINETIC_DECAY;
    return;
  }
  // The glide has died out; a list still beyond an end is put back there rather than left hanging.
  Ui.kineticDistance = 0.0;
  Ui.kineticTime = 0;
  Ui.bounce = 0;
  // A pull back covers at most about ten times its first step, which on a tall screen can fall
  // short of the end. At height 1600 and offset 80 the first step is 6, too little for 80 pixels.
  if (Ui.minOffset != 0) SnapToEnds();
}

// The glide is settled first, then the tap is carried out, and the press marks are cleared last
// because the tap handlers still read them.
void OnRelease(int32_t x, int32_t y) {
  const int32_t H = Layout.height;
  if (Ui.bounce) {
    // The time of the pull back is at least a millisecond, so a list dragged a whole screen beyond its
    // end still comes back.
    if (Ui.offset > 0) {
      // The overshoot becomes the distance, its sign pointing back to the end. At height 800 and
      // offset 80 the time is 720 and the first step 80 * 120 / 720 = 13 pixels.
      Ui.kineticDistance = Ui.offset;
      Ui.kineticTime = std::max(1, H - Ui.offset);
    } else if (Ui.offset < Ui.minOffset) {
      Ui.kineticDistance = Ui.offset - Ui.minOffset;
      Ui.kineticTime = std::max(1, H + (Ui.offset - Ui.minOffset));
    } else {
      Ui.bounce = 0;
    }
  }
  // One fast move among the last two is enough for a glide, unless the gap before the last move
  // was too long. A pull back is exempt, or a slow drag would leave the list beyond its end.
  if (!Ui.bounce &&
      ((Ui.speed < FLING_MIN_SPEED && Ui.previousSpeed < FLING_MIN_SPEED) || Ui.moveGap > FLING_MAX_GAP_MS)) {
    if (Settings.DebugOn) LogPrint(u"reset Y=%f, T=%d", Ui.kineticDistance, Ui.kineticTime);
    Ui.kineticDistance = 0.0;
    Ui.kineticTime = 0;
  }
  if (Ui.screenState == SCREEN_PAGE) {
    // While arrowRepeating is set the release is not a tap as well, which would step the value
    // once more.
    if (!Ui.arrowRepeating) OnPageTap(x, y);
    Ui.pressedRow = NO_ROW;
    for (OptionRow& row : OptionRows[Ui.currentPage]) row.arrowPressed = 0;
  } else {
    OnMainMenuTap(x, y);
    Ui.pressedRow = NO_ROW;
  }
  Ui.dragging = 0;
  std::fill(std::begin(Ui.zonePressed), std::end(Ui.zonePressed), 0);
}

void OnPageTap(int32_t x, int32_t y) {
  const int32_t H = Layout.height;
  if (Ui.confirmation != CONFIRM_NONE) {
    PromptTap(x, y);
    return;
  }
  if (y < H - S(40) || x < 1) {
    if (!IsTap(x, y, TAP_RADIUS)) return;
    BYTE side = 0;
    int row = FindPageRowAt(x, y, &side);
    // Side 2 is the right arrow; the left arrow and a switch both arrive as side 1.
    if (row >= 0) ApplyRowTap(&OptionRows[Ui.currentPage][row], side == 2);
    return;
  }
  int zone = Zone(x);
  // The press must have begun in the same zone, so sliding along the bar onto a button does
  // nothing.
  if (!Ui.zonePressed[zone]) return;
  if (zone == ZONE_BACK) {
    Ui.screenState = SCREEN_MAIN_MENU;
    // minOffset belongs to the list on show and must change together with screenState, or the menu
    // would scroll within the page's range.
    Ui.minOffset = MainMetrics.minOffset;
    UpdateScrollBarSize(&MainMetrics);
    SlideOutPage();
    Ui.offset = Ui.savedMenuOffset;
    ScrollBy(0);
    return;
  }
  AskOrDo(zone);
}

void OnMainMenuTap(int32_t x, int32_t y) {
  const int32_t H = Layout.height;
  if (Ui.confirmation != CONFIRM_NONE) {
    PromptTap(x, y);
    return;
  }
  if (y < H - S(40)) {
    // Besides staying near the press point, the finger must have been down for more than
    // MENU_TAP_MIN_MS; a quicker touch opens nothing.
    if (!IsTap(x, y, TAP_RADIUS) || GetTickCount() - Ui.pressTick <= MENU_TAP_MIN_MS ||
        Ui.screenState != SCREEN_MAIN_MENU || Layout.rowHeight <= 0)
      return;
    int32_t row = (y - Ui.offset - S(40)) / Layout.rowHeight;
    if (row < 0 || row >= OPTION_SHOWN_PAGES) return;
    Ui.currentPage = static_cast<BYTE>(row);
    // The menu's place is kept for the way back, and the page starts at its top. Without clearing
    // the kinetic values, a glide of the menu would carry on in the page.
    Ui.savedMenuOffset = Ui.offset;
    Ui.offset = 0;
    Ui.kineticDistance = 0.0;
    Ui.kineticTime = 0;
    LogPrint(u"Pressed %s", PageHeaders[row].title);
    if (!BuildPageBackground(row)) {
      QuitSettings();
      return;
    }
    Ui.screenState = SCREEN_PAGE;
    Ui.minOffset = PageMetrics.minOffset;
    SlideInPage();
    return;
  }
  const int32_t bar = H - S(40);
  struct {
    int zone;
    int32_t lx;
    int32_t width;
  } const labels[3] = {{ZONE_OK, Layout.okX, Pictures.okText.width},
                       {ZONE_DEFAULT, Layout.defaultX, Pictures.defaultText[0].width},
                       {ZONE_CANCEL, Layout.cancelX, Pictures.cancelText.width}};
  // Here the release must fall on the label's own width, whereas a page accepts the whole quarter.
  // The mark from the press is needed as well.
  for (const auto& l : labels)
    if (Ui.zonePressed[l.zone] && Inside(x, y, l.lx, bar, l.lx + l.width, H)) {
      AskOrDo(l.zone);
      return;
    }
}

BOOL RepeatHeldArrow() {
  if (Ui.screenState != SCREEN_PAGE || GetTickCount() - Ui.pressTick <= ARROW_REPEAT_MS) return FALSE;
  BYTE side = 0;
  // The place of the press decides, not where the finger is now.
  int index = FindPageRowAt(Ui.pressX, Ui.pressY, &side);
  if (index < 0) return FALSE;
  OptionRow& row = OptionRows[Ui.currentPage][index];
  if (!row.arrowPressed || (row.kind != ROW_SECONDS && row.kind != ROW_NUMBER)) return FALSE;
  if (!ApplyRowTap(&row, side == 2)) return FALSE;
  // Setting the press time 200 ms back leaves just over 50 ms to the next repeat, so the first
  // wait exceeds 250 ms and a 60 ms tick then repeats each time.
  Ui.pressTick = GetTickCount() - 200;
  return TRUE;
}

// The page stands still at its top while the menu leaves to the left and fades. At width 480 the
// menu is drawn at 0, -96 and so on to -384, with alpha falling from 30 to 6. The offset is
// switched before each list is drawn, because the two scroll separately.
void SlideInPage() {
  KillTimer(MainWindow, TIMER_FRAME);
  const int32_t step = Layout.width / 5;
  Ui.dragging = 0;
  BeginDraw(&Display);
  for (int i = 0; i < 5; ++i) {
    DWORD start = GetTickCount();
    Ui.offset = 0;
    DrawPageRows(0, 32);
    Ui.offset = Ui.savedMenuOffset;
    DrawMainMenuRows(-i * step, static_cast<BYTE>(30 - 6 * i));
    Ui.offset = 0;
    DrawChrome();
    EndDraw(&Display);
    PresentScreen(&Display);
    EndFrame(start);
  }
  Ui.offset = 0;
  SetAnimationTimer();
}

// The page's last picture is kept as a snapshot and laid down afresh in each frame, so the menu
// coming in from the left leaves no trail. At width 480 it moves from -480 to -96 while its alpha
// rises from 2 to 18.
void SlideOutPage() {
  KillTimer(MainWindow, TIMER_FRAME);
  const int32_t step = Layout.width / 5;
  Ui.dragging = 0;
  Ui.offset = Ui.savedMenuOffset;
  LoadPicture(&Pictures.snapshot, &Display, nullptr, FIT_NONE, 0, 0, 0);
  BeginDraw(&Display);
  for (int i = 0; i < 5; ++i) {
    DWORD start = GetTickCount();
    DrawScreenImage(&Pictures.snapshot, &Display, 32);
    DrawMainMenuRows(-Layout.width + i * step, static_cast<BYTE>(2 + 6 * i));
    DrawChrome();
    EndDraw(&Display);
    PresentScreen(&Display);
    EndFrame(start);
  }
  SetAnimationTimer();
}

void AnimateFrame(int32_t delta, BYTE brightness) {
  DWORD start = GetTickCount();
  Ui.offset += delta;
  // Without a page background yet (the first appearance) the frame starts from black, so the sliding
  // list leaves no trail.
  if (Pictures.pageBackground.pixels)
    DrawImage(&Pictures.pageBackground, &Display, 0, 0, 0, 0, 0, HalfHeight, SRCCOPY, 32);
  else
    ClearScreen(&Display, 0);
  DrawContent(0, brightness);
  DrawBottomBar(0, brightness);
  DrawCreditLine();
  DrawTopBar();
  PresentScreen(&Display);
  EndFrame(start);
}

void FadeInStart() {
  LogPrint(u"FadeInStart");
  HideTaskBar();
  ShowWindow(MainWindow, SW_SHOW);
  SetForegroundWindow(MainWindow);
  SHFullScreen(MainWindow, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON);
  ResumeDisplay(&Display);
  // The animation runs once; later calls only bring the window forward, hide the task bar and
  // redraw.
  if (!Ui.started) {
    KillTimer(MainWindow, TIMER_FRAME);
    const int32_t kept = Ui.offset, step = Layout.height / 8;
    // The list starts one screen height too low and rises in eight steps. It then overshoots by
    // two steps of S(5) and settles back by four of S(2) and two of S(1): -10 + 8 + 2 = 0 at scale
    // 1.
    Ui.offset += Layout.height;
    ClearScreen(&Display, 0);
    DrawContent(0, 0);
    DrawChrome();
    for (int i = 0; i < 8; ++i) AnimateFrame(-step, static_cast<BYTE>(4 * i));
    for (int i = 0; i < 2; ++i) AnimateFrame(-S(5), 32);
    for (int i = 0; i < 4; ++i) AnimateFrame(S(2), 32);
    for (int i = 0; i < 2; ++i) AnimateFrame(S(1), 32);
    // Height / 8 and the scaled steps may be rounded, so the exact offset is put back.
    Ui.offset = kept;
    Ui.started = 1;
  }
  RequestRedraw();
  SetAllTimer();
}

// Only schedules the end: the zero-delay timer message is handled after the current input handler
// has returned, so OnRelease can still finish its clean-up.
void StartExit() {
  Ui.dragging = 0;
  Ui.exitFlag = 1;
  SetTimer(MainWindow, TIMER_EXIT, 0, nullptr);
}

void SaveAndExit() {
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  // A save that did not go through restarts nothing: the player would only read the old values.
  if (SaveSettings())
    RestartPlayer();
  else
    LogPrint(u"Settings not saved; Tarvo is not restarted");
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  StartExit();
}

void HideTaskBar() {
  // A handle in Ui.taskBar means the bar has been moved away, so a second call changes nothing.
  if (Ui.taskBar) return;
  LogPrint(u"Hide TaskBar");
  HWND bar = FindWindowW(TASK_BAR_CLASS, nullptr);
  if (!bar) return;
  RECT rect;
  // Only a bar at the top edge is moved. The handle is stored after the move, so UnHideTaskBar
  // touches no bar that was left in place.
  if (!GetWindowRect(bar, &rect) || rect.top != 0) return;
  MoveWindow(bar, 0, -rect.bottom, 0, 0, FALSE);
  Ui.taskBar = bar;
}

void UnHideTaskBar() {
  if (!Ui.taskBar) return;
  RECT area = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  LogPrint(u"UnHide TaskBar %d %d", area.top, area.bottom);
  // The bar's height comes from the top of the work area: a work area starting at y = 36 gives a
  // bar 36 high across its full width.
  MoveWindow(Ui.taskBar, 0, 0, area.right, area.top, FALSE);
  Ui.taskBar = nullptr;
}
