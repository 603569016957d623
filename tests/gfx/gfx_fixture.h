// Small helpers for the graphics tests: a memory display that closes itself, images built from pixel
// lists, and reading the back buffer in logical or native coordinates.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/display.h"
#include "gfx/image.h"

// Gives tests a memory display and an image that are set up in the constructor and released in the
// destructor; copying is deleted because two owners would release the same buffers. Setup failures
// are recorded with EXPECT and do not stop the test. Native() and Logical() read the same back
// buffer and differ once the view is rotated.
struct TestDisplay {
  GfxDisplay d;
  TestDisplay(int32_t width, int32_t height, uint32_t format = GFX_PIXEL_FORMAT_RGB565) {
    InitDisplay(&d);
    EXPECT_EQ(OpenMemoryDisplay(&d, width, height, format), 1);
  }
  ~TestDisplay() { DestroyDisplay(&d); }
  TestDisplay(const TestDisplay&) = delete;
  TestDisplay& operator=(const TestDisplay&) = delete;
  GfxDisplay* operator->() { return &d; }
  GfxDisplay* get() { return &d; }
  uint16_t Native(int32_t x, int32_t y) const { return d.back_buffer[y * d.native_width + x]; }
  uint16_t Logical(int32_t x, int32_t y) const { return *LogicalPixel(&d, x, y); }
  std::vector<uint16_t> Buffer() const { return {d.back_buffer, d.back_buffer + d.pixel_count}; }
  // `pixels` has to hold at least pixel_count values in native order; the copy takes its length
  // from the display, not from the vector.
  void Fill(const std::vector<uint16_t>& pixels) {
    std::memcpy(d.back_buffer, pixels.data(), static_cast<size_t>(d.pixel_count) * 2);
  }
};

struct TestImage {
  GfxImage img;
  TestImage() { InitImage(&img); }
  TestImage(int32_t width, int32_t height, const std::vector<uint16_t>& pixels,
            const std::vector<uint8_t>& alpha = {}) {
    InitImage(&img);
    Set(width, height, pixels, alpha);
  }
  ~TestImage() { DestroyImage(&img); }
  TestImage(const TestImage&) = delete;
  TestImage& operator=(const TestImage&) = delete;
  void Set(int32_t width, int32_t height, const std::vector<uint16_t>& pixels,
           const std::vector<uint8_t>& alpha = {}) {
    const uint32_t count = static_cast<uint32_t>(width * height);
    EXPECT_TRUE(GrowPixels(&img, count * 2));
    img.width = width;
    img.height = height;
    // Without a list, pixel i gets the value i, cut to 16 bits: pixel 65537 holds 1.
    for (uint32_t i = 0; i < count; ++i)
      img.pixels[i] = pixels.empty() ? static_cast<uint16_t>(i) : pixels[i];
    // Zero alpha_bytes leaves the image without alpha, even when an earlier Set grew a buffer for
    // it.
    if (alpha.empty()) {
      img.alpha_bytes = 0;
    } else {
      EXPECT_TRUE(GrowAlpha(&img, count));
      std::memcpy(img.alpha, alpha.data(), count);
    }
  }
  GfxImage* operator->() { return &img; }
  GfxImage* get() { return &img; }
  uint16_t At(int32_t x, int32_t y) const { return img.pixels[y * img.width + x]; }
  uint8_t AlphaAt(int32_t x, int32_t y) const { return img.alpha[y * img.width + x]; }
};
