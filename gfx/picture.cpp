/*
 * Turns a picture file, or the back buffer when there is no path, into pixels of the screen's
 * format. A load opens the file through the imaging factory, works out a target size, grows the
 * buffers and then picks one of three decoders: one that fills an alpha plane, one that lets the
 * imaging service scale, and one that draws at the chosen size through GDI. The decoders check the
 * recorded buffer sizes but never allocate image buffers, so growing must come first. A failed
 * load leaves the image empty.
 */
#include "gfx/picture.h"

#include <cstring>

#include "gfx/display.h"
#include "gfx/fit_size.h"
#include "gfx/image.h"
#include "platform/com.h"
#include "platform/gdi.h"
#include "platform/wide_string.h"

namespace {

// Releases an interface pointer and nulls it.
template <typename T>
void SafeRelease(T** object) {
  if (*object) (*object)->Release();
  *object = nullptr;
}

// The sides are tested before they are multiplied, because a computed side can be so large that
// the 64-bit product would wrap.
bool TargetFits(uint64_t width, uint64_t height) {
  return width > 0 && height > 0 && width <= IMAGING_MAX_SIDE && height <= IMAGING_MAX_SIDE &&
         width * height <= IMAGING_MAX_PIXELS;
}

// The box as the user sees the screen now: the native size, its sides exchanged while the screen is
// turned a quarter.
void ResolveBox(const GfxDisplay* display, int32_t* box_width, int32_t* box_height) {
  // Only 0 x 0 stands for the screen; a box with a single zero side is kept as given.
  if (*box_width != 0 || *box_height != 0) return;
  const int code = GetDisplayOrientation();
  const bool turned = code != GFX_DMDO_0 && code != GFX_DMDO_180;
  *box_width = turned ? display->native_height : display->native_width;
  *box_height = turned ? display->native_width : display->native_height;
}

// The image emptied after a failed load, so that nothing half-written is ever shown.
int Fail(GfxImage* image) {
  // The pixel buffer and its recorded size stay, so a later load can reuse them.
  image->width = 0;
  image->height = 0;
  image->alpha_bytes = 0;
  return 0;
}

// Decodes at the picture's (or thumbnail's) own size: drawn into a 24-bit bottom-up DIB section and
// each pixel packed into the screen's format, the DIB's last row becoming the image's first.
int DecodeNatural(GfxImage* image, const GfxDisplay* display, IImage* picture, uint32_t width,
                  uint32_t height) {
  // The loops below write without further checks, so the room is tested here, in 64 bits.
  if (static_cast<uint64_t>(width) * height * 2 > image->pixel_bytes) return 0;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  // A positive height makes the DIB bottom-up, which the row index below relies on.
  info.bmiHeader.biHeight = static_cast<LONG>(height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP dib = dc ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  HGDIOBJ old = dib ? SelectObject(dc, dib) : nullptr;
  int result = 0;
  const RECT rect = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
  // Each step above runs only if the one before succeeded, so a non-null `old` also vouches for
  // the DC and the DIB.
  if (old && bits && picture->Draw(dc, &rect, nullptr) == S_OK) {
    // DIB rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3
    // gives 16.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    for (uint32_t y = 0; y < height; ++y) {
      const uint8_t* row = static_cast<const uint8_t*>(bits) + (height - 1 - y) * stride;
      uint16_t* out = image->pixels + static_cast<size_t>(y) * width;
      // A 24-bit DIB stores blue, green, red, hence red is taken from index 2.
      for (uint32_t x = 0; x < width; ++x, row += 3)
        out[x] = GfxPixelFromRgb(row[2], row[1], row[0], display->red_shift, display->green_right_shift);
    }
    result = 1;
  }
  // The DIB must be deselected before it can be deleted.
  if (old) SelectObject(dc, old);
  if (dib) DeleteObject(dib);
  if (dc) DeleteDC(dc);
  return result;
}

// Once the picture is open and described, `ok` carries the outcome so that later failures still
// reach the releases at the end. `keep`, when not null, is written only on success.
int Decode(GfxImage* image, const GfxDisplay* display, const WCHAR* path, int fit_mode, int32_t box_width,
           int32_t box_height, IImage** keep) {
  IImagingFactory* factory = display->imaging_factory;
  if (!factory || !path) return Fail(image);
  IImage* picture = nullptr;
  IImage* thumbnail = nullptr;
  ImageInfo info;
  if (FAILED(factory->CreateImageFromFile(path, &picture))) return Fail(image);
  if (FAILED(picture->GetImageInfo(&info))) {
    SafeRelease(&picture);
    return Fail(image);
  }

  PictureTarget target = {info.Width, info.Height, false, false};
  bool ok = true;
  if (fit_mode != FIT_NONE) {
    ResolveBox(display, &box_width, &box_height);
    // Negative sides are refused before the casts would turn them into huge unsigned ones.
    ok = box_width >= 0 && box_height >= 0 &&
         ComputePictureTarget(fit_mode, static_cast<uint32_t>(box_width), static_cast<uint32_t>(box_height),
                              info.Width, info.Height, &target);
  }
  if (ok && target.thumbnail) {
    // A thumbnail that cannot be had falls back to scaling the whole picture.
    ImageInfo thumb_info;
    if (SUCCEEDED(picture->GetThumbnail(target.width, target.height, &thumbnail))) {
      ok = SUCCEEDED(thumbnail->GetImageInfo(&thumb_info));
    } else {
      target.scale = true;
    }
  }

  uint32_t count = 0;
  // A side too large for int32_t turns negative in the cast and is refused by ImageSizeBytes; an
  // empty picture is refused by the count.
  ok = ok &&
       ImageSizeBytes(static_cast<int32_t>(target.width), static_cast<int32_t>(target.height), &count) &&
       count > 0;
  if (ok) {
    image->width = static_cast<int32_t>(target.width);
    image->height = static_cast<int32_t>(target.height);
    ok = GrowPixels(image, count * 2);
  }
  if (ok) {
    IImage* source = thumbnail ? thumbnail : picture;
    // Both the pixel format and the file name must agree, so a picture with alpha under another
    // extension gets no plane. This test comes before the scaling one because DecodeWithAlpha also
    // scales to the target size.
    if (IsAlphaPixelFormat(info.PixelFormat) && IsPngFileName(path)) {
      ok = GrowAlpha(image, count) &&
           DecodeWithAlpha(image, display, source, target.width, target.height, 0, 0,
                           static_cast<int32_t>(target.width), static_cast<int32_t>(target.height));
    } else if (target.scale) {
      // In thumbnail mode this branch is reached only after the thumbnail request failed, so the
      // whole picture is the source.
      ok = DecodeScaled(image, display, picture, target.width, target.height, nullptr);
    } else {
      // DecodeNatural does not touch the alpha size, so a plane left from an earlier load is
      // switched off here.
      image->alpha_bytes = 0;
      ok = DecodeNatural(image, display, source, target.width, target.height);
    }
  }
  SafeRelease(&thumbnail);
  // The reference passes to the caller's pointer, which must release it later.
  if (ok && keep) {
    *keep = picture;
  } else {
    SafeRelease(&picture);
  }
  return ok ? 1 : Fail(image);
}

}  // namespace

