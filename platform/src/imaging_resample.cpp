// Resampling of decoded pictures, separable and in fixed point: each target row is first made from the
// source rows it covers (a weighted sum of whole rows, which the compiler vectorises), then each target
// pixel of that row from the columns it covers. Shrinking averages the area each target pixel covers;
// enlarging interpolates between the two nearest source pixels of each axis; nearest neighbour takes
// the source pixel under the target pixel's centre (at the last pixel of an axis both taps are that
// pixel). Weights of each position sum to one exactly, and the row between the passes keeps seven or
// eight bits below each 8-bit level. Colours of a picture with transparency are weighted by their
// alpha, so transparent pixels give nothing of their colour to their neighbours; an opaque picture
// skips that weighting.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imaging_internal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if IMAGING_AVX2
#include <immintrin.h>
#endif

namespace {

// Column weights are 14-bit fractions, row weights 8-bit ones: a weighted sum of 8-bit levels by row
// weights that sum to 256 fits 16 bits exactly, so the row pass runs on 16-bit lanes and its result keeps
// 8 bits below each level.
constexpr int kColumnBits = 14, kRowBits = 8;

// For each of the `target` positions of an axis, the `count` source positions it takes and their
// weights (positions with fewer taps are padded with weight 0).
struct AxisTaps {
  uint32_t count = 0;
  std::vector<uint32_t> index;  // target i's taps are index/weight[i * count .. (i + 1) * count)
  std::vector<uint32_t> weight;
};

// The source positions and their shares for target position i.
void SharesOf(uint32_t source, uint32_t target, InterpolationHint hint, uint32_t i,
              std::vector<uint32_t>* index, std::vector<double>* shares) {
  index->clear();
  shares->clear();
  const double scale = static_cast<double>(source) / target;
  if (hint == InterpolationHintNearestNeighbor) {
    const uint32_t s = static_cast<uint32_t>((i + 0.5) * scale);
    index->push_back(s < source ? s : source - 1);
    shares->push_back(1.0);
  } else if (target < source) {
    const double begin = i * scale, end = (i + 1) * scale;
    for (uint32_t s = static_cast<uint32_t>(begin); s < source && s < end; ++s) {
      const double covered = std::min(end, s + 1.0) - std::max(begin, static_cast<double>(s));
      if (covered <= 0) continue;
      index->push_back(s);
      shares->push_back(covered / scale);
    }
  } else {
    double centre = (i + 0.5) * scale - 0.5;
    if (centre < 0) centre = 0;
    uint32_t s0 = static_cast<uint32_t>(centre);
    if (s0 >= source) s0 = source - 1;
    const uint32_t s1 = s0 + 1 < source ? s0 + 1 : s0;
    const double f = centre - s0;
    index->push_back(s0);
    shares->push_back(1.0 - f);
    if (f > 0 && s1 != s0) {
      index->push_back(s1);
      shares->push_back(f);
    }
  }
}

// `even` pads the tap count to an even number, for the column pass that takes taps in pairs.
AxisTaps MakeTaps(uint32_t source, uint32_t target, InterpolationHint hint, int bits, bool even) {
  AxisTaps axis;
  std::vector<uint32_t> index;
  std::vector<double> shares;
  for (uint32_t i = 0; i < target; ++i) {
    SharesOf(source, target, hint, i, &index, &shares);
    axis.count = std::max<uint32_t>(axis.count, static_cast<uint32_t>(index.size()));
  }
  if (even) axis.count += axis.count & 1;
  const uint32_t one = 1u << bits;
  axis.index.reserve(static_cast<size_t>(target) * axis.count);
  axis.weight.reserve(static_cast<size_t>(target) * axis.count);
  for (uint32_t i = 0; i < target; ++i) {
    SharesOf(source, target, hint, i, &index, &shares);
    // Rounded weights; what rounding leaves over goes to the largest, so that they sum to one.
    const size_t begin = axis.weight.size();
    uint32_t sum = 0;
    size_t largest = 0;
    for (size_t k = 0; k < shares.size(); ++k) {
      const uint32_t w = static_cast<uint32_t>(shares[k] * one + 0.5);
      axis.index.push_back(index[k]);
      axis.weight.push_back(w);
      sum += w;
      if (shares[k] > shares[largest]) largest = k;
    }
    axis.weight[begin + largest] += one - sum;
    for (size_t k = shares.size(); k < axis.count; ++k) {
      axis.index.push_back(index.back());
      axis.weight.push_back(0);
    }
  }
  return axis;
}

inline uint8_t ToByte(uint32_t v) { return static_cast<uint8_t>(v > 255 ? 255 : v); }

// Target row y of an opaque picture from the source rows: 4 channels of every source column, each the
// weighted sum of the rows, in 16-bit lanes.
// `lines` are the source rows of the target row's taps, `weights` their weights, `count` of each; n is
// the number of bytes in a row.
IMAGING_VECTORIZE void RowsOpaque(const uint8_t* const* lines, const uint32_t* weights, uint32_t count,
                                  size_t n, uint16_t* __restrict row) {
  const uint8_t* __restrict line = lines[0];
  uint16_t w = static_cast<uint16_t>(weights[0]);
  if (count == 2) {
    // One pass for the two taps of every scale this decoder shrinks by.
    const uint8_t* __restrict other = lines[1];
    const uint16_t v = static_cast<uint16_t>(weights[1]);
    for (size_t k = 0; k < n; ++k)
      row[k] = static_cast<uint16_t>(static_cast<uint16_t>(static_cast<uint16_t>(w * line[k]) +
                                                           static_cast<uint16_t>(v * other[k]) + 1) >>
                                     1);
    return;
  }
  for (size_t k = 0; k < n; ++k) row[k] = static_cast<uint16_t>(w * line[k]);
  for (uint32_t t = 1; t < count; ++t) {
    w = static_cast<uint16_t>(weights[t]);
    if (w == 0) continue;
    const uint8_t* __restrict next = lines[t];
    for (size_t k = 0; k < n; ++k)
      row[k] = static_cast<uint16_t>(row[k] + static_cast<uint16_t>(w * next[k]));
  }
  // Seven bits below the level, so that the column pass may multiply in signed 16 bits.
  for (size_t k = 0; k < n; ++k) row[k] = static_cast<uint16_t>((row[k] + 1) >> 1);
}

// The target pixels of one row (levels with 7 bits below them) from its columns, as RGBA or as RGB565
// pixels; kPairs is the number of tap pairs per pixel when it is small, 0 otherwise.
constexpr int kOpaqueShift = kColumnBits + 7;

// One pair of column taps: the two source columns and their weights, the second in the high half.
struct TapPair {
  uint32_t first, second, weights;
};

std::vector<TapPair> PairsOf(const AxisTaps& axis) {
  std::vector<TapPair> pairs;
  pairs.reserve(axis.index.size() / 2);
  for (size_t t = 0; t + 1 < axis.index.size(); t += 2)
    pairs.push_back({axis.index[t], axis.index[t + 1], axis.weight[t] | (axis.weight[t + 1] << 16)});
  return pairs;
}

template <uint32_t kPairs, bool k565>
IMAGING_VECTORIZE void ColumnsOpaque(const uint16_t* row, const TapPair* taps, uint32_t pairs_per_pixel,
                                     uint32_t width, uint8_t* out) {
  const uint32_t pairs = kPairs ? kPairs : pairs_per_pixel;
  uint32_t x = 0;
#if defined(__SSE2__)
  // Taps in pairs: their four channels interleaved, times the two weights, summed in 32 bits; four
  // target pixels packed into bytes together.
  const __m128i half = _mm_set1_epi32(1 << (kOpaqueShift - 1)), opaque = _mm_set1_epi32(0xFF000000);
  auto pixel = [&](uint32_t at) {
    const TapPair* tap = taps + static_cast<size_t>(at) * pairs;
    __m128i sum = half;
    for (uint32_t t = 0; t < pairs; ++t, ++tap) {
      const __m128i a =
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + static_cast<size_t>(tap->first) * 4));
      const __m128i b =
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + static_cast<size_t>(tap->second) * 4));
      const __m128i w = _mm_set1_epi32(static_cast<int>(tap->weights));
      sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), w));
    }
    return _mm_srai_epi32(sum, kOpaqueShift);
  };
  for (; x + 4 <= width; x += 4) {
    const __m128i low = _mm_packs_epi32(pixel(x), pixel(x + 1)),
                  high = _mm_packs_epi32(pixel(x + 2), pixel(x + 3));
    const __m128i rgba = _mm_or_si128(_mm_packus_epi16(low, high), opaque);
    if constexpr (k565) {
      // Red in the low byte of each word: red's top five bits to 11-15, green's six to 5-10, blue's five
      // to 0-4; then the four words narrowed to 16 bits.
      const __m128i r = _mm_slli_epi32(_mm_and_si128(rgba, _mm_set1_epi32(0xF8)), 8);
      const __m128i g = _mm_and_si128(_mm_srli_epi32(rgba, 5), _mm_set1_epi32(0x07E0));
      const __m128i b = _mm_and_si128(_mm_srli_epi32(rgba, 19), _mm_set1_epi32(0x1F));
      __m128i p = _mm_or_si128(r, _mm_or_si128(g, b));
      p = _mm_srai_epi32(_mm_slli_epi32(p, 16), 16);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + static_cast<size_t>(x) * 2), _mm_packs_epi32(p, p));
    } else {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + static_cast<size_t>(x) * 4), rgba);
    }
  }
