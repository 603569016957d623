// Image transforms: each makes a new image from an existing one (mirror, copy or crop, scale, trapezoid
// warp with an optional darkened reflection, reflection strip, rotation), writing into a destination
// whose buffers grow as needed and never modifying the source. Integer arithmetic in 8.8 fixed point
// throughout, except the sine and cosine of the rotation.
//
// Each returns 1 on success and 0 when the source has no pixels, source and destination are the same
// image, the arguments are out of range, or a buffer cannot be had; the destination is then empty.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct GfxDisplay;
struct GfxImage;

// Left-right mirror, alpha plane included.
int MirrorImage(GfxImage* destination, const GfxImage* source);
// Width, height, x and y all 0: a full copy. Otherwise a crop of min(source width, width) x
// min(source height, height) taken at (x, y) (not negative); a non-zero fill byte first fills the
// destination's every byte, so pixels that receive nothing show it.
int CopyImage(GfxImage* destination, const GfxImage* source, int32_t width, int32_t height, int32_t x,
              int32_t y, BYTE fill);
// Nearest-pixel scaled copy. Width or height 0 means the source's; with keep_aspect the source is
// fitted into width x height. `smooth` is accepted and has no effect. A target of no pixels is refused.
int ScaleImage(GfxImage* destination, const GfxDisplay* display, const GfxImage* source, int32_t width,
               int32_t height, int smooth, int keep_aspect);
// Maps the source onto the trapezoid with corners top-left (x1, y1), top-right (x2, y2), bottom-left
// (x3, y3), bottom-right (x4, y4) (none negative), with either both horizontal or both vertical sides
// parallel; with `reflection` a mirror darkened to 20/32 follows below. The background is every byte
// the fill's low byte; without `with_alpha` the first pixel becomes the fill's low 16 bits (the colour
// key), with it every drawn pixel gets plane value 32. Width max(x), height max(y) (+ (max(y) + 1) / 2
// with reflection). With vertical sides the source is read by columns: `turned`, when given, is the
// source turned by TurnImage (kept by a caller that warps the same picture again and again); without it
// the source is turned into a scratch buffer first. A `turned` of the wrong size is not used.
int WarpImage(GfxImage* destination, const GfxDisplay* display, const GfxImage* source, int32_t x1,
              int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4,
              uint32_t fill, int reflection, int with_alpha, const GfxImage* turned = nullptr);
// The source turned about its diagonal: source column c becomes row c, so pixel (x, y) is the result's
// (y, x). The result has no alpha plane.
int TurnImage(GfxImage* destination, const GfxImage* source);
// The source's last rows (rows, or half the height when 0; at most the height) flipped upside down,
// with an alpha plane of 20 everywhere.
int MakeReflection(GfxImage* destination, const GfxImage* source, int32_t rows);
// The source rotated by `degrees` about its top-left corner into its bounding box; pixels no source
// pixel maps to are every byte `fill` (and plane value 0 when the source has a plane).
int RotateImage(GfxImage* destination, const GfxImage* source, int32_t degrees, BYTE fill);
