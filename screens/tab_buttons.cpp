// Tab buttons and the shared drawing helpers.
#include "screens/tab_buttons.h"

#include <algorithm>
#include <cstring>

#include "core/globals.h"
#include "core/player_state.h"
#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/text.h"
#include "gfx/transform.h"
#include "platform/clock.h"
#include "platform/wide_string.h"
#include "screens/skin.h"

// Shared drawing helpers: some prepare button pictures once, others advance an animation by one
// step for each call. LabelButton joins the first group together: it takes the edge colour for the
// text from ColorRefOfPixel, renders the label, widens the picture through StretchButton when
// needed and composes the two. The scrolling text and the press glow keep their progress in a
// state struct between calls; the text moves by elapsed time, the glow by a fixed amount per call.
COLORREF ColorRefOfPixel(const GfxDisplay* display, uint16_t p) {
  const uint32_t green_bits = 8 - display->green_right_shift;
  const uint32_t r = (p >> display->red_shift) & 31, g = (p >> 5) & ((1u << green_bits) - 1), b = p & 31;
  return RGB(r * 255 / 31, g * 255 / ((1u << green_bits) - 1), b * 255 / 31);
}

// One glow serves all buttons drawn through DrawPressGlow, so a new press takes it over and an
// older button's fade ends at once.
PressGlowState PlayerButtonGlow = {};

void ResetBotButton() {
  for (TabButton& tab : TabButtons) tab.pressed = 0;
}

// With a label alpha of 32, a bar at 24 gives 24 for the current tab and 22 for the others; a bar
// at 8 gives 8 for both.
BYTE TabLabelAlpha(int index, int current_index, BYTE bar_alpha) {
  int alpha = TabButtons[index].alpha;
  if (index != current_index) alpha = std::max(0, alpha - 10);
  return static_cast<BYTE>(std::min<int>(alpha, bar_alpha));
}

// Returns 0 both when there is nothing to widen and when a buffer or the copy fails. The new rows
// are built in a scratch image, because the source is still being read while they are written.
int StretchButton(GfxImage* picture, int32_t width) {
  const int32_t w = picture->width, h = picture->height;
  if (!picture->pixels || width <= w || w <= 0) return 0;
  GfxImage scratch;
  InitImage(&scratch);
  uint32_t count;
  int ok = 0;
  if (ImageSizeBytes(width, h, &count) && GrowPixels(&scratch, count * 2) && GrowAlpha(&scratch, count)) {
    scratch.width = width;
    scratch.height = h;
    const int32_t half = w / 2, grow = width - w;
    const bool plane = HasAlphaPlane(picture);
    for (int32_t y = 0; y < h; ++y) {
      const uint16_t* src = picture->pixels + static_cast<size_t>(y) * w;
      const uint8_t* src_alpha = plane ? picture->alpha + static_cast<size_t>(y) * w : nullptr;
      uint16_t* dst = scratch.pixels + static_cast<size_t>(y) * width;
      uint8_t* dst_alpha = scratch.alpha + static_cast<size_t>(y) * width;
      for (int32_t x = 0; x < width; ++x) {
        // For w = 10 and width = 14, half is 5 and grow is 4: x 0..4 copy themselves, x 5..8 all
        // read column 5, and x 9..13 read columns 5..9.
        const int32_t from = x < half ? x : (x < half + grow ? half : x - grow);
        dst[x] = src[from];
        dst_alpha[x] = src_alpha ? src_alpha[from] : 32;
      }
    }
    ok = CopyImage(picture, &scratch, 0, 0, 0, 0, 0);
  }
  DestroyImage(&scratch);
  return ok;
}

int LabelButton(GfxImage* picture, const WCHAR* text) {
  if (!picture->pixels) return 0;
  const BYTE s = HiResShift;
  // The text's edges are smoothed toward the colour at the picture's centre, where it will stand.
  const uint16_t centre = picture->pixels[(picture->height / 2) * picture->width + picture->width / 2];
  GfxImage label;
  InitImage(&label);
  int ok = RenderText(&label, &Display, 12 << s, FW_NORMAL, RGB(255, 255, 255), text, DT_SINGLELINE, 0, 0, 0,
                      ColorRefOfPixel(&Display, centre), 0, 0);
  if (ok) {
    // Widening must come before the draw, whose centring offsets use the picture's width.
    if (label.width > picture->width) StretchButton(picture, label.width);
    DrawImageToImage(picture, &Display, &label, (picture->width - label.width) / 2,
                     (picture->height - label.height) / 2, 0, 0, 0, 0, BLEND_TRANSPARENT, 32);
  }
  DestroyImage(&label);
  return ok;
}

void DropFirstChar(const WCHAR* text, WCHAR* buffer, size_t size) {
  if (!buffer || size == 0) return;
  buffer[0] = 0;
  // Without this test an empty text would be read from beyond its terminator.
  if (!text || !text[0]) return;
  StringCchCopyW(buffer, size, text + 1);
}

// `scrolled` counts the pixels gone off the left edge and `follower` is the copy's x. For a 300
// pixel text in a room of 200 the copy starts at 340; after 150 pixels the text is drawn from
// column 150 and the copy at 190. A zeroed state works: the first call holds still and sets the
// follower at its end.
void DrawMarqueeText(const GfxImage* text, int32_t x, int32_t y, int32_t room, BYTE alpha, float speed,
                     MarqueeState* state) {
  const DWORD now = GetTickCount();
  const float step = static_cast<float>(now - state->last_tick) * speed / 60.0f;
  bool move = true;
  if (state->scrolled == 0) {
    move = state->pause++ > 34;
    if (move) state->pause = 0;
  }
  if (move) {
    state->scrolled += step;
    state->follower -= step;
  }
  if (state->scrolled < static_cast<float>(text->width))
    DrawImage(text, &Display, x, y, room, 0, static_cast<int32_t>(state->scrolled), 0, BLEND_TRANSPARENT,
              alpha);
  const int32_t follower = static_cast<int32_t>(state->follower);
  if (room - follower > 0)
    DrawImage(text, &Display, x + follower, y, room - follower, 0, 0, 0, BLEND_TRANSPARENT, alpha);
  // The copy now stands where the text began, so swapping the roles back does not show.
  if (state->follower <= 0) {
    state->scrolled = 0;
    state->follower = static_cast<float>(text->width + room / 5);
  }
  // Updated during the pause as well; otherwise the first moving frame would jump by the whole
  // pause.
  state->last_tick = now;
}

void DrawGlowOn(GfxDisplay* display, PressGlowState* glow, const GfxImage* picture, BYTE start, int32_t x,
                int32_t y, int32_t w, int32_t h, BYTE alpha) {
  if (start) {
    glow->active = 1;
    glow->alpha = alpha;
    glow->x = x;
    glow->y = y;
  } else {
    if (!glow->active || glow->x != x || glow->y != y) return;
    // Ending below 7 keeps the byte from wrapping round to a bright value: at 2 the glow goes out
    // undrawn.
    if (glow->alpha < 7) {
      glow->active = 0;
      return;
    }
    glow->alpha = static_cast<BYTE>(glow->alpha - 7);
  }
  DrawImage(picture, display, x + ((w - picture->width) >> 1), y + ((h - picture->height) >> 1), 0, 0, 0, 0,
            BLEND_ALPHA, glow->alpha);
}

void DrawPressGlow(BYTE start, int32_t x, int32_t y, int32_t w, int32_t h, BYTE alpha) {
  DrawGlowOn(&Display, &PlayerButtonGlow, &PressGlowPicture, start, x, y, w, h, alpha);
}
