// The slide-up menu.
#include "screens/button_menu.h"

#include <algorithm>
#include <cstdlib>

#include "core/globals.h"
#include "core/player_state.h"
#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/picture.h"
#include "gfx/text.h"
#include "gfx/transform.h"
#include "platform/wide_string.h"
#include "screens/language.h"

namespace {

// Runs a column of picture buttons that slides between closed_y and open_y. Init comes before the
// first Setup, which relies on allocated and last_button.width being cleared; Setup fixes the
// geometry and SetCaption then fills the items. Repeated Step calls draw the menu at current_y and
// move it. OnPress, OnMove and OnRelease share the pressed marks and use the same ItemX and ItemY
// as the drawing, so hits follow the menu while it moves. The two Build functions fill the shared
// PopupMenu.
int LoadFrom(GfxImage* image, const GfxDisplay* display, const WCHAR* folder, const WCHAR* name) {
  WCHAR path[MAX_PATH];
  if (FAILED(StringCchPrintfW(path, MAX_PATH, u"%s\\gfx\\%s", folder, name))) {
    ResetImage(image, 0);
    return 0;
  }
  return LoadPicture(image, display, path, FIT_NONE, 0, 0, 0);
}

// Needs the count the arrays were made with, so Setup calls it before storing a new one. Clearing
// allocated makes a second call do nothing.
void FreeArrays(ButtonMenu* menu) {
  if (!menu->allocated) return;
  for (int32_t i = 0; i < menu->count; ++i) DestroyImage(&menu->captions[i]);
  delete[] menu->captions;
  delete[] menu->pressed;
  menu->captions = nullptr;
  menu->pressed = nullptr;
  menu->allocated = 0;
}
}  // namespace

// Overwrites the pointers without freeing anything, so it is for a menu that holds no arrays.
void ButtonMenu::Init() {
  opening = 0;
  display = nullptr;
  InitImage(&background);
  InitImage(&button);
  InitImage(&last_button);
  captions = nullptr;
  pressed = nullptr;
  allocated = 0;
  width = bottom = count = current_y = closed_y = open_y = press_x = press_y = button_width = gap = 0;
}

// The last item stands half a gap further down. With gap 8, button height 40 and 6 items, item 1
// is at current_y + 56 and item 5 at 8 + 240 + 4 = 252; it ends at 292 of the menu's 304.
int32_t ButtonMenu::ItemY(int32_t i) const {
  int32_t y = current_y + gap + i * (button.height + gap);
  if (i == count - 1) y += gap / 2;
  return y;
}

void ButtonMenu::Setup(GfxDisplay* display_, int32_t width_, int32_t bottom_, int32_t gap_, int32_t count_,
                       const WCHAR* program_folder, const WCHAR* picture_name) {
  FreeArrays(this);
  count = std::max(count_, 0);
  gap = gap_;
  display = display_;
  width = width_;
  bottom = bottom_;
  // The last item's picture has a fixed name and is kept between setups; the other buttons'
  // picture depends on the caller and is loaded each time.
  if (!last_button.width) LoadFrom(&last_button, display, program_folder, u"buttonL.png");
  LoadFrom(&button, display, program_folder, picture_name);
  button_width = button.width / 2;
  GfxImage top_bar;
  InitImage(&top_bar);
  LoadFrom(&top_bar, display, program_folder, u"sttopbar.png");
  // MenuHeight uses count, gap and button.height, so all three must be set by now. One pixel of
  // width is enough because Step spreads the column over the whole width.
  if (!ScaleImage(&background, display, &top_bar, 1, MenuHeight(), 0, 0)) ResetImage(&background, 0);
  DestroyImage(&top_bar);
  // With bottom 480, 6 items, height 40 and gap 8, open_y is 480 - 304 = 176 and closed_y is 440.
  open_y = bottom - MenuHeight();
  closed_y = bottom - button.height;
  current_y = closed_y;
  captions = new GfxImage[static_cast<size_t>(count)];
  pressed = new BYTE[static_cast<size_t>(count)]();
  for (int32_t i = 0; i < count; ++i) InitImage(&captions[i]);
  allocated = 1;
  opening = 1;
}

void ButtonMenu::SetCaption(int32_t i, int32_t height, COLORREF colour, COLORREF background_colour,
                            const WCHAR* text) {
  if (!allocated || i < 0 || i >= count) return;
  // A failed rendering leaves an empty caption, so the button still appears, without text.
  if (!RenderText(&captions[i], display, height, FW_BOLD, colour, text, DT_SINGLELINE, 0, 0, 0,
                  background_colour, 0, 0))
    ResetImage(&captions[i], 0);
}

