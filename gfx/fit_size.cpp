/*
 * Scales a size by rounded 64-bit arithmetic, first to the box's height and, when that width does
 * not fit, to the box's width.
 */
#include "gfx/fit_size.h"

#include <cstdlib>
#include <limits>

int32_t GfxMulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  int64_t product = static_cast<int64_t>(a) * b;
  int64_t divisor = c;
  bool negative = (product < 0) != (divisor < 0);
  uint64_t p = product < 0 ? static_cast<uint64_t>(-product) : static_cast<uint64_t>(product);
  uint64_t d = divisor < 0 ? static_cast<uint64_t>(-divisor) : static_cast<uint64_t>(divisor);
  // Half the divisor added first rounds to nearest: 7 x 1 / 2 gives (7 + 1) / 2 = 4.
  uint64_t q = (p + d / 2) / d;
  if (q > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return -1;
  return negative ? -static_cast<int32_t>(q) : static_cast<int32_t>(q);
}

int32_t FitSizeKeepAspect(int32_t box_width, int32_t box_height, int32_t* width, int32_t* height) {
  const int32_t w = *width, h = *height;
  int32_t first = GfxMulDiv(w, box_height, h);
  // 400 x 200 in a 100 x 100 box first gives width 200, too wide, so it becomes 100 x 50.
  if (first < 0 || first > box_width) {
    *width = box_width;
    *height = GfxMulDiv(h, box_width, w);
  } else {
    *width = first;
    *height = box_height;
  }
  if (std::abs(int64_t{*width} - box_width) == 1) *width = box_width;
  if (std::abs(int64_t{*height} - box_height) == 1) *height = box_height;
  return first;
}