#endif
  for (; x < width; ++x) {
    uint32_t c[3] = {1u << (kOpaqueShift - 1), 1u << (kOpaqueShift - 1), 1u << (kOpaqueShift - 1)};
    const TapPair* tap = taps + static_cast<size_t>(x) * pairs;
    for (uint32_t t = 0; t < pairs; ++t, ++tap) {
      const uint16_t* a = row + static_cast<size_t>(tap->first) * 4;
      const uint16_t* b = row + static_cast<size_t>(tap->second) * 4;
      for (int k = 0; k < 3; ++k) c[k] += (tap->weights & 0xFFFF) * a[k] + (tap->weights >> 16) * b[k];
    }
    uint8_t rgba[4];
    for (int k = 0; k < 3; ++k) rgba[k] = ToByte(c[k] >> kOpaqueShift);
    rgba[3] = 255;
    if constexpr (k565)
      StoreRgb16Row(reinterpret_cast<uint16_t*>(out) + x, rgba, 1, true);
    else
      std::memcpy(out + static_cast<size_t>(x) * 4, rgba, 4);
  }
}

#if IMAGING_AVX2
#define IMAGING_AVX2_ONLY __attribute__((target("avx2")))

// The column taps of target pixels 2j and 2j + 1 as ColumnsOpaqueAvx2 takes them, one entry per tap pair:
// the first of the two source columns of each pixel (the second is the one after it) and the weights as
// the multiply takes them, pixel 2j's in the low 128 bits.
struct TwoPixelTaps {
  uint32_t first[2];
  int32_t weights[8];
};

