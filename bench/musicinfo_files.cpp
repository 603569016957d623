// Duration and tags of a generated folder of music files, read by the media-info reader (Open,
// GetDuration, GetTags, Close) and by TagLib (a FileRef with fast audio properties, the same five
// values) over the same files in the same run. The folder holds copies of the test fixtures and of
// files made from them: MPEG Layer II and III with ID3v1 and ID3v2 tags (one with a cover), WAVE in
// nine formats (PCM, float, extensible, compressed), M4A with iTunes metadata, and raw AAC (ADTS, ADIF,
// ADTS behind an ID3v2 tag), about 6 000 files in all, read from the page cache. Prints the files per
// second of each and their ratio, reader / TagLib (above 1: the reader is faster), per file kind and
// over all the kinds both read (TagLib reads no raw AAC).
#include <benchmark/benchmark.h>
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "musicinfo/music_info.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures =
    fs::path(__FILE__).parent_path().parent_path() / "tests" / "fixtures" / "musicinfo";
constexpr int kFilesPerKind = 1500;

enum Kind { kMpeg, kWave, kM4a, kAac, kKinds };
const char* const kKindNames[kKinds] = {"MPEG", "WAVE", "M4A", "AAC"};

std::string ReadWhole(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Le16(uint32_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// A WAVE file of one format chunk and `frames` zero sample frames.
std::string MakeWave(const std::string& fmt, uint32_t data_bytes) {
  std::string chunks = "fmt " + Le32(static_cast<uint32_t>(fmt.size())) + fmt + "data" + Le32(data_bytes) +
                       std::string(data_bytes, '\0');
  return "RIFF" + Le32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

// 24-bit stereo at 96 kHz in the extensible format, and 32-bit float stereo at 44.1 kHz.
std::string ExtensibleWave() {
  std::string guid = Le16(1) + std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  std::string fmt = Le16(0xFFFE) + Le16(2) + Le32(96000) + Le32(576000) + Le16(6) + Le16(24) + Le16(22) +
                    Le16(24) + Le32(3) + guid;
  return MakeWave(fmt, 6 * 96000 / 2);
}
std::string FloatWave() {
  return MakeWave(Le16(3) + Le16(2) + Le32(44100) + Le32(352800) + Le16(8) + Le16(32) + Le16(0), 8 * 22050);
}

// An ID3v2.3 tag holding a title in front of an ADTS stream.
std::string TaggedAdts() {
  std::string body = std::string(1, '\0') + "Radio";
  std::string frame =
      "TIT2" + std::string("\0\0\0", 3) + static_cast<char>(body.size()) + std::string(2, '\0') + body;
  std::string tag = std::string("ID3\x03\0\0\0\0\0", 9) + static_cast<char>(frame.size()) + frame;
  return tag + ReadWhole(kFixtures / "mp4" / "plain.aac");
}

struct Corpus {
  fs::path root;
  std::vector<std::string> files[kKinds];  // Linux paths, for TagLib
  std::vector<std::u16string> device[kKinds];

  Corpus() {
    root = fs::temp_directory_path() / ("tarvo-bench-musicinfo-" + std::to_string(getpid()));
    fs::create_directories(root);
    std::map<Kind, std::vector<std::pair<std::string, std::string>>> sources;  // name, bytes
    for (const char* name :
         {"cbr_info.mp3", "cbr_cover.mp3", "vbr_xing.mp3", "both_tags.mp3", "v1_only.mp3", "layer2.mp2"})
      sources[kMpeg].push_back({name, ReadWhole(kFixtures / name)});
    for (const char* name :
         {"pcm16.wav", "alaw.wav", "mulaw.wav", "adpcm_ms.wav", "adpcm_ima.wav", "gsm.wav", "mp3.wav"})
      sources[kWave].push_back({name, ReadWhole(kFixtures / name)});
    sources[kWave].push_back({"extensible.wav", ExtensibleWave()});
    sources[kWave].push_back({"float.wav", FloatWave()});
    sources[kM4a].push_back({"tagged.m4a", ReadWhole(kFixtures / "mp4" / "tagged.m4a")});
    for (const char* name : {"plain.aac", "adif.aac"})
      sources[kAac].push_back({name, ReadWhole(kFixtures / "mp4" / name)});
    sources[kAac].push_back({"tagged.aac", TaggedAdts()});
    for (int k = 0; k < kKinds; ++k) {
      const auto& list = sources[static_cast<Kind>(k)];
      for (int i = 0; i < kFilesPerKind; ++i) {
        const auto& [name, bytes] = list[i % list.size()];
        fs::path copy = root / (std::to_string(i) + "-" + name);
        std::ofstream(copy, std::ios::binary) << bytes;
        files[k].push_back(copy.string());
        device[k].push_back(LinuxPathToDevice(copy.string()));
      }
    }
  }
  ~Corpus() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Corpus& TheCorpus() {
  static Corpus corpus;
  return corpus;
}

void BM_Reader(benchmark::State& state) {
  const auto& files = TheCorpus().device[state.range(0)];
  MusicInfo info;
  uint64_t seconds = 0;
  for (auto _ : state) {
    for (const std::u16string& path : files) {
      info.Open(path.c_str());
      seconds += info.GetDuration();
      MusicTags tags{};
      info.GetTags(&tags, 0, u"");
      benchmark::DoNotOptimize(tags.title[0] + tags.artist[0] + tags.album[0] + tags.track + tags.year);
      info.Close();
    }
  }
  benchmark::DoNotOptimize(seconds);
  state.SetLabel(kKindNames[state.range(0)]);
  state.SetItemsProcessed(state.iterations() * files.size());
}

void BM_TagLib(benchmark::State& state) {
  const auto& files = TheCorpus().files[state.range(0)];
  uint64_t seconds = 0;
  for (auto _ : state) {
    for (const std::string& path : files) {
      TagLib::FileRef f(path.c_str(), true, TagLib::AudioProperties::Fast);
      if (f.isNull()) continue;
      if (const TagLib::AudioProperties* p = f.audioProperties()) seconds += p->lengthInSeconds();
      if (const TagLib::Tag* t = f.tag()) {
        benchmark::DoNotOptimize(t->title().size() + t->artist().size() + t->album().size() + t->track() +
                                 t->year());
      }
    }
  }
  benchmark::DoNotOptimize(seconds);
  state.SetLabel(kKindNames[state.range(0)]);
  state.SetItemsProcessed(state.iterations() * files.size());
}

BENCHMARK(BM_Reader)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagLib)->DenseRange(0, kKinds - 2)->Unit(benchmark::kMillisecond);

// Seconds per file of each benchmark and kind, as reported.
std::map<std::string, double> g_seconds_per_file;

class Ratios : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      const double per_iteration = r.GetAdjustedRealTime() * 1e-3;  // milliseconds to seconds
      g_seconds_per_file[r.benchmark_name()] = per_iteration / kFilesPerKind;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TheCorpus();
  Ratios reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double ours_all = 0, peer_all = 0;
  bool complete = true;
  for (int k = 0; k < kKinds; ++k) {
    const std::string arg = "/" + std::to_string(k);
    const auto ours = g_seconds_per_file.find("BM_Reader" + arg);
    const auto peer = g_seconds_per_file.find("BM_TagLib" + arg);
    if (ours == g_seconds_per_file.end()) {
      complete = false;
      continue;
    }
    std::printf("%-5s reader %8.0f files/s", kKindNames[k], 1.0 / ours->second);
    if (peer != g_seconds_per_file.end()) {
      std::printf("   TagLib %8.0f files/s   reader / TagLib %.2f", 1.0 / peer->second,
                  peer->second / ours->second);
      ours_all += ours->second;
      peer_all += peer->second;
    } else if (k != kAac) {
      complete = false;
    }
    std::printf("\n");
  }
  if (complete && ours_all > 0 && peer_all > 0)
    std::printf(
        "MPEG + WAVE + M4A: reader %.0f files/s, TagLib %.0f files/s; files per second, reader / TagLib: "
        "%.2f (above 1: the reader is faster)\n",
        3 / ours_all, 3 / peer_all, peer_all / ours_all);
  benchmark::Shutdown();
  return 0;
}
