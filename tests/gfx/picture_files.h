// Writes PNG and JPEG files of any size for the picture tests, with libpng and libjpeg: every pixel's
// colour comes from a function of its position.
#pragma once

#include <jpeglib.h>
#include <png.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Each writer asks a function for the colour of every pixel, row by row from the top, and hands
// the library one row at a time, so a large picture needs just one row of memory here. Both return
// false when the file cannot be opened or its closing fails. Alpha goes into a PNG on request; the
// JPEG writer drops it.
struct Rgba {
  uint8_t r, g, b, a;
};
using PixelAt = std::function<Rgba(int x, int y)>;

inline bool WritePngFile(const std::string& path, int width, int height, bool alpha, const PixelAt& at) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, where setjmp then returns non-zero and the file
  // is closed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Four bytes per pixel fit both layouts; without alpha, 3 * width of them are used.
  std::vector<png_byte> row(static_cast<size_t>(width) * 4);
  for (int y = 0; y < height; ++y) {
    png_bytep p = row.data();
    for (int x = 0; x < width; ++x) {
      const Rgba c = at(x, y);
      *p++ = c.r;
      *p++ = c.g;
      *p++ = c.b;
      if (alpha) *p++ = c.a;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // fclose writes out buffered data, so its result counts as part of the write.
  return std::fclose(f) == 0;
}

inline bool WriteJpegFile(const std::string& path, int width, int height, const PixelAt& at) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  // JPEG loses detail even at 95, so colours read back are close to those of `at`, not equal.
  jpeg_set_quality(&cinfo, 95, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
  // jpeg_write_scanlines advances next_scanline, which serves as y and ends the loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    for (int x = 0; x < width; ++x) {
      const Rgba c = at(x, static_cast<int>(cinfo.next_scanline));
      row[x * 3] = c.r;
      row[x * 3 + 1] = c.g;
      row[x * 3 + 2] = c.b;
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return std::fclose(f) == 0;
}
