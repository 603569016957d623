// Duration and tags of a generated folder of music files (copies of the test fixtures: MPEG Layer II
// and III with ID3v1 and ID3v2 tags and a cover, and WAVE in seven formats), in files per second.
// The reference is reading every file whole through the same file layer: the cost of the bytes
// alone, against which the reader's own work shows.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "musicinfo/music_info.h"
#include "platform/files.h"

namespace {

const std::filesystem::path kFixtures =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "tests" / "fixtures" / "musicinfo";
constexpr int kCopies = 40;

struct Folder {
  std::filesystem::path root;
  std::vector<std::u16string> files;
  Folder() {
    root = std::filesystem::temp_directory_path() / ("tarvo-bench-musicinfo-" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    for (const auto& entry : std::filesystem::directory_iterator(kFixtures)) {
      std::string ext = entry.path().extension().string();
      if (ext != ".mp3" && ext != ".mp2" && ext != ".wav") continue;
      for (int i = 0; i < kCopies; ++i) {
        std::filesystem::path copy = root / (std::to_string(i) + "-" + entry.path().filename().string());
        std::filesystem::copy_file(entry.path(), copy, std::filesystem::copy_options::overwrite_existing);
        files.push_back(LinuxPathToDevice(copy.string()));
      }
    }
  }
  ~Folder() { std::filesystem::remove_all(root); }
};

Folder& TheFolder() {
  static Folder folder;
  return folder;
}

void BM_DurationAndTags(benchmark::State& state) {
  Folder& folder = TheFolder();
  MusicInfo info;
  uint64_t seconds = 0;
  for (auto _ : state) {
    for (const std::u16string& path : folder.files) {
      info.Open(path.c_str());
      seconds += info.GetDuration();
      MusicTags tags{};
      info.GetTags(&tags, 0, u"");
      benchmark::DoNotOptimize(tags.title[0]);
      info.Close();
    }
  }
  benchmark::DoNotOptimize(seconds);
  state.SetItemsProcessed(state.iterations() * folder.files.size());
  state.counters["files"] = static_cast<double>(folder.files.size());
}
BENCHMARK(BM_DurationAndTags)->Unit(benchmark::kMillisecond);

void BM_ReadWholeFiles(benchmark::State& state) {
  Folder& folder = TheFolder();
  std::vector<char> buffer(1 << 16);
  for (auto _ : state) {
    for (const std::u16string& path : folder.files) {
      FILE* f = _wfopen(path.c_str(), u"rb");
      if (!f) continue;
      while (fread(buffer.data(), 1, buffer.size(), f) == buffer.size()) {
      }
      fclose(f);
    }
  }
  state.SetItemsProcessed(state.iterations() * folder.files.size());
}
BENCHMARK(BM_ReadWholeFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
