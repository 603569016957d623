// The hot blits on a 480 x 800 RGB565 frame: copy (unrotated and at each quarter and half turn of the
// display, the whole frame every time), constant-alpha blend, alpha-plane blend and colour key, each as
// one full-frame DrawImage into the back buffer. Prints the time per frame and its ratio to a plain
// memory copy of the frame and, where pixman is installed, to pixman compositing the same operation
// (SRC for the copies, with the rotation as its transform for the turned ones; OVER through a solid
// 50 % mask for the blend; OVER of premultiplied 8888 pixels for the plane, pixman's fast path for
// per-pixel alpha onto 565; OVER through a 1-bit mask of the non-key pixels for the colour key).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/collecting_reporter.h"
#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/image.h"

#ifdef TARVO_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

const int kWidth = 480, kHeight = 800;
const uint16_t kKey = 0xF81F;

struct Frame {
  GfxDisplay display;
  GfxImage image;   // 480 x 800, half of it the key
  GfxImage turned;  // 800 x 480: the frame as a quarter-turned display sees it
  GfxImage plane;   // 480 x 800 with an alpha plane: opaque, transparent and blended runs
  Frame() {
    InitDisplay(&display);
    OpenMemoryDisplay(&display, kWidth, kHeight, GFX_PIXEL_FORMAT_RGB565);
    InitImage(&image);
    InitImage(&turned);
    InitImage(&plane);
    Fill(&image, kWidth, kHeight);
    Fill(&turned, kHeight, kWidth);
    Fill(&plane, kWidth, kHeight);
    GrowAlpha(&plane, kWidth * kHeight);
    // Anti-aliased skin pictures: mostly opaque or transparent, with edges in between.
    for (int i = 0; i < kWidth * kHeight; ++i) {
      const int run = (i / 16) % 4;
      plane.alpha[i] = static_cast<uint8_t>(run == 0 ? 0 : run == 1 ? 32 : (i * 7) % 33);
    }
  }
  static void Fill(GfxImage* image, int width, int height) {
    GrowPixels(image, width * height * 2);
    image->width = width;
    image->height = height;
    uint32_t seed = 12345;
    for (int i = 0; i < width * height; ++i) {
      seed = seed * 1103515245u + 12345u;
      // Every other run of 8 pixels is the key, so about half of the frame is transparent.
      image->pixels[i] = ((i / 8) % 2 == 0) ? kKey : static_cast<uint16_t>(seed >> 16);
    }
    image->pixels[0] = kKey;
  }
  ~Frame() {
    DestroyImage(&image);
    DestroyImage(&turned);
    DestroyImage(&plane);
    DestroyDisplay(&display);
  }
};

Frame& TheFrame() {
  static Frame frame;
  return frame;
}

void BM_Memcpy(benchmark::State& state) {
  Frame& f = TheFrame();
  for (auto _ : state) {
    std::memcpy(f.display.back_buffer, f.image.pixels, kWidth * kHeight * 2);
    benchmark::ClobberMemory();
  }
}

void DrawWith(benchmark::State& state, const GfxImage* image, uint32_t mode, BYTE alpha, int rotation) {
  Frame& f = TheFrame();
  SetRotation(&f.display, rotation);
  for (auto _ : state) {
    DrawImage(image, &f.display, 0, 0, 0, 0, 0, 0, mode, alpha);
    benchmark::ClobberMemory();
  }
  SetRotation(&f.display, 0);
}

