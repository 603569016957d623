// The status bar at the top of every view (operator, signal, data connection, clock, battery and the
// phone's icons) and the credit line above the tab bar. The status bar shows the phone state the
// player holds (PhoneStatus) and fades by its own alpha; its grey turns black on Now Playing and the
// album flow.
#pragma once

#include "gfx/brush.h"
#include "gfx/image.h"
#include "platform/types.h"

// A text rendered white on the colour key, kept with the text it shows.
struct StatusText {
  GfxImage image;
  WCHAR text[260];
  BYTE valid;
};
extern StatusText OperatorText, ClockText, BatteryText;
// The status bar's own brush.
extern GfxBrush StatusBrush;

// Fade levels: alpha 0..32 (step 4), grey 0..90 (step 10).
extern BYTE StatusBarAlpha;
extern BYTE StatusBarGrey;

void DrawStatusBar();
void DrawCreditLine();
// The credit line back at its start (position 100.0, standing still from now).
void ResetCreditLine();
// Drops the rendered operator, clock and battery pictures so the next frame renders them again.
void ResetStatusPictures();
