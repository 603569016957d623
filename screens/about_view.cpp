// The about page and the start of the settings program.
#include "screens/about_view.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/globals.h"
#include "core/player_settings.h"
#include "core/player_state.h"
#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/picture.h"
#include "gfx/primitives.h"
#include "gfx/text.h"
#include "platform/clock.h"
#include "platform/shell.h"
#include "platform/wide_string.h"
#include "screens/language.h"
#include "screens/skin.h"
#include "screens/tab_buttons.h"

// Renders the whole about page into one image and then shows it at a moving height, content_y,
// which is the page's top edge on the screen. ShowAbout builds the page and switches the view; pen
// events then either hold a button or drag the page, and Coast carries a released drag on through
// ScrollBy, which also handles the bounce at both ends. The code PenUp returns is the one
// TakeAboutAction expects, and that call frees the images. A drag is kept as a distance (velocity)
// and the time it took (sample_time), and their quotient gives the speed.
const WCHAR kLicenceText[] =
    u"Tarvo is free of charge. You may use it on any number of phones and give copies of it to others, as "
    u"long as each copy is whole and unchanged and carries this notice. Tarvo may not be sold, rented or "
    u"bundled with anything that is sold without the written permission of Brenlo.\n\n"
    u"Tarvo collects nothing and sends nothing: its settings stay in the phone's registry, and its caches, "
    u"playlists and log stay in its own folder.\n\n"
    u"The icons of the skin are drawn from the Material Icons font by Google, used under the Apache "
    u"License, Version 2.0 (www.apache.org/licenses/LICENSE-2.0).";
const WCHAR kDisclaimerText[] =
    u"Tarvo is provided as it is, without warranty of any kind, express or implied, including the "
    u"warranties of merchantability, fitness for a particular purpose and non-infringement. Brenlo is not "
    u"liable for any claim, damage or loss that comes from using Tarvo, whether to your phone, your music "
    u"or your data. You use it at your own risk.";

namespace {

// The copy is cut to `size` characters including the terminator, so the loop over `out` always
// finds its end.
void LowerCopy(const WCHAR* text, WCHAR* out, size_t size) {
  StringCchCopyW(out, size, text);
  for (WCHAR* p = out; *p; ++p) *p = WideToLower(*p);
}

// Renders `text` and composes it onto the content at (x, y); the rendered height, 0 on failure.
int32_t Compose(GfxImage* content, GfxDisplay* display, int32_t x, int32_t y, int32_t font_height,
                int32_t weight, COLORREF colour, COLORREF background, const WCHAR* text, UINT format,
                int32_t box_width) {
  GfxImage rendered;
  InitImage(&rendered);
  int32_t height = 0;
  // Wrapped text gets a box height of 4096 along with its width; the single-line headings pass 0
  // for both.
  if (RenderText(&rendered, display, font_height, weight, colour, text, format, box_width,
                 box_width ? 4096 : 0, 0, background, 0, 0)) {
    DrawImageToImage(content, display, &rendered, x, y, 0, 0, 0, 0, BLEND_TRANSPARENT, 32);
    height = rendered.height;
  }
  DestroyImage(&rendered);
  return height;
}

// Must render with the same font height, weight, format and width as the notices drawn by Compose,
// or the page height worked out in Build would not match the text.
int32_t MeasureHeight(GfxDisplay* display, int32_t font_height, COLORREF colour, COLORREF background,
                      const WCHAR* text, int32_t box_width) {
  GfxImage rendered;
  InitImage(&rendered);
  int32_t height = RenderText(&rendered, display, font_height, FW_NORMAL, colour, text, DT_WORDBREAK,
                              box_width, 4096, 0, background, 0, 0)
                       ? rendered.height
                       : 0;
  DestroyImage(&rendered);
  return height;
}

}  // namespace

AboutView::AboutView()
    : minimum_y(0),
      log_low(0),
      log_high(0),
      content_y(0),
      sample_time(0),
      velocity(0),
      overscrolled(0),
      display(nullptr),
      width(0),
      height(0),
      step_limit(0),
      top(0),
      pen_down_x(0),
      pen_down_y(0),
      pen_down_tick(0),
      area_left(0),
      area_top(0),
      area_right(0),
      area_bottom(0),
      pen_down(0),
      left_pressed(0),
      right_pressed(0),
      button_width(0),
      left_button_x(0),
      button_y(0),
      right_button_x(0),
      right_button_y(0) {
  // Puts both images in a defined state, so that the destructor can run on a view that was never
  // built.
  InitImage(&button);
  InitImage(&content);
}

