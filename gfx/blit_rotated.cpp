/*
 * Copies pixels into a back buffer that is turned by a quarter or a half. With SSE2,
 * CopyTransposed moves whole 8 x 8 tiles through registers and leaves the right and bottom
 * remainders to CopyScalar; otherwise it runs CopyScalar over 16 x 16 blocks. CopyReversed writes
 * a row towards lower addresses. Neither clips, so callers pass counts that already fit.
 */
#include "gfx/blit_rotated.h"

#include "gfx/transpose_tile.h"

namespace gfx_internal {

namespace {

// The remaining pixels of a block, one at a time.
void CopyScalar(uint16_t* destination, ptrdiff_t column_step, ptrdiff_t row_step, const uint16_t* source,
                ptrdiff_t source_stride, int64_t k0, int64_t k1, int64_t r0, int64_t r1) {
  // Both ranges are half open, so an empty remainder copies nothing.
  for (int64_t k = k0; k < k1; ++k) {
    uint16_t* out = destination + k * column_step;
    for (int64_t r = r0; r < r1; ++r) out[r * row_step] = source[r * source_stride + k];
  }
}

#if defined(__SSE2__)
// The eight 16-bit lanes in reverse order.
inline __m128i Reverse(__m128i v) {
  // Each half is reversed, then the halves swap: 0 1 2 3 4 5 6 7 becomes 3 2 1 0 7 6 5 4, then 7 6
  // 5 4 3 2 1 0.
  v = _mm_shufflelo_epi16(v, 0x1B);
  v = _mm_shufflehi_epi16(v, 0x1B);
  return _mm_shuffle_epi32(v, 0x4E);
}

// Rows r..r+7 of columns k..k+7: eight loads, a transpose of 16-bit lanes, eight stores of one source
// column each.
template <bool kForward>
inline void Block(uint16_t* destination, ptrdiff_t column_step, const uint16_t* source,
                  ptrdiff_t source_stride, int64_t k, int64_t r) {
  __m128i cols[8];
  TransposeTile(source + r * source_stride + k, source_stride, cols);
#pragma GCC unroll 8
  for (int i = 0; i < 8; ++i) {
    // Going backward, row r lies at out - r, so the store starts at the lowest address, out - r -
    // 7, with its lanes reversed. For r = 8 it covers out - 15 to out - 8.
    uint16_t* out = destination + (k + i) * column_step;
    if constexpr (kForward)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + r), cols[i]);
    else
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out - r - 7), Reverse(cols[i]));
  }
}

template <bool kForward>
void Transpose(uint16_t* destination, ptrdiff_t column_step, const uint16_t* source, ptrdiff_t source_stride,
               int64_t cols, int64_t rows) {
  // Rounded down to multiples of 8: 20 columns by 13 rows give tiles over 16 by 8. Columns 16 to
  // 19 then follow for all 13 rows, and columns 0 to 15 for rows 8 to 12, so the corner is copied
  // once.
  const int64_t full_cols = cols & ~int64_t{7}, full_rows = rows & ~int64_t{7};
  for (int64_t r = 0; r < full_rows; r += 8)
    for (int64_t k = 0; k < full_cols; k += 8)
      Block<kForward>(destination, column_step, source, source_stride, k, r);
  const ptrdiff_t row_step = kForward ? 1 : -1;
  CopyScalar(destination, column_step, row_step, source, source_stride, full_cols, cols, 0, rows);
  CopyScalar(destination, column_step, row_step, source, source_stride, 0, full_cols, full_rows, rows);
}
#endif

}  // namespace

void CopyTransposed(uint16_t* destination, ptrdiff_t column_step, ptrdiff_t row_step, const uint16_t* source,
                    ptrdiff_t source_stride, int64_t cols, int64_t rows) {
#if defined(__SSE2__)
  if (row_step == 1) return Transpose<true>(destination, column_step, source, source_stride, cols, rows);
  if (row_step == -1) return Transpose<false>(destination, column_step, source, source_stride, cols, rows);
#endif
  // Blocks of 16 x 16, so that both sides stay within a few cache lines at a time.
  for (int64_t r = 0; r < rows; r += 16)
    for (int64_t k = 0; k < cols; k += 16)
      CopyScalar(destination, column_step, row_step, source, source_stride, k, k + 16 < cols ? k + 16 : cols,
                 r, r + 16 < rows ? r + 16 : rows);
}

void CopyReversed(uint16_t* destination, const uint16_t* source, int64_t n) {
  int64_t i = 0;
#if defined(__SSE2__)
  // For n = 11 one store fills destination - 7 to destination, and the last three pixels are
  // copied singly.
  for (; i + 8 <= n; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination - i - 7), Reverse(v));
  }
#endif
  for (; i < n; ++i) destination[-i] = source[i];
}

}  // namespace gfx_internal
