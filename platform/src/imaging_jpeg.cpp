// JPEG decoding with libjpeg-turbo, from memory, scaled while decoding when a smaller size is wanted.
// Errors come back by a long jump to the decoding function's setjmp (nothing with a destructor lives
// there; pointers changed after it are volatile). A file that ends early, which libjpeg would finish
// with grey, fails; so does a progressive file with an absurd number of scans.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
// jerror.h after jpeglib.h.
#include <jerror.h>

#include "imaging_internal.h"

namespace {

constexpr int kMaxScans = 1000;

struct JpegErrors {
  jpeg_error_mgr manager;
  jpeg_progress_mgr progress;
  jmp_buf jump;
  bool ended_early;
};

[[noreturn]] void JumpBack(j_common_ptr cinfo) {
  JpegErrors* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  std::longjmp(errors->jump, 1);
}

void NoteMessage(j_common_ptr cinfo, int level) {
  JpegErrors* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) errors->ended_early = true;
}

void PrintNothing(j_common_ptr) {}

void CountScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) JumpBack(cinfo);
}

void SetUp(jpeg_decompress_struct* cinfo, JpegErrors* errors) {
  cinfo->err = jpeg_std_error(&errors->manager);
  errors->manager.error_exit = JumpBack;
  errors->manager.emit_message = NoteMessage;
  errors->manager.output_message = PrintNothing;
  errors->progress.progress_monitor = CountScans;
  errors->ended_early = false;
}

}  // namespace

HRESULT ReadJpegHeader(const uint8_t* data, size_t size, PictureHeader* header) {
  jpeg_decompress_struct cinfo;
  JpegErrors errors;
  SetUp(&cinfo, &errors);
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return E_FAIL;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.progress = &errors.progress;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) JumpBack(reinterpret_cast<j_common_ptr>(&cinfo));
  const uint32_t width = cinfo.image_width, height = cinfo.image_height;
  jpeg_destroy_decompress(&cinfo);
  if (!ImagingSizeAllowed(width, height)) return E_OUTOFMEMORY;
  header->kind = kPictureJpeg;
  header->width = width;
  header->height = height;
  header->alpha = false;
  return S_OK;
}

HRESULT DecodeJpegRows(const uint8_t* data, size_t size, uint32_t want_width, uint32_t want_height,
                       RowTarget* target) {
  jpeg_decompress_struct cinfo;
  JpegErrors errors;
  SetUp(&cinfo, &errors);
  volatile HRESULT failure = E_FAIL;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return failure;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.progress = &errors.progress;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) JumpBack(reinterpret_cast<j_common_ptr>(&cinfo));
  if (!ImagingSizeAllowed(cinfo.image_width, cinfo.image_height)) {
    failure = E_OUTOFMEMORY;
    JumpBack(reinterpret_cast<j_common_ptr>(&cinfo));
  }
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  // The smallest scale n/8 whose output still covers the wanted size, of the scales libjpeg-turbo
  // decodes on its fast path (the others take a slow general one).
  cinfo.scale_denom = 8;
  cinfo.scale_num = 8;
  if (want_width && want_height) {
    for (unsigned n = 1; n < 8; n *= 2) {
      const uint64_t w = (static_cast<uint64_t>(cinfo.image_width) * n + 7) / 8;
      const uint64_t h = (static_cast<uint64_t>(cinfo.image_height) * n + 7) / 8;
      if (w >= want_width && h >= want_height) {
        cinfo.scale_num = n;
        break;
      }
    }
  }
  jpeg_start_decompress(&cinfo);
  const uint32_t width = cinfo.output_width, height = cinfo.output_height;
  if (cinfo.output_components != 4 || !ImagingSizeAllowed(width, height))
    JumpBack(reinterpret_cast<j_common_ptr>(&cinfo));
  if (!target->Begin(width, height)) {
    failure = E_OUTOFMEMORY;
    JumpBack(reinterpret_cast<j_common_ptr>(&cinfo));
  }
  while (cinfo.output_scanline < height) {
    JSAMPROW row = target->Slot();
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1 || errors.ended_early)
      JumpBack(reinterpret_cast<j_common_ptr>(&cinfo));
    if (cmyk) {
      // Adobe's CMYK is stored inverted: each byte is 255 minus the ink, so the colour is byte x K / 255.
      for (uint32_t x = 0; x < width; ++x) {
        uint8_t* p = row + x * 4;
        const unsigned k = p[3];
        p[0] = static_cast<uint8_t>((p[0] * k + 127) / 255);
        p[1] = static_cast<uint8_t>((p[1] * k + 127) / 255);
        p[2] = static_cast<uint8_t>((p[2] * k + 127) / 255);
        p[3] = 0xFF;
      }
    }
    target->Commit();
  }
  if (errors.ended_early) JumpBack(reinterpret_cast<j_common_ptr>(&cinfo));
  jpeg_destroy_decompress(&cinfo);
  return S_OK;
}

HRESULT DecodeJpeg(const uint8_t* data, size_t size, uint32_t want_width, uint32_t want_height,
                   RgbaPixels* out) {
  // The whole picture in one buffer.
  struct Whole final : RowTarget {
    RgbaPixels pixels = {0, 0, nullptr};
    uint32_t next = 0;
    bool Begin(uint32_t width, uint32_t height) override { return AllocateRgba(&pixels, width, height); }
    uint8_t* Slot() override { return pixels.data + static_cast<size_t>(next) * pixels.width * 4; }
    void Commit() override { ++next; }
  } whole;
  const HRESULT hr = DecodeJpegRows(data, size, want_width, want_height, &whole);
  if (FAILED(hr)) {
    FreeRgba(&whole.pixels);
    return hr;
  }
  *out = whole.pixels;
  return S_OK;
}
