// Simple shapes and whole-screen operations on the display's back buffer: a horizontal line, a filled
// rectangle with the selected brush, clear and darken. Coordinates are logical; right and bottom
// edges are exclusive; nothing outside the logical view is written.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct GfxDisplay;

// A horizontal line: drawn only when y1 = y2, x1 >= 0 and 0 <= y1 < logical height. `colour` is a pixel
// value; alpha 32 sets the pixels, less blends the colour over them.
int DrawHLine(GfxDisplay* display, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour,
              BYTE alpha);
// The rectangle between the two corners (in any order) in the selected brush's colour; nothing without
// a selected brush.
int FillRectangle(GfxDisplay* display, int32_t x1, int32_t y1, int32_t x2, int32_t y2, BYTE alpha);
// Every byte of the back buffer set to `byte`.
int ClearScreen(GfxDisplay* display, BYTE byte);
// Every back-buffer pixel darkened in place to n/32.
int DarkenScreen(GfxDisplay* display, BYTE n);
