// The inner loops of the blitters: one run of pixels, source and destination each walked with a fixed
// step (in pixels; a source step of 0 repeats one pixel), under one per-pixel rule chosen once per
// call. Internal to the toolkit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gfx/pixel.h"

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

template <Rule R>
void BlitRun(uint16_t* d, ptrdiff_t dstep, uint8_t* da, const uint16_t* s, const uint8_t* sa, ptrdiff_t sstep,
             int32_t n, const RunContext& c) {
  constexpr bool kReadsPlane = R == Rule::Plane || R == Rule::PlaneKey || R == Rule::PlanesBoth;
  constexpr bool kWritesPlane = R == Rule::PlanesBoth || R == Rule::ToPlaneCopy || R == Rule::ToPlaneKey;
  if constexpr (R == Rule::Copy) {
    if (dstep == 1 && sstep == 1) {
      std::memcpy(d, s, static_cast<size_t>(n) * 2);
      return;
    }
  }
  const ptrdiff_t sa_step = kReadsPlane ? sstep : 0;
  const ptrdiff_t da_step = kWritesPlane ? dstep : 0;
  for (int32_t i = 0; i < n; ++i, d += dstep, s += sstep, sa += sa_step, da += da_step) {
    if constexpr (R == Rule::Copy) {
      *d = *s;
    } else if constexpr (R == Rule::Blend) {
      *d = GfxBlend(*s, *d, c.alpha, c.shift, c.mask);
    } else if constexpr (R == Rule::KeyCopy) {
      if (*s != c.key) *d = *s;
    } else if constexpr (R == Rule::KeyBlend) {
      if (*s != c.key) *d = GfxBlend(*s, *d, c.alpha, c.shift, c.mask);
    } else if constexpr (kReadsPlane) {
      uint32_t e = GfxEffectiveAlpha(*sa, c.alpha);
      if (e == 0) continue;
      if constexpr (R == Rule::PlaneKey) {
        if (*s == c.key) continue;
      }
      *d = e >= GFX_ALPHA_OPAQUE ? *s : GfxBlend(*s, *d, e, c.shift, c.mask);
      if constexpr (R == Rule::PlanesBoth) *da = static_cast<uint8_t>(e);
    } else if constexpr (R == Rule::ToPlaneCopy) {
      *d = *s;
      *da = static_cast<uint8_t>(c.alpha);
    } else if constexpr (R == Rule::ToPlaneKey) {
      if (c.alpha != 0 && *s != c.key) {
        *d = c.alpha >= GFX_ALPHA_OPAQUE ? *s : GfxBlend(*s, *d, c.alpha, c.shift, c.mask);
        *da = static_cast<uint8_t>(c.alpha);
      }
    }
  }
}

typedef void (*BlitRunFn)(uint16_t*, ptrdiff_t, uint8_t*, const uint16_t*, const uint8_t*, ptrdiff_t, int32_t,
                          const RunContext&);

inline BlitRunFn RunFor(Rule r) {
  switch (r) {
    case Rule::Copy: return BlitRun<Rule::Copy>;
    case Rule::Blend: return BlitRun<Rule::Blend>;
    case Rule::KeyCopy: return BlitRun<Rule::KeyCopy>;
    case Rule::KeyBlend: return BlitRun<Rule::KeyBlend>;
    case Rule::Plane: return BlitRun<Rule::Plane>;
    case Rule::PlaneKey: return BlitRun<Rule::PlaneKey>;
    case Rule::PlanesBoth: return BlitRun<Rule::PlanesBoth>;
    case Rule::ToPlaneCopy: return BlitRun<Rule::ToPlaneCopy>;
    case Rule::ToPlaneKey: return BlitRun<Rule::ToPlaneKey>;
  }
  return nullptr;
}

}  // namespace gfx_internal
