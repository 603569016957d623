// The header bar.
#include "screens/header_bar.h"

#include <initializer_list>

#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/text.h"
#include "gfx/transform.h"
#include "platform/clock.h"

namespace {
// Lays out, draws and hit-tests a title bar, and animates its change from one screen to the next.
// Create must come first, as the other setters use its display and measures; then SetButtons fixes
// the room for the text and SetCaption places the caption in it. The first of these two calls
// after a Draw copies the old look, which the slide frames move out while the new one moves in.
// Button, glow and edge pictures are only pointed to and must outlive their use here, whereas the
// five images the constructor initialises belong to the bar. Alpha runs from 0 to 32.
const GfxImage kNoPicture = {};
}  // namespace

HeaderBar::HeaderBar()
    : glow_active(0),
      display(nullptr),
      left(nullptr),
      right(nullptr),
      glow_picture(&kNoPicture),
      bottom_edge(&kNoPicture),
      width(0),
      height(0),
      inset(0),
      x(0),
      y(0),
      has_left(0),
      has_right(0),
      background_alpha(32),
      left_pressed(0),
      right_pressed(0),
      left_x(0),
      left_y(0),
      right_x(0),
      right_y(0),
      left_copy_x(0),
      right_copy_x(0),
      glow_alpha(0),
      glow_x(0),
      glow_y(0),
      caption_room(0),
      caption_left(0),
      caption_y(0),
      marquee(0),
      caption_position(0),
      scrolled(0),
      marquee_start_tick(0),
      pause_counter(0),
      frame_time(60),
      marquee_speed(0.4f),
      last_tick(0),
      slide_left(0),
      slide_right(0),
      changed_since_drawn(0),
      left_before(nullptr),
      right_before(nullptr),
      drawn_serial(0) {
  for (GfxImage* image : {&background_, &caption, &left_copy, &right_copy, &caption_strip}) InitImage(image);
}

HeaderBar::~HeaderBar() {
  for (GfxImage* image : {&background_, &caption, &left_copy, &right_copy, &caption_strip})
    DestroyImage(image);
}

void HeaderBar::Create(GfxDisplay* display_, int32_t x_, int32_t y_, int32_t width_, int32_t height_,
                       int32_t inset_, BYTE background_alpha_, int32_t frame_time_, float marquee_speed_,
                       const GfxImage* background, const GfxImage* glow) {
  display = display_;
  x = x_;
  y = y_;
  width = width_;
  height = height_;
  inset = inset_;
  background_alpha = background_alpha_;
  // DrawCaption divides by the frame time, so zero or less falls back to 60.
  frame_time = frame_time_ > 0 ? frame_time_ : 60;
  marquee_speed = marquee_speed_;
  glow_picture = glow ? glow : &kNoPicture;
  ScaleImage(&background_, display, background, 1, height, 0, 0);
}

void HeaderBar::SetBottomEdge(const GfxImage* background, const GfxImage* edge) {
  bottom_edge = edge ? edge : &kNoPicture;
  // GetHeight returns this picture's height, so a bar of 50 with an edge of 30 reports 80. A
  // change in the edge's size needs a new call.
  ScaleImage(&background_, display, background, 1, height + bottom_edge->height, 0, 0);
}

void HeaderBar::KeepDrawnState() {
  // Only the first change since a Draw is kept. When SetButtons is followed by SetCaption, the
  // second call returns here; a copy made then would pair the old caption with buttons that were
  // never on the screen.
  if (changed_since_drawn) return;
  BeginTransition(0, 0);
  left_before = has_left ? left : nullptr;
  right_before = has_right ? right : nullptr;
  changed_since_drawn = 1;
}

void HeaderBar::PrepareSlide() {
  // Pictures are compared by address, null standing for no button, so a button with the same
  // picture before and after stays still.
  SetTransitionFlags(left_before != (has_left ? left : nullptr),
                     right_before != (has_right ? right : nullptr));
}

