// The five tab buttons at the bottom of the list screens (Playlists, Songs, Artists, Albums, More) and
// the small drawing helpers several screens share: labelling and widening button pictures, the Tahoma
// fonts (CreateTahomaFont lives in gfx/text.h), the scrolling text lines of Now Playing, and the fading glow
// on pressed player buttons.
#pragma once

#include <cstddef>

#include "gfx/image.h"
#include "platform/gdi.h"
#include "platform/types.h"

struct GfxDisplay;

#define TAB_COUNT 5

struct TabButton {
  int32_t x = 0, y = 0;  // top left of the label
  BYTE pressed = 0;
  BYTE alpha = 0;  // 32 once the labels are rendered
  GfxImage label;
  TabButton() { InitImage(&label); }
  ~TabButton() { DestroyImage(&label); }
  TabButton(const TabButton&) = delete;
  TabButton& operator=(const TabButton&) = delete;
};

// Playlists, Songs, Artists, Albums, More.
extern TabButton TabButtons[TAB_COUNT];

// Clears the pressed flag of all five tabs.
void ResetBotButton();
// The alpha of a tab's label in the tab bar: its own alpha, 10 less when it is not the current tab
// (never below 0), at most the bar's alpha.
BYTE TabLabelAlpha(int index, int current_index, BYTE bar_alpha);

// The glow of the player's pressed buttons (one for the whole player).
struct PressGlowState {
  BYTE active;
  BYTE alpha;
  int32_t x, y;
};
extern PressGlowState PlayerButtonGlow;

// A pixel of the display's format as a COLORREF.
COLORREF ColorRefOfPixel(const GfxDisplay* display, uint16_t pixel);

// Renders the text (Tahoma 12 << s, weight 400, white) and composes it centred onto the picture,
// widening the picture first when the text is wider. Returns 0 when the text could not be rendered.
int LabelButton(GfxImage* picture, const WCHAR* text);
// Widens the picture to `width` by repeating its middle column, keeping its left and right halves
// pixel for pixel; nothing for a width not larger than the picture's.
int StretchButton(GfxImage* picture, int32_t width);

// The text without its first character into a buffer of `size` characters; an empty text stays empty.
void DropFirstChar(const WCHAR* text, WCHAR* buffer, size_t size);

// One frame of a scrolling text line: the text image scrolls left inside `room` pixels at (x, y),
// `speed` pixels per 60 ms, with a copy following a fifth of the room behind, pausing 35 frames each
// time it is back at its start. The state lives with the caller.
struct MarqueeState {
  float scrolled;
  float follower;
  DWORD last_tick;
  BYTE pause;
};
void DrawMarqueeText(const GfxImage* text, int32_t x, int32_t y, int32_t room, BYTE alpha, float speed,
                     MarqueeState* state);

// Starts (start set, at `alpha`) or fades the glow of the press picture on the button rectangle and
// draws it centred on the button: after a release it is seen at 30, 23, 16, 9 and 2.
void DrawPressGlow(BYTE start, int32_t x, int32_t y, int32_t w, int32_t h, BYTE alpha);
// The same with a glow state, picture and display of the caller's (the header bars keep their own).
void DrawGlowOn(GfxDisplay* display, PressGlowState* glow, const GfxImage* picture, BYTE start, int32_t x,
                int32_t y, int32_t w, int32_t h, BYTE alpha);