// Empty when a pair's second column is not the one after its first and has a weight.
std::vector<TwoPixelTaps> TwoPixelTapsOf(const std::vector<TapPair>& pairs, uint32_t per_pixel,
                                         uint32_t width) {
  std::vector<TwoPixelTaps> two(static_cast<size_t>(width / 2) * per_pixel);
  for (size_t j = 0; j < width / 2; ++j)
    for (uint32_t t = 0; t < per_pixel; ++t)
      for (size_t lane = 0; lane < 2; ++lane) {
        const TapPair& pair = pairs[(2 * j + lane) * per_pixel + t];
        if (pair.second != pair.first + 1 && (pair.weights >> 16) != 0) return {};
        TwoPixelTaps& entry = two[j * per_pixel + t];
        entry.first[lane] = pair.first;
        for (size_t k = 0; k < 4; ++k) entry.weights[lane * 4 + k] = static_cast<int32_t>(pair.weights);
      }
  return two;
}

// The two target pixels of `taps` (`pairs` entries), pixel 2j in the low lane: both columns of a pair
// loaded at once, their channels interleaved within each lane, times the weights, summed in 32 bits.
IMAGING_AVX2_ONLY inline __m256i TwoPixels(const uint16_t* row, const TwoPixelTaps* taps, uint32_t pairs) {
  const __m256i interleave = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8,
                                              9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
  __m256i sum = _mm256_set1_epi32(1 << (kOpaqueShift - 1));
  for (uint32_t t = 0; t < pairs; ++t, ++taps) {
    const __m128i low =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + static_cast<size_t>(taps->first[0]) * 4));
    const __m128i high =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + static_cast<size_t>(taps->first[1]) * 4));
    const __m256i levels =
        _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1), interleave);
    const __m256i weights = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps->weights));
    sum = _mm256_add_epi32(sum, _mm256_madd_epi16(levels, weights));
  }
  return _mm256_srai_epi32(sum, kOpaqueShift);
}

