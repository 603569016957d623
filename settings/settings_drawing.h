// Everything the settings program shows, composed with the graphics toolkit into the back buffer: the
// skin pictures, the rendered texts, the layout numbers, the pre-composed backgrounds of the main menu
// and of a page (background, title, row boxes and fixed captions in one tall image), and the frame:
// the background at the scroll offset, the live parts of the rows, the scroll bar, the status bar, the
// bottom bar or the confirmation prompt, and the scrolling credit line. Pixel numbers are base values
// scaled by ScaleValue.
#pragma once

#include <cstdint>

#include "gfx/brush.h"
#include "gfx/image.h"
#include "platform/gdi.h"
#include "platform/types.h"

struct SettingsPictures {
  GfxImage system, arrow, topBar, onOff, stepper, arrows, button, connection, charge, back, pressed;
  GfxImage box, firstBox, lastBox, background;
  GfxImage menuBackground, pageBackground, snapshot, credit, operatorPicture, clock;
  GfxImage okText, noText, yesText, saveText, defaultText[2], cancelText, onText, offText, optionText[8];
  GfxImage donateText, promptSuffix, nextSongText, shuffleText, displayModeText, albumLayoutText;
};
extern SettingsPictures Pictures;

// Brushes: the veil and status bar (240, 240, 240), the highlight, scroll bar and signal bars
// (82, 112, 246).
extern GfxBrush VeilBrush, HighlightBrush;

struct SettingsLayout {
  int32_t width, height;  // W and H
  int32_t rowHeight;      // stbox.png height - 1
  int32_t barTop, promptTop, promptButtonTop, zoneWidth;
  int32_t backX, backY, okX, defaultX, cancelX, okY, defaultY, cancelY;
  int32_t yesX, noX, switchX, stepperX, creditY, scrollBarLeft, scrollBarRight;
  int32_t onOffHalf, stepperHalf, arrowsHalf, chargeHalf, buttonWidth, buttonHeight, connectionWidth;
};
extern SettingsLayout Layout;

// A list's scrolling: the most negative offset (0 when the list fits), the bar's lead, the scroll
// range and the thumb height. One for the main menu, one for the open page.
struct ListMetrics {
  int32_t minOffset, barLead, range, thumb;
};
extern ListMetrics MainMetrics, PageMetrics;
extern double CreditX;
extern BYTE ScrollBarAlpha;

// The texts' pictures and the choice names; a DisplayMode or AlbumLayout value is also stored.
HFONT CreateTextFont(int32_t height, int32_t weight);
void SetDisplayModeText(int32_t index);
void SetAlbumLayoutText(int32_t index);

// Loads the pictures: 1, or 0 after the wrong-resolution message.
int LoadGfx();
void ComputeLayout();
// Sets the display's rotation (0 with the GDI back-end).
void SetDeviceOrientation(BYTE code);
int BuildMainBackground();
int BuildPageBackground(int page);
void BuildOptionBoxes(int32_t row_width);
void UpdateScrollBarSize(ListMetrics* metrics);
// The height of a page's rows and the y of each row's top, from the list's top.
int32_t PageListHeight(int page);

// One frame of the current screen.
void Redraw();
void DrawContent(int32_t x, BYTE alpha);
void DrawMainMenuRows(int32_t x, BYTE alpha);
void DrawPageRows(int32_t x, BYTE alpha);
void DrawScrollBar(int32_t x);
void DrawBottomBar(int32_t x, BYTE alpha);
void DrawCreditLine();
