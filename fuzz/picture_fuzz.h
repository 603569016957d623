// Shared body of the picture fuzz targets: the input goes through the imaging service from memory (its
// info, a bitmap at its own size when that is small, a scaled bitmap and a thumbnail) and through
// LoadPicture from a file of the given name, at its own size and fitted into a box. Every success must
// describe a consistent picture; every failure must leave the image empty.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gfx/display.h"
#include "gfx/image.h"
#include "gfx/picture.h"
#include "platform/files.h"
#include "platform/imaging.h"

namespace picture_fuzz {

// Feeds one input through two decoding routes and aborts when a result contradicts itself. Run
// decodes from memory first, handing the image and its thumbnail to ReadBitmap, then writes the
// same bytes to a scratch file for LoadPicture, whose results go to CheckLoad. A rejected input is
// a normal outcome. The display and the scratch file are made on the first call and kept for later
// ones.
inline std::string scratch_dir;
inline std::string scratch_file;

// The file goes first, because a folder can be removed only when empty.
inline void RemoveScratch() {
  std::remove(scratch_file.c_str());
  std::remove(scratch_dir.c_str());
}

// The name counts only on the first call; later calls return the same path whatever they pass.
inline const std::string& ScratchFile(const char* name) {
  if (scratch_file.empty()) {
    char pattern[] = "/tmp/tarvo-fuzz-picture-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) std::abort();
    scratch_dir = dir;
    scratch_file = scratch_dir + "/" + name;
    std::atexit(RemoveScratch);
  }
  return scratch_file;
}

// A zero width or height accepts the size that comes back; otherwise it must match the one asked
// for. A refusal passes if no bitmap was handed out.
inline void ReadBitmap(IImagingFactory* factory, IImage* image, UINT width, UINT height,
                       PixelFormatID format) {
  IBitmapImage* bitmap = nullptr;
  if (FAILED(factory->CreateBitmapFromImage(image, width, height, format, InterpolationHintAveraging,
                                            &bitmap))) {
    if (bitmap) std::abort();
    return;
  }
  BitmapData data;
  if (bitmap->LockBits(nullptr, ImageLockModeRead, 0, &data) != S_OK) std::abort();
  if (data.Width == 0 || data.Height == 0 || (width && data.Width != width) ||
      (height && data.Height != height))
    std::abort();
  // Touches the last byte of the last row, so the sanitizers catch a buffer shorter than
  // described. At 17 by 13 and 16 bits that is byte 12 * Stride + 33.
  const uint8_t* last = static_cast<const uint8_t*>(data.Scan0) +
                        static_cast<size_t>(data.Height - 1) * data.Stride +
                        (data.Width * (GetPixelFormatSize(format) / 8)) - 1;
  volatile uint8_t sink = *last;
  (void)sink;
  bitmap->UnlockBits(&data);
  bitmap->Release();
}

inline void CheckLoad(GfxImage* image, int loaded) {
  if (!loaded) {
    if (image->width != 0 || image->height != 0 || image->alpha_bytes != 0) std::abort();
    return;
  }
  // Pixels take two bytes and alpha one: 24 by 24 gives 576 pixels, 1152 pixel bytes and 576 alpha
  // bytes, or none.
  const uint32_t count = static_cast<uint32_t>(image->width) * static_cast<uint32_t>(image->height);
  if (image->width <= 0 || image->height <= 0 || image->pixel_bytes != count * 2) std::abort();
  if (image->alpha_bytes != 0 && image->alpha_bytes != count) std::abort();
  volatile uint16_t sink = image->pixels[count - 1];
  (void)sink;
}

inline int Run(const uint8_t* data, size_t size, const char* file_name) {
  static GfxDisplay display = [] {
    GfxDisplay d;
    InitDisplay(&d);
    if (!OpenMemoryDisplay(&d, 32, 48, GFX_PIXEL_FORMAT_RGB565) || !d.imaging_factory) std::abort();
    return d;
  }();
  IImagingFactory* factory = display.imaging_factory;

  IImage* image = nullptr;
  bool small = false;
  if (SUCCEEDED(
          factory->CreateImageFromBuffer(data, static_cast<UINT>(size), BufferDisposalFlagNone, &image))) {
    ImageInfo info;
    if (image->GetImageInfo(&info) != S_OK) std::abort();
    if (info.Width == 0 || info.Height == 0 || info.Width > IMAGING_MAX_SIDE ||
        info.Height > IMAGING_MAX_SIDE)
      std::abort();
    // Full-size decoding stops at 262144 pixels; larger pictures still get the scaled passes. The
    // product is widened to 64 bits so it cannot wrap.
    small = static_cast<uint64_t>(info.Width) * info.Height <= 512u * 512u;
    if (small) ReadBitmap(factory, image, 0, 0, PixelFormat32bppARGB);
    ReadBitmap(factory, image, 17, 13, PixelFormat16bppRGB565);
    IImage* thumbnail = nullptr;
    if (SUCCEEDED(image->GetThumbnail(8, 5, &thumbnail))) {
      ReadBitmap(factory, thumbnail, 0, 0, PixelFormat24bppRGB);
      thumbnail->Release();
    }
    image->Release();
  } else if (image) {
    std::abort();
  }

  const std::string& path = ScratchFile(file_name);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  const std::u16string device_path = LinuxPathToDevice(path);
  GfxImage picture;
  InitImage(&picture);
  // One image serves the three loads, so a failure after a success must also clear the earlier
  // picture. This load is skipped when the memory route refused the input, as small is then still
  // false.
  if (small) CheckLoad(&picture, LoadPicture(&picture, &display, device_path.c_str(), FIT_NONE, 0, 0, 0));
  CheckLoad(&picture, LoadPicture(&picture, &display, device_path.c_str(), FIT_INSIDE, 24, 24, 0));
  CheckLoad(&picture, LoadPicture(&picture, &display, device_path.c_str(), FIT_THUMBNAIL, 0, 0, 1));
  DestroyImage(&picture);
  return 0;
}

}  // namespace picture_fuzz