// ColumnsOpaque eight target pixels at a time in 256-bit registers, two pixels per multiply; what is left
// of the row goes to ColumnsOpaque. The row has one pixel more than the source (a pair whose first
// column is the last one reads it, with weight 0).
template <uint32_t kPairs, bool k565>
IMAGING_AVX2_ONLY void ColumnsOpaqueAvx2(const uint16_t* row, const TapPair* taps, const TwoPixelTaps* two,
                                         uint32_t pairs_per_pixel, uint32_t width, uint8_t* out) {
  const uint32_t pairs = kPairs ? kPairs : pairs_per_pixel;
  uint32_t x = 0;
  for (; x + 8 <= width; x += 8) {
    // Packing works within lanes: the pixels come out as x, x+2, x+4, x+6 in the low lane and x+1, x+3,
    // x+5, x+7 in the high one.
    const TwoPixelTaps* t = two + static_cast<size_t>(x / 2) * pairs;
    const __m256i low = _mm256_packs_epi32(TwoPixels(row, t, pairs), TwoPixels(row, t + pairs, pairs));
    const __m256i high =
        _mm256_packs_epi32(TwoPixels(row, t + 2 * pairs, pairs), TwoPixels(row, t + 3 * pairs, pairs));
    const __m256i rgba = _mm256_or_si256(_mm256_packus_epi16(low, high), _mm256_set1_epi32(0xFF000000));
    if constexpr (k565) {
      const __m256i r = _mm256_slli_epi32(_mm256_and_si256(rgba, _mm256_set1_epi32(0xF8)), 8);
      const __m256i g = _mm256_and_si256(_mm256_srli_epi32(rgba, 5), _mm256_set1_epi32(0x07E0));
      const __m256i b = _mm256_and_si256(_mm256_srli_epi32(rgba, 19), _mm256_set1_epi32(0x1F));
      __m256i p = _mm256_or_si256(r, _mm256_or_si256(g, b));
      p = _mm256_srai_epi32(_mm256_slli_epi32(p, 16), 16);
      p = _mm256_packs_epi32(p, p);
      // The even pixels' words interleaved with the odd ones'.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + static_cast<size_t>(x) * 2),
                       _mm_unpacklo_epi16(_mm256_castsi256_si128(p), _mm256_extracti128_si256(p, 1)));
    } else {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + static_cast<size_t>(x) * 4),
                          _mm256_permutevar8x32_epi32(rgba, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
    }
  }
  if (x < width)
    ColumnsOpaque<kPairs, k565>(row, taps + static_cast<size_t>(x) * pairs, pairs_per_pixel, width - x,
                                out + static_cast<size_t>(x) * (k565 ? 2 : 4));
}
#endif

