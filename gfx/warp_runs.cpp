/*
 * Scales, darkens and mirrors, turns and fills runs of 16-bit pixels. Scaling and darkening work
 * down from the widest loop to the narrowest: a vector loop returns k, the number of pixels
 * written so far, the next loop carries on from that k, and a plain loop finishes. Every stage
 * must therefore give the same pixel values, or a run would change where one loop hands over to
 * the next. These two choose their loops at run time from the CPU and WidestRuns, while turning
 * and filling depend only on whether the build has SSE2.
 */
#include "gfx/warp_runs.h"

#include "gfx/pixel.h"
#include "gfx/transpose_tile.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// The target attributes and __builtin_cpu_supports below are GCC and Clang extensions. They let
// single functions use SSSE3 or AVX2 while the rest of the build stays at the baseline.
#define GFX_RUNS_X86 1
#endif

namespace gfx_internal {

namespace {

int WidestRuns = 2;

// Starts at any k: the 32-bit product k x step equals the sum of k additions of step, even after
// wrapping, so the position matches that of the vector loop before it.
void ScaleScalar(uint16_t* to, const uint16_t* from, int64_t k, int64_t n, uint32_t step) {
  for (uint32_t fy = static_cast<uint32_t>(k) * step; k < n; ++k, fy += step) to[k] = from[fy >> 8];
}

#if defined(GFX_RUNS_X86)
// Eight pixels at a time while the step is at most 548: their sources then lie within sixteen pixels of
// the first, which two loads bring in and two byte shuffles pick from. Lane j takes source pixel
// d_j = (fraction + j x step) >> 8 of the window; its bytes 2 d_j and 2 d_j + 1 come from the first
// load when below 16, else from the second (a shuffle index with its top bit set gives 0).
constexpr uint32_t kShuffleMaxStep = 548;

// The caller must have checked for SSSE3 and for step <= kShuffleMaxStep. At 548 the last lane
// reaches at most (255 + 7 x 548) >> 8 = 15, the window's last pixel; at 549 it could reach 16.
__attribute__((target("ssse3"))) int64_t ScaleShuffled(uint16_t* to, const uint16_t* from, int64_t k,
                                                       int64_t n, uint32_t step, int64_t available) {
  const __m128i lanes = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
  const __m128i offsets = _mm_mullo_epi16(lanes, _mm_set1_epi16(static_cast<int16_t>(step)));
  const __m128i pair = _mm_set1_epi16(0x0202), second_byte = _mm_set1_epi16(0x0100);
  const __m128i fifteen = _mm_set1_epi8(15), sixteen = _mm_set1_epi8(16);
  uint32_t fy = static_cast<uint32_t>(k) * step;
  // Both loads are done in full whatever the lanes need, so all sixteen pixels of the window must
  // lie within `available`. Near the end of the source the loop stops early and leaves the rest to
  // ScaleScalar.
  for (; k + 8 <= n && static_cast<int64_t>(fy >> 8) + 16 <= available; k += 8, fy += 8 * step) {
    const uint16_t* window = from + (fy >> 8);
    const __m128i fraction = _mm_set1_epi16(static_cast<int16_t>(fy & 0xFF));
    const __m128i d = _mm_srli_epi16(_mm_add_epi16(fraction, offsets), 8);
    // Multiplying by 0x0202 puts 2d in both bytes of the lane, and 0x0100 adds one to the upper
    // byte. For d = 9 the bytes are 18 and 19; d is at most 15, so nothing carries between them.
    const __m128i bytes = _mm_add_epi16(_mm_mullo_epi16(d, pair), second_byte);
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + 8));
    // Indices above 15 become 0xFF and give 0 here. In the next shuffle, subtracting 16 makes the
    // indices below 16 negative, which also give 0, so each byte comes from exactly one load.
    // Bytes 18 and 19 become 2 and 3 there, pixel 1 of the second load.
    const __m128i from_low = _mm_shuffle_epi8(low, _mm_or_si128(bytes, _mm_cmpgt_epi8(bytes, fifteen)));
    const __m128i from_high = _mm_shuffle_epi8(high, _mm_sub_epi8(bytes, sixteen));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), _mm_or_si128(from_low, from_high));
  }
  return k;
}

