// Picture loading. Covers: 600 x 600 and 1500 x 1500 JPEG covers (made here) fitted into 200 x 200 and
// 480 x 480 boxes with LoadPicture (decoded at a reduced scale, resampled, converted into RGB565),
// each against libjpeg-turbo alone decoding the same file at the scale our decoder picks (the smallest
// of 1/8, 1/4, 1/2 and 1 that still covers the box) into RGB rows. Also a 1600 x 1200 cover loaded at
// its own size against libjpeg-turbo's full decode, and a 480 x 160 PNG skin picture with transparency
// against libpng's simplified reader into RGBA. Every ratio reads ours / library: below 1.00 ours is
// faster.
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

// The pictures are written once into a temporary directory, and each is kept both as a path and as
// bytes in memory. Our loads go through Load, which hands the path to LoadPicture in every pass,
// while the library decodes take the bytes, so only our times include reading the file. CoverArgs
// sets the side and box pairs, and these become part of the benchmark names. RatioReporter
// rebuilds the same names after the runs to find each pair, so the registrations and the reporter
// have to agree.
std::string Read(const std::string& path) {
  std::string out;
  // A file that cannot be opened gives an empty string, since the loop tests f first.
  FILE* f = std::fopen(path.c_str(), "rb");
  char buffer[65536];
  size_t n;
  while (f && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  if (f) std::fclose(f);
  return out;
}

// A photograph-like cover: smooth light, a few hard edges and some grain.
void WriteJpeg(const std::string& path, unsigned width, unsigned height) {
  FILE* f = std::fopen(path.c_str(), "wb");
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 85, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(width * 3);
  // The fixed seed makes the grain, and so the cover, the same in every run.
  uint32_t seed = 7;
  while (cinfo.next_scanline < cinfo.image_height) {
    const unsigned y = cinfo.next_scanline;
    for (unsigned x = 0; x < width; ++x) {
      // The unsigned product wraps at 32 bits, which is well defined and is what the generator
      // needs. The upper bits modulo 17, less 8, give a grain from -8 to 8.
      seed = seed * 1103515245u + 12345u;
      const int grain = static_cast<int>((seed >> 16) % 17) - 8;
      // This splits the cover into a checkerboard of 7 columns by 5 rows. With a width of 600, x =
      // 0 in row 0 gives 0 and blue 200, while x = 100 gives 1 and blue 40: the hard edges.
      const bool band = ((x * 7 / width) + (y * 5 / height)) % 2 == 0;
      const int r = static_cast<int>(x * 255 / width) + grain, g = static_cast<int>(y * 255 / height) + grain;
      const int b = (band ? 200 : 40) + grain;
      // Grain can push a value out of range: 254 + 8 = 262 would wrap to 6 in a JSAMPLE, a dark
      // speck in a bright area, so it is held at 255.
      row[x * 3] = static_cast<JSAMPLE>(r < 0 ? 0 : r > 255 ? 255 : r);
      row[x * 3 + 1] = static_cast<JSAMPLE>(g < 0 ? 0 : g > 255 ? 255 : g);
      row[x * 3 + 2] = static_cast<JSAMPLE>(b < 0 ? 0 : b > 255 ? 255 : b);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::fclose(f);
}

void WritePng(const std::string& path) {
  // The simplified libpng interface requires the structure to be zeroed and its version set before
  // use.
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  image.width = 480;
  image.height = 160;
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> pixels(480 * 160 * 4);
  // The pattern fills the alpha bytes too, so transparency varies from pixel to pixel. Byte 1000,
  // for example, becomes (37000 ^ 1) & 0xFF = 137.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<png_byte>((i * 37) ^ (i >> 9));
  png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr);
}

struct Files {
  std::string dir;
  std::map<int, std::string> jpeg, jpeg_bytes;  // by side: 600, 1500, and 1600 (1600 x 1200)
  std::string png, png_bytes;
  Files() {
    char pattern[] = "/tmp/tarvo-bench-picture-XXXXXX";
    dir = mkdtemp(pattern);
    // The side doubles as the map key, so 1600 stands for the one cover that is not square.
    for (int side : {600, 1500, 1600}) {
      jpeg[side] = dir + "/cover" + std::to_string(side) + ".jpg";
      WriteJpeg(jpeg[side], side, side == 1600 ? 1200 : side);
      jpeg_bytes[side] = Read(jpeg[side]);
    }
    png = dir + "/skin.png";
    WritePng(png);
    png_bytes = Read(png);
  }
  // The files go first because std::remove deletes a directory only when it is empty.
  ~Files() {
    for (auto& [side, path] : jpeg) std::remove(path.c_str());
    std::remove(png.c_str());
    std::remove(dir.c_str());
  }
};

// Being a static object, it is destroyed when the program exits normally, and that is what cleans
// up the directory.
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

// The display and the image are set up once, outside the timing, and every pass loads into the
// same image. The image is destroyed before the display goes out of scope. Callers that use
// FIT_NONE pass 0 as the box.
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

// The fast scale n/8 (n = 1, 2, 4, 8) that our decoder picks for a side fitted into a box.
unsigned ScaleFor(unsigned side, unsigned box) {
  // Adding 7 rounds the scaled side up, as libjpeg does. For 600 into 200 the sides are 75, 150
  // and 300, so n is 4; for 1500 into 200 they are 188 and 375, so n is 2. If no reduced scale
  // covers the box, the result is 8, the full size.
  for (unsigned n = 1; n < 8; n *= 2)
    if ((side * n + 7) / 8 >= box) return n;
  return 8;
}

// libjpeg-turbo alone: the file from memory into RGB rows at scale n/8.
void Decode(benchmark::State& state, const std::string& bytes, unsigned scale_num) {
  // The buffer outlives the passes, so only the first one has to allocate it.
  std::vector<JSAMPLE> pixels;
  for (auto _ : state) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    // The scale must follow jpeg_read_header, which resets it, and precede jpeg_start_decompress,
    // which derives the output size from it.
    cinfo.scale_num = scale_num;
    cinfo.scale_denom = 8;
    jpeg_start_decompress(&cinfo);
    // output_width is final only once decompression has started. A 600 cover at 4/8 gives 300
    // pixels and a stride of 900 bytes.
    const size_t stride = static_cast<size_t>(cinfo.output_width) * 3;
    pixels.resize(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
      // jpeg_read_scanlines advances output_scanline, so each row lands below the previous one and
      // the loop ends at the last.
      JSAMPROW row = pixels.data() + static_cast<size_t>(cinfo.output_scanline) * stride;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(pixels.data());
  }
}

void BM_Cover(benchmark::State& state) {
  Load(state, TheFiles().jpeg[static_cast<int>(state.range(0))], FIT_INSIDE, static_cast<int>(state.range(1)));
}
void BM_LibjpegAtScale(benchmark::State& state) {
  // The scale comes from the same side and box that BM_Cover gets, so both sides of a ratio
  // describe the same job.
  const unsigned side = static_cast<unsigned>(state.range(0)), box = static_cast<unsigned>(state.range(1));
  Decode(state, TheFiles().jpeg_bytes[static_cast<int>(side)], ScaleFor(side, box));
}
void BM_CoverFullSize(benchmark::State& state) { Load(state, TheFiles().jpeg[1600], FIT_NONE, 0); }
// 8 means 8/8, a decode without reduction.
void BM_LibjpegFullDecode(benchmark::State& state) { Decode(state, TheFiles().jpeg_bytes[1600], 8); }
void BM_SkinPng(benchmark::State& state) { Load(state, TheFiles().png, FIT_NONE, 0); }

void BM_LibpngFullDecode(benchmark::State& state) {
  const std::string& bytes = TheFiles().png_bytes;
  std::vector<png_byte> pixels(480 * 160 * 4);
  for (auto _ : state) {
    // The structure is made afresh in every pass because finishing a read releases its state.
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
    // Beginning the read fills in the file's own format, so the wanted one is set afterwards.
    image.format = PNG_FORMAT_RGBA;
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    benchmark::DoNotOptimize(pixels.data());
  }
}

// The arguments are appended to the name, as in BM_Cover/600/200, which is how the reporter looks
// the times up.
void CoverArgs(benchmark::internal::Benchmark* b) {
  for (int side : {600, 1500})
    for (int box : {200, 480}) b->Args({side, box});
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Cover)->Apply(CoverArgs);
BENCHMARK(BM_LibjpegAtScale)->Apply(CoverArgs);
// The reporter prints the recorded numbers as microseconds without converting them, so every
// registration here needs this unit.
BENCHMARK(BM_CoverFullSize)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibjpegFullDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkinPng)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibpngFullDecode)->Unit(benchmark::kMicrosecond);

