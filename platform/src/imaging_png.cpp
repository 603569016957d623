// PNG decoding with libpng, from memory. libpng reports errors by a long jump back to the setjmp of the
// decoding function; nothing with a destructor lives in these functions, and every pointer changed
// after the setjmp is volatile, so the jump leaks and skips nothing.
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "imaging_internal.h"

namespace {

// Kept on the caller's stack and read through libpng's io pointer, so it must outlive the reader.
// position never passes size, which keeps size - position from wrapping.
struct PngSource {
  const uint8_t* data;
  size_t size;
  size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
  // Compared with what is left, since position + count could overflow: with size 100 and position
  // 90, a request for 20 exceeds 10 and jumps out before the copy.
  if (count > source->size - source->position) png_error(png, "truncated");
  std::memcpy(out, source->data + source->position, count);
  source->position += count;
}

[[noreturn]] void FailQuietly(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// Returns null with nothing left to free. Otherwise the caller owns both structs and must call
// setjmp before its first read, because errors jump there.
png_structp CreateReader(PngSource* source, png_infop* info) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailQuietly, IgnoreWarning);
  if (!png) return nullptr;
  *info = png_create_info_struct(png);
  if (!*info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return nullptr;
  }
  png_set_user_limits(png, IMAGING_MAX_SIDE, IMAGING_MAX_SIDE);
  png_set_chunk_malloc_max(png, 4u * 1024u * 1024u);
  png_set_read_fn(png, source, ReadFromMemory);
  return png;
}

}  // namespace

HRESULT ReadPngHeader(const uint8_t* data, size_t size, PictureHeader* header) {
  PngSource source = {data, size, 0};
  png_infop info = nullptr;
  png_structp png = CreateReader(&source, &info);
  if (!png) return E_OUTOFMEMORY;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return E_FAIL;
  }
  png_read_info(png, info);
  const uint32_t width = png_get_image_width(png, info);
  const uint32_t height = png_get_image_height(png, info);
  const int color_type = png_get_color_type(png, info);
  // A palette, grey or RGB picture has no alpha channel but can still be transparent through a
  // tRNS chunk, which png_read_info has already read as it precedes the pixel data.
  const bool alpha = (color_type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ImagingSizeAllowed(width, height)) return E_OUTOFMEMORY;
  header->kind = kPicturePng;
  header->width = width;
  header->height = height;
  header->alpha = alpha;
  return S_OK;
}

HRESULT DecodePng(const uint8_t* data, size_t size, RgbaPixels* out) {
  PngSource source = {data, size, 0};
  png_infop info = nullptr;
  png_structp png = CreateReader(&source, &info);
  if (!png) return E_OUTOFMEMORY;
  // Both start null, so an error before the allocations frees nothing.
  uint8_t* volatile pixels = nullptr;
  png_bytep* volatile rows = nullptr;
  volatile HRESULT failure = E_FAIL;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(pixels);
    std::free(rows);
    return failure;
  }
  png_read_info(png, info);
  const uint32_t width = png_get_image_width(png, info);
  const uint32_t height = png_get_image_height(png, info);
  if (!ImagingSizeAllowed(width, height)) {
    // Set before png_error, which does not return; the setjmp branch hands this value back.
    failure = E_OUTOFMEMORY;
    png_error(png, "too large");
  }
  const int color_type = png_get_color_type(png, info);
  const bool has_alpha = (color_type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
  // Palette, low-bit grey and tRNS become full 8-bit channels here; with the next steps every
  // colour type ends as 8-bit RGBA. All must precede png_read_update_info, which recomputes the
  // row size from them.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  if (!has_alpha) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // libpng fills whole rows, so a width of 100 must give exactly 400 bytes or the rows set up
  // below would not fit.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "layout");
  pixels = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(width) * height * 4));
  rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
  if (!pixels || !rows) {
    failure = E_OUTOFMEMORY;
    png_error(png, "no memory");
  }
  for (uint32_t y = 0; y < height; ++y) rows[y] = pixels + static_cast<size_t>(y) * width * 4;
  png_read_image(png, rows);
  png_destroy_read_struct(&png, &info, nullptr);
  std::free(rows);
  out->width = width;
  out->height = height;
  // The caller now owns the malloc'd pixels; on failure out is left untouched.
  out->data = pixels;
  return S_OK;
}
