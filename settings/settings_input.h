// The settings program's finger input: press, drag and release on the main menu and the pages, the
// kinetic glide and the elastic bounce at the ends of a list, taps on switches and arrows (held arrows
// repeat), the bottom bar (Back, OK, Default, Cancel) with its confirmation prompt; the slides between
// menu and page, the first appearance, the exit, and moving the shell's task bar off the screen.
#pragma once

#include <cstdint>

#include "platform/types.h"

#define SCREEN_MAIN_MENU 0
#define SCREEN_PAGE 1
#define NO_ROW 255

#define CONFIRM_NONE 0
#define CONFIRM_SAVE 1
#define CONFIRM_DEFAULT 2
#define CONFIRM_CANCEL 3

#define ZONE_BACK 0
#define ZONE_OK 1
#define ZONE_DEFAULT 2
#define ZONE_CANCEL 3

// Tap radius (base pixels), the hold a menu tap needs, and the hold before an arrow repeats.
#define TAP_RADIUS 15
#define MENU_TAP_MIN_MS 100
#define ARROW_REPEAT_MS 250
// Kinetic scrolling: pixels per tick scale, the decay per tick, the slowest fling and the longest gap.
#define KINETIC_SCALE 120.0
#define KINETIC_DECAY 0.9
#define FLING_MIN_SPEED 60.0
#define FLING_MAX_GAP_MS 150u

struct SettingsUiState {
  BYTE screenState;
  BYTE currentPage;
  int32_t offset;
  int32_t minOffset;
  int32_t savedMenuOffset;
  BYTE dragging;
  BYTE bounce;
  double kineticDistance;
  int32_t kineticTime;
  double speed, previousSpeed;
  DWORD moveGap;
  DWORD lastMoveTick;
  int32_t lastY;
  int32_t pressX, pressY;
  DWORD pressTick;
  BYTE pressedRow;
  BYTE zonePressed[4];
  BYTE confirmation;
  BYTE yesPressed, noPressed;
  BYTE exitFlag;
  BYTE arrowRepeating;
  HWND taskBar;
  BYTE started;
};
extern SettingsUiState Ui;
void ResetUiState();

void OnPress(int32_t x, int32_t y);
void OnDragMove(int32_t x, int32_t y);
void OnRelease(int32_t x, int32_t y);
void OnPageTap(int32_t x, int32_t y);
void OnMainMenuTap(int32_t x, int32_t y);
void ScrollBy(int32_t delta);
BOOL IsTap(int32_t x, int32_t y, int32_t radius);
BOOL HitLeftArrow(int32_t cx, int32_t y0, int32_t x, int32_t y);
BOOL HitRightArrow(int32_t cx, int32_t y0, int32_t x, int32_t y);
// The row of the current page whose control lies under (x, y), walking as the press does: enabled rows
// with a positive top only. Sets *side to 1 (left arrow or switch) or 2 (right arrow). -1 when none.
int FindPageRowAt(int32_t x, int32_t y, BYTE* side);
// One 60 ms tick: repeats a held arrow of a seconds or number row. TRUE when it changed a value.
BOOL RepeatHeldArrow();
// One tick of the glide or the pull back from beyond an end.
void KineticStep();

void SlideInPage();
void SlideOutPage();
void FadeInStart();
void AnimateFrame(int32_t delta, BYTE brightness);
void StartExit();
// Save with the wait cursor, restart the player when the save went through, and end.
void SaveAndExit();

void HideTaskBar();
void UnHideTaskBar();