// Sixteen pixels at a time: the first eight from a window in the low half, the next eight from their own
// window in the high half, each half as in ScaleShuffled.
__attribute__((target("avx2"))) int64_t ScaleShuffledWide(uint16_t* to, const uint16_t* from, int64_t n,
                                                          uint32_t step, int64_t available) {
  // The lane numbers restart at 0 in the high half because that half has its own window and
  // fraction.
  const __m256i lanes = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i offsets = _mm256_mullo_epi16(lanes, _mm256_set1_epi16(static_cast<int16_t>(step)));
  const __m256i pair = _mm256_set1_epi16(0x0202), second_byte = _mm256_set1_epi16(0x0100);
  const __m256i fifteen = _mm256_set1_epi8(15), sixteen = _mm256_set1_epi8(16);
  int64_t k = 0;
  uint32_t fy = 0;
  for (; k + 16 <= n && static_cast<int64_t>((fy + 8 * step) >> 8) + 16 <= available;
       k += 16, fy += 16 * step) {
    // Position of the ninth pixel of the block, where the second window starts.
    const uint32_t fz = fy + 8 * step;
    const __m128i* a = reinterpret_cast<const __m128i*>(from + (fy >> 8));
    const __m128i* b = reinterpret_cast<const __m128i*>(from + (fz >> 8));
    const __m256i fraction = _mm256_setr_m128i(_mm_set1_epi16(static_cast<int16_t>(fy & 0xFF)),
                                               _mm_set1_epi16(static_cast<int16_t>(fz & 0xFF)));
    const __m256i d = _mm256_srli_epi16(_mm256_add_epi16(fraction, offsets), 8);
    const __m256i bytes = _mm256_add_epi16(_mm256_mullo_epi16(d, pair), second_byte);
    // The first argument goes to the high half. The AVX2 byte shuffle indexes within each 128-bit
    // half, so each half picks from its own window only.
    const __m256i low = _mm256_loadu2_m128i(b, a), high = _mm256_loadu2_m128i(b + 1, a + 1);
    const __m256i from_low =
        _mm256_shuffle_epi8(low, _mm256_or_si256(bytes, _mm256_cmpgt_epi8(bytes, fifteen)));
    const __m256i from_high = _mm256_shuffle_epi8(high, _mm256_sub_epi8(bytes, sixteen));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + k), _mm256_or_si256(from_low, from_high));
  }
  return k;
}

// The CPU is asked once, but WidestRuns is read on each call, so a new limit applies from the next
// run.
bool HasWide() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && WidestRuns >= 2;
}

bool HasShuffle() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has && WidestRuns >= 1;
}
#endif

// floor(c x level / 32) for each component in 16-bit lanes (blue in bits 0-4, green in its field, red
// moved down five bits so that the product fits), which is what the fold's one multiply gives.
template <uint16_t kMid, uint16_t kHigh, uint16_t kHighOut>
int64_t DarkenLanes(uint16_t* to, const uint16_t* from, int64_t k, int64_t n, uint32_t level) {
#if defined(__SSE2__)
  const __m128i times = _mm_set1_epi16(static_cast<int16_t>(level));
  const __m128i blue = _mm_set1_epi16(0x1F), mid = _mm_set1_epi16(static_cast<int16_t>(kMid));
  const __m128i high = _mm_set1_epi16(static_cast<int16_t>(kHigh));
  const __m128i high_out = _mm_set1_epi16(static_cast<int16_t>(kHighOut));
  for (; k + 8 <= n; k += 8) {
    // The mirror reads backwards: this load covers from[-k - 7] to from[-k], and the next line
    // reverses the eight pixels so that lane 0 holds from[-k].
    __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from - k - 7));
    p = _mm_shuffle_epi32(_mm_shufflehi_epi16(_mm_shufflelo_epi16(p, 0x1B), 0x1B), 0x4E);
    const __m128i b = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(p, blue), times), 5);
    // Green is multiplied in place: 0x07E0 x 32 = 0xFC00 still fits in 16 bits. The final mask
    // removes the fraction that the shift leaves below the field.
    const __m128i g = _mm_and_si128(_mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(p, mid), times), 5), mid);
    // Red needs no shift back, since moving it down five bits already divided by 32. In 565, red
    // 31 at level 20 gives 31 x 64 x 20 = 0x9B00, masked to 0x9800, which is 19 in the red field,
    // the floor of 19.375.
    const __m128i r =
        _mm_and_si128(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(p, 5), high), times), high_out);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), _mm_or_si128(_mm_or_si128(b, g), r));
  }
#else
  (void)to;
  (void)from;
  (void)n;
  (void)level;
#endif
  return k;
}