IImagingFactory* GetImagingFactory() {
  // The initialiser runs once even when threads race for the first call, and later calls get its
  // result, null included.
  static IImagingFactory* const factory = []() -> IImagingFactory* {
    void* made = nullptr;
    // S_FALSE, for a thread where COM is already initialised, counts as success; a thread already
    // in a different concurrency model fails.
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return nullptr;
    if (FAILED(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                                &made)))
      return nullptr;
    return static_cast<IImagingFactory*>(made);
  }();
  return factory;
}

bool ComputePictureTarget(int fit_mode, uint32_t box_width, uint32_t box_height, uint32_t width,
                          uint32_t height, PictureTarget* target) {
  *target = {width, height, false, false};
  if (width == 0 || height == 0) return false;
  if (fit_mode == FIT_NONE) return TargetFits(width, height);
  // The long and short box sides, whichever way the box lies.
  const uint64_t big = box_width > box_height ? box_width : box_height;
  const uint64_t small = box_width > box_height ? box_height : box_width;
  const uint64_t w = width, h = height;
  uint64_t tw = w, th = h;
  // Shared by the shrink and inside modes. Rounding can leave a side of 0, which is refused: 1000
  // x 1 in a 100 x 100 box gives 100 x 0.
  auto fit = [&]() {
    if (box_width > INT32_MAX || box_height > INT32_MAX) return false;
    int32_t fw = static_cast<int32_t>(width), fh = static_cast<int32_t>(height);
    FitSizeKeepAspect(static_cast<int32_t>(box_width), static_cast<int32_t>(box_height), &fw, &fh);
    if (fw <= 0 || fh <= 0) return false;
    tw = static_cast<uint64_t>(fw);
    th = static_cast<uint64_t>(fh);
    target->scale = true;
    return true;
  };
  if (fit_mode == FIT_SHRINK) {
    // Both picture sides are compared with the short box side: in an 800 x 600 box, 600 x 500
    // keeps its size while 1000 x 500 becomes 800 x 400.
    if ((small < w || small < h) && !fit()) return false;
  } else if (fit_mode == FIT_INSIDE) {
    // This mode also enlarges: 100 x 50 in a 200 x 200 box becomes 200 x 100.
    if (!fit()) return false;
  } else if (big < w && big < h) {
    // Only pictures with both sides above the long box side get here; others keep their own size
    // with neither flag set.
    if (fit_mode == FIT_THUMBNAIL) {
      // A wide box, or a square one with a picture at least as wide as high, fixes the height:
      // 1600 x 1200 for 400 x 400 gives 533 x 400.
      if (box_width > box_height || (box_width == box_height && w >= h)) {
        tw = w * big / h;
        th = big;
      } else {
        tw = big;
        th = h * big / w;
      }
      target->thumbnail = true;
    } else {
      if (box_width > box_height) {
        tw = big;
        th = h * big / w;
        // The division truncates, so 1600 x 1199 in an 800 x 600 box gives height 599, which is
        // snapped to 600. Adding on either side avoids an unsigned difference below zero.
        if (th + 1 == small || th == small + 1) th = small;
      } else {
        tw = w * big / h;
        th = big;
        if (tw + 1 == small || tw == small + 1) tw = small;
      }
      target->scale = true;
    }
  }
  // On refusal here the flags may already be set while the size is still the picture's own, so the
  // target must not be used after false.
  if (!TargetFits(tw, th)) return false;
  target->width = static_cast<uint32_t>(tw);
  target->height = static_cast<uint32_t>(th);
  return true;
}

