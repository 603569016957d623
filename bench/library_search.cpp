// The library search (SearchMusic) over a generated tree of 200 album folders of 15 songs, 10 artists,
// with a cover picture and a playlist in each album, against a plain opendir/readdir walk of the same
// tree that only counts the files. Prints the songs per second of the search and the ratio of the
// two times.
#include "core/library_search.h"

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/entry_list.h"
#include "platform/files.h"

namespace {

constexpr int kAlbums = 200;
constexpr int kSongs = 15;

const std::string& Tree() {
  static const std::string root = [] {
    std::string r = "/tmp/tarvo-bench-library-" + std::to_string(getpid());
    for (int a = 0; a < kAlbums; ++a) {
      std::string folder = r + "/lib/Artist " + std::to_string(a % 10) + "/Album " + std::to_string(a);
      std::filesystem::create_directories(folder);
      for (int t = kSongs; t > 0; --t) std::ofstream(folder + "/Track " + std::to_string(t) + ".mp3") << "x";
      std::ofstream(folder + "/folder.jpg") << "x";
      std::ofstream(folder + "/album.m3u") << "x";
    }
    std::filesystem::create_directories(r + "/music");
    setenv("XDG_MUSIC_DIR", (r + "/music").c_str(), 1);
    return r;
  }();
  return root;
}

size_t ReaddirWalk(const std::string& folder) {
  size_t files = 0;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (e->d_type == DT_DIR)
      files += ReaddirWalk(folder + "/" + name);
    else
      ++files;
  }
  closedir(dir);
  return files;
}

double search_ns = 0, readdir_ns = 0;

void BM_SearchMusic(benchmark::State& state) {
  const std::u16string root = LinuxPathToDevice(Tree() + "/lib");
  int32_t songs = 0;
  for (auto _ : state) {
    LibrarySongList.clear();
    benchmark::DoNotOptimize(songs = SearchMusic(root.c_str()));
  }
  if (songs != kAlbums * kSongs) state.SkipWithError("wrong count");
  state.counters["songs/s"] =
      benchmark::Counter(static_cast<double>(songs), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ReaddirWalk(benchmark::State& state) {
  size_t files = 0;
  for (auto _ : state) benchmark::DoNotOptimize(files = ReaddirWalk(Tree() + "/lib"));
  state.counters["files/s"] =
      benchmark::Counter(static_cast<double>(files), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_SearchMusic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaddirWalk)->Unit(benchmark::kMillisecond);

class Ratios : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const double ns = r.GetAdjustedRealTime() * 1e6;
      if (r.benchmark_name() == "BM_SearchMusic") search_ns = ns;
      if (r.benchmark_name() == "BM_ReaddirWalk") readdir_ns = ns;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Ratios reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (search_ns > 0)
    std::printf("library search: %.0f songs per second\n", kAlbums * kSongs / (search_ns * 1e-9));
  if (search_ns > 0 && readdir_ns > 0)
    std::printf("library search / readdir walk: %.2f\n", search_ns / readdir_ns);
  std::error_code ec;
  std::filesystem::remove_all(Tree(), ec);
  benchmark::Shutdown();
  return 0;
}
