// The five-tab bar at the bottom of the list screens, or the slide-up menu while it is open: drawn once
// per frame, fading in and out with the bar's visibility request.
#pragma once

#include "platform/types.h"

// The bar's fade level, 0..32, one step of 8 per drawn frame.
extern BYTE TabBarAlpha;

// Places the tab labels in the bar at the bottom of a w x h screen.
void LayoutTabButtons(int32_t w, int32_t h);
// The tab bar shifted by x (nothing at x <= -W), or the darkened screen with the open menu.
void DrawTabBar(int32_t x);
