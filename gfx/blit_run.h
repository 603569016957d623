// The inner loops of the blitters: one run of pixels, source and destination each walked with a fixed
// step (in pixels; a source step of 0 repeats one pixel), under one per-pixel rule chosen once per
// call. Internal to the toolkit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gfx/blit_lanes.h"
#include "gfx/pixel.h"

// GCC's default cost model at -O2 leaves these loops scalar; the dense runs gain two to five times when
// it may vectorise them with a scalar tail. Clang vectorises them as they stand.
#if defined(__GNUC__) && !defined(__clang__)
#define GFX_VECTORIZE [[gnu::optimize("-fvect-cost-model=dynamic")]]
#else
#define GFX_VECTORIZE
#endif

namespace gfx_internal {

enum class Rule {
  Copy,         // copy every pixel
  Blend,        // blend every pixel with the constant alpha
  KeyCopy,      // skip key pixels, copy the rest
  KeyBlend,     // skip key pixels, blend the rest with the constant alpha
  Plane,        // effective alpha from the plane: skip 0, copy 32, else blend
  PlaneKey,     // as Plane, and key pixels are skipped
  PlanesBoth,   // source and destination planes: as Plane where e != 0, destination plane value = e
  ToPlaneCopy,  // destination plane, source none: copy, destination plane value = alpha
  ToPlaneKey,   // destination plane, source none: where alpha != 0 and not key, copy or blend; plane = alpha
};

struct RunContext {
  uint32_t alpha;  // 0..32
  uint16_t key;
  uint32_t shift;
  uint32_t mask;
};

// One run. With kDense both steps are 1 and source and destination do not overlap, so the compiler
// may vectorise: skipped pixels are then written back unchanged rather than branched around.
template <Rule R, bool kDense>
GFX_VECTORIZE void BlitRunImpl(uint16_t* __restrict d_arg, ptrdiff_t dstep, uint8_t* da,
                               const uint16_t* __restrict s_arg, const uint8_t* sa, ptrdiff_t sstep,
                               int32_t n, const RunContext& c) {
  constexpr bool kReadsPlane = R == Rule::Plane || R == Rule::PlaneKey || R == Rule::PlanesBoth;
  constexpr bool kWritesPlane = R == Rule::PlanesBoth || R == Rule::ToPlaneCopy || R == Rule::ToPlaneKey;
  uint16_t* const d = d_arg;
  const uint16_t* const s = s_arg;
  if constexpr (kDense) {
    dstep = 1;
    sstep = 1;
    if constexpr (R == Rule::Copy) {
      std::memcpy(d, s, static_cast<size_t>(n) * 2);
      return;
    } else if constexpr (R == Rule::ToPlaneCopy) {
      std::memcpy(d, s, static_cast<size_t>(n) * 2);
      std::memset(da, static_cast<int>(c.alpha), static_cast<size_t>(n));
      return;
    } else if constexpr (R == Rule::Blend) {
      if (LanesBlend(d, s, n, c)) return;
    } else if constexpr (R == Rule::KeyCopy) {
      if (LanesKeyCopy(d, s, n, c)) return;
    } else if constexpr (R == Rule::KeyBlend) {
      if (LanesKeyBlend(d, s, n, c)) return;
    } else if constexpr (R == Rule::Plane) {
      if (LanesPlane(d, s, sa, n, c)) return;
    } else if constexpr (R == Rule::PlaneKey) {
      if (LanesPlaneKey(d, s, sa, n, c)) return;
    } else if constexpr (R == Rule::PlanesBoth) {
      if (LanesPlanesBoth(d, da, s, sa, n, c)) return;
    } else if constexpr (R == Rule::ToPlaneKey) {
      if (LanesToPlaneKey(d, da, s, n, c)) return;
    }
  }
  // Offsets, not moving pointers, so that no address is formed beyond the run's ends (the steps
  // may be negative).
  const ptrdiff_t sa_step = kReadsPlane ? sstep : 0;
  const ptrdiff_t da_step = kWritesPlane ? dstep : 0;
  const uint32_t alpha = c.alpha, shift = c.shift, mask = c.mask;
  const uint16_t key = c.key;
  ptrdiff_t di = 0, si = 0, sai = 0, dai = 0;
  for (int32_t i = 0; i < n; ++i, di += dstep, si += sstep, sai += sa_step, dai += da_step) {
    if constexpr (R == Rule::Copy) {
      d[di] = s[si];
    } else if constexpr (R == Rule::Blend) {
      d[di] = GfxBlend(s[si], d[di], alpha, shift, mask);
    } else if constexpr (R == Rule::KeyCopy) {
      if constexpr (kDense) {
        const uint16_t v = s[si];
        d[di] = v != key ? v : d[di];
      } else if (s[si] != key) {
        d[di] = s[si];
      }
    } else if constexpr (R == Rule::KeyBlend) {
      if (s[si] != key) d[di] = GfxBlend(s[si], d[di], alpha, shift, mask);
    } else if constexpr (kReadsPlane) {
      uint32_t e = GfxEffectiveAlpha(sa[sai], alpha);
      if (e == 0) continue;
      if constexpr (R == Rule::PlaneKey) {
        if (s[si] == key) continue;
      }
      d[di] = e >= GFX_ALPHA_OPAQUE ? s[si] : GfxBlend(s[si], d[di], e, shift, mask);
      if constexpr (R == Rule::PlanesBoth) da[dai] = static_cast<uint8_t>(e);
    } else if constexpr (R == Rule::ToPlaneCopy) {
      d[di] = s[si];
      da[dai] = static_cast<uint8_t>(alpha);
    } else if constexpr (R == Rule::ToPlaneKey) {
      if (alpha != 0 && s[si] != key) {
        d[di] = alpha >= GFX_ALPHA_OPAQUE ? s[si] : GfxBlend(s[si], d[di], alpha, shift, mask);
        da[dai] = static_cast<uint8_t>(alpha);
      }
    }
  }
}

typedef void (*BlitRunFn)(uint16_t*, ptrdiff_t, uint8_t*, const uint16_t*, const uint8_t*, ptrdiff_t, int32_t,
                          const RunContext&);

// The run for a rule; `dense` only when every run of the call has steps 1 and source and destination
// are different buffers.
inline BlitRunFn RunFor(Rule r, bool dense) {
#define GFX_RUN(rule) return dense ? BlitRunImpl<Rule::rule, true> : BlitRunImpl<Rule::rule, false>
  switch (r) {
    case Rule::Copy:
      GFX_RUN(Copy);
    case Rule::Blend:
      GFX_RUN(Blend);
    case Rule::KeyCopy:
      GFX_RUN(KeyCopy);
    case Rule::KeyBlend:
      GFX_RUN(KeyBlend);
    case Rule::Plane:
      GFX_RUN(Plane);
    case Rule::PlaneKey:
      GFX_RUN(PlaneKey);
    case Rule::PlanesBoth:
      GFX_RUN(PlanesBoth);
    case Rule::ToPlaneCopy:
      GFX_RUN(ToPlaneCopy);
    case Rule::ToPlaneKey:
      GFX_RUN(ToPlaneKey);
  }
#undef GFX_RUN
  return nullptr;
}

}  // namespace gfx_internal
