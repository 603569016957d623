// The two 16-bit pixel formats and the integer arithmetic every blit, fade and transform uses to blend
// and darken pixels. A pixel is folded so that its three components lie apart with free bits above
// each; one multiply then scales all three at once, and alpha on the scale 0..32 makes every division
// a shift by 5. Kept inline so that the blitters' inner loops see it.
#pragma once

#include <cstdint>

// Imaging pixel format ids of the two screen formats.
#define GFX_PIXEL_FORMAT_RGB565 0x21006u
#define GFX_PIXEL_FORMAT_RGB555 0x21005u

// Alpha is on the scale 0 (invisible) to 32 (opaque) everywhere.
#define GFX_ALPHA_OPAQUE 32

// The parameters of one pixel format.
struct GfxPixelFormat {
  uint8_t fold_shift;
  uint8_t red_shift;
  uint8_t green_right_shift;
  uint32_t blend_mask;
  uint32_t green_mask;
};

inline constexpr GfxPixelFormat kGfxRgb565 = {16, 11, 2, 0x07E0F81Fu, 0x07E0u};
inline constexpr GfxPixelFormat kGfxRgb555 = {15, 10, 3, 0x01F07C1Fu, 0x03E0u};

// Spreads a pixel so that its components lie apart: (p | (p << S)) & M.
inline uint32_t GfxFold(uint32_t p, uint32_t shift, uint32_t mask) { return (p | (p << shift)) & mask; }

inline uint16_t GfxUnfold(uint32_t x, uint32_t shift) {
  return static_cast<uint16_t>((x | (x >> shift)) & 0xFFFFu);
}

// Source s over destination d with alpha a (0..32). The subtraction may wrap; the mask removes what
// the wrap leaves above the fields, so each component comes out exact: a = 32 gives s, a = 0 gives d.
inline uint16_t GfxBlend(uint32_t s, uint32_t d, uint32_t a, uint32_t shift, uint32_t mask) {
  uint32_t xs = GfxFold(s, shift, mask);
  uint32_t xd = GfxFold(d, shift, mask);
  uint32_t r = (xd + (((xs - xd) * a) >> 5)) & mask;
  return GfxUnfold(r, shift);
}

// Pixel p darkened to brightness n/32 (n 0..32).
inline uint16_t GfxDarken(uint32_t p, uint32_t n, uint32_t shift, uint32_t mask) {
  uint32_t r = mask & ((GfxFold(p, shift, mask) * n) >> 5);
  return GfxUnfold(r, shift);
}

// The alpha with which a pixel of plane value v is drawn under the constant alpha a.
inline uint32_t GfxEffectiveAlpha(uint32_t v, uint32_t a) { return (v * a) >> 5; }

// An 8-bit alpha channel value (0..255) on the plane's scale: 255 becomes 32, 0..6 become 0.
inline uint8_t GfxAlphaFromChannel(uint32_t a8) { return static_cast<uint8_t>((a8 + 1) >> 3); }

// A 24-bit colour (8-bit components) as a pixel of the format.
inline uint16_t GfxPixelFromRgb(uint32_t red, uint32_t green, uint32_t blue, uint32_t red_shift,
                                uint32_t green_right_shift) {
  return static_cast<uint16_t>(((green >> green_right_shift) << 5) | ((red >> 3) << red_shift) | (blue >> 3));
}
