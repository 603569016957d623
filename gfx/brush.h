// Pen and brush records. The display holds one pen slot and one brush slot pointing at caller-owned
// records; FillRectangle draws with the brush slot's colour.
#pragma once

#include <cstdint>

struct GfxDisplay;

#define GFX_PEN 10000
#define GFX_BRUSH 10001

struct GfxBrush {
  int32_t kind;     // GFX_PEN or GFX_BRUSH
  uint16_t colour;  // a pixel of the display's format (MakeColor)
};

void InitBrush(GfxBrush* brush);
void DestroyBrush(GfxBrush* brush);
int SetBrushColor(GfxBrush* brush, uint16_t colour);
// Puts a pen into the pen slot or a brush into the brush slot and returns the record that was there.
// Any other kind changes nothing and returns null; a null record sets last error GFX_ERR_NULL_OBJECT.
GfxBrush* SelectBrush(GfxDisplay* display, GfxBrush* brush);
