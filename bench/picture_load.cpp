// Picture loading: a 1600 x 1200 JPEG cover fitted into 240 x 240 (scaled while decoding) and loaded at
// its own size, and a 480 x 160 PNG skin picture with transparency at its own size. Each prints its time
// and its ratio to a plain full-size decode of the same file by the library alone (libjpeg into RGB rows,
// libpng's simplified reader into RGBA).
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "gfx/display.h"
#include "gfx/image.h"
#include "gfx/picture.h"
#include "platform/files.h"

namespace {

struct Files {
  std::string dir, jpeg, png;
  std::string jpeg_bytes, png_bytes;
  Files() {
    char pattern[] = "/tmp/tarvo-bench-picture-XXXXXX";
    dir = mkdtemp(pattern);
    jpeg = dir + "/cover.jpg";
    png = dir + "/skin.png";
    WriteJpeg();
    WritePng();
    jpeg_bytes = Read(jpeg);
    png_bytes = Read(png);
  }
  ~Files() {
    std::remove(jpeg.c_str());
    std::remove(png.c_str());
    std::remove(dir.c_str());
  }
  static std::string Read(const std::string& path) {
    std::string out;
    FILE* f = std::fopen(path.c_str(), "rb");
    char buffer[65536];
    size_t n;
    while (f && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    if (f) std::fclose(f);
    return out;
  }
  void WriteJpeg() {
    FILE* f = std::fopen(jpeg.c_str(), "wb");
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = 1600;
    cinfo.image_height = 1200;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 85, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(1600 * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
      const unsigned y = cinfo.next_scanline;
      for (unsigned x = 0; x < 1600; ++x) {
        row[x * 3] = static_cast<JSAMPLE>(x * 255 / 1600);
        row[x * 3 + 1] = static_cast<JSAMPLE>(y * 255 / 1200);
        row[x * 3 + 2] = static_cast<JSAMPLE>((x ^ y) & 0xFF);
      }
      JSAMPROW rows[1] = {row.data()};
      jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
  }
  void WritePng() {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = 480;
    image.height = 160;
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(480 * 160 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<png_byte>((i * 37) ^ (i >> 9));
    png_image_write_to_file(&image, png.c_str(), 0, pixels.data(), 0, nullptr);
  }
};

Files& TheFiles() {
  static Files files;
  return files;
}

struct Display {
  GfxDisplay d;
  Display() {
    InitDisplay(&d);
    OpenMemoryDisplay(&d, 480, 800, GFX_PIXEL_FORMAT_RGB565);
  }
  ~Display() { DestroyDisplay(&d); }
};

void Load(benchmark::State& state, const std::string& path, int mode, int box) {
  Display display;
  GfxImage image;
  InitImage(&image);
  const std::u16string device_path = LinuxPathToDevice(path);
  for (auto _ : state) {
    if (!LoadPicture(&image, &display.d, device_path.c_str(), mode, box, box, 0))
      state.SkipWithError("load failed");
    benchmark::DoNotOptimize(image.pixels);
  }
  DestroyImage(&image);
}

void BM_CoverFitted(benchmark::State& state) { Load(state, TheFiles().jpeg, FIT_INSIDE, 240); }
void BM_CoverFullSize(benchmark::State& state) { Load(state, TheFiles().jpeg, FIT_NONE, 0); }
void BM_SkinPng(benchmark::State& state) { Load(state, TheFiles().png, FIT_NONE, 0); }

void BM_LibjpegFullDecode(benchmark::State& state) {
  const std::string& bytes = TheFiles().jpeg_bytes;
  std::vector<JSAMPLE> pixels(1600 * 1200 * 3);
  for (auto _ : state) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = pixels.data() + static_cast<size_t>(cinfo.output_scanline) * 1600 * 3;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(pixels.data());
  }
}

void BM_LibpngFullDecode(benchmark::State& state) {
  const std::string& bytes = TheFiles().png_bytes;
  std::vector<png_byte> pixels(480 * 160 * 4);
  for (auto _ : state) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
    image.format = PNG_FORMAT_RGBA;
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    benchmark::DoNotOptimize(pixels.data());
  }
}

BENCHMARK(BM_CoverFitted);
BENCHMARK(BM_CoverFullSize);
BENCHMARK(BM_LibjpegFullDecode);
BENCHMARK(BM_SkinPng);
BENCHMARK(BM_LibpngFullDecode);

// Prints each load's time against the library's own full decode.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto ratio = [&](const char* a, const char* b) {
      if (times_.count(a) && times_.count(b) && times_[b] > 0)
        std::printf("%s / %s = %.2f\n", a, b, times_[a] / times_[b]);
    };
    ratio("BM_CoverFitted", "BM_LibjpegFullDecode");
    ratio("BM_CoverFullSize", "BM_LibjpegFullDecode");
    ratio("BM_SkinPng", "BM_LibpngFullDecode");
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
  return 0;
}