void HeaderBar::SetButtons(const GfxImage* left_picture, const GfxImage* right_picture) {
  KeepDrawnState();
  left = left_picture;
  right = right_picture;
  has_left = left != nullptr;
  has_right = right != nullptr;
  // With a bar of 480, an inset of 5 and two buttons 60 wide, the room is 480 - 65 - 65 = 350 and
  // the text starts at 65.
  caption_room = width;
  if (has_left) {
    left_x = x;
    left_y = y + (height - left->height) / 2;
    caption_left = inset + left->width;
    caption_room -= left->width + inset;
  } else {
    caption_left = 0;
  }
  if (has_right) {
    right_x = x + width - right->width;
    right_y = y + (height - right->height) / 2;
    caption_room -= right->width + inset;
  }
}

int32_t HeaderBar::SetCaption(const WCHAR* text, int32_t font_height, int32_t weight, COLORREF colour,
                              COLORREF background) {
  KeepDrawnState();
  if (!RenderText(&caption, display, font_height, weight, colour, text, DT_SINGLELINE, 0, 0, 0, background, 0,
                  0))
    ResetImage(&caption, 0);
  const int32_t c = caption.width;
  if (c > caption_room) {
    marquee = 1;
    caption_position = static_cast<float>(x);
    pause_counter = 0;
    scrolled = 0;
    marquee_start_tick = GetTickCount();
  } else {
    marquee = 0;
    scrolled = 0;
    const int32_t lo = has_left ? left_x + left->width + inset : inset;
    const int32_t hi = has_right ? right_x - inset : width - inset;
    const int32_t centred = (width - c) / 2;
    int32_t at;
    // Centred on the whole bar, then pushed off a button it would touch. Width 480, inset 5, only
    // a right button 60 wide: a caption of 400 would centre at 40 and end at 440, past hi = 415,
    // so it starts at 15.
    if (centred >= lo)
      at = centred + c > hi ? hi - c : centred;
    else
      at = lo;
    caption_position = static_cast<float>(at);
  }
  caption_y = y + (height - caption.height) / 2;
  return c;
}

void HeaderBar::DrawBackground() {
  DrawImageColumn(&background_, display, x, y, 0, width, 0, BLEND_ALPHA, background_alpha);
}

void HeaderBar::DrawCaption(int32_t dx, BYTE alpha) {
  if (!marquee) {
    DrawImage(&caption, display, dx + static_cast<int32_t>(caption_position), caption_y, 0, 0, 0, 0,
              BLEND_TRANSPARENT, alpha);
    return;
  }
  const DWORD now = GetTickCount();
  // The step is taken in floating point, so frames shorter than the frame time still move the text.
  const float step = static_cast<float>(now - last_tick) / static_cast<float>(frame_time) * marquee_speed;
  bool move = true;
  if (scrolled == 0) {
    // Each time the text stands at its start it holds for 35 drawn frames and moves on the 36th.
    move = ++pause_counter > 35;
    if (move) pause_counter = 0;
  }
  if (move) {
    scrolled += step;
    caption_position -= step;
  }
  if (scrolled < static_cast<float>(caption.width))
    DrawImage(&caption, display, dx + caption_left, caption_y, caption_room, 0,
              static_cast<int32_t>(scrolled), 0, BLEND_TRANSPARENT, alpha);
  const int32_t follower = static_cast<int32_t>(caption_position);
  if (caption_room - follower > 0)
    DrawImage(&caption, display, follower + caption_left + dx, caption_y, caption_room - follower, 0, 0, 0,
              BLEND_TRANSPARENT, alpha);
  // The second copy has reached the start, so it becomes the first and a new one is queued behind
  // it. With a caption of 500 and a room of 350 that one is placed at 500 + 70 = 570, leaving a
  // gap of 70, and the swap does not show.
  if (caption_position <= 0) {
    scrolled = 0;
    caption_position = static_cast<float>(caption.width + caption_room / 5);
  }
  // Set in the pause too, so the first moving step covers one frame, not the whole pause.
  last_tick = now;
}