#if defined(GFX_RUNS_X86)
// The same sixteen pixels at a time.
template <uint16_t kMid, uint16_t kHigh, uint16_t kHighOut>
__attribute__((target("avx2"))) int64_t DarkenLanesWide(uint16_t* to, const uint16_t* from, int64_t n,
                                                        uint32_t level) {
  // Byte pairs stay in order so that each pixel is kept whole. This reverses only within each
  // 128-bit half; the permute after the shuffle swaps the halves.
  const __m256i reverse = _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1, 14, 15, 12,
                                           13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
  const __m256i times = _mm256_set1_epi16(static_cast<int16_t>(level));
  const __m256i blue = _mm256_set1_epi16(0x1F), mid = _mm256_set1_epi16(static_cast<int16_t>(kMid));
  const __m256i high = _mm256_set1_epi16(static_cast<int16_t>(kHigh));
  const __m256i high_out = _mm256_set1_epi16(static_cast<int16_t>(kHighOut));
  int64_t k = 0;
  for (; k + 16 <= n; k += 16) {
    __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from - k - 15));
    p = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(p, reverse), 0x4E);
    const __m256i b = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(p, blue), times), 5);
    const __m256i g =
        _mm256_and_si256(_mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(p, mid), times), 5), mid);
    const __m256i r = _mm256_and_si256(
        _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(p, 5), high), times), high_out);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + k), _mm256_or_si256(_mm256_or_si256(b, g), r));
  }
  return k;
}
#endif

}  // namespace

void LimitVectorRuns(int widest) { WidestRuns = widest; }

// With n = 45, a small step and enough source pixels, the AVX2 loop writes 32 pixels, the SSSE3
// loop 8 and the plain loop 5. The AVX2 loop has to come first because it always starts at pixel
// 0.
void ScaleRun(uint16_t* to, const uint16_t* from, int64_t n, uint32_t step, int64_t available) {
  int64_t k = 0;
#if defined(GFX_RUNS_X86)
  if (step <= kShuffleMaxStep && HasShuffle()) {
    if (HasWide()) k = ScaleShuffledWide(to, from, n, step, available);
    k = ScaleShuffled(to, from, k, n, step, available);
  }
#else
  (void)available;
#endif
  ScaleScalar(to, from, k, n, step);
}

void DarkenMirrored(uint16_t* to, const uint16_t* from, int64_t n, uint32_t level, uint32_t shift,
                    uint32_t mask) {
  int64_t k = 0;
  // The lane masks are fixed for each layout, so only these two shift and mask pairs can use them.
  // Any other pair goes through GfxDarken pixel by pixel.
  if (shift == kGfxRgb565.fold_shift && mask == kGfxRgb565.blend_mask) {
#if defined(GFX_RUNS_X86)
    if (HasWide()) k = DarkenLanesWide<0x07E0, 0x07C0, 0xF800>(to, from, n, level);
#endif
    if (WidestRuns >= 1) k = DarkenLanes<0x07E0, 0x07C0, 0xF800>(to, from, k, n, level);
  } else if (shift == kGfxRgb555.fold_shift && mask == kGfxRgb555.blend_mask) {
#if defined(GFX_RUNS_X86)
    if (HasWide()) k = DarkenLanesWide<0x03E0, 0x03E0, 0x7C00>(to, from, n, level);
#endif
    if (WidestRuns >= 1) k = DarkenLanes<0x03E0, 0x03E0, 0x7C00>(to, from, k, n, level);
  }
  for (; k < n; ++k) to[k] = GfxDarken(from[-k], level, shift, mask);
}

void TurnColumns(uint16_t* out, ptrdiff_t out_stride, const uint16_t* columns, int64_t rows, int64_t count) {
  // Without SSE2 both stay 0, and the last loop copies everything.
  int64_t full = 0, bands = 0;
#if defined(__SSE2__)
  // With 13 columns of 20 rows, full is 8 and bands is 16: one column of tiles covers rows 0 to
  // 15, and the last loop copies rows 16 to 19 of columns 0 to 7 and all of columns 8 to 12.
  full = count & ~int64_t{7};
  bands = rows & ~int64_t{7};
  for (int64_t y = 0; y < bands; y += 8)
    for (int64_t j = 0; j < full; j += 8) {
      __m128i turned[8];
      // The columns lie one after another, `rows` pixels apart, so eight of them are read as the
      // rows of a tile. Afterwards turned[q] holds pixel y + q of columns j to j + 7, a piece of
      // destination row y + q.
      TransposeTile(columns + j * rows + y, rows, turned);
      uint16_t* to = out + y * out_stride + j;
#pragma GCC unroll 8
      for (int q = 0; q < 8; ++q)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + q * out_stride), turned[q]);
    }
#endif
  // The columns past the last whole tile, and the rows below the last whole band.
  for (int64_t j = 0; j < count; ++j)
    for (int64_t y = j < full ? bands : 0; y < rows; ++y) out[y * out_stride + j] = columns[j * rows + y];
}

// The stores are unaligned, so p may start at any pixel; a count of 0 writes nothing.
void FillRun(uint16_t* p, int64_t n, uint16_t value) {
  int64_t k = 0;
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi16(static_cast<int16_t>(value));
  for (; k + 8 <= n; k += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + k), v);
#endif
  for (; k < n; ++k) p[k] = value;
}

}  // namespace gfx_internal
