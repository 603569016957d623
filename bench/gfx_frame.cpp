// One full frame as the screens compose it, presented through each back-end of the device's
// 480 x 800 RGB565 screen (headless panel): a background copy, a header bar, eight colour-keyed list
// rows each with an icon with an alpha plane and a rendered text line, and a translucent bar at the
// bottom. Prints the time per frame (compose and present) and its ratio to a plain memory copy of the
// frame, for the memory display (compose only) and the raw frame buffer, DirectDraw and GDI, with
// plain and padded panel rows, and the present alone for each.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/collecting_reporter.h"
#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/image.h"
#include "platform/device.h"
#include "platform/screen.h"

namespace {

// Composes a synthetic list screen from generated pictures and times it on a memory display and
// through each screen back-end. The pictures are built once and shared by every benchmark, so all
// of them draw the same content. Each back-end run first gets a fresh device folder holding its
// panel settings, then opens the display, composes one frame untimed, and loops over either
// compose and present or present alone. At the end main divides each collected time by that of a
// plain memcpy, so the table depends on that benchmark having run.
const int kWidth = 480, kHeight = 800, kRows = 8;

// Fills an image with repeatable pseudo-random pixels, seeded from the width alone. With key set,
// the first six of every 40 columns get the key colour, which in a 480-pixel row is 72 transparent
// pixels. With plane set, an alpha plane with values from 0 to 32 is added.
void Fill(GfxImage* image, int width, int height, bool key, bool plane) {
  // The size is in bytes, two per RGB565 pixel, while the alpha plane further down takes one byte
  // per pixel.
  GrowPixels(image, static_cast<uint32_t>(width * height * 2));
  image->width = width;
  image->height = height;
  uint32_t seed = 777u + static_cast<uint32_t>(width);
  for (int i = 0; i < width * height; ++i) {
    seed = seed * 1103515245u + 12345u;
    image->pixels[i] = static_cast<uint16_t>(seed >> 16);
    if (key && (i % width) % 40 < 6) image->pixels[i] = 0xF81F;  // rounded ends and gaps of a row picture
  }
  if (key) image->pixels[0] = 0xF81F;
  if (plane) {
    GrowAlpha(image, static_cast<uint32_t>(width * height));
    // Anti-aliased shapes and text: mostly opaque or empty, with edges in between.
    for (int i = 0; i < width * height; ++i) {
      // Runs of five pixels repeat in a cycle of five: one empty, two opaque, two of mixed alpha.
      // Pixel 17 falls in run 3 and gets 119 % 33 = 20.
      const int run = (i / 5) % 5;
      image->alpha[i] = static_cast<uint8_t>(run == 0 ? 0 : run < 3 ? 32 : (i * 7) % 33);
    }
  }
}

struct Pictures {
  GfxImage background, header, row, icon, text, bar;
  Pictures() {
    for (GfxImage* i : {&background, &header, &row, &icon, &text, &bar}) InitImage(i);
    Fill(&background, kWidth, kHeight, false, false);
    Fill(&header, kWidth, 60, false, false);
    Fill(&row, kWidth, 80, true, false);
    Fill(&icon, 64, 64, false, true);
    Fill(&text, 320, 28, false, true);
    Fill(&bar, kWidth, 100, false, false);
  }
};

// The pictures are generated on the first call and kept for the rest of the process.
Pictures& ThePictures() {
  static Pictures p;
  return p;
}

// Draws back to front, and the order matters: the background covers the whole frame, and the
// keyed, alpha-plane and translucent pictures blend with what is already in the back buffer.
void Compose(GfxDisplay* d) {
  Pictures& p = ThePictures();
  DrawImage(&p.background, d, 0, 0, 0, 0, 0, 0, SRCCOPY, 32);
  DrawImage(&p.header, d, 0, 0, 0, 0, 0, 0, SRCCOPY, 32);
  for (int r = 0; r < kRows; ++r) {
    // Rows start right under the 60-pixel header. The last one, r = 7, starts at 620 and ends at
    // 700, exactly where the bottom bar begins, so changing kRows or a height breaks the fit.
    const int y = 60 + r * 80;
    DrawImage(&p.row, d, 0, y, 0, 0, 0, 0, BLEND_TRANSPARENT, 32);
    // The offsets centre the contents in the 80-pixel row: 8 + 64 + 8 for the icon and 26 + 28 +
    // 26 for the text. The icon ends at x = 72, before the text at 84.
    DrawImage(&p.icon, d, 8, y + 8, 0, 0, 0, 0, SRCCOPY, 32);
    DrawImage(&p.text, d, 84, y + 26, 0, 0, 0, 0, SRCCOPY, 32);
  }
  // Alpha runs from 0 to 32 here, so 20 gives the bar a weight of 62.5 %.
  DrawImage(&p.bar, d, 0, kHeight - 100, 0, 0, 0, 0, BLEND_ALPHA, 20);
}

// A device folder of its own, with the panel's settings.
void UseDevice(const char* settings) {
  // The root folder and the headless setting are made once, on the first call, before any back-end
  // is opened.
  static std::string root;
  if (root.empty()) {
    char made[] = "/tmp/tarvo-bench-XXXXXX";
    // mkdtemp rewrites the X characters of its argument in place, which is why it gets a writable
    // array. If it fails, a fixed folder name is used.
    root = mkdtemp(made) ? made : "/tmp/tarvo-bench";
    setenv("TARVO_HEADLESS", "1", 1);
  }
  static int n = 0;
  // The counter gives every call its own folder, so settings from an earlier benchmark are not
  // picked up. The benchmark library may call one function several times while it settles the
  // iteration count, so numbers can outrun the number of benchmarks.
  const std::string folder = root + "/device" + std::to_string(++n);
  SetDeviceFolder(folder);
  DeviceFolder();
  // fopen creates the file but not its folder, so the folder has to exist by now. If the file
  // can't be opened, the settings are silently not written.
  std::FILE* f = std::fopen((folder + "/screen").c_str(), "w");
  if (f) {
    std::fputs(settings, f);
    std::fclose(f);
  }
}

void BM_Memcpy(benchmark::State& state) {
  // Both buffers hold one frame of 480 * 800 pixels, so each pass copies 768,000 bytes. This is
  // the divisor for every ratio.
  std::vector<uint16_t> from(kWidth * kHeight, 0x1234), to(kWidth * kHeight);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 2);
    benchmark::ClobberMemory();
  }
}

