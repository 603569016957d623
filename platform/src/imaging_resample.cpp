// Resampling of decoded pictures. Colours are weighted by their alpha, so transparent pixels give
// nothing of their colour to their neighbours. Shrinking averages the area each target pixel covers;
// enlarging interpolates between the two nearest source pixels of each axis; nearest neighbour takes
// the source pixel under the target pixel's centre. Work is done one target row at a time, so nothing
// beyond the target and one row of sums is allocated.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imaging_internal.h"

namespace {

struct Tap {
  uint32_t index;
  float weight;
};

// For each of the `target` positions of an axis, the source positions it takes and their weights.
struct AxisTaps {
  std::vector<uint32_t> first;  // target i's taps are taps[first[i] .. first[i + 1])
  std::vector<Tap> taps;
};

AxisTaps MakeTaps(uint32_t source, uint32_t target, InterpolationHint hint) {
  AxisTaps axis;
  axis.first.reserve(target + 1);
  const double scale = static_cast<double>(source) / target;
  for (uint32_t i = 0; i < target; ++i) {
    axis.first.push_back(static_cast<uint32_t>(axis.taps.size()));
    if (hint == InterpolationHintNearestNeighbor) {
      uint32_t s = static_cast<uint32_t>((i + 0.5) * scale);
      axis.taps.push_back({s < source ? s : source - 1, 1.0f});
    } else if (target < source) {
      const double begin = i * scale, end = (i + 1) * scale;
      for (uint32_t s = static_cast<uint32_t>(begin); s < source && s < end; ++s) {
        const double covered = std::fmin(end, s + 1.0) - std::fmax(begin, static_cast<double>(s));
        if (covered > 0) axis.taps.push_back({s, static_cast<float>(covered / scale)});
      }
    } else {
      double centre = (i + 0.5) * scale - 0.5;
      if (centre < 0) centre = 0;
      uint32_t s0 = static_cast<uint32_t>(centre);
      if (s0 >= source) s0 = source - 1;
      const uint32_t s1 = s0 + 1 < source ? s0 + 1 : s0;
      const float f = static_cast<float>(centre - s0);
      axis.taps.push_back({s0, 1.0f - f});
      if (f > 0 && s1 != s0) axis.taps.push_back({s1, f});
    }
  }
  axis.first.push_back(static_cast<uint32_t>(axis.taps.size()));
  return axis;
}

uint8_t ToByte(float v) {
  if (v <= 0) return 0;
  if (v >= 255) return 255;
  return static_cast<uint8_t>(v + 0.5f);
}

}  // namespace

HRESULT ResampleRgba(const RgbaPixels& source, uint32_t width, uint32_t height, InterpolationHint hint,
                     RgbaPixels* out) {
  if (!source.data || !source.width || !source.height) return E_INVALIDARG;
  if (!AllocateRgba(out, width, height)) return E_OUTOFMEMORY;
  if (width == source.width && height == source.height) {
    std::memcpy(out->data, source.data, static_cast<size_t>(width) * height * 4);
    return S_OK;
  }
  const AxisTaps columns = MakeTaps(source.width, width, hint);
  const AxisTaps rows = MakeTaps(source.height, height, hint);
  std::vector<float> sums(static_cast<size_t>(width) * 4);
  for (uint32_t y = 0; y < height; ++y) {
    std::fill(sums.begin(), sums.end(), 0.0f);
    for (uint32_t r = rows.first[y]; r < rows.first[y + 1]; ++r) {
      const uint8_t* line = source.data + static_cast<size_t>(rows.taps[r].index) * source.width * 4;
      const float wy = rows.taps[r].weight;
      for (uint32_t x = 0; x < width; ++x) {
        float* sum = &sums[static_cast<size_t>(x) * 4];
        for (uint32_t c = columns.first[x]; c < columns.first[x + 1]; ++c) {
          const uint8_t* p = line + static_cast<size_t>(columns.taps[c].index) * 4;
          const float w = wy * columns.taps[c].weight;
          const float wa = w * p[3];
          sum[0] += wa * p[0];
          sum[1] += wa * p[1];
          sum[2] += wa * p[2];
          sum[3] += wa;
        }
      }
    }
    uint8_t* target = out->data + static_cast<size_t>(y) * width * 4;
    for (uint32_t x = 0; x < width; ++x) {
      const float* sum = &sums[static_cast<size_t>(x) * 4];
      uint8_t* p = target + static_cast<size_t>(x) * 4;
      if (sum[3] <= 0) {
        p[0] = p[1] = p[2] = p[3] = 0;
        continue;
      }
      p[0] = ToByte(sum[0] / sum[3]);
      p[1] = ToByte(sum[1] / sum[3]);
      p[2] = ToByte(sum[2] / sum[3]);
      p[3] = ToByte(sum[3]);
    }
  }
  return S_OK;
}