int DecodeWithAlpha(GfxImage* image, const GfxDisplay* display, IImage* picture, uint32_t width,
                    uint32_t height, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  IImagingFactory* factory = display->imaging_factory;
  if (!factory || !picture || x0 < 0 || y0 < 0 || x1 <= x0 || y1 <= y0) return 0;
  const uint64_t count = static_cast<uint64_t>(x1 - x0) * static_cast<uint64_t>(y1 - y0);
  // Both buffers are checked up front, because the loop advances two output pointers without
  // bounds.
  if (count * 2 > image->pixel_bytes || count > image->alpha_bytes) return 0;
  IBitmapImage* bitmap = nullptr;
  // The bitmap is created at the target size, so any scaling happens in this call.
  if (FAILED(factory->CreateBitmapFromImage(picture, width, height, PixelFormat32bppARGB,
                                            InterpolationHintDefault, &bitmap)))
    return 0;
  RECT rect = {x0, y0, x1, y1};
  BitmapData data;
  int result = 0;
  if (SUCCEEDED(bitmap->LockBits(&rect, ImageLockModeRead, 0, &data))) {
    uint16_t* out = image->pixels;
    uint8_t* plane = image->alpha;
    for (UINT y = 0; y < data.Height; ++y) {
      // Source rows lie `Stride` bytes apart, while the output is packed without gaps.
      const uint8_t* row = static_cast<const uint8_t*>(data.Scan0) + static_cast<size_t>(y) * data.Stride;
      for (UINT x = 0; x < data.Width; ++x) {
        // In memory a 32-bit ARGB pixel is blue, green, red, alpha.
        const uint8_t* p = row + x * 4;
        *out++ = GfxPixelFromRgb(p[2], p[1], p[0], display->red_shift, display->green_right_shift);
        *plane++ = GfxAlphaFromChannel(p[3]);
      }
    }
    bitmap->UnlockBits(&data);
    result = 1;
  }
  bitmap->Release();
  return result;
}

