// The library search (SearchMusic) over a generated tree of 10,000 songs in 1,000 album folders (100
// artists of 10 albums of 10 songs, each album with a cover picture and a playlist), against `find -type
// f` over the same tree. Both run as whole processes, started the same way (posix_spawn, output to
// /dev/null): `find`, and this program with --search-once, which searches once and exits. Each is run
// several times and the best time taken. Prints the songs per second of the search and the ratio
// search / find. The in-process search is also timed with Google Benchmark against a readdir walk.
#include "core/library_search.h"

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/entry_list.h"
#include "platform/files.h"

extern char** environ;

namespace {

constexpr int kArtists = 100;
constexpr int kAlbums = 10;
constexpr int kSongs = 10;
constexpr int kTotalSongs = kArtists * kAlbums * kSongs;

std::string root_dir;

const std::string& Tree() {
  static const std::string root = [] {
    std::string r = "/tmp/tarvo-bench-library-" + std::to_string(getpid());
    for (int a = 0; a < kArtists; ++a) {
      for (int b = 0; b < kAlbums; ++b) {
        std::string folder = r + "/lib/Artist " + std::to_string(a) + "/Album " + std::to_string(b);
        std::filesystem::create_directories(folder);
        for (int t = kSongs; t > 0; --t)
          std::ofstream(folder + "/Track " + std::to_string(t) + ".mp3") << "x";
        std::ofstream(folder + "/folder.jpg") << "x";
        std::ofstream(folder + "/album.m3u") << "x";
      }
    }
    std::filesystem::create_directories(r + "/music");
    return r;
  }();
  return root;
}

size_t ReaddirWalk(const std::string& folder) {
  size_t files = 0;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  while (dirent* e = readdir(dir)) {
    if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
    if (e->d_type == DT_DIR)
      files += ReaddirWalk(folder + "/" + e->d_name);
    else
      ++files;
  }
  closedir(dir);
  return files;
}

void BM_SearchMusic(benchmark::State& state) {
  const std::u16string root = LinuxPathToDevice(Tree() + "/lib");
  int32_t songs = 0;
  for (auto _ : state) {
    LibrarySongList.clear();
    benchmark::DoNotOptimize(songs = SearchMusic(root.c_str()));
  }
  if (songs != kTotalSongs) state.SkipWithError("wrong count");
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

// The best wall time in milliseconds of `runs` runs of the program, its output to /dev/null.
double BestRunMs(const std::vector<std::string>& args, int runs) {
  double best = 1e18;
  for (int i = 0; i < runs; ++i) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    if (ms < best) best = ms;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "--search-once") == 0) {
    const std::u16string root = LinuxPathToDevice(argv[2]);
    return SearchMusic(root.c_str()) == kTotalSongs ? 0 : 1;
  }
  setenv("XDG_MUSIC_DIR", (Tree() + "/music").c_str(), 1);
  std::filesystem::create_directories(Tree() + "/device");
  setenv("TARVO_DEVICE", (Tree() + "/device").c_str(), 1);  // never the user's device folder
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  const std::string lib = Tree() + "/lib";
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
  self[n > 0 ? n : 0] = 0;
  const double search_ms = BestRunMs({self, "--search-once", lib}, 7);
  const double find_ms = BestRunMs({"find", lib, "-type", "f"}, 7);
  if (search_ms > 0)
    std::printf("library search (whole process): %.1f ms, %.0f songs per second\n", search_ms,
                kTotalSongs / (search_ms * 1e-3));
  if (find_ms > 0) std::printf("find -type f (whole process): %.1f ms\n", find_ms);
  if (search_ms > 0 && find_ms > 0) std::printf("library search / find: %.2f\n", search_ms / find_ms);
  std::error_code ec;
  std::filesystem::remove_all(Tree(), ec);
  benchmark::Shutdown();
  return 0;
}
