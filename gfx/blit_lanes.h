// Dense runs of the blending rules on 16-bit lanes: each component of a pixel is taken into a lane of
// its own, with its field kept in place or moved down just far enough that d x 32 + (s - d) x a fits in
// 16 bits, so the compiler can blend 8 or 16 pixels per instruction. The per-component result is the
// fold's (pixel.h): d + floor((s - d) x a / 32) for each of the three components, which is what
// the folded multiply gives once its mask has cut away what the subtraction's wrap left above each
// field. Where the CPU offers wider vectors a second version is chosen at run time.
// Internal to the toolkit.
#pragma once

#include <cstdint>

namespace gfx_internal {

struct RunContext;

// Each takes n pixels from s (and plane values from sa) onto d (and da), both steps 1, source and
// destination apart; the rule's meaning is that of blit_run.h. False, with nothing written, when the
// context's format is neither of the two 16-bit formats: the caller then blends through the fold.
bool LanesBlend(uint16_t* d, const uint16_t* s, int32_t n, const RunContext& c);
bool LanesKeyCopy(uint16_t* d, const uint16_t* s, int32_t n, const RunContext& c);
bool LanesKeyBlend(uint16_t* d, const uint16_t* s, int32_t n, const RunContext& c);
bool LanesPlane(uint16_t* d, const uint16_t* s, const uint8_t* sa, int32_t n, const RunContext& c);
bool LanesPlaneKey(uint16_t* d, const uint16_t* s, const uint8_t* sa, int32_t n, const RunContext& c);
bool LanesPlanesBoth(uint16_t* d, uint8_t* da, const uint16_t* s, const uint8_t* sa, int32_t n,
                     const RunContext& c);
bool LanesToPlaneKey(uint16_t* d, uint8_t* da, const uint16_t* s, int32_t n, const RunContext& c);

}  // namespace gfx_internal
