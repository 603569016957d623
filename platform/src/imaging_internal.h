// Decoders and the resampler behind the imaging factory. Pixels between them are 8-bit red, green,
// blue, alpha (not premultiplied), rows packed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/imaging.h"

struct RgbaPixels {
  uint32_t width;
  uint32_t height;
  uint8_t* data;  // width x height x 4 bytes, malloc'ed; null when empty
};

void FreeRgba(RgbaPixels* pixels);
// Allocates width x height pixels (contents undefined); false when the size is beyond the limits or
// there is no memory.
bool AllocateRgba(RgbaPixels* pixels, uint32_t width, uint32_t height);
// True when a picture or bitmap of that size is within the limits (and not empty).
bool ImagingSizeAllowed(uint64_t width, uint64_t height);

enum PictureKind { kPicturePng, kPictureJpeg };

struct PictureHeader {
  PictureKind kind;
  uint32_t width;
  uint32_t height;
  bool alpha;  // the picture has transparency (an alpha channel or a transparent colour)
};

// The kind from the first bytes; false for anything else.
bool SniffPicture(const uint8_t* data, size_t size, PictureKind* kind);

HRESULT ReadPngHeader(const uint8_t* data, size_t size, PictureHeader* header);
HRESULT DecodePng(const uint8_t* data, size_t size, RgbaPixels* out);

HRESULT ReadJpegHeader(const uint8_t* data, size_t size, PictureHeader* header);
// Decodes at the smallest DCT scale (1/8 to 1) that still gives at least want_width x want_height
// (0 x 0 = full size).
HRESULT DecodeJpeg(const uint8_t* data, size_t size, uint32_t want_width, uint32_t want_height,
                   RgbaPixels* out);

// `source` resampled to width x height into `out` (which is allocated here).
HRESULT ResampleRgba(const RgbaPixels& source, uint32_t width, uint32_t height, InterpolationHint hint,
                     RgbaPixels* out);