void BM_Copy(benchmark::State& state) { DrawWith(state, &TheFrame().image, SRCCOPY, 32, 0); }
void BM_CopyRotated90(benchmark::State& state) {
  DrawWith(state, &TheFrame().turned, SRCCOPY, 32, GFX_DMDO_90);
}
void BM_CopyRotated180(benchmark::State& state) {
  DrawWith(state, &TheFrame().image, SRCCOPY, 32, GFX_DMDO_180);
}
void BM_CopyRotated270(benchmark::State& state) {
  DrawWith(state, &TheFrame().turned, SRCCOPY, 32, GFX_DMDO_270);
}
void BM_AlphaBlend(benchmark::State& state) { DrawWith(state, &TheFrame().image, BLEND_ALPHA, 16, 0); }
void BM_AlphaPlane(benchmark::State& state) { DrawWith(state, &TheFrame().plane, SRCCOPY, 32, 0); }
void BM_ColourKey(benchmark::State& state) { DrawWith(state, &TheFrame().image, BLEND_TRANSPARENT, 32, 0); }

#ifdef TARVO_HAVE_PIXMAN
// A quarter or half turn as pixman's transform (destination to source coordinates, 16.16 fixed point).
pixman_image_t* Turned(uint16_t* pixels, int width, int height, int degrees) {
  pixman_image_t* image =
      pixman_image_create_bits(PIXMAN_r5g6b5, width, height, reinterpret_cast<uint32_t*>(pixels), width * 2);
  const pixman_fixed_t one = pixman_fixed_1, w = pixman_int_to_fixed(kWidth),
                       h = pixman_int_to_fixed(kHeight);
  const pixman_transform_t t90 = {{{0, one, 0}, {-one, 0, w}, {0, 0, one}}};
  const pixman_transform_t t180 = {{{-one, 0, w}, {0, -one, h}, {0, 0, one}}};
  const pixman_transform_t t270 = {{{0, -one, h}, {one, 0, 0}, {0, 0, one}}};
  const pixman_transform_t t = degrees == 90 ? t90 : degrees == 180 ? t180 : t270;
  pixman_image_set_transform(image, &t);
  pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
  return image;
}

struct PixmanFrame {
  pixman_image_t *src, *dst, *half, *keymask, *premultiplied, *turn90, *turn180, *turn270;
  std::vector<uint32_t> mask_bits, argb;
  PixmanFrame() {
    Frame& f = TheFrame();
    turn90 = Turned(f.turned.pixels, kHeight, kWidth, 90);
    turn180 = Turned(f.image.pixels, kWidth, kHeight, 180);
    turn270 = Turned(f.turned.pixels, kHeight, kWidth, 270);
    // The plane picture as premultiplied 8888, the form pixman blends per-pixel alpha from.
    argb.resize(static_cast<size_t>(kWidth) * kHeight);
    for (int i = 0; i < kWidth * kHeight; ++i) {
      const uint32_t p = f.plane.pixels[i], a = f.plane.alpha[i] * 255 / 32;
      const uint32_t r = ((p >> 11) & 31) * 255 / 31, g = ((p >> 5) & 63) * 255 / 63, b = (p & 31) * 255 / 31;
      argb[i] = (a << 24) | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
    }
    premultiplied = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, argb.data(), kWidth * 4);
    src = pixman_image_create_bits(PIXMAN_r5g6b5, kWidth, kHeight,
                                   reinterpret_cast<uint32_t*>(f.image.pixels), kWidth * 2);
    dst = pixman_image_create_bits(PIXMAN_r5g6b5, kWidth, kHeight,
                                   reinterpret_cast<uint32_t*>(f.display.back_buffer), kWidth * 2);
    pixman_color_t c = {0, 0, 0, 0x8000};
    half = pixman_image_create_solid_fill(&c);
    const int stride_words = (kWidth + 31) / 32;
    mask_bits.assign(static_cast<size_t>(stride_words) * kHeight, 0);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (f.image.pixels[y * kWidth + x] != kKey) {
          // pixman's a1 bit order follows the host's byte order: bit x % 32 of the word on little-endian.
          mask_bits[static_cast<size_t>(y) * stride_words + x / 32] |= 1u << (x % 32);
        }
    keymask = pixman_image_create_bits(PIXMAN_a1, kWidth, kHeight, mask_bits.data(), stride_words * 4);
  }
  ~PixmanFrame() {
    for (pixman_image_t* image : {turn90, turn180, turn270, premultiplied}) pixman_image_unref(image);
    pixman_image_unref(src);
    pixman_image_unref(dst);
    pixman_image_unref(half);
    pixman_image_unref(keymask);
  }
};