// The same with transparency: the row holds each colour times its alpha (in units of 1/255) and the
// alpha, both with 8 bits below the level.
void RowsWeighted(const uint8_t* const* lines, const uint32_t* weights, uint32_t count, size_t n,
                  uint16_t* row) {
  std::fill(row, row + n, uint16_t{0});
  for (uint32_t t = 0; t < count; ++t) {
    const uint8_t* line = lines[t];
    const uint32_t w = weights[t];
    for (size_t k = 0; k < n; k += 4) {
      const uint32_t wa = w * line[k + 3];
      row[k] = static_cast<uint16_t>(row[k] + wa * line[k] / 255);
      row[k + 1] = static_cast<uint16_t>(row[k + 1] + wa * line[k + 1] / 255);
      row[k + 2] = static_cast<uint16_t>(row[k + 2] + wa * line[k + 2] / 255);
      row[k + 3] = static_cast<uint16_t>(row[k + 3] + wa);
    }
  }
}

void ColumnsWeighted(const uint16_t* row, const AxisTaps& columns, uint32_t width, uint8_t* out) {
  for (uint32_t x = 0; x < width; ++x, out += 4) {
    uint64_t c[4] = {0, 0, 0, 0};
    for (size_t t = static_cast<size_t>(x) * columns.count; t < static_cast<size_t>(x + 1) * columns.count;
         ++t) {
      const uint16_t* p = row + static_cast<size_t>(columns.index[t]) * 4;
      const uint32_t w = columns.weight[t];
      for (int k = 0; k < 4; ++k) c[k] += static_cast<uint64_t>(w) * p[k];
    }
    if (c[3] == 0) {
      out[0] = out[1] = out[2] = out[3] = 0;
      continue;
    }
    // Colour sums are alpha-weighted levels; dividing by the alpha sum gives the level back.
    for (int k = 0; k < 3; ++k) out[k] = ToByte(static_cast<uint32_t>((c[k] * 255 + c[3] / 2) / c[3]));
    out[3] = ToByte(static_cast<uint32_t>((c[3] + (1u << (kColumnBits + 8 - 1))) >> (kColumnBits + 8)));
  }
}

template <bool k565>
IMAGING_VECTORIZE void Store16(uint16_t* __restrict out, const uint8_t* __restrict rgba, uint32_t width) {
  for (uint32_t x = 0; x < width; ++x) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // The four bytes of a pixel read as one word, red lowest, which the compiler vectorises.
    uint32_t p;
    std::memcpy(&p, rgba + 4 * x, 4);
    out[x] = static_cast<uint16_t>(k565 ? ((p & 0xF8) << 8) | ((p >> 5) & 0x07E0) | ((p >> 19) & 0x1F)
                                        : ((p & 0xF8) << 7) | ((p >> 6) & 0x03E0) | ((p >> 19) & 0x1F));
#else
    const uint32_t r = rgba[4 * x], g = rgba[4 * x + 1], b = rgba[4 * x + 2];
    out[x] = static_cast<uint16_t>(k565 ? ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)
                                        : ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
#endif
  }
}

}  // namespace

void StoreRgb16Row(uint16_t* out, const uint8_t* rgba, uint32_t width, bool rgb565) {
  if (rgb565)
    Store16<true>(out, rgba, width);
  else
    Store16<false>(out, rgba, width);
}

namespace {
std::atomic<bool> avx2_allowed{true};
}  // namespace

void AllowImagingAvx2(bool allowed) { avx2_allowed.store(allowed, std::memory_order_relaxed); }

// Source rows by which the making of a target row lags behind the decoder.
constexpr uint32_t kLag = 4;

struct RowResampler::State {
  uint32_t width = 0, height = 0;
  InterpolationHint hint = InterpolationHintDefault;
  bool opaque = true, rgb565 = false;
  RgbaRowSink sink = nullptr;
  void* context = nullptr;
  uint32_t source_width = 0, source_height = 0;
  bool same_size = false;
  AxisTaps columns, rows;
  std::vector<TapPair> pairs;
  void (*columns_opaque)(const uint16_t*, const TapPair*, uint32_t, uint32_t, uint8_t*) = nullptr;
#if IMAGING_AVX2
  std::vector<TwoPixelTaps> two;  // the taps for the AVX2 column pass, empty when it is not taken
  void (*columns_avx2)(const uint16_t*, const TapPair*, const TwoPixelTaps*, uint32_t, uint32_t,
                       uint8_t*) = nullptr;
#endif
  uint32_t ring_rows = 1;        // source rows kept: the most one target row covers, and kLag more
  std::vector<uint8_t> ring;     // ring_rows source rows, row s in slot s % ring_rows
  std::vector<uint16_t> middle;  // the target row made from the source rows, every source column
  std::vector<uint8_t> target;   // the finished target row, RGBA or RGB565
  std::vector<uint16_t> converted;
  std::vector<const uint8_t*> lines;
  uint32_t next_source = 0, next_target = 0;

