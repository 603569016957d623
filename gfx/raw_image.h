// The raw image file: one image's pixels exactly as they lie in memory, after a 20-byte header, so a
// picture that was expensive to make can be reloaded with one read and no decoding. All integers are
// little-endian; the pixels are in the pixel format of the display that made them (there is no format
// field, no magic number and no alpha plane). The header carries the local time of writing as a
// FILETIME so that the caller can compare it with the picture's sources.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

struct GfxImage;

#define RAW_IMAGE_HEADER_BYTES 20

struct RawImageHeader {
  int32_t width;
  int32_t height;
  uint32_t byte_count;  // pixel bytes that follow: width x height x 2
  uint32_t time_low;    // FILETIME of the local time of writing
  uint32_t time_high;
};

// Writes the image (to a temporary name beside `path`, then renamed into place, so a failed write never
// leaves half a file). Returns 1 when header and pixels were both written; an image without pixels
// writes no file and returns 0.
int SaveRawImage(const GfxImage* image, const WCHAR* path);

// Reads a file into the image and hands back the stored time as two words (low, high) when `time` is
// not null. Returns 1 when the whole file was read. A file that cannot be opened or is shorter than the
// header leaves the image untouched; a header that does not describe the file (byte count other than
// width x height x 2, a size beyond the limits, fewer bytes present than it announces) and a failed
// read leave the image empty. The result never has an alpha plane.
int LoadRawImage(GfxImage* image, const WCHAR* path, DWORD* time);

// The header in its 20 bytes, and back.
void EncodeRawImageHeader(const RawImageHeader& header, uint8_t bytes[RAW_IMAGE_HEADER_BYTES]);
RawImageHeader DecodeRawImageHeader(const uint8_t bytes[RAW_IMAGE_HEADER_BYTES]);
// True when the header describes a picture this reader accepts in a file of `file_bytes` bytes.
bool RawImageHeaderValid(const RawImageHeader& header, uint64_t file_bytes);
