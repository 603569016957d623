// An 8 x 8 block of 16-bit pixels turned in SSE2 registers, for the copies that read pixels by columns.
// Internal to the toolkit.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace gfx_internal {

// Column i of the eight rows in[q x in_stride ...] (q, i < 8) into columns[i], row q in lane q.
inline void TransposeTile(const uint16_t* in, ptrdiff_t in_stride, __m128i columns[8]) {
  const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + in_stride));
  const __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * in_stride));
  const __m128i a3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * in_stride));
  const __m128i a4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * in_stride));
  const __m128i a5 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 5 * in_stride));
  const __m128i a6 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 6 * in_stride));
  const __m128i a7 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 7 * in_stride));
  const __m128i b0 = _mm_unpacklo_epi16(a0, a1), b1 = _mm_unpackhi_epi16(a0, a1);
  const __m128i b2 = _mm_unpacklo_epi16(a2, a3), b3 = _mm_unpackhi_epi16(a2, a3);
  const __m128i b4 = _mm_unpacklo_epi16(a4, a5), b5 = _mm_unpackhi_epi16(a4, a5);
  const __m128i b6 = _mm_unpacklo_epi16(a6, a7), b7 = _mm_unpackhi_epi16(a6, a7);
  const __m128i c0 = _mm_unpacklo_epi32(b0, b2), c1 = _mm_unpackhi_epi32(b0, b2);
  const __m128i c2 = _mm_unpacklo_epi32(b1, b3), c3 = _mm_unpackhi_epi32(b1, b3);
  const __m128i c4 = _mm_unpacklo_epi32(b4, b6), c5 = _mm_unpackhi_epi32(b4, b6);
  const __m128i c6 = _mm_unpacklo_epi32(b5, b7), c7 = _mm_unpackhi_epi32(b5, b7);
  columns[0] = _mm_unpacklo_epi64(c0, c4);
  columns[1] = _mm_unpackhi_epi64(c0, c4);
  columns[2] = _mm_unpacklo_epi64(c1, c5);
  columns[3] = _mm_unpackhi_epi64(c1, c5);
  columns[4] = _mm_unpacklo_epi64(c2, c6);
  columns[5] = _mm_unpackhi_epi64(c2, c6);
  columns[6] = _mm_unpacklo_epi64(c3, c7);
  columns[7] = _mm_unpackhi_epi64(c3, c7);
}

}  // namespace gfx_internal
#endif