  size_t SourceBytes() const { return static_cast<size_t>(source_width) * 4; }
  // Slots start 16 bytes past a 32-byte boundary: libjpeg-turbo's colour conversion writes rows that
  // start on a boundary past the cache, and reading them back then goes to memory.
  size_t SlotBytes() const { return (SourceBytes() + 31) & ~size_t{31}; }
  uint8_t* SlotOf(uint32_t s) {
    const uintptr_t base = (reinterpret_cast<uintptr_t>(ring.data()) + 31) / 32 * 32 + 16;
    return reinterpret_cast<uint8_t*>(base) + static_cast<size_t>(s % ring_rows) * SlotBytes();
  }
  // The last source row target row y takes (its taps are in rising order).
  uint32_t LastRowOf(uint32_t y) const { return rows.index[static_cast<size_t>(y + 1) * rows.count - 1]; }

  void Emit(uint32_t y) {
    const size_t first = static_cast<size_t>(y) * rows.count;
    for (uint32_t t = 0; t < rows.count; ++t) lines[t] = SlotOf(rows.index[first + t]);
    const uint32_t* weights = rows.weight.data() + first;
    if (opaque) {
      RowsOpaque(lines.data(), weights, rows.count, SourceBytes(), middle.data());
#if IMAGING_AVX2
      if (!two.empty())
        columns_avx2(middle.data(), pairs.data(), two.data(), columns.count / 2, width, target.data());
      else
#endif
        columns_opaque(middle.data(), pairs.data(), columns.count / 2, width, target.data());
      sink(context, y, target.data());
      return;
    }
    RowsWeighted(lines.data(), weights, rows.count, SourceBytes(), middle.data());
    ColumnsWeighted(middle.data(), columns, width, target.data());
    if (!rgb565) return sink(context, y, target.data());
    StoreRgb16Row(converted.data(), target.data(), width, true);
    sink(context, y, reinterpret_cast<const uint8_t*>(converted.data()));
  }
};

RowResampler::RowResampler(uint32_t width, uint32_t height, InterpolationHint hint, bool opaque, bool rgb565,
                           RgbaRowSink sink, void* context)
    : state_(new State) {
  *state_ = {};
  state_->width = width;
  state_->height = height;
  state_->hint = hint;
  state_->opaque = opaque;
  state_->rgb565 = rgb565;
  state_->sink = sink;
  state_->context = context;
}

RowResampler::~RowResampler() { delete state_; }