PixmanFrame& ThePixmanFrame() {
  static PixmanFrame frame;
  return frame;
}

void Composite(benchmark::State& state, pixman_op_t op, pixman_image_t* src, pixman_image_t* mask) {
  PixmanFrame& p = ThePixmanFrame();
  for (auto _ : state) {
    pixman_image_composite32(op, src, mask, p.dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
}

void BM_PixmanCopy(benchmark::State& state) {
  Composite(state, PIXMAN_OP_SRC, ThePixmanFrame().src, nullptr);
}
void BM_PixmanRotate90(benchmark::State& state) {
  Composite(state, PIXMAN_OP_SRC, ThePixmanFrame().turn90, nullptr);
}
void BM_PixmanRotate180(benchmark::State& state) {
  Composite(state, PIXMAN_OP_SRC, ThePixmanFrame().turn180, nullptr);
}
void BM_PixmanRotate270(benchmark::State& state) {
  Composite(state, PIXMAN_OP_SRC, ThePixmanFrame().turn270, nullptr);
}
void BM_PixmanAlphaBlend(benchmark::State& state) {
  Composite(state, PIXMAN_OP_OVER, ThePixmanFrame().src, ThePixmanFrame().half);
}
void BM_PixmanAlphaPlane(benchmark::State& state) {
  Composite(state, PIXMAN_OP_OVER, ThePixmanFrame().premultiplied, nullptr);
}
void BM_PixmanColourKey(benchmark::State& state) {
  Composite(state, PIXMAN_OP_OVER, ThePixmanFrame().src, ThePixmanFrame().keymask);
}
#endif

// Collects the time per frame of every run besides printing it.
}  // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Copy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyRotated90)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyRotated180)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyRotated270)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AlphaBlend)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AlphaPlane)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColourKey)->Unit(benchmark::kMicrosecond);
#ifdef TARVO_HAVE_PIXMAN
BENCHMARK(BM_PixmanCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanRotate90)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanRotate180)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanRotate270)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanAlphaBlend)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanAlphaPlane)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanColourKey)->Unit(benchmark::kMicrosecond);
#endif

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& t = reporter.micros;
  if (!t.count("BM_Memcpy")) return 0;
  std::printf("\nRatios read ours / peer: below 1.00 ours is faster, above 1.00 the peer is.\n");
  std::printf("480x800 RGB565 frame      time/frame   vs memcpy   vs pixman\n");
  const struct {
    const char* label;
    const char* ours;
    const char* pixman;
  } rows[] = {{"copy", "BM_Copy", "BM_PixmanCopy"},
              {"copy, rotated 90", "BM_CopyRotated90", "BM_PixmanRotate90"},
              {"copy, rotated 180", "BM_CopyRotated180", "BM_PixmanRotate180"},
              {"copy, rotated 270", "BM_CopyRotated270", "BM_PixmanRotate270"},
              {"alpha blend (16/32)", "BM_AlphaBlend", "BM_PixmanAlphaBlend"},
              {"alpha plane", "BM_AlphaPlane", "BM_PixmanAlphaPlane"},
              {"colour key", "BM_ColourKey", "BM_PixmanColourKey"}};
  std::printf("%-24s %9.1f us\n", "memcpy", t["BM_Memcpy"]);
  for (auto& r : rows) {
    if (!t.count(r.ours)) continue;
    std::printf("%-24s %9.1f us %10.2fx", r.label, t[r.ours], t[r.ours] / t["BM_Memcpy"]);
    if (t.count(r.pixman))
      std::printf(" %10.2fx  (pixman %.1f us)", t[r.ours] / t[r.pixman], t[r.pixman]);
    else
      std::printf("   (pixman not installed)");
    std::printf("\n");
  }
  benchmark::Shutdown();
  return 0;
}
