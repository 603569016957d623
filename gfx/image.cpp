/*
 * Manages the pixel buffer, alpha plane and held picture of an image record from initialisation to
 * destruction. A record must pass through InitImage first, because the other functions free or
 * release whatever its pointers hold. Creating a blank image checks the size, grows the pixel
 * buffer and, if wanted, the plane, and then fills them. The recorded byte sizes decide whether a
 * buffer is reused and whether a plane counts as present.
 */
#include "gfx/image.h"

#include <cstdlib>
#include <cstring>

#include "gfx/display.h"
#include "platform/imaging.h"

namespace {

void ReleaseHeldPicture(GfxImage* image) {
  if (image->held_picture) image->held_picture->Release();
  image->held_picture = nullptr;
}

}  // namespace

GfxImage* InitImage(GfxImage* image) {
  image->width = 0;
  image->height = 0;
  image->pixels = nullptr;
  image->pixel_bytes = 0;
  image->alpha = nullptr;
  image->alpha_bytes = 0;
  image->held_picture = nullptr;
  return image;
}

void DestroyImage(GfxImage* image) {
  std::free(image->pixels);
  image->pixels = nullptr;
  FreeAlpha(image);
  ReleaseHeldPicture(image);
  image->width = 0;
  image->height = 0;
  image->pixel_bytes = 0;
}

int ResetImage(GfxImage* image, int free_buffers) {
  image->width = 0;
  image->height = 0;
  image->pixel_bytes = 0;
  image->alpha_bytes = 0;
  ReleaseHeldPicture(image);
  if (free_buffers) {
    std::free(image->pixels);
    image->pixels = nullptr;
    FreeAlpha(image);
  }
  return 1;
}

bool ImageSizeBytes(int32_t width, int32_t height, uint32_t* pixel_count) {
  // Bounding both sides and the count lets callers double the count in 32 bits without overflow.
  // 16384 x 1024 is exactly the largest count and passes. On false, `pixel_count` is not written.
  if (width < 0 || height < 0 || width > GFX_MAX_DIMENSION || height > GFX_MAX_DIMENSION) return false;
  uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (count > GFX_MAX_PIXELS) return false;
  *pixel_count = static_cast<uint32_t>(count);
  return true;
}

bool GrowPixels(GfxImage* image, uint32_t bytes) {
  // The comparison is with the recorded content size: with 200 bytes recorded, a request for 100
  // reuses the buffer and records 100.
  if (bytes > image->pixel_bytes || !image->pixels) {
    std::free(image->pixels);
    // Never a zero-sized request, so a successful allocation is never null.
    image->pixels = static_cast<uint16_t*>(std::calloc(bytes ? bytes : 2, 1));
    if (!image->pixels) {
      image->width = 0;
      image->height = 0;
      image->pixel_bytes = 0;
      return false;
    }
  }
  image->pixel_bytes = bytes;
  return true;
}

bool GrowAlpha(GfxImage* image, uint32_t bytes) {
  if (bytes > image->alpha_bytes || !image->alpha) {
    std::free(image->alpha);
    image->alpha = static_cast<uint8_t*>(std::calloc(bytes ? bytes : 1, 1));
    if (!image->alpha) {
      image->alpha_bytes = 0;
      return false;
    }
  }
  image->alpha_bytes = bytes;
  return true;
}

void FreeAlpha(GfxImage* image) {
  std::free(image->alpha);
  image->alpha = nullptr;
  image->alpha_bytes = 0;
}

int CreateBlankImage(GfxImage* image, const GfxDisplay* display, int32_t width, int32_t height, BYTE fill,
                     int with_alpha, BYTE alpha_fill) {
  if (width == 0) width = display->native_width;
  if (height == 0) height = display->native_height;
  uint32_t count;
  if (!ImageSizeBytes(width, height, &count)) return 0;
  if (!GrowPixels(image, count * 2)) return 0;
  image->width = width;
  image->height = height;
  // The fill lands in both bytes of a pixel, so 0x12 gives 0x1212.
  std::memset(image->pixels, fill, count * 2);
  if (with_alpha) {
    if (!GrowAlpha(image, count)) {
      image->width = 0;
      image->height = 0;
      return 0;
    }
    std::memset(image->alpha, alpha_fill, count);
  } else {
    image->alpha_bytes = 0;
  }
  return 1;
}

uint16_t MakeColor(const GfxDisplay* display, uint32_t red, uint32_t green, uint32_t blue) {
  // Components must be 0 to 255, or their bits spill into the neighbouring fields. With shifts 11
  // and 2, red 255, green 0 and blue 8 give 0xF800 | 1 = 0xF801.
  return static_cast<uint16_t>(((red >> 3) << display->red_shift) |
                               ((green >> display->green_right_shift) << 5) | (blue >> 3));
}
