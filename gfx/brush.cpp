/*
 * Records carry their own kind, and SelectBrush uses it to choose which display slot swaps
 * pointers with the caller.
 */
#include "gfx/brush.h"

#include "gfx/display.h"

void InitBrush(GfxBrush* brush) {
  brush->kind = GFX_BRUSH;
  brush->colour = 0;
}

void DestroyBrush(GfxBrush*) {}

int SetBrushColor(GfxBrush* brush, uint16_t colour) {
  brush->kind = GFX_BRUSH;
  brush->colour = colour;
  return 1;
}

GfxBrush* SelectBrush(GfxDisplay* display, GfxBrush* brush) {
  if (!brush) {
    display->last_error = GFX_ERR_NULL_OBJECT;
    return nullptr;
  }
  GfxBrush** slot;
  if (brush->kind == GFX_PEN)
    slot = &display->pen_slot;
  else if (brush->kind == GFX_BRUSH)
    slot = &display->brush_slot;
  else
    return nullptr;
  // An empty slot also gives null here, so null alone does not mean failure.
  GfxBrush* previous = *slot;
  *slot = brush;
  return previous;
}
