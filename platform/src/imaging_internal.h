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

// Where a decoder puts its rows, one at a time, top first: first the size, then each row written into
// the room that Slot gives (width x 4 bytes) and handed over with Commit.
struct RowTarget {
  virtual ~RowTarget() = default;
  virtual bool Begin(uint32_t width, uint32_t height) = 0;  // false: stop decoding (E_OUTOFMEMORY)
  virtual uint8_t* Slot() = 0;
  virtual void Commit() = 0;
};

HRESULT ReadJpegHeader(const uint8_t* data, size_t size, PictureHeader* header);
// Decodes at the smallest of the fast DCT scales (1/8, 1/4, 1/2, 1) that still gives at least
// want_width x want_height (0 x 0 = full size), into `out` or row by row into `target`.
HRESULT DecodeJpeg(const uint8_t* data, size_t size, uint32_t want_width, uint32_t want_height,
                   RgbaPixels* out);
HRESULT DecodeJpegRows(const uint8_t* data, size_t size, uint32_t want_width, uint32_t want_height,
                       RowTarget* target);

// Receives a picture's rows one at a time, top first: row y, width RGBA or RGB565 pixels.
typedef void (*RgbaRowSink)(void* context, uint32_t y, const uint8_t* pixels);

// Resamples a picture whose rows arrive one at a time (a RowTarget) to width x height, handing each
// target row to `sink` as soon as the source rows it covers have come: as RGB565 pixels with `rgb565`,
// else as RGBA. `opaque` says that every alpha byte is 255, so colours need no weighting by alpha.
// Only as many source rows as one target row covers are kept.
class RowResampler final : public RowTarget {
 public:
  RowResampler(uint32_t width, uint32_t height, InterpolationHint hint, bool opaque, bool rgb565,
               RgbaRowSink sink, void* context);
  ~RowResampler() override;
  bool Begin(uint32_t width, uint32_t height) override;
  uint8_t* Slot() override;
  void Commit() override;
  // True when every target row has been handed over.
  bool Done() const;

 private:
  struct State;
  State* state_;
};

// `source` resampled to width x height, its rows handed to `sink` (as RowResampler does).
HRESULT ResampleRows(const RgbaPixels& source, uint32_t width, uint32_t height, InterpolationHint hint,
                     bool opaque, bool rgb565, RgbaRowSink sink, void* context);

// On x86-64 the resampler's column pass has an AVX2 version, taken where the CPU has AVX2 unless it is
// turned off here (tests turn it off to try the portable one). Safe to call from any thread.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define IMAGING_AVX2 1
#else
#define IMAGING_AVX2 0
#endif
void AllowImagingAvx2(bool allowed);

// One row of RGBA pixels as RGB565 (else RGB555) pixels.
void StoreRgb16Row(uint16_t* out, const uint8_t* rgba, uint32_t width, bool rgb565);
// The same into `out` (which is allocated here).
HRESULT ResampleRgba(const RgbaPixels& source, uint32_t width, uint32_t height, InterpolationHint hint,
                     bool opaque, RgbaPixels* out);

// GCC's default cost model at -O2 leaves the pixel loops scalar; they gain several times from vectors,
// and on x86-64 an AVX2 version of them is chosen at run time where the CPU has it. Not under
// ThreadSanitizer: the clones' resolvers run before its run time is set up and crash the program.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define IMAGING_VECTORIZE \
  __attribute__((target_clones("avx2", "default"))) [[gnu::optimize("-fvect-cost-model=dynamic")]]
#elif defined(__GNUC__) && !defined(__clang__)
#define IMAGING_VECTORIZE [[gnu::optimize("-fvect-cost-model=dynamic")]]
#else
#define IMAGING_VECTORIZE
#endif
