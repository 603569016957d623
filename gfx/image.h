// GfxImage: a rectangle of 16-bit pixels in the screen's pixel format, with an optional alpha plane
// (0..32 per pixel). Skin pictures, covers, rendered texts, snapshots and the results of transforms
// all live in such records. The record owns its buffers; they only grow, so refilling an image every
// frame allocates nothing once its size has peaked.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct GfxDisplay;
struct IImage;

// Largest width or height of an image, and largest pixel count; anything bigger is refused.
#define GFX_MAX_DIMENSION 16384
#define GFX_MAX_PIXELS (4096u * 4096u)

struct GfxImage {
  int32_t width;
  int32_t height;
  uint16_t* pixels;      // width x height pixels, row-major, top row first; null = no buffer yet
  uint32_t pixel_bytes;  // byte size of the current content (width x height x 2)
  uint8_t* alpha;        // one byte per pixel, 0 (transparent) to 32 (opaque)
  uint32_t alpha_bytes;  // byte size of the plane's content; 0 = no alpha plane, whatever `alpha` holds
  IImage* held_picture;  // the decoded picture a loader keeps when asked to; null otherwise
};

GfxImage* InitImage(GfxImage* image);
void DestroyImage(GfxImage* image);
int ResetImage(GfxImage* image, int free_buffers);

// A width x height image (0 = the display's native width or height) whose every pixel byte is `fill`;
// with `with_alpha` also a plane whose every byte is `alpha_fill`. 0 when a buffer cannot be had or
// the size is negative or too large; the image is then empty.
int CreateBlankImage(GfxImage* image, const GfxDisplay* display, int32_t width, int32_t height, BYTE fill,
                     int with_alpha, BYTE alpha_fill);

// Three 8-bit components packed into a pixel of the display's format.
uint16_t MakeColor(const GfxDisplay* display, uint32_t red, uint32_t green, uint32_t blue);

// True when the image has an alpha plane.
inline bool HasAlphaPlane(const GfxImage* image) { return image->alpha_bytes != 0 && image->alpha; }

// Byte size of a width x height image: false for a negative size or one beyond the limits.
bool ImageSizeBytes(int32_t width, int32_t height, uint32_t* pixel_count);

// Makes the pixel buffer hold `bytes` bytes of content: reallocated when that is more than the current
// content size (the old content is lost), else reused; the new size is recorded. When no buffer can be
// had the image is left empty (width, height and pixel bytes 0, no buffer) and the result is false.
bool GrowPixels(GfxImage* image, uint32_t bytes);
// The same for the alpha plane; on failure the plane is gone (alpha bytes 0).
bool GrowAlpha(GfxImage* image, uint32_t bytes);
// Frees the alpha plane; the image then has none.
void FreeAlpha(GfxImage* image);
