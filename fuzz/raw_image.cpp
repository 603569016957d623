// Fuzz target for the raw image file reader: the input is written to a file and loaded into an image
// that already holds a picture with an alpha plane. A successful load must leave a consistent image;
// a failed one must leave it untouched or empty.
#include "gfx/raw_image.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gfx/image.h"
#include "platform/files.h"

namespace {

std::string scratch_dir;

void RemoveScratch() {
  std::remove((scratch_dir + "/input.tag").c_str());
  std::remove(scratch_dir.c_str());
}

const std::string& ScratchFile() {
  static std::string path = [] {
    char pattern[] = "/tmp/tarvo-fuzz-raw-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) std::abort();
    scratch_dir = dir;
    std::atexit(RemoveScratch);
    return scratch_dir + "/input.tag";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = ScratchFile();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);

  GfxImage image;
  InitImage(&image);
  GrowPixels(&image, 8);
  GrowAlpha(&image, 4);
  image.width = 2;
  image.height = 2;

  DWORD time[2] = {0, 0};
  const std::u16string device_path = LinuxPathToDevice(path);
  const int loaded = LoadRawImage(&image, device_path.c_str(), time);
  if (loaded) {
    // The image describes exactly the pixels that were read, and nothing more.
    if (image.width <= 0 || image.height <= 0 || image.alpha_bytes != 0) std::abort();
    const uint64_t bytes = static_cast<uint64_t>(image.width) * image.height * 2;
    if (bytes != image.pixel_bytes || bytes + RAW_IMAGE_HEADER_BYTES > size) std::abort();
    volatile uint16_t sink = image.pixels[image.width * image.height - 1];
    (void)sink;
  } else if (!(image.width == 0 && image.height == 0) && !(image.width == 2 && image.height == 2)) {
    std::abort();
  }
  if (size >= RAW_IMAGE_HEADER_BYTES) {
    const RawImageHeader header = DecodeRawImageHeader(data);
    if (RawImageHeaderValid(header, size) != (loaded == 1)) std::abort();
  }
  DestroyImage(&image);
  return 0;
}
