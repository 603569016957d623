// Picture loading: a PNG or JPEG file becomes an image in the screen's pixel format, at its own size or
// fitted into a box in one of several ways, with an alpha plane for PNG pictures that carry
// transparency; without a path, a snapshot of the back buffer. Decoding, scaling and thumbnails are the
// imaging service's work (platform/imaging.h), reached through the display's imaging factory.
#pragma once

#include <cstdint>

#include "platform/imaging.h"
#include "platform/types.h"

struct GfxDisplay;
struct GfxImage;

// Fit modes. Any value other than these four fits the long side (FIT_LONG_SIDE is one such value).
#define FIT_NONE 0
#define FIT_LONG_SIDE 1
#define FIT_THUMBNAIL 2
#define FIT_SHRINK 3
#define FIT_INSIDE 4

// The process-wide imaging factory, made on the first call (COM initialised multithreaded on the
// calling thread first); null when it could not be made, and then never tried again. Never released.
IImagingFactory* GetImagingFactory();

// Loads the picture at `path` into the image (1, or 0 on any failure, which leaves the image empty:
// width, height and alpha bytes 0). Box 0 x 0 is the screen as the user sees it now. With
// `hold_picture` the decoded picture stays in the image (its held picture). Without a path the image
// becomes a copy of the back buffer in memory order, without alpha plane.
int LoadPicture(GfxImage* image, const GfxDisplay* display, const WCHAR* path, int fit_mode,
                int32_t box_width, int32_t box_height, int hold_picture);
int DecodePicture(GfxImage* image, const GfxDisplay* display, const WCHAR* path, int fit_mode,
                  int32_t box_width, int32_t box_height);
// As DecodePicture, keeping the decoded picture as the image's held picture (any held one is released).
int DecodePictureKeep(GfxImage* image, const GfxDisplay* display, const WCHAR* path, int fit_mode,
                      int32_t box_width, int32_t box_height);

// How a picture of width x height is sized for a fit mode and box (box already resolved, not 0 x 0):
// the target size, whether the imaging service must scale to it, and whether a thumbnail of that size
// is to be asked for first. False when the mode and sizes give no usable target (an empty box side, a
// result of 0 or beyond the imaging limits).
struct PictureTarget {
  uint32_t width;
  uint32_t height;
  bool scale;
  bool thumbnail;
};
bool ComputePictureTarget(int fit_mode, uint32_t box_width, uint32_t box_height, uint32_t width,
                          uint32_t height, PictureTarget* target);

// Decodes `picture` at width x height with an alpha plane: the locked rectangle (x0, y0)-(x1, y1) of an
// ARGB bitmap goes row by row into the image's pixels and plane, which must already hold that many.
int DecodeWithAlpha(GfxImage* image, const GfxDisplay* display, IImage* picture, uint32_t width,
                    uint32_t height, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Decodes `picture` scaled to width x height (averaging) straight into the screen's format, without
// alpha plane; `rect` is the locked rectangle (null = all).
int DecodeScaled(GfxImage* image, const GfxDisplay* display, IImage* picture, uint32_t width, uint32_t height,
                 const RECT* rect);

// True when the path ends in ".png" in any letter case.
bool IsPngFileName(const WCHAR* path);
