// HeaderBar: the title bar under the status bar of the list screens. A background column, a caption
// centred between an optional left button (Up or a back button) and an optional right button (Now
// Playing, Add, Done) that scrolls as a marquee when it is too wide, a short glow on a pressed button,
// an optional picture hanging below the bar, and the frames of the slide between two screens (the old
// caption and buttons slide out and fade while the new ones slide in).
#pragma once

#include "gfx/image.h"
#include "platform/gdi.h"
#include "platform/types.h"
#include "screens/tab_buttons.h"

struct GfxDisplay;

class HeaderBar {
 public:
  HeaderBar();
  ~HeaderBar();
  HeaderBar(const HeaderBar&) = delete;
  HeaderBar& operator=(const HeaderBar&) = delete;

  void Create(GfxDisplay* display, int32_t x, int32_t y, int32_t width, int32_t height, int32_t inset,
              BYTE background_alpha, int32_t frame_time, float marquee_speed, const GfxImage* background,
              const GfxImage* glow);
  // The picture drawn below the bar (empty for none); the background grows to cover it.
  void SetBottomEdge(const GfxImage* background, const GfxImage* edge);
  // Either picture may be null (no button).
  void SetButtons(const GfxImage* left, const GfxImage* right);
  // Renders the caption (Tahoma) and places it; returns its width.
  int32_t SetCaption(const WCHAR* text, int32_t font_height, int32_t weight, COLORREF colour,
                     COLORREF background);

  void Draw();
  void DrawBackground();
  void DrawCaption(int32_t dx, BYTE alpha);
  void DrawButtons(int32_t dx, BYTE alpha);
  // 1 on the left button, 2 on the right one (marking it pressed), else 0.
  int PenDown(int32_t x, int32_t y);
  // 1 or 2 when the pressed button is released inside itself, else 0; clears both presses.
  int PenUp(int32_t x, int32_t y);
  int32_t GetHeight() const { return background_.height; }

  // The first change of buttons or caption after a drawn frame keeps that frame's caption and buttons
  // (BeginTransition), so that a slide that follows the change can move the old ones out.
  // changed_since_drawn tells whether that happened since the last Draw.
  void KeepDrawnState();
  // Before a slide frame sequence: the buttons that changed since the kept state take part in it.
  void PrepareSlide();
  void BeginTransition(BYTE slide_left, BYTE slide_right);
  void SetTransitionFlags(BYTE slide_left, BYTE slide_right);
  void FreeTransition();
  // Frame a (0..8) of a transition in direction b (+1 or -1).
  void DrawSlideFrame(int32_t a, int32_t b);
  void DrawSlideIn(int32_t a, int32_t b);
  void DrawSlideOut(int32_t a, int32_t b);

  // The fields, in the record's order; public for the screens and the tests that read them.
  BYTE glow_active;
  GfxDisplay* display;
  GfxImage background_;
  const GfxImage* left;
  const GfxImage* right;
  const GfxImage* glow_picture;
  const GfxImage* bottom_edge;
  GfxImage caption;
  GfxImage left_copy, right_copy;
  GfxImage caption_strip;
  int32_t width, height;
  int32_t inset;
  int32_t x, y;
  BYTE has_left, has_right;
  BYTE background_alpha;
  BYTE left_pressed, right_pressed;
  int32_t left_x, left_y, right_x, right_y;
  int32_t left_copy_x, right_copy_x;
  BYTE glow_alpha;
  int32_t glow_x, glow_y;
  int32_t caption_room;
  int32_t caption_left;
  int32_t caption_y;
  BYTE marquee;
  float caption_position;
  float scrolled;
  DWORD marquee_start_tick;
  BYTE pause_counter;
  int32_t frame_time;
  float marquee_speed;
  DWORD last_tick;
  BYTE slide_left, slide_right;
  BYTE changed_since_drawn;
  const GfxImage* left_before;
  const GfxImage* right_before;
  uint32_t drawn_serial;  // which header was drawn last (larger is later)

 private:
  void DrawButtonGlow(BYTE pressed, const GfxImage* button, int32_t bx, int32_t by);
  void DrawEdge(BYTE alpha);
};

// The header bar of the library lists and the one of the folder chooser.
extern HeaderBar MainHeader;
extern HeaderBar FolderHeader;

// Of the two bars, the one drawn last (the one on the screen on display).
HeaderBar* LastDrawnHeader();

// The folder chooser's header bar drawn over the folder list, and its height.
void DrawFolderHeader();
int32_t FolderHeaderHeight();

// After the player was away (minimised): the running caption marquees of both bars go on from now, not
// from their last frame.
void RestartHeaderAnimations();