int DecodeScaled(GfxImage* image, const GfxDisplay* display, IImage* picture, uint32_t width, uint32_t height,
                 const RECT* rect) {
  IImagingFactory* factory = display->imaging_factory;
  // Cleared before any check, so even a failed call leaves the image without a plane.
  image->alpha_bytes = 0;
  if (!factory || !picture) return 0;
  IBitmapImage* bitmap = nullptr;
  // The service converts to the screen's format itself, which is why the rows below can be copied
  // as they are.
  if (FAILED(factory->CreateBitmapFromImage(picture, width, height,
                                            static_cast<PixelFormatID>(display->screen_pixel_format),
                                            InterpolationHintAveraging, &bitmap)))
    return 0;
  RECT all = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
  BitmapData data;
  int result = 0;
  if (SUCCEEDED(bitmap->LockBits(rect ? rect : &all, ImageLockModeRead, 0, &data))) {
    // The size comes from the lock, so room is checked only now; when it is short, the unlock and
    // release still run.
    if (static_cast<uint64_t>(data.Width) * data.Height * 2 <= image->pixel_bytes) {
      for (UINT y = 0; y < data.Height; ++y)
        std::memcpy(image->pixels + static_cast<size_t>(y) * data.Width,
                    static_cast<const uint8_t*>(data.Scan0) + static_cast<size_t>(y) * data.Stride,
                    static_cast<size_t>(data.Width) * 2);
      result = 1;
    }
    bitmap->UnlockBits(&data);
  }
  bitmap->Release();
  return result;
}

bool IsPngFileName(const WCHAR* path) {
  if (!path) return false;
  const size_t length = wcslen(path);
  // The length test keeps the pointer from starting before the string.
  return length >= 4 && _wcsicmp(path + length - 4, u".png") == 0;
}

int DecodePicture(GfxImage* image, const GfxDisplay* display, const WCHAR* path, int fit_mode,
                  int32_t box_width, int32_t box_height) {
  return Decode(image, display, path, fit_mode, box_width, box_height, nullptr);
}

int DecodePictureKeep(GfxImage* image, const GfxDisplay* display, const WCHAR* path, int fit_mode,
                      int32_t box_width, int32_t box_height) {
  // Released before decoding, so the pointer is null if the load fails.
  SafeRelease(&image->held_picture);
  return Decode(image, display, path, fit_mode, box_width, box_height, &image->held_picture);
}

int LoadPicture(GfxImage* image, const GfxDisplay* display, const WCHAR* path, int fit_mode,
                int32_t box_width, int32_t box_height, int hold_picture) {
  if (path) {
    image->width = 0;
    image->height = 0;
    image->alpha_bytes = 0;
    return hold_picture ? DecodePictureKeep(image, display, path, fit_mode, box_width, box_height)
                        : DecodePicture(image, display, path, fit_mode, box_width, box_height);
  }
  // A snapshot of the back buffer.
  if (!display->back_buffer || display->back_buffer_bytes == 0) return Fail(image);
  // The byte count governs the copy and the native size gives the dimensions, so both must
  // describe the same buffer.
  if (!GrowPixels(image, display->back_buffer_bytes)) return Fail(image);
  std::memcpy(image->pixels, display->back_buffer, display->back_buffer_bytes);
  image->width = display->native_width;
  image->height = display->native_height;
  image->alpha_bytes = 0;
  return 1;
}
