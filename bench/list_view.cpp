// The list view. Scrolling: a 10,000-song list on a 480 x 800 screen moved by one row per frame and
// its list area composed (the ring renders the one row that enters, then every visible row is blitted),
// against a plain copy of the list area's pixels. Row pictures: a ring slot of the Albums list filled
// from its folder's caches ("tarvo1.tag" caption rendered in two lines, "tarvo3.tag" thumbnail read),
// and the thumbnail alone, against libjpeg-turbo decoding the folder's 500 x 500 cover at the scale
// that covers the thumbnail. Ratios read ours / peer.
#include "screens/list_view.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "gfx/display.h"
#include "gfx/image.h"
#include "gfx/picture.h"
#include "gfx/raw_image.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/wide_string.h"
#include "screens/folder_caches.h"

namespace {

// Each benchmark builds its state before its timed loop and reports through RatioReporter, which
// keeps the times by name and prints them in pairs at the end. The screen, the folder and the
// scratch directory are made on first use and then shared, so whichever benchmark needs them first
// creates them; the folder also borrows the screen's display to make its thumbnail. main deletes
// the scratch directory after the runs. kS is a shift that doubles the layout measures written as
// x << kS, so a row base of 30 is passed as 60.
constexpr int32_t kWidth = 480, kHeight = 800, kS = 1;

// Fields left at zero ask for the defaults. The face name has to fit LOGFONTW's 32 characters with
// its terminator. The handles made here are kept by the Screen and used by its lists.
HFONT Font(int32_t height, int32_t weight) {
  LOGFONTW log = {};
  log.lfHeight = height;
  log.lfWeight = weight;
  wcscpy(log.lfFaceName, u"Tahoma");
  return CreateFontIndirectW(&log);
}

// The fonts come from member initializers, so they exist before the constructor body opens the
// display. The RGB565 format means two bytes per pixel, which BM_CopyListArea relies on.
struct Screen {
  GfxDisplay display;
  HFONT first = Font(14 << kS, 400), bold = Font(16 << kS, 600);
  Screen() {
    InitDisplay(&display);
    OpenMemoryDisplay(&display, kWidth, kHeight, GFX_PIXEL_FORMAT_RGB565);
  }
  // The Songs list's set-up of the library screens.
  void SetUp(ListView* list, int32_t row_base, bool thumbnails) {
    list->SetGeometry(&display, 16 << kS, kWidth, row_base << kS, 6 << kS, 6 << kS, 54 << kS,
                      MakeColor(&display, 200, 200, 200), MakeColor(&display, 82, 112, 246));
    list->SetFonts(16 << kS, 14 << kS, thumbnails ? bold : first, first, RGB(10, 10, 10), RGB(255, 255, 255),
                   RGB(80, 80, 80), RGB(255, 255, 255));
    // The area runs from y = 112 to y = 720. BM_CopyListArea works out the same bounds by itself,
    // so the two must change together.
    list->SetArea(0, 56 << kS, kWidth, kHeight - (40 << kS));
  }
};

// The object is never deleted, so the display and the fonts stay valid until the process ends.
Screen& TheScreen() {
  static Screen* screen = new Screen;
  return *screen;
}

std::string Scratch() {
  static std::string dir = [] {
    // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array; the
    // result is copied because the array dies with the lambda.
    char pattern[] = "/tmp/tarvo-bench-list-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) std::abort();
    return std::string(made);
  }();
  return dir;
}

void BM_ScrollOneRowAndCompose(benchmark::State& state) {
  Screen& screen = TheScreen();
  ListView list;
  screen.SetUp(&list, 30, false);
  for (int i = 0; i < 10000; ++i) {
    // Both strings fit their 64 units with a terminator: the longest have 31 and 25 characters.
    // Twelve songs share an album folder, so song 25 gets the key \Music\Album 2\25.mp3.
    char16_t text[64];
    _snwprintf(text, 64, u"Song number %d of the library", i);
    char16_t key[64];
    _snwprintf(key, 64, u"\\Music\\Album %d\\%d.mp3", i / 12, i);
    list.AddItem(key, text);
  }
  // Rebuilding and drawing once before the loop keeps the first screenful out of the measured
  // time.
  list.Rebuild(0);
  list.Draw();
  for (auto _ : state) {
    list.ScrollBy(list.row_height);
    // Falling below minimum_offset sends the list back to the top, so the loop may run for more
    // passes than the list has rows.
    if (list.offset < list.minimum_offset) list.offset = 0;
    list.Draw();
    benchmark::DoNotOptimize(screen.display.back_buffer[kWidth * 200]);
  }
}
BENCHMARK(BM_ScrollOneRowAndCompose);

void BM_CopyListArea(benchmark::State& state) {
  Screen& screen = TheScreen();
  // 608 rows of 480 pixels make 291,840 pixels, so each pass copies 583,680 bytes. A single memcpy
  // is enough because rows are taken to lie kWidth pixels apart in the back buffer, with no
  // padding.
  const int32_t top = 56 << kS, bottom = kHeight - (40 << kS);
  std::vector<uint16_t> source(static_cast<size_t>(kWidth) * (bottom - top), 0x1234);
  for (auto _ : state) {
    std::memcpy(screen.display.back_buffer + static_cast<size_t>(top) * kWidth, source.data(),
                source.size() * 2);
    benchmark::DoNotOptimize(screen.display.back_buffer[kWidth * 200]);
  }
}
BENCHMARK(BM_CopyListArea);

// A folder with its caches and its 500 x 500 cover.
struct Folder {
  std::u16string path, cover;
  // (46 << 1) - (1 << 1) gives 90 pixels. The saved thumbnail, the list's thumbnail setting and
  // the peer's choice of scale all use this one value.
  int32_t size = (46 << kS) - (1 << kS);
  Folder() {
    const std::string dir = Scratch() + "/album";
    std::string cmd = "mkdir -p '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) std::abort();
    path = LinuxPathToDevice(dir);
    const std::string jpeg = dir + "/folder.jpg";
    FILE* f = std::fopen(jpeg.c_str(), "wb");
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = 500;
    cinfo.image_height = 500;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and overwrite the quality, so this call has to stand
    // between the two.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 85, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(500 * 3);
    // jpeg_write_scanlines advances next_scanline, which ends the loop. At x = 300 in row 10 the
    // pixel is 150, 5 and (300 ^ 10) & 0xFF = 38.
    while (cinfo.next_scanline < 500) {
      for (unsigned x = 0; x < 500; ++x) {
        row[x * 3] = static_cast<JSAMPLE>(x / 2);
        row[x * 3 + 1] = static_cast<JSAMPLE>(cinfo.next_scanline / 2);
        row[x * 3 + 2] = static_cast<JSAMPLE>((x ^ cinfo.next_scanline) & 0xFF);
      }
      JSAMPROW rows[1] = {row.data()};
      jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Finishing writes out the remaining data, so it must come before fclose, and the file must be
    // closed before LoadPicture reads it below.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
    cover = LinuxPathToDevice(jpeg);
    WriteTagCacheFile((path + u"\\tarvo1.tag").c_str(), u"Northern Lights", u"Aurora Quartet");
    GfxImage thumb;
    InitImage(&thumb);
    LoadPicture(&thumb, &TheScreen().display, cover.c_str(), FIT_THUMBNAIL, size, size, 0);
    SaveRawImage(&thumb, (path + u"\\tarvo3.tag").c_str());
    DestroyImage(&thumb);
  }
};

Folder& TheFolder() {
  static Folder* folder = new Folder;
  return *folder;
}

void BM_FillSlotFromCaches(benchmark::State& state) {
  Screen& screen = TheScreen();
  Folder& folder = TheFolder();
  ListView list;
  screen.SetUp(&list, 46, true);
  list.SetThumbnails(nullptr, 0, u"", folder.size, nullptr);
  list.AddItem(folder.path.c_str(), u"album");
  list.Rebuild(1);
  // Rendering a copy of the item straight into slot 0 does the filling in every pass, without
  // going through Draw.
  const ListItem item = list.items.front();
  for (auto _ : state) {
    list.RenderRow(0, item);
    // Without this check, a row drawn without its caches would be timed as if it had them.
    if (!list.thumbnail_loaded[0] || !list.caption_loaded[0]) state.SkipWithError("caches not loaded");
  }
}
BENCHMARK(BM_FillSlotFromCaches);

void BM_ThumbnailFromCache(benchmark::State& state) {
  Folder& folder = TheFolder();
  GfxImage thumb;
  InitImage(&thumb);
  const std::u16string path = folder.path + u"\\tarvo3.tag";
  for (auto _ : state) {
    if (!LoadRawImage(&thumb, path.c_str(), nullptr)) state.SkipWithError("no thumbnail");
  }
  DestroyImage(&thumb);
}
BENCHMARK(BM_ThumbnailFromCache);

// libjpeg-turbo alone: the cover decoded at the smallest eighth-scale that still covers the thumbnail.
void BM_LibjpegCoverAtScale(benchmark::State& state) {
  Folder& folder = TheFolder();
  const std::string path = DevicePathToLinux(folder.cover);
  FILE* f = std::fopen(path.c_str(), "rb");
  // The file is read into memory before timing starts, so the peer's figure is decoding alone,
  // while our loads are given a path in every pass.
  std::vector<unsigned char> bytes;
  unsigned char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(f);
  // 500 * 1 / 8 = 62 is below 90 and 500 * 2 / 8 = 125 is not, so the scale is 2/8 and the decoded
  // cover is 125 x 125.
  unsigned scale = 1;
  while (scale < 8 && 500 * scale / 8 < static_cast<unsigned>(folder.size)) ++scale;
  std::vector<JSAMPLE> row(500 * 3);
  for (auto _ : state) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    // Reading the header resets the scale and the output colour space, so both are set after it
    // and before decompression starts.
    cinfo.scale_num = scale;
    cinfo.scale_denom = 8;
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW rows[1] = {row.data()};
      jpeg_read_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(row[0]);
  }
}
BENCHMARK(BM_LibjpegCoverAtScale);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Aggregate runs such as means are left out. With repetitions, the last one replaces the earlier
  // times under the same name.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nRatios read ours / peer.\n");
    // A pair is printed only if both names were recorded, so a filtered run simply shows fewer
    // lines. The benchmarks of this program set no time unit, so times are in nanoseconds and are
    // divided by 1000 for display.
    auto ratio = [&](const char* label, const char* a, const char* b) {
      if (times_.count(a) && times_.count(b) && times_[b] > 0)
        std::printf("%-52s %9.1f us  peer %9.1f us  ratio %.2f\n", label, times_[a] / 1000, times_[b] / 1000,
                    times_[a] / times_[b]);
    };
    ratio("scroll 10,000 songs by a row and compose (goal 3)", "BM_ScrollOneRowAndCompose",
          "BM_CopyListArea");
    ratio("ring slot from the folder caches", "BM_FillSlotFromCaches", "BM_LibjpegCoverAtScale");
    ratio("thumbnail from tarvo3.tag", "BM_ThumbnailFromCache", "BM_LibjpegCoverAtScale");
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Scratch() creates the directory even if no benchmark needed it, so the command has a real path
  // to remove. A failed removal becomes exit code 1.
  std::string cmd = "rm -rf '" + Scratch() + "'";
  return std::system(cmd.c_str()) == 0 ? 0 : 1;
}
