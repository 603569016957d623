// Rendering one list row's text into an image (RenderText: font, GDI bitmap, DrawTextW, DIB copy and
// conversion), against FreeType alone loading and rendering the same characters into a coverage buffer
// with the face already open. Prints the time per text and the ratio.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "gfx/display.h"
#include "gfx/text.h"

namespace {

const char16_t kRow[] = u"The Artist \u2013 A Rather Long Album Title (Remastered)";

void BM_RenderText(benchmark::State& state) {
  GfxDisplay display;
  InitDisplay(&display);
  OpenMemoryDisplay(&display, 16, 16, GFX_PIXEL_FORMAT_RGB565);
  GfxImage image;
  InitImage(&image);
  for (auto _ : state) {
    RenderText(&image, &display, 32, FW_NORMAL, RGB(255, 255, 255), kRow, DT_WORD_ELLIPSIS, 440, 64, 0,
               RGB(0, 0, 0), 0, 0);
    benchmark::DoNotOptimize(image.pixels);
  }
  DestroyImage(&image);
  DestroyDisplay(&display);
}

void BM_FreeTypeAlone(benchmark::State& state) {
  FT_Library library;
  FT_Face face;
  const char* path = "/usr/share/wine/fonts/tahoma.ttf";
  if (FT_Init_FreeType(&library) || FT_New_Face(library, path, 0, &face)) {
    state.SkipWithError("no font");
    return;
  }
  FT_Set_Pixel_Sizes(face, 0, 26);
  std::vector<uint8_t> canvas(440 * 64);
  for (auto _ : state) {
    std::memset(canvas.data(), 0, canvas.size());
    int pen = 1;
    for (const char16_t* p = kRow; *p; ++p) {
      if (FT_Load_Char(face, *p, FT_LOAD_RENDER)) continue;
      const FT_Bitmap& bm = face->glyph->bitmap;
      for (unsigned y = 0; y < bm.rows && y < 64; ++y)
        for (unsigned x = 0; x < bm.width; ++x) {
          const int cx = pen + face->glyph->bitmap_left + static_cast<int>(x);
          if (cx >= 0 && cx < 440) canvas[y * 440 + cx] |= bm.buffer[y * bm.pitch + x];
        }
      pen += static_cast<int>(face->glyph->advance.x >> 6);
    }
    benchmark::DoNotOptimize(canvas.data());
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

BENCHMARK(BM_RenderText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeTypeAlone)->Unit(benchmark::kMicrosecond);

class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double ours = times_["BM_RenderText"], reference = times_["BM_FreeTypeAlone"];
    if (ours > 0 && reference > 0)
      std::printf("RenderText: %.1f us per text, %.2f x FreeType alone (%.1f us)\n", ours, ours / reference,
                  reference);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  return 0;
}