// Draws first and moves afterwards, so the call that completes the closing still draws the menu at
// its previous place before it returns 0.
int ButtonMenu::Step() {
  if (!opening && current_y >= closed_y) return 0;
  DrawImageColumn(&background, display, 0, current_y, 0, width, 0, SRCCOPY, 32);
  const int32_t x = ItemX();
  for (int32_t i = 0; i < count; ++i) {
    const GfxImage* picture = i == count - 1 ? &last_button : &button;
    const int32_t y = ItemY(i);
    DrawImage(picture, display, x, y, button_width, 0, 0, 0, BLEND_TRANSPARENT, 32);
    const GfxImage& caption = captions[i];
    DrawImage(&caption, display, (width - caption.width) / 2, y + (button.height - caption.height) / 2, 0, 0,
              0, 0, BLEND_TRANSPARENT, 32);
    // The pressed half of the picture goes on after the caption, at the same place as the normal
    // half.
    if (pressed[i])
      DrawImage(picture, display, x, y, button_width, 0, button_width, 0, BLEND_TRANSPARENT, 32);
  }
  // Two button heights a call: with height 40, opening from 440 gives 360, 280, 200 and then 176,
  // where the clamp holds it. An open menu keeps returning 1.
  const int32_t step = 2 * button.height;
  if (opening) {
    current_y = std::max(current_y - step, open_y);
    return 1;
  }
  current_y += step;
  if (current_y >= closed_y) {
    current_y = closed_y;
    return 0;
  }
  return 1;
}

int ButtonMenu::OnPress(int32_t x, int32_t y) {
  if (!allocated) return 0;
  // Old marks go first, so at most one item is pressed; a press in a gap leaves none.
  std::fill(pressed, pressed + count, 0);
  const int32_t left = ItemX();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t top = ItemY(i);
    if (x >= left && x < left + button_width && y >= top && y < top + button.height) {
      pressed[i] = 1;
      press_x = x;
      press_y = y;
      return 1;
    }
  }
  return 0;
}

void ButtonMenu::OnMove(int32_t x, int32_t y) {
  if (!allocated) return;
  // Measured from the press point, not from the item's edges: a drag of more than one button width
  // or height cancels the press.
  if (std::abs(x - press_x) > button_width || std::abs(y - press_y) > button.height)
    std::fill(pressed, pressed + count, 0);
}

int ButtonMenu::OnRelease(int32_t x, int32_t y) {
  if (!allocated) return -1;
  const int32_t left = ItemX();
  int result = -1;
  for (int32_t i = 0; i < count; ++i) {
    if (!pressed[i]) continue;
    const int32_t top = ItemY(i);
    // The chosen item keeps its mark and stays drawn as pressed; a pen that has left the item
    // clears it.
    if (x >= left && x < left + button_width && y >= top && y < top + button.height)
      result = i;
    else
      pressed[i] = 0;
  }
  return result;
}

void ButtonMenu::Destroy() {
  FreeArrays(this);
  DestroyImage(&background);
  DestroyImage(&button);
  DestroyImage(&last_button);
}

void BuildMoreMenu() {
  const BYTE s = HiResShift;
  const bool short_menu = PlayerState.CurrentView == VIEW_FOLDER_CHOOSER || OTGstate != 0;
  // The position in this array is the index OnRelease returns, so it depends on the menu's form:
  // Settings is 2 in the full menu and 0 in the short one.
  const WCHAR* items[6];
  int32_t n = 0;
  if (!short_menu) {
    items[n++] = s_RefreshLibrary;
    items[n++] = s_SetLibrary;
  }
  items[n++] = s_Settings;
  items[n++] = s_About;
  items[n++] = s_Quit;
  items[n++] = s_Cancel;
  PopupMenu.Setup(&Display, Layout.screenWidth, Layout.screenHeight, 8 << s, n, DataFolder, u"buttonG.png");
  for (int32_t i = 0; i < n - 1; ++i)
    PopupMenu.SetCaption(i, 16 << s, RGB(10, 10, 10), RGB(200, 200, 200), items[i]);
  PopupMenu.SetCaption(n - 1, 16 << s, RGB(255, 255, 255), RGB(10, 10, 10), items[n - 1]);
}

void BuildClearPlaylistMenu() {
  const BYTE s = HiResShift;
  PopupMenu.Setup(&Display, Layout.screenWidth, Layout.screenHeight, 8 << s, 2, DataFolder, u"buttonR.png");
  PopupMenu.SetCaption(0, 16 << s, RGB(255, 255, 255), RGB(10, 10, 10), s_ClearPlaylist);
  PopupMenu.SetCaption(1, 16 << s, RGB(255, 255, 255), RGB(10, 10, 10), s_Cancel);
}
