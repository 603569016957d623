// The hot blits on a 480 x 800 RGB565 frame: copy, constant-alpha blend and colour key, each as one
// full-frame DrawImage into the back buffer. Prints the time per frame and its ratio to a plain memory
// copy of the frame and, where pixman is installed, to pixman compositing the same operation (SRC for
// the copy, OVER through a solid 50 % mask for the blend, OVER through a 1-bit mask of the non-key
// pixels for the colour key).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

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
  GfxImage image;
  std::vector<uint16_t> dst;
  Frame() : dst(kWidth * kHeight, 0x4208) {
    InitDisplay(&display);
    OpenMemoryDisplay(&display, kWidth, kHeight, GFX_PIXEL_FORMAT_RGB565);
    InitImage(&image);
    GrowPixels(&image, kWidth * kHeight * 2);
    image.width = kWidth;
    image.height = kHeight;
    uint32_t seed = 12345;
    for (int i = 0; i < kWidth * kHeight; ++i) {
      seed = seed * 1103515245u + 12345u;
      // Every other run of 8 pixels is the key, so about half of the frame is transparent.
      image.pixels[i] = ((i / 8) % 2 == 0) ? kKey : static_cast<uint16_t>(seed >> 16);
    }
    image.pixels[0] = kKey;
  }
  ~Frame() {
    DestroyImage(&image);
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

void DrawWith(benchmark::State& state, uint32_t mode, BYTE alpha, int rotation) {
  Frame& f = TheFrame();
  SetRotation(&f.display, rotation);
  for (auto _ : state) {
    DrawImage(&f.image, &f.display, 0, 0, 0, 0, 0, 0, mode, alpha);
    benchmark::ClobberMemory();
  }
  SetRotation(&f.display, 0);
}

void BM_Copy(benchmark::State& state) { DrawWith(state, SRCCOPY, 32, 0); }
void BM_CopyRotated90(benchmark::State& state) { DrawWith(state, SRCCOPY, 32, 1); }
void BM_AlphaBlend(benchmark::State& state) { DrawWith(state, BLEND_ALPHA, 16, 0); }
void BM_ColourKey(benchmark::State& state) { DrawWith(state, BLEND_TRANSPARENT, 32, 0); }

#ifdef TARVO_HAVE_PIXMAN
struct PixmanFrame {
  pixman_image_t *src, *dst, *half, *keymask;
  std::vector<uint32_t> mask_bits;
  PixmanFrame() {
    Frame& f = TheFrame();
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

void Composite(benchmark::State& state, pixman_op_t op, pixman_image_t* mask) {
  PixmanFrame& p = ThePixmanFrame();
  for (auto _ : state) {
    pixman_image_composite32(op, p.src, mask, p.dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
}

void BM_PixmanCopy(benchmark::State& state) { Composite(state, PIXMAN_OP_SRC, nullptr); }
void BM_PixmanAlphaBlend(benchmark::State& state) { Composite(state, PIXMAN_OP_OVER, ThePixmanFrame().half); }
void BM_PixmanColourKey(benchmark::State& state) {
  Composite(state, PIXMAN_OP_OVER, ThePixmanFrame().keymask);
}
#endif

// Collects the time per frame of every run besides printing it.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> micros;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration)
        micros[r.benchmark_name()] = r.GetAdjustedRealTime() *
                                     benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond) /
                                     benchmark::GetTimeUnitMultiplier(r.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Copy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyRotated90)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AlphaBlend)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColourKey)->Unit(benchmark::kMicrosecond);
#ifdef TARVO_HAVE_PIXMAN
BENCHMARK(BM_PixmanCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanAlphaBlend)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanColourKey)->Unit(benchmark::kMicrosecond);
#endif

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& t = reporter.micros;
  if (!t.count("BM_Memcpy")) return 0;
  std::printf("\n480x800 RGB565 frame      time/frame   vs memcpy   vs pixman\n");
  const struct {
    const char* label;
    const char* ours;
    const char* pixman;
  } rows[] = {{"copy", "BM_Copy", "BM_PixmanCopy"},
              {"copy, rotated 90", "BM_CopyRotated90", "BM_PixmanCopy"},
              {"alpha blend (16/32)", "BM_AlphaBlend", "BM_PixmanAlphaBlend"},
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
