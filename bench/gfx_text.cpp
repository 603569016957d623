// Rendering one list row's text into an image (RenderText: font, bitmap, DrawTextW, conversion into the
// image's pixels), against FreeType with cached glyphs doing the same work: the glyphs come from
// FreeType's own cache (FTC_SBitCache, filled before timing), and each run fills a 16-bit picture of
// the row's size with the background and blends the white text into it by the glyphs' coverage.
// Prints the time per text and the ratio ours / FreeType.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "gfx/display.h"
#include "gfx/text.h"

namespace {

const char16_t kRow[] = u"The Artist \u2013 A Rather Long Album Title (Remastered)";
const int kBoxWidth = 440, kBoxHeight = 64, kFontHeight = 32;

void BM_RenderText(benchmark::State& state) {
  GfxDisplay display;
  InitDisplay(&display);
  OpenMemoryDisplay(&display, 16, 16, GFX_PIXEL_FORMAT_RGB565);
  GfxImage image;
  InitImage(&image);
  for (auto _ : state) {
    RenderText(&image, &display, kFontHeight, FW_NORMAL, RGB(255, 255, 255), kRow, DT_WORD_ELLIPSIS,
               kBoxWidth, kBoxHeight, 0, RGB(0, 0, 0), 0, 0);
    benchmark::DoNotOptimize(image.pixels);
  }
  DestroyImage(&image);
  DestroyDisplay(&display);
}

// The face the toolkit's "Tahoma" resolves to, wherever the package put it.
const char* FontPath() {
  for (const char* path : {"/usr/share/fonts/truetype/wine/tahoma.ttf", "/usr/share/wine/fonts/tahoma.ttf"})
    if (FILE* f = std::fopen(path, "rb")) {
      std::fclose(f);
      return path;
    }
  return nullptr;
}

FT_Error Requester(FTC_FaceID id, FT_Library library, FT_Pointer, FT_Face* face) {
  return FT_New_Face(library, static_cast<const char*>(id), 0, face);
}

void BM_FreeTypeCached(benchmark::State& state) {
  FT_Library library;
  FTC_Manager manager;
  FTC_SBitCache sbits;
  FTC_CMapCache cmaps;
  const char* path = FontPath();
  if (!path || FT_Init_FreeType(&library) ||
      FTC_Manager_New(library, 0, 0, 0, Requester, nullptr, &manager) || FTC_SBitCache_New(manager, &sbits) ||
      FTC_CMapCache_New(manager, &cmaps)) {
    state.SkipWithError("no FreeType cache");
    return;
  }
  FTC_ImageTypeRec type = {};
  type.face_id = const_cast<char*>(path);
  type.width = 0;
  type.height = 26;  // the em of a 32-pixel cell in this face
  type.flags = FT_LOAD_DEFAULT;
  std::vector<uint16_t> canvas(kBoxWidth * kBoxHeight);
  const int baseline = 26;
  for (auto _ : state) {
    std::fill(canvas.begin(), canvas.end(), uint16_t{0});
    int pen = 1;
    for (const char16_t* p = kRow; *p; ++p) {
      const FT_UInt index = FTC_CMapCache_Lookup(cmaps, type.face_id, -1, *p);
      FTC_SBit sbit;
      if (FTC_SBitCache_Lookup(sbits, &type, index, &sbit, nullptr)) continue;
      for (int y = 0; y < sbit->height; ++y) {
        const int cy = baseline - sbit->top + y;
        if (cy < 0 || cy >= kBoxHeight) continue;
        for (int x = 0; x < sbit->width; ++x) {
          const int cx = pen + sbit->left + x;
          const unsigned coverage = sbit->buffer[y * sbit->pitch + x];
          if (cx < 0 || cx >= kBoxWidth || coverage == 0) continue;
          // White over the pixel: each component moves toward its maximum by the coverage.
          uint16_t& d = canvas[cy * kBoxWidth + cx];
          const unsigned r = d >> 11, g = (d >> 5) & 63, b = d & 31;
          d = static_cast<uint16_t>(((r + (((31 - r) * coverage) >> 8)) << 11) |
                                    ((g + (((63 - g) * coverage) >> 8)) << 5) |
                                    (b + (((31 - b) * coverage) >> 8)));
        }
      }
      pen += sbit->xadvance;
    }
    benchmark::DoNotOptimize(canvas.data());
  }
  FTC_Manager_Done(manager);
  FT_Done_FreeType(library);
}

BENCHMARK(BM_RenderText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeTypeCached)->Unit(benchmark::kMicrosecond);

class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double ours = times_["BM_RenderText"], reference = times_["BM_FreeTypeCached"];
    if (ours > 0 && reference > 0)
      std::printf(
          "RenderText: %.1f us per text, %.2f x FreeType with cached glyphs (%.1f us); the ratio reads ours "
          "/ "
          "FreeType, below 1.00 ours is faster\n",
          ours, ours / reference, reference);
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