AboutView::~AboutView() {
  DestroyImage(&button);
  DestroyImage(&content);
}

// Measures the notices first, because the page image needs its final height before anything is
// drawn on it. Position, motion and held buttons are reset, so the page always opens at its top.
void AboutView::Build(GfxDisplay* display_, int32_t w, int32_t h, int32_t top_, int32_t b, int32_t c,
                      int32_t d, COLORREF text_colour, COLORREF accent, COLORREF background,
                      const WCHAR* program_folder, const AboutTexts& texts) {
  display = display_;
  width = w;
  height = h;
  top = top_;
  content_y = top;
  velocity = 0;
  sample_time = 0;
  overscrolled = 0;
  pen_down = left_pressed = right_pressed = 0;
  WCHAR path[MAX_PATH];
  if (SUCCEEDED(StringCchPrintfW(path, MAX_PATH, u"%s\\gfx\\ptbutton.png", program_folder)))
    LoadPicture(&button, display, path, FIT_NONE, 0, 0, 0);
  else
    ResetImage(&button, 0);
  // The picture holds two button faces side by side: the left half is drawn into the page, the
  // right half is laid over it by Draw while the button is held.
  button_width = button.width / 2;

  const int32_t text_width = w - b;
  const int32_t licence_h = MeasureHeight(display, c, text_colour, background, texts.licence, text_width);
  const int32_t disclaimer_h =
      MeasureHeight(display, c, text_colour, background, texts.disclaimer, text_width);
  // The 6 * c covers the 1.5 c above the buttons, the gap below them, two heading lines of about c
  // each and the gap between the notices.
  const int32_t m = button.height + 6 * c + licence_h + disclaimer_h + d;
  int32_t content_height;
  if (m < h - top) {
    // Equal limits mark a page that fits the screen; ScrollBy then refuses to move it.
    minimum_y = top;
    content_height = h;
  } else {
    // At the lower limit the page ends an eighth of the screen above the bottom edge: with h 800
    // and m 1200 the limit is -500, which puts the page's end at 700.
    minimum_y = h - h / 8 - m;
    content_height = m;
  }
  // ShowAbout logs these two values; the scrolling itself is bounded by minimum_y and top.
  log_low = minimum_y - top - h / 8;
  log_high = top + h / 8;
  const BYTE white = static_cast<BYTE>(GetRValue(background));
  if (!CreateBlankImage(&content, display, w, content_height, white, 0, 0)) {
    ResetImage(&content, 0);
    return;
  }

  // The banner, centred.
  GfxImage title;
  InitImage(&title);
  if (RenderText(&title, display, d, FW_BOLD, accent, texts.banner, DT_SINGLELINE, 0, 0, 0, background, 0, 0))
    DrawImageToImage(&content, display, &title, (w - title.width) / 2, c / 2, 0, 0, 0, 0, BLEND_TRANSPARENT,
                     32);
  DestroyImage(&title);

  // The two buttons with their captions.
  const int32_t u = d + c / 2 + c;
  // Button positions are relative to the page, so Draw and the hit tests add content_y to them.
  button_y = right_button_y = u;
  left_button_x = b / 2;
  right_button_x = w - button_width - b / 2;
  for (int i = 0; i < 2; ++i) {
    const int32_t bx = i == 0 ? left_button_x : right_button_x;
    if (button.pixels) {
      DrawImageToImage(&content, display, &button, bx, u, button_width, 0, 0, 0, BLEND_TRANSPARENT, 32);
      // Takes the pixel at the centre of the left face as the caption's background, so the text is
      // rendered on the button's own colour. For a 200 x 40 picture this is index 20 * 200 + 50 =
      // 4050.
      const uint16_t face = button.pixels[(button.height / 2) * button.width + button_width / 2];
      GfxImage caption;
      InitImage(&caption);
      if (RenderText(&caption, display, d, FW_BOLD, text_colour,
                     i == 0 ? texts.left_caption : texts.right_caption, DT_SINGLELINE, 0, 0, 0,
                     ColorRefOfPixel(display, face), 0, 0))
        DrawImageToImage(&content, display, &caption, bx + (button_width - caption.width) / 2,
                         u + (button.height - caption.height) / 2, 0, 0, 0, 0, BLEND_TRANSPARENT, 32);
      DestroyImage(&caption);
    }
  }

  // The notices: each heading lower-cased in the accent colour, its text right below it.
  WCHAR heading[64];
  // From here y runs down the page by the heights Compose returns; a text that fails to render
  // adds 0 and the next one moves up.
  int32_t y = u + button.height + c;
  LowerCopy(texts.licence_heading, heading, 64);
  y += Compose(&content, display, b / 2, y, c, FW_BOLD, accent, background, heading, DT_SINGLELINE, 0);
  y += Compose(&content, display, b / 2, y, c, FW_NORMAL, text_colour, background, texts.licence,
               DT_WORDBREAK, text_width);
  y += c;
  LowerCopy(texts.disclaimer_heading, heading, 64);
  y += Compose(&content, display, b / 2, y, c, FW_BOLD, accent, background, heading, DT_SINGLELINE, 0);
  Compose(&content, display, b / 2, y, c, FW_NORMAL, text_colour, background, texts.disclaimer, DT_WORDBREAK,
          text_width);
}

