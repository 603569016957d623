#include "gfx/blit_lanes.h"

#include <algorithm>

#include "gfx/blit_run.h"

// A version for AVX2 beside the baseline one, chosen when the program starts (GCC's function clones on
// x86-64); elsewhere one portable version. Both come from the same loops below. Not under
// ThreadSanitizer: the clones' resolvers run before its run time is set up and crash the program.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define GFX_LANES __attribute__((target_clones("avx2", "default"))) GFX_VECTORIZE
#else
#define GFX_LANES GFX_VECTORIZE
#endif

namespace gfx_internal {

namespace {

// Where each component's lane lies: blue in bits 0-4, green in its own field (kMid), red moved down by
// five bits (kHigh) so that 32 times it still fits; kHighOut is red's field in the pixel.
template <bool k565>
struct Lanes {
  static constexpr uint16_t kMid = k565 ? 0x07E0 : 0x03E0;
  static constexpr uint16_t kHigh = k565 ? 0x07C0 : 0x03E0;
  static constexpr uint16_t kHighOut = k565 ? 0xF800 : 0x7C00;
};

// d x 32 + (s - d) x a, modulo 2^16: the true value lies in 0..65535 for every lane, so the wrap of
// the subtraction and the product cancel out.
inline uint16_t Mix(uint16_t s, uint16_t d, uint16_t a) {
  return static_cast<uint16_t>((d << 5) + static_cast<uint16_t>((s - d) * a));
}

template <bool k565>
inline uint16_t Blend(uint16_t s, uint16_t d, uint16_t a) {
  using L = Lanes<k565>;
  const uint16_t lo = static_cast<uint16_t>(Mix(s & 0x1F, d & 0x1F, a) >> 5);
  const uint16_t mid = static_cast<uint16_t>((Mix(s & L::kMid, d & L::kMid, a) >> 5) & L::kMid);
  const uint16_t high = Mix((s >> 5) & L::kHigh, (d >> 5) & L::kHigh, a) & L::kHighOut;
  return static_cast<uint16_t>(lo | mid | high);
}

// Blend under a per-pixel alpha e (0..32) with the rule's ends: e = 0 leaves d, e = 32 copies s. In
// RGB565 the blend itself gives both ends exactly; in RGB555 the copy keeps bit 15, which the blend
// clears, so the ends are chosen explicitly.
template <bool k565>
inline uint16_t BlendOrEnds(uint16_t s, uint16_t d, uint16_t e) {
  const uint16_t r = Blend<k565>(s, d, e);
  if constexpr (k565) {
    return r;
  } else {
    const uint16_t kept = e == 0 ? d : r;
    return e >= GFX_ALPHA_OPAQUE ? s : kept;
  }
}

// The effective alpha of plane value v under constant alpha a (v x a < 2^16, so the product is taken in
// 16 bits), before and after it is cut to 32.
inline uint16_t WholeEffective(uint8_t v, uint16_t a) {
  return static_cast<uint16_t>(static_cast<uint16_t>(v * a) >> 5);
}
inline uint16_t Effective(uint8_t v, uint16_t a) {
  return std::min<uint16_t>(WholeEffective(v, a), GFX_ALPHA_OPAQUE);
}

// Which of the two formats the context blends in; false for anything else.
bool FormatOf(const RunContext& c, bool* is565) {
  if (c.shift == kGfxRgb565.fold_shift && c.mask == kGfxRgb565.blend_mask) {
    *is565 = true;
    return true;
  }
  if (c.shift == kGfxRgb555.fold_shift && c.mask == kGfxRgb555.blend_mask) {
    *is565 = false;
    return true;
  }
  return false;
}

template <bool k565>
inline void BlendRun(uint16_t* __restrict d, const uint16_t* __restrict s, int32_t n, uint16_t a) {
  for (int32_t i = 0; i < n; ++i) d[i] = Blend<k565>(s[i], d[i], a);
}

template <bool k565>
inline void KeyBlendRun(uint16_t* __restrict d, const uint16_t* __restrict s, int32_t n, uint16_t a,
                        uint16_t key) {
  for (int32_t i = 0; i < n; ++i) {
    const uint16_t v = s[i], old = d[i];
    const uint16_t r = Blend<k565>(v, old, a);
    d[i] = v != key ? r : old;
  }
}

template <bool k565, bool kKey>
inline void PlaneRun(uint16_t* __restrict d, const uint16_t* __restrict s, const uint8_t* __restrict sa,
                     int32_t n, uint16_t a, uint16_t key) {
  for (int32_t i = 0; i < n; ++i) {
    const uint16_t v = s[i];
    uint16_t e = Effective(sa[i], a);
    if constexpr (kKey) e = v != key ? e : 0;
    d[i] = BlendOrEnds<k565>(v, d[i], e);
  }
}

template <bool k565>
inline void PlanesBothRun(uint16_t* __restrict d, uint8_t* __restrict da, const uint16_t* __restrict s,
                          const uint8_t* __restrict sa, int32_t n, uint16_t a) {
  for (int32_t i = 0; i < n; ++i) {
    // The plane takes the effective alpha before it is cut to 32, as the scalar rule writes it.
    const uint16_t whole = WholeEffective(sa[i], a);
    const uint16_t e = std::min<uint16_t>(whole, GFX_ALPHA_OPAQUE);
    d[i] = BlendOrEnds<k565>(s[i], d[i], e);
    const uint8_t old = da[i];
    da[i] = whole != 0 ? static_cast<uint8_t>(whole) : old;
  }
}

template <bool k565>
inline void ToPlaneKeyRun(uint16_t* __restrict d, uint8_t* __restrict da, const uint16_t* __restrict s,
                          int32_t n, uint16_t a, uint16_t key) {
  const uint8_t plane = static_cast<uint8_t>(a);
  for (int32_t i = 0; i < n; ++i) {
    const uint16_t v = s[i], old = d[i];
    const uint16_t r = BlendOrEnds<k565>(v, old, a);
    const uint8_t old_plane = da[i];
    d[i] = v != key ? r : old;
    da[i] = v != key ? plane : old_plane;
  }
}

}  // namespace

GFX_LANES bool LanesBlend(uint16_t* d, const uint16_t* s, int32_t n, const RunContext& c) {
  bool is565;
  if (!FormatOf(c, &is565)) return false;
  const uint16_t a = static_cast<uint16_t>(c.alpha);
  if (is565)
    BlendRun<true>(d, s, n, a);
  else
    BlendRun<false>(d, s, n, a);
  return true;
}

GFX_LANES bool LanesKeyCopy(uint16_t* __restrict d, const uint16_t* __restrict s, int32_t n,
                            const RunContext& c) {
  const uint16_t key = c.key;
  for (int32_t i = 0; i < n; ++i) {
    const uint16_t v = s[i], old = d[i];
    d[i] = v != key ? v : old;
  }
  return true;
}

GFX_LANES bool LanesKeyBlend(uint16_t* d, const uint16_t* s, int32_t n, const RunContext& c) {
  bool is565;
  if (!FormatOf(c, &is565)) return false;
  const uint16_t a = static_cast<uint16_t>(c.alpha);
  if (is565)
    KeyBlendRun<true>(d, s, n, a, c.key);
  else
    KeyBlendRun<false>(d, s, n, a, c.key);
  return true;
}

GFX_LANES bool LanesPlane(uint16_t* d, const uint16_t* s, const uint8_t* sa, int32_t n, const RunContext& c) {
  bool is565;
  if (!FormatOf(c, &is565)) return false;
  const uint16_t a = static_cast<uint16_t>(c.alpha);
  if (is565)
    PlaneRun<true, false>(d, s, sa, n, a, c.key);
  else
    PlaneRun<false, false>(d, s, sa, n, a, c.key);
  return true;
}

GFX_LANES bool LanesPlaneKey(uint16_t* d, const uint16_t* s, const uint8_t* sa, int32_t n,
                             const RunContext& c) {
  bool is565;
  if (!FormatOf(c, &is565)) return false;
  const uint16_t a = static_cast<uint16_t>(c.alpha);
  if (is565)
    PlaneRun<true, true>(d, s, sa, n, a, c.key);
  else
    PlaneRun<false, true>(d, s, sa, n, a, c.key);
  return true;
}

GFX_LANES bool LanesPlanesBoth(uint16_t* d, uint8_t* da, const uint16_t* s, const uint8_t* sa, int32_t n,
                               const RunContext& c) {
  bool is565;
  if (!FormatOf(c, &is565)) return false;
  const uint16_t a = static_cast<uint16_t>(c.alpha);
  if (is565)
    PlanesBothRun<true>(d, da, s, sa, n, a);
  else
    PlanesBothRun<false>(d, da, s, sa, n, a);
  return true;
}

GFX_LANES bool LanesToPlaneKey(uint16_t* d, uint8_t* da, const uint16_t* s, int32_t n, const RunContext& c) {
  bool is565;
  if (!FormatOf(c, &is565)) return false;
  if (c.alpha == 0) return true;
  const uint16_t a = static_cast<uint16_t>(c.alpha);
  if (is565)
    ToPlaneKeyRun<true>(d, da, s, n, a, c.key);
  else
    ToPlaneKeyRun<false>(d, da, s, n, a, c.key);
  return true;
}

}  // namespace gfx_internal