void HeaderBar::DrawButtonGlow(BYTE pressed, const GfxImage* button, int32_t bx, int32_t by) {
  PressGlowState state = {glow_active, glow_alpha, glow_x, glow_y};
  DrawGlowOn(display, &state, glow_picture, pressed, bx, by, button->width, button->height, 30);
  glow_active = state.active;
  glow_alpha = state.alpha;
  glow_x = state.x;
  glow_y = state.y;
}

void HeaderBar::DrawEdge(BYTE alpha) {
  // An empty edge has width 0. The picture starts inset pixels above the bar's bottom and overlaps
  // it.
  if (bottom_edge->width)
    DrawImage(bottom_edge, display, x, y + height - inset, 0, 0, 0, 0, BLEND_TRANSPARENT, alpha);
}

namespace {
// Counts the draws of all header bars together, so their serials can be compared; 0 means never
// drawn.
uint32_t HeaderDrawCount = 0;
}  // namespace

void HeaderBar::Draw() {
  changed_since_drawn = 0;
  drawn_serial = ++HeaderDrawCount;
  DrawBackground();
  DrawCaption(0, 32);
  if (has_left) {
    DrawImage(left, display, left_x, left_y, 0, 0, 0, 0, BLEND_ALPHA, 32);
    DrawButtonGlow(left_pressed, left, left_x, left_y);
  }
  if (has_right) {
    DrawImage(right, display, right_x, right_y, 0, 0, 0, 0, BLEND_ALPHA, 32);
    DrawButtonGlow(right_pressed, right, right_x, right_y);
  }
  DrawEdge(32);
}

void HeaderBar::DrawButtons(int32_t dx, BYTE alpha) {
  if (has_left)
    DrawImage(left, display, left_x + (slide_left ? dx : 0), left_y, 0, 0, 0, 0, BLEND_ALPHA, alpha);
  if (has_right)
    DrawImage(right, display, right_x + (slide_right ? dx : 0), right_y, 0, 0, 0, 0, BLEND_ALPHA, alpha);
}

namespace {
bool Inside(int32_t px, int32_t py, int32_t bx, int32_t by, const GfxImage* picture) {
  return px >= bx && px < bx + picture->width && py >= by && py < by + picture->height;
}
}  // namespace

int HeaderBar::PenDown(int32_t px, int32_t py) {
  if (has_left && Inside(px, py, left_x, left_y, left)) {
    left_pressed = 1;
    return 1;
  }
  if (has_right && Inside(px, py, right_x, right_y, right)) {
    right_pressed = 1;
    return 2;
  }
  return 0;
}

int HeaderBar::PenUp(int32_t px, int32_t py) {
  int result = 0;
  // has_left is tested again because SetButtons may have removed the button, and its picture with
  // it, since the press.
  if (left_pressed && has_left && Inside(px, py, left_x, left_y, left))
    result = 1;
  else if (right_pressed && has_right && Inside(px, py, right_x, right_y, right))
    result = 2;
  left_pressed = 0;
  right_pressed = 0;
  return result;
}

void HeaderBar::BeginTransition(BYTE slide_left_, BYTE slide_right_) {
  if (has_left) {
    // The button is copied with its position, because the setters that lead here go on to replace
    // both.
    CopyImage(&left_copy, left, 0, 0, 0, 0, 0);
    left_copy_x = left_x;
  } else {
    ResetImage(&left_copy, 0);
  }
  if (has_right) {
    CopyImage(&right_copy, right, 0, 0, 0, 0, 0);
    right_copy_x = right_x;
  } else {
    ResetImage(&right_copy, 0);
  }
  SetTransitionFlags(slide_left_, slide_right_);
  // The caption as it shows now, both copies of a marquee included, on a strip of the bar's width.
  if (!caption.pixels || !CreateBlankImage(&caption_strip, display, width, caption.height, 0, 0, 0)) {
    ResetImage(&caption_strip, 0);
    return;
  }
  if (!marquee) {
    DrawImageToImage(&caption_strip, display, &caption, static_cast<int32_t>(caption_position), 0, 0, 0, 0, 0,
                     BLEND_TRANSPARENT, 32);
    return;
  }
  if (scrolled < static_cast<float>(caption.width))
    DrawImageToImage(&caption_strip, display, &caption, caption_left, 0, caption_room, 0,
                     static_cast<int32_t>(scrolled), 0, BLEND_TRANSPARENT, 32);
  const int32_t follower = static_cast<int32_t>(caption_position);
  if (caption_room - follower > 0)
    DrawImageToImage(&caption_strip, display, &caption, follower + caption_left, 0, caption_room - follower,
                     0, 0, 0, BLEND_TRANSPARENT, 32);
}