void AboutView::SetArea(int32_t left, int32_t top_, int32_t right, int32_t bottom) {
  area_left = left;
  area_top = top_;
  area_right = right;
  area_bottom = bottom;
  // One scroll step can thus move the page by no more than the height of the touch area.
  step_limit = bottom - top_;
}

void AboutView::Draw() {
  // The page may leave part of the screen uncovered, at the lower limit or while pulled past an
  // end, so the old picture has to be wiped first.
  ClearScreen(display, 255);
  DrawImage(&content, display, 0, content_y, 0, 0, 0, 0, SRCCOPY, 32);
  if (left_pressed)
    DrawImage(&button, display, left_button_x, button_y + content_y, button_width, 0, button_width, 0,
              BLEND_TRANSPARENT, 32);
  if (right_pressed)
    DrawImage(&button, display, right_button_x, right_button_y + content_y, button_width, 0, button_width, 0,
              BLEND_TRANSPARENT, 32);
}

// The left and top edges count as inside, the right and bottom edges do not. The test follows the
// page: with button_y 45 and content_y -20 the button starts at screen row 25.
bool AboutView::InLeft(int32_t x, int32_t y) const {
  return x >= left_button_x && x < left_button_x + button_width && y >= button_y + content_y &&
         y < button_y + content_y + button.height;
}

bool AboutView::InRight(int32_t x, int32_t y) const {
  return x >= right_button_x && x < right_button_x + button_width && y >= right_button_y + content_y &&
         y < right_button_y + content_y + button.height;
}

// Buttons are tested before the touch area, since they lie inside it. A press on a button leaves
// pen_down at 0, so moving the pen then does not scroll, and pen_y and tick are not written.
// Either kind of press stops a coasting page.
int AboutView::PenDown(int32_t x, int32_t y, int32_t* pen_y, DWORD* tick) {
  pen_down = left_pressed = right_pressed = 0;
  if (InLeft(x, y) || InRight(x, y)) {
    (InLeft(x, y) ? left_pressed : right_pressed) = 1;
    velocity = 0;
    sample_time = 0;
    pen_down_x = x;
    pen_down_y = y;
    return 1;
  }
  if (x >= area_left && x < area_right && y >= area_top && y < area_bottom) {
    velocity = 0;
    sample_time = 0;
    pen_down = 1;
    pen_down_tick = GetTickCount();
    pen_down_x = x;
    pen_down_y = y;
    if (pen_y) *pen_y = y;
    if (tick) *tick = pen_down_tick;
    return 1;
  }
  return 0;
}

void AboutView::PenMove(int32_t, int32_t, int32_t dy, int32_t dt) {
  if (!pen_down) return;
  // Sums the distance and time of the whole drag, so the speed on release is the average since the
  // press.
  velocity += dy;
  sample_time += dt;
  ScrollBy(dy);
}

// A positive delta moves the page up, towards its end. With the pen down the page may be pulled
// past a limit and is only marked as overscrolled; without it, crossing a limit turns the motion
// round.
void AboutView::ScrollBy(int32_t delta) {
  if (minimum_y == top) return;
  delta = std::clamp(delta, -step_limit, step_limit);
  content_y -= delta;
  if (overscrolled && !pen_down) {
    // On the way back the page stops at the limit it had crossed: moving up it lands on top,
    // moving down on minimum_y. Until it gets there, the return below keeps the velocity from
    // being reversed again.
    if (velocity > 0 && content_y < top) {
      content_y = top;
      velocity = 0;
      sample_time = 0;
      overscrolled = 0;
    } else if (velocity < 0 && content_y > minimum_y) {
      content_y = minimum_y;
      velocity = 0;
      sample_time = 0;
      overscrolled = 0;
    }
    return;
  }
  if (content_y >= minimum_y && content_y <= top) {
    overscrolled = 0;
  } else {
    overscrolled = 1;
    // The next Coast step then heads back towards the page's range.
    if (!pen_down) velocity = -velocity;
  }
}

