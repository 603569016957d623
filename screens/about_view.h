// AboutView: the about page (view 7), one white page with the version banner, the Donate and Cancel
// buttons, the licence and the disclaimer, rendered once into one image when it opens and then only
// moved by the finger like a list (drag, coasting, bounce). Also the start of the settings program.
#pragma once

#include "gfx/image.h"
#include "platform/gdi.h"
#include "platform/types.h"

struct GfxDisplay;

struct AboutTexts {
  const WCHAR* banner;
  const WCHAR* licence_heading;
  const WCHAR* licence;
  const WCHAR* disclaimer_heading;
  const WCHAR* disclaimer;
  const WCHAR* left_caption;   // Donate
  const WCHAR* right_caption;  // Cancel
};

class AboutView {
 public:
  AboutView();
  ~AboutView();
  AboutView(const AboutView&) = delete;
  AboutView& operator=(const AboutView&) = delete;

  // Renders the page for a w x h screen whose content starts at `top`; b the margin, c the line gap and
  // text height, d the title height.
  void Build(GfxDisplay* display, int32_t w, int32_t h, int32_t top, int32_t b, int32_t c, int32_t d,
             COLORREF text_colour, COLORREF accent, COLORREF background, const WCHAR* program_folder,
             const AboutTexts& texts);
  void SetArea(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void Draw();
  // 1 when the press lands on a button or in the touch area; the cells receive y and the tick.
  int PenDown(int32_t x, int32_t y, int32_t* pen_y, DWORD* tick);
  void PenMove(int32_t x, int32_t y, int32_t dy, int32_t dt);
  // 1 for a release inside the held Donate button, 2 inside the held Cancel button, else 0.
  int PenUp(int32_t x, int32_t y, BYTE at_rest);
  void Coast();
  void ScrollBy(int32_t delta);
  void Free();

  int32_t minimum_y;
  int32_t log_low, log_high;
  int32_t content_y;
  int32_t sample_time;
  double velocity;
  BYTE overscrolled;
  GfxDisplay* display;
  GfxImage button;
  GfxImage content;
  int32_t width, height;
  int32_t step_limit;
  int32_t top;
  int32_t pen_down_x, pen_down_y;
  DWORD pen_down_tick;
  int32_t area_left, area_top, area_right, area_bottom;
  BYTE pen_down, left_pressed, right_pressed;
  int32_t button_width;
  int32_t left_button_x, button_y, right_button_x, right_button_y;

 private:
  bool InLeft(int32_t x, int32_t y) const;
  bool InRight(int32_t x, int32_t y) const;
};

extern AboutView About;

// The page's texts: the licence (naming the icons' licence) and the disclaimer.
extern const WCHAR kLicenceText[];
extern const WCHAR kDisclaimerText[];

// Builds the page and switches to view 7.
void ShowAbout();
// 1: opens the donation page, then closes the about page; 2: closes it; else nothing.
void TakeAboutAction(int action);
// Starts "tarvo settings.exe" of the program folder with "-noprompt"; the player keeps running.
void StartSettings();