void BM_ComposeMemory(benchmark::State& state) {
  GfxDisplay d;
  InitDisplay(&d);
  OpenMemoryDisplay(&d, kWidth, kHeight, GFX_PIXEL_FORMAT_RGB565);
  for (auto _ : state) {
    Compose(&d);
    PresentScreen(&d);
    benchmark::ClobberMemory();
  }
  DestroyDisplay(&d);
}

// Runs one back-end with the given panel settings. With compose false, only PresentScreen is
// timed, on the frame drawn before the loop.
void Backend(benchmark::State& state, uint8_t kind, const char* settings, bool compose) {
  UseDevice(settings);
  GfxDisplay d;
  InitDisplay(&d);
  uint8_t opened = kind;
  // opened carries the requested kind in and is compared afterwards, so a display of another kind
  // is reported as an error instead of being timed under the wrong name.
  if (!OpenDisplay(&d, nullptr, &opened) || opened != kind) {
    state.SkipWithError("the back-end does not open");
    return;
  }
  // This untimed frame gives the present-only runs real content and makes sure the shared pictures
  // are already generated when timing starts.
  Compose(&d);
  for (auto _ : state) {
    if (compose) Compose(&d);
    PresentScreen(&d);
    benchmark::ClobberMemory();
  }
  ShutdownDisplay(&d);
  DestroyDisplay(&d);
}

const char* kPlain = "size 480 800\n";
const char* kPadded = "size 480 800\npadding 64\n";

void BM_FrameRaw(benchmark::State& s) { Backend(s, GFX_RAW_BUFFER, kPlain, true); }
void BM_FrameRawPadded(benchmark::State& s) { Backend(s, GFX_RAW_BUFFER, kPadded, true); }
void BM_FrameDirectDraw(benchmark::State& s) { Backend(s, GFX_DIRECT_DRAW, kPlain, true); }
void BM_FrameDirectDrawPadded(benchmark::State& s) { Backend(s, GFX_DIRECT_DRAW, kPadded, true); }
void BM_FrameGdi(benchmark::State& s) { Backend(s, GFX_GDI, kPlain, true); }
void BM_PresentRaw(benchmark::State& s) { Backend(s, GFX_RAW_BUFFER, kPlain, false); }
void BM_PresentRawPadded(benchmark::State& s) { Backend(s, GFX_RAW_BUFFER, kPadded, false); }
void BM_PresentDirectDraw(benchmark::State& s) { Backend(s, GFX_DIRECT_DRAW, kPlain, false); }
void BM_PresentDirectDrawPadded(benchmark::State& s) { Backend(s, GFX_DIRECT_DRAW, kPadded, false); }
void BM_PresentGdi(benchmark::State& s) { Backend(s, GFX_GDI, kPlain, false); }

}  // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameRaw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameRawPadded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDirectDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDirectDrawPadded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameGdi)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentRaw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentRawPadded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentDirectDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentDirectDrawPadded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentGdi)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& t = reporter.micros;
  // Every ratio divides by the memcpy time, so without it, for example when a filter leaves it
  // out, no table is printed.
  if (!t.count("BM_Memcpy")) return 0;
  std::printf("\nRatios read ours / a plain memcpy of the 480x800 RGB565 frame (%.1f us).\n", t["BM_Memcpy"]);
  std::printf("%-34s %11s %10s\n", "", "time/frame", "vs memcpy");
  const struct {
    const char* label;
    const char* name;
  } rows[] = {{"compose only (memory display)", "BM_ComposeMemory"},
              {"frame, raw frame buffer", "BM_FrameRaw"},
              {"frame, raw frame buffer, padded", "BM_FrameRawPadded"},
              {"frame, DirectDraw", "BM_FrameDirectDraw"},
              {"frame, DirectDraw, padded", "BM_FrameDirectDrawPadded"},
              {"frame, GDI", "BM_FrameGdi"},
              {"present, raw frame buffer", "BM_PresentRaw"},
              {"present, raw frame buffer, padded", "BM_PresentRawPadded"},
              {"present, DirectDraw", "BM_PresentDirectDraw"},
              {"present, DirectDraw, padded", "BM_PresentDirectDrawPadded"},
              {"present, GDI", "BM_PresentGdi"}};
  // The reporter stores no time for a run that ended in an error, so a back-end that did not open
  // simply has no row.
  for (auto& r : rows)
    if (t.count(r.name))
      std::printf("%-34s %8.1f us %9.2fx\n", r.label, t[r.name], t[r.name] / t["BM_Memcpy"]);
  benchmark::Shutdown();
  return 0;
}