bool RowResampler::Begin(uint32_t source_width, uint32_t source_height) {
  State& s = *state_;
  if (!ImagingSizeAllowed(source_width, source_height) || !ImagingSizeAllowed(s.width, s.height))
    return false;
  s.source_width = source_width;
  s.source_height = source_height;
  s.same_size = source_width == s.width && source_height == s.height;
  s.target.assign(static_cast<size_t>(s.width) * 4, 0);
  if (s.same_size) {
    s.ring.assign(s.SlotBytes() + 48, 0);
    return true;
  }
  s.columns = MakeTaps(source_width, s.width, s.hint, kColumnBits, true);
  s.rows = MakeTaps(source_height, s.height, s.hint, kRowBits, false);
  s.pairs = PairsOf(s.columns);
  const bool k565 = s.rgb565;
  s.columns_opaque = s.columns.count == 2   ? (k565 ? ColumnsOpaque<1, true> : ColumnsOpaque<1, false>)
                     : s.columns.count == 4 ? (k565 ? ColumnsOpaque<2, true> : ColumnsOpaque<2, false>)
                                            : (k565 ? ColumnsOpaque<0, true> : ColumnsOpaque<0, false>);
#if IMAGING_AVX2
  s.two.clear();
  if (avx2_allowed.load(std::memory_order_relaxed) && __builtin_cpu_supports("avx2")) {
    s.two = TwoPixelTapsOf(s.pairs, s.columns.count / 2, s.width);
    s.columns_avx2 = s.columns.count == 2 ? (k565 ? ColumnsOpaqueAvx2<1, true> : ColumnsOpaqueAvx2<1, false>)
                     : s.columns.count == 4
                         ? (k565 ? ColumnsOpaqueAvx2<2, true> : ColumnsOpaqueAvx2<2, false>)
                         : (k565 ? ColumnsOpaqueAvx2<0, true> : ColumnsOpaqueAvx2<0, false>);
  }
#endif
  for (uint32_t y = 0; y < s.height; ++y) {
    const uint32_t first = s.rows.index[static_cast<size_t>(y) * s.rows.count];
    s.ring_rows = std::max(s.ring_rows, s.LastRowOf(y) - first + 1 + kLag);
  }
  s.ring.assign(static_cast<size_t>(s.ring_rows) * s.SlotBytes() + 48, 0);
  s.middle.assign(s.SourceBytes() + 4, 0);
  s.converted.assign(s.rgb565 ? s.width : 0, 0);
  s.lines.assign(s.rows.count, nullptr);
  return true;
}

uint8_t* RowResampler::Slot() { return state_->SlotOf(state_->next_source); }

void RowResampler::Commit() {
  State& s = *state_;
  if (s.next_source >= s.source_height) return;
  const uint32_t row = s.next_source++;
  if (s.same_size) {
    const uint8_t* line = s.SlotOf(0);
    if (!s.rgb565) return s.sink(s.context, row, line);
    StoreRgb16Row(reinterpret_cast<uint16_t*>(s.target.data()), line, s.width, true);
    s.sink(s.context, row, s.target.data());
    s.next_target = row + 1;
    return;
  }
  // A target row is made a few source rows after its last one came (all at once after the picture's
  // last row): a row the decoder has only just written is slow to read back.
  const bool last = s.next_source == s.source_height;
  while (s.next_target < s.height && (last || s.LastRowOf(s.next_target) + kLag <= row))
    s.Emit(s.next_target++);
}

bool RowResampler::Done() const {
  return state_->same_size ? state_->next_source == state_->height : state_->next_target == state_->height;
}

HRESULT ResampleRows(const RgbaPixels& source, uint32_t width, uint32_t height, InterpolationHint hint,
                     bool opaque, bool rgb565, RgbaRowSink sink, void* context) {
  if (!source.data || !source.width || !source.height) return E_INVALIDARG;
  RowResampler resampler(width, height, hint, opaque, rgb565, sink, context);
  if (!resampler.Begin(source.width, source.height)) return E_INVALIDARG;
  const size_t bytes = static_cast<size_t>(source.width) * 4;
  for (uint32_t y = 0; y < source.height; ++y) {
    std::memcpy(resampler.Slot(), source.data + y * bytes, bytes);
    resampler.Commit();
  }
  return resampler.Done() ? S_OK : E_FAIL;
}

HRESULT ResampleRgba(const RgbaPixels& source, uint32_t width, uint32_t height, InterpolationHint hint,
                     bool opaque, RgbaPixels* out) {
  if (!source.data || !source.width || !source.height) return E_INVALIDARG;
  if (!AllocateRgba(out, width, height)) return E_OUTOFMEMORY;
  auto copy = [](void* context, uint32_t y, const uint8_t* rgba) {
    RgbaPixels* to = static_cast<RgbaPixels*>(context);
    std::memcpy(to->data + static_cast<size_t>(y) * to->width * 4, rgba, static_cast<size_t>(to->width) * 4);
  };
  const HRESULT hr = ResampleRows(source, width, height, hint, opaque, false, copy, out);
  if (FAILED(hr)) FreeRgba(out);
  return hr;
}
