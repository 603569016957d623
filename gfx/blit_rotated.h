// Plain copies into a rotated view of the back buffer. A quarter turn makes each source column a run of
// the back buffer's memory, so the copy transposes blocks of 8 x 8 pixels in registers instead of
// reading the source one row apart per pixel; a half turn reverses each row. Internal to the toolkit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gfx_internal {

// Source pixel (k, r) (column k, row r; the source row stride is source_stride pixels) goes to
// destination + k x column_step + r x row_step pixels, for k < cols and r < rows. row_step must be 1
// or -1 (the quarter turns); column_step is any other step that keeps the rows apart.
void CopyTransposed(uint16_t* destination, ptrdiff_t column_step, ptrdiff_t row_step, const uint16_t* source,
                    ptrdiff_t source_stride, int64_t cols, int64_t rows);

// destination[-i] = source[i] for i < n.
void CopyReversed(uint16_t* destination, const uint16_t* source, int64_t n);

}  // namespace gfx_internal
