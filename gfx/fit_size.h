// Fitting a picture size into a box while keeping its aspect, as picture loading and scaling use it.
#pragma once

#include <cstdint>

// a x b / c computed in 64 bits and rounded to the nearest integer (halves away from zero); -1 when c is
// 0 or the result does not fit in 32 bits.
int32_t GfxMulDiv(int32_t a, int32_t b, int32_t c);

// Fits width x height into box_width x box_height keeping the aspect: the width scaled to the box's
// height when that fits, else the height scaled to the box's width; a result one pixel off the box in
// either dimension becomes the box's. Returns the first computed dimension.
int32_t FitSizeKeepAspect(int32_t box_width, int32_t box_height, int32_t* width, int32_t* height);
