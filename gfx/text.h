// Text rendering: a text is drawn once with GDI into a GfxImage (no alpha plane) and then blitted like
// any picture. RenderText makes a "Tahoma" font of the asked height and weight for the one drawing;
// RenderTextWithFont draws with a font the caller keeps. Both return 1, or 0 when a GDI object or the
// pixel buffer cannot be had (the image must not be used then).
//
// Arguments: colours are COLORREF values (0x00BBGGRR); format is a set of DrawTextW flags, to which
// DT_NOPREFIX is always added; width 0 asks for the text's measured size (one pixel wider and higher
// than measured), else the box is width + extra width by height. The text starts one pixel from the
// left edge. With the shadow flag the picture grows by the shadow offset both ways, its background is
// 0x5A5A5A whatever background is passed, and the text is drawn first in 0x0A0A0A one offset right and
// down. The image's height is the shadow offset plus the height DrawTextW reports for the text.
#pragma once

#include <cstdint>

#include "gfx/image.h"
#include "platform/gdi.h"

struct GfxDisplay;

// A font "Tahoma" of the height and weight with the default charset, raster output precision, default
// quality and default pitch, as every text of both programs uses; the caller deletes it. Null when it
// cannot be made.
HFONT CreateTahomaFont(int32_t height, int32_t weight);

int RenderText(GfxImage* image, const GfxDisplay* display, int32_t font_height, int32_t font_weight,
               COLORREF text_colour, LPCWSTR text, UINT format, int32_t width, int32_t height,
               int32_t extra_width, COLORREF background, BYTE shadow, int32_t shadow_offset);

// The same with a caller-owned font, selected for the drawing and deselected afterwards, not deleted.
int RenderTextWithFont(GfxImage* image, const GfxDisplay* display, HFONT font, COLORREF text_colour,
                       LPCWSTR text, UINT format, int32_t width, int32_t height, int32_t extra_width,
                       COLORREF background, BYTE shadow, int32_t shadow_offset);
