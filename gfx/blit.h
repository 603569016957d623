// Blitters: images into the display's back buffer (in logical coordinates, so a rotated display is
// transparent to the caller) and into other images. Every blit takes a mode and a constant alpha
// (0..32, larger values count as 32) and honours the source's alpha plane and colour key: in the key
// modes every source pixel equal to the key is transparent, the key being the image's first pixel for
// blits to the screen and the pixel at the source position for image-to-image blits.
//
// Each returns 0 when its (destination) image has no pixels and 1 otherwise, also when nothing was
// drawn. Nothing outside the logical view or the destination image is ever written, and a source
// position outside the source image draws nothing.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct GfxDisplay;
struct GfxImage;

// The same value as the GDI raster operation of that name, which may be declared beside it.
#ifndef SRCCOPY
#define SRCCOPY 0x00CC0020
#endif
#define BLEND_ALPHA 1001u
#define BLEND_TRANSPARENT 1002u
#define BLEND_TRANSPARENT_ALPHA 1003u

// The source rectangle at (source_x, source_y) of the image, top-left at logical (x, y). Width or
// height 0 means the image's full width or height.
int DrawImage(const GfxImage* image, GfxDisplay* display, int32_t x, int32_t y, int32_t width, int32_t height,
              int32_t source_x, int32_t source_y, uint32_t mode, BYTE alpha);

// Pixel column `source_column` of the image, rows 0 to height - 1 (0 = the image's height, never more),
// each row's pixel repeated across `width` pixels from logical (x, y + row).
int DrawImageColumn(const GfxImage* image, GfxDisplay* display, int32_t x, int32_t y, int32_t source_column,
                    int32_t width, int32_t height, uint32_t mode, BYTE alpha);

// The source rectangle composed onto the destination at (x, y) in image coordinates; also writes the
// destination's alpha plane when it has one. Width or height 0 means the source's full size.
int DrawImageToImage(GfxImage* destination, const GfxDisplay* display, const GfxImage* source, int32_t x,
                     int32_t y, int32_t width, int32_t height, int32_t source_x, int32_t source_y,
                     uint32_t mode, BYTE alpha);

// A snapshot of the back buffer copied back into it in memory order at brightness n/32, at most the
// back buffer's size. An image without pixels clears the back buffer to 0 and returns 0.
int DrawScreenImage(const GfxImage* image, GfxDisplay* display, BYTE brightness);
