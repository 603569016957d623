// The tab bar.
#include "screens/tab_bar.h"

#include <algorithm>

#include "core/globals.h"
#include "core/player_state.h"
#include "gfx/blit.h"
#include "gfx/brush.h"
#include "gfx/primitives.h"
#include "screens/button_menu.h"
#include "screens/skin.h"
#include "screens/tab_buttons.h"

// Places the tab labels in equal columns at the bottom of the screen and draws them with the
// current tab highlighted. LayoutTabButtons reads the label sizes, so it has to run after the
// labels are rendered and before the first draw. An open menu takes over DrawTabBar, and the fade
// level then stands still.
BYTE TabBarAlpha = 0;

void LayoutTabButtons(int32_t w, int32_t h) {
  const BYTE s = HiResShift;
  // The columns start two units left of the screen: 480 wide at shift 1 gives columns of 97 from
  // -4. DrawTabBar repeats this formula for the highlight, so both must change together.
  const int32_t c = (w + (4 << s)) / 5;
  for (int k = 0; k < TAB_COUNT; ++k) {
    TabButton& tab = TabButtons[k];
    tab.x = -(2 << s) + k * c + (c - tab.label.width) / 2;
    tab.y = h - (40 << s) + ((40 << s) - tab.label.height) / 2;
  }
}

void DrawTabBar(int32_t x) {
  const BYTE s = HiResShift;
  const int32_t W = Layout.screenWidth, H = Layout.screenHeight;
  if (x <= -W) return;
  if (MenuState) {
    DarkenScreen(&Display, 16);
    // Each frame steps the menu once; a result of 0 closes it, and the bar returns with the next
    // frame.
    if (!PopupMenu.Step()) MenuState = 0;
    return;
  }
  if (!PlayerState.TabBarShown && TabBarAlpha == 0) return;
  const int32_t top = H - (40 << s);
  DrawImageColumn(&TabBarBackground, &Display, x, top, 0, W, 0, BLEND_ALPHA, TabBarAlpha);
  const BYTE view = PlayerState.CurrentView;
  // The view number serves as the tab index. Now Playing has no tab of its own, so the view it was
  // opened from stays marked.
  const int index = view == VIEW_NOW_PLAYING ? PlayerState.PreviousView : view;
  if (view != VIEW_FOLDER_CHOOSER) {
    const int32_t c = (W + (4 << s)) / 5, left = x + index * c - (2 << s);
    GfxBrush* old = SelectBrush(&Display, &BlueBrush);
    FillRectangle(&Display, left, top, left + c, H, std::min<BYTE>(TabBarAlpha, 20));
    SelectBrush(&Display, old);
  }
  for (int k = 0; k < TAB_COUNT; ++k) {
    const TabButton& tab = TabButtons[k];
    DrawImage(&tab.label, &Display, x + tab.x, tab.y, 0, 0, 0, 0, BLEND_TRANSPARENT,
              TabLabelAlpha(k, index, TabBarAlpha));
    if (tab.pressed)
      DrawPressGlow(1, x + tab.x, tab.y, tab.label.width, tab.label.height, std::min<BYTE>(TabBarAlpha, 32));
  }
  if (PlayerState.TabBarShown)
    TabBarAlpha = static_cast<BYTE>(std::min(TabBarAlpha + 8, 32));
  else
    TabBarAlpha = static_cast<BYTE>(std::max(TabBarAlpha - 8, 0));
}