// Prints each load's time against the library's decode of the same file.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Only iteration runs are stored; aggregates are shown on the console but take no part in the
  // ratios.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nRatios read ours / library: below 1.00 ours is faster, above 1.00 the library is.\n");
    auto ratio = [&](const std::string& label, const std::string& a, const std::string& b) {
      if (times_.count(a) && times_.count(b) && times_[b] > 0)
        std::printf("%-38s %9.1f us  library %9.1f us  ratio %.2f\n", label.c_str(), times_[a], times_[b],
                    times_[a] / times_[b]);
    };
    // These loops must list the same sides and boxes as CoverArgs. A pair missing from the
    // recorded times is left out without a message.
    for (int side : {600, 1500})
      for (int box : {200, 480}) {
        const std::string args = "/" + std::to_string(side) + "/" + std::to_string(box);
        const unsigned n = ScaleFor(side, box);
        ratio("cover " + std::to_string(side) + " fitted to " + std::to_string(box) + " (scale " +
                  std::to_string(n) + "/8)",
              "BM_Cover" + args, "BM_LibjpegAtScale" + args);
      }
    ratio("cover 1600x1200 at its own size", "BM_CoverFullSize", "BM_LibjpegFullDecode");
    ratio("skin PNG 480x160 with alpha", "BM_SkinPng", "BM_LibpngFullDecode");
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