void HeaderBar::SetTransitionFlags(BYTE slide_left_, BYTE slide_right_) {
  slide_left = slide_left_;
  slide_right = slide_right_;
}

void HeaderBar::FreeTransition() {
  ResetImage(&caption_strip, 0);
  ResetImage(&left_copy, 0);
  ResetImage(&right_copy, 0);
}

void HeaderBar::DrawSlideFrame(int32_t a, int32_t b) {
  // Over a = 0 to 8 the captions travel the bar's width and the buttons a quarter of it. With
  // width 480, c is 15: at a = 4 and b = 1 the old caption is at 240, the new one 240 left of its
  // place, both at alpha 16. At a = 8 the new one is exactly in place, even when the width is not
  // a multiple of 32.
  const int32_t c = width / 32;
  const BYTE in = static_cast<BYTE>(4 * a), out = static_cast<BYTE>(32 - 4 * a);
  DrawBackground();
  DrawImage(&caption_strip, display, 4 * a * c * b, caption_y, 0, 0, 0, 0, BLEND_TRANSPARENT, out);
  DrawCaption(4 * (a - 8) * c * b, in);
  if (slide_left) {
    DrawImage(&left_copy, display, left_copy_x + a * c * b, left_y, 0, 0, 0, 0, BLEND_ALPHA, out);
    if (has_left) DrawImage(left, display, left_x + (a - 8) * c * b, left_y, 0, 0, 0, 0, BLEND_ALPHA, in);
  } else if (has_left) {
    DrawImage(left, display, left_x, left_y, 0, 0, 0, 0, BLEND_ALPHA, 32);
  }
  if (slide_right) {
    DrawImage(&right_copy, display, right_copy_x + a * c * b, right_y, 0, 0, 0, 0, BLEND_ALPHA, out);
    if (has_right) DrawImage(right, display, right_x + (a - 8) * c * b, right_y, 0, 0, 0, 0, BLEND_ALPHA, in);
  } else if (has_right) {
    DrawImage(right, display, right_x, right_y, 0, 0, 0, 0, BLEND_ALPHA, 32);
  }
  DrawEdge(in);
}

void HeaderBar::DrawSlideIn(int32_t a, int32_t b) {
  // Draws the current caption and buttons, not the kept copies, and leaves the background to the
  // caller. DrawButtons shifts only the flagged buttons but fades both.
  const int32_t c = width / 32;
  const BYTE in = static_cast<BYTE>(4 * a);
  DrawCaption(4 * (a - 8) * c * b, in);
  DrawButtons((a - 8) * c * b, in);
  DrawEdge(in);
}

void HeaderBar::DrawSlideOut(int32_t a, int32_t b) {
  const int32_t c = width / 32;
  const BYTE out = static_cast<BYTE>((8 - a) * 4);
  DrawCaption(4 * a * c * b, out);
  DrawButtons(a * c * b, out);
}

void RestartHeaderAnimations() {
  const DWORD now = GetTickCount();
  for (HeaderBar* header : {&MainHeader, &FolderHeader}) {
    if (!header->marquee) continue;
    header->marquee_start_tick = now;
    // The next step is measured from last_tick, so without this the text would jump by the time
    // spent away.
    header->last_tick = now;
  }
}

HeaderBar* LastDrawnHeader() {
  // Equal serials mean that neither was drawn; MainHeader is then the answer.
  return FolderHeader.drawn_serial > MainHeader.drawn_serial ? &FolderHeader : &MainHeader;
}

void DrawFolderHeader() { FolderHeader.Draw(); }
int32_t FolderHeaderHeight() { return FolderHeader.GetHeight(); }