int AboutView::PenUp(int32_t x, int32_t y, BYTE at_rest) {
  if (overscrolled) {
    // The sign points back to the crossed limit. With a time of 1, Coast multiplies the distance
    // by 160 and ScrollBy cuts that to step_limit, so an overshoot smaller than step_limit is
    // undone in one step: 30 rows give 4800, which is cut and then stopped at the limit.
    velocity = content_y > top ? content_y - top : content_y - minimum_y;
    sample_time = 1;
  } else if (at_rest) {
    // A pen that rested before it was lifted leaves no coasting; otherwise the drag's sums stay
    // for Coast.
    velocity = 0;
    sample_time = 0;
  }
  int result = 0;
  // The release counts only inside the button that was pressed, so sliding off it cancels the
  // press.
  if (left_pressed && InLeft(x, y))
    result = 1;
  else if (right_pressed && InRight(x, y))
    result = 2;
  if (result) {
    velocity = 0;
    sample_time = 0;
  }
  pen_down = left_pressed = right_pressed = 0;
  return result;
}

// Makes one step of the motion per call. The test for a zero sample_time also guards the division
// below.
void AboutView::Coast() {
  if (pen_down || velocity == 0 || sample_time == 0) return;
  // A drag of 60 in a time of 200 gives a first step of 48; the velocity then falls to 54 and the
  // next step is 43.
  const int32_t step = static_cast<int32_t>(velocity * 160 / sample_time);
  // The fraction is cut off, so the motion ends once a step would be shorter than one pixel.
  if (step == 0) {
    velocity = 0;
    sample_time = 0;
    overscrolled = 0;
    return;
  }
  ScrollBy(step);
  // Comes after ScrollBy, which may have reversed or cleared the velocity, so the decay applies to
  // the new value.
  velocity *= 0.9;
}

// Only the images go; position and button fields keep their values until the next Build.
void AboutView::Free() {
  ResetImage(&content, 1);
  ResetImage(&button, 1);
}

void ShowAbout() {
  // Sizes double with each step of the shift: the text height 12 becomes 24 at a shift of 1.
  const BYTE s = HiResShift;
  const AboutTexts texts = {
      kVersionBanner, u"FREEWARE LICENSE", kLicenceText, u"DISCLAIMER", kDisclaimerText, s_Donate, s_Cancel};
  About.Build(&Display, Layout.screenWidth, Layout.screenHeight, 16 << s, 20 << s, 12 << s, 18 << s,
              RGB(10, 10, 10), RGB(64, 136, 184), RGB(255, 255, 255), DataFolder, texts);
  About.SetArea(0, 16 << s, Layout.screenWidth, Layout.screenHeight);
  // Must be saved before CurrentView changes, or closing the page would lead back to the page
  // itself.
  PlayerState.PreviousView = PlayerState.CurrentView;
  PlayerState.CurrentView = VIEW_ABOUT;
  PlayerState.TabBarShown = 0;
  if (DebugOn)
    Log(u"ABOUT maxClipY=%d realMin=%d realMax=%d", About.minimum_y, About.log_low, About.log_high);
}

void TakeAboutAction(int action) {
  if (DebugOn) Log(u"TakeAboutAction %d", action);
  // PenUp's 0, a release on no button, ends here and leaves the page open.
  if (action != 1 && action != 2) return;
  if (action == 1) {
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.lpFile = kDonationAddress;
    info.nShow = SW_SHOWNORMAL;
    // The result is not looked at: the page closes whether or not the address could be opened.
    ShellExecuteExW(&info);
  }
  PlayerState.CurrentView = PlayerState.PreviousView;
  PlayerState.TabBarShown = 1;
  About.Free();
}

void StartSettings() {
  WCHAR path[MAX_PATH];
  // A path that does not fit is given up, since a cut one would name another file.
  if (FAILED(StringCchPrintfW(path, MAX_PATH, u"%s\\%s", DataFolder, u"tarvo settings.exe"))) return;
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  info.lpFile = path;
  info.lpParameters = u"-noprompt";
  info.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&info);
}
