/*
 * Stores a picture as a fixed header plus its raw pixels and reads it back. Both directions check
 * the dimensions with ImageSizeBytes, and pixel bytes are swapped just where the host is not
 * little-endian. Saving completes and closes a temporary file before it takes the target's name;
 * loading checks the header against the real file size before it grows the pixel buffer.
 */
#include "gfx/raw_image.h"

#include <bit>
#include <string>
#include <vector>

#include "gfx/image.h"
#include "platform/byte_cursor.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "platform/system.h"

namespace {

void PutLe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// The local time now as a FILETIME (100-ns intervals since 1601-01-01, in local time).
FILETIME LocalFileTimeNow() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  FILETIME f = {0, 0};
  SystemTimeToFileTime(&t, &f);
  return f;
}

// A short write counts as failure and is not resumed.
bool WriteAll(HANDLE file, const void* data, uint32_t size) {
  DWORD written = 0;
  return WriteFile(file, data, size, &written, nullptr) && written == size;
}

// Reads up to `size` bytes; returns how many arrived.
uint32_t ReadAll(HANDLE file, void* data, uint32_t size) {
  uint32_t total = 0;
  while (total < size) {
    DWORD got = 0;
    // A successful read of 0 bytes means the end of the file; without that test a short file would
    // keep the loop running forever.
    if (!ReadFile(file, static_cast<uint8_t*>(data) + total, size - total, &got, nullptr) || got == 0) break;
    total += got;
  }
  return total;
}

bool WritePixels(HANDLE file, const uint16_t* pixels, uint32_t bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    return WriteAll(file, pixels, bytes);
  } else {
    // The swap goes into a copy because the image being saved must keep its pixels; 0xF800 is
    // written as 00 F8.
    std::vector<uint8_t> le(bytes);
    for (uint32_t i = 0; i < bytes / 2; ++i) {
      le[2 * i] = static_cast<uint8_t>(pixels[i]);
      le[2 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    }
    return WriteAll(file, le.data(), bytes);
  }
}

void PixelsFromLittleEndian(uint16_t* pixels, uint32_t count) {
  if constexpr (std::endian::native != std::endian::little) {
    uint8_t* b = reinterpret_cast<uint8_t*>(pixels);
    // This works in place because both bytes of a pixel are read before that pixel is written.
    for (uint32_t i = 0; i < count; ++i) pixels[i] = static_cast<uint16_t>(b[2 * i] | (b[2 * i + 1] << 8));
  } else {
    (void)pixels;
    (void)count;
  }
}

// Just the sizes go to 0; the pixel buffer stays with the image.
void EmptyImage(GfxImage* image) {
  image->width = 0;
  image->height = 0;
  image->alpha_bytes = 0;
}

}  // namespace

void EncodeRawImageHeader(const RawImageHeader& header, uint8_t bytes[RAW_IMAGE_HEADER_BYTES]) {
  PutLe32(bytes, static_cast<uint32_t>(header.width));
  PutLe32(bytes + 4, static_cast<uint32_t>(header.height));
  PutLe32(bytes + 8, header.byte_count);
  PutLe32(bytes + 12, header.time_low);
  PutLe32(bytes + 16, header.time_high);
}

RawImageHeader DecodeRawImageHeader(const uint8_t bytes[RAW_IMAGE_HEADER_BYTES]) {
  ByteCursor c(bytes, RAW_IMAGE_HEADER_BYTES);
  uint32_t width = 0, height = 0;
  RawImageHeader header{};
  // The order of the reads is the file layout and has to match the offsets in
  // EncodeRawImageHeader.
  c.Le32(&width);
  c.Le32(&height);
  c.Le32(&header.byte_count);
  c.Le32(&header.time_low);
  c.Le32(&header.time_high);
  header.width = static_cast<int32_t>(width);
  header.height = static_cast<int32_t>(height);
  return header;
}

bool RawImageHeaderValid(const RawImageHeader& header, uint64_t file_bytes) {
  uint32_t count;
  // `count` is in pixels, hence the doubling below: 240 x 320 gives 76800 pixels and 153600 bytes,
  // so the file needs at least 153620. A longer file passes too.
  if (header.width <= 0 || header.height <= 0 || !ImageSizeBytes(header.width, header.height, &count))
    return false;
  if (header.byte_count != count * 2) return false;
  return file_bytes >= RAW_IMAGE_HEADER_BYTES + static_cast<uint64_t>(header.byte_count);
}

int SaveRawImage(const GfxImage* image, const WCHAR* path) {
  if (!image->pixels || image->pixel_bytes == 0 || !path) return 0;
  uint32_t count;
  if (image->width <= 0 || image->height <= 0 || !ImageSizeBytes(image->width, image->height, &count) ||
      count * 2 > image->pixel_bytes)
    return 0;
  const FILETIME now = LocalFileTimeNow();
  const RawImageHeader header = {image->width, image->height, count * 2, now.dwLowDateTime,
                                 now.dwHighDateTime};
  uint8_t head[RAW_IMAGE_HEADER_BYTES];
  EncodeRawImageHeader(header, head);

  const std::u16string temporary = std::u16string(path) + u".tmp";
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  bool ok = WriteAll(file, head, sizeof(head)) && WritePixels(file, image->pixels, header.byte_count) &&
            FlushFileBuffers(file);
  // CloseHandle stands first so that it runs even after a failed write.
  ok = CloseHandle(file) && ok;
  if (ok) {
    // MoveFileW refuses an existing target, so the old file has to go first. The result is ignored
    // because there may be no old file.
    DeleteFileW(path);
    ok = MoveFileW(temporary.c_str(), path);
  }
  if (!ok) DeleteFileW(temporary.c_str());
  return ok ? 1 : 0;
}

int LoadRawImage(GfxImage* image, const WCHAR* path, DWORD* time) {
  if (!path) return 0;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  int result = 0;
  DWORD high = 0;
  // 0xFFFFFFFF can be a real low word of the size, and the last error alone tells it from a
  // failure, so that error is cleared beforehand.
  SetLastError(NO_ERROR);
  const DWORD low = GetFileSize(file, &high);
  const bool size_known = low != INVALID_FILE_SIZE || GetLastError() == NO_ERROR;
  const uint64_t file_bytes = (static_cast<uint64_t>(high) << 32) | low;
  uint8_t head[RAW_IMAGE_HEADER_BYTES];
  if (size_known && ReadAll(file, head, sizeof(head)) == sizeof(head)) {
    const RawImageHeader header = DecodeRawImageHeader(head);
    image->alpha_bytes = 0;
    if (!RawImageHeaderValid(header, file_bytes) || !GrowPixels(image, header.byte_count)) {
      EmptyImage(image);
    } else {
      image->width = header.width;
      image->height = header.height;
      // The time is handed over before the pixels are read, so it may be set although the result
      // is 0.
      if (time) {
        time[0] = header.time_low;
        time[1] = header.time_high;
      }
      if (ReadAll(file, image->pixels, header.byte_count) == header.byte_count) {
        PixelsFromLittleEndian(image->pixels, header.byte_count / 2);
        result = 1;
      } else {
        EmptyImage(image);
      }
    }
  }
  CloseHandle(file);
  return result;
}
