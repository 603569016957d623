// A recursive walk of a music tree (100 folders of 20 files) through FindFirstFileW/FindNextFileW,
// against a plain opendir/readdir walk of the same tree; and GetFileAttributesW of a path written in
// the wrong case (found again by scanning the folders) against the exact path. Prints the time per
// walk or lookup and the ratios.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/code_pages.h"
#include "platform/files.h"

namespace {

// The two walks count the files of one generated tree, and the two lookups ask for one file in it
// under two spellings. The tree is built on the first call of Tree and shared after that. Ratios
// converts each reported time into nanoseconds and stores it in a global, from which main prints
// the quotients before it deletes the tree.
const std::string& Tree() {
  static const std::string root = [] {
    std::string r = "/tmp/tarvo-bench-find-" + std::to_string(getpid());
    for (int a = 0; a < 100; ++a) {
      // Ten albums go to each artist, so album 55 lies under Artist 5, the path the lookups use.
      std::string folder = r + "/Artist " + std::to_string(a / 10) + "/Album " + std::to_string(a);
      std::filesystem::create_directories(folder);
      for (int t = 0; t < 20; ++t) std::ofstream(folder + "/Track " + std::to_string(t) + ".mp3") << "x";
    }
    return r;
  }();
  return root;
}

// Nothing here skips "." or "..", so the walk relies on the search not returning them; otherwise
// the recursion would not end. The first call already delivers an entry, hence the do loop. A
// search that cannot start counts as 0 files.
size_t FindWalk(const std::u16string& folder) {
  size_t files = 0;
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW((folder + u"\\*").c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return 0;
  do {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      files += FindWalk(folder + u"\\" + data.cFileName);
    else
      ++files;
  } while (FindNextFileW(h, &data));
  FindClose(h);
  return files;
}

// readdir does return "." and "..", so they are skipped by name. d_type tells folders from files
// without a stat for each entry.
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

// Zero means that the benchmark has not run.
double find_ns = 0, readdir_ns = 0, exact_ns = 0, other_case_ns = 0;

void BM_FindWalk(benchmark::State& state) {
  std::u16string root = LinuxPathToDevice(Tree());
  size_t files = 0;
  for (auto _ : state) benchmark::DoNotOptimize(files = FindWalk(root));
  // 100 folders of 20 files must give 2000; a walk that misses some would look faster than it is.
  if (files != 2000) state.SkipWithError("wrong count");
  state.counters["files"] = static_cast<double>(files);
}

void BM_ReaddirWalk(benchmark::State& state) {
  size_t files = 0;
  for (auto _ : state) benchmark::DoNotOptimize(files = ReaddirWalk(Tree()));
  state.counters["files"] = static_cast<double>(files);
}

void BM_AttributesExact(benchmark::State& state) {
  std::u16string path = LinuxPathToDevice(Tree() + "/Artist 5/Album 55/Track 7.mp3");
  for (auto _ : state) benchmark::DoNotOptimize(GetFileAttributesW(path.c_str()));
}

void BM_AttributesOtherCase(benchmark::State& state) {
  std::u16string path = LinuxPathToDevice(Tree() + "/ARTIST 5/album 55/TRACK 7.MP3");
  // A lookup that fails would time something else, so the path is checked before the loop.
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) state.SkipWithError("not found");
  for (auto _ : state) benchmark::DoNotOptimize(GetFileAttributesW(path.c_str()));
}

BENCHMARK(BM_FindWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaddirWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttributesExact)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AttributesOtherCase)->Unit(benchmark::kMicrosecond);

class Ratios : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // Anything not in milliseconds is taken to be in microseconds, which holds for the four
      // registrations above: 2.5 ms becomes 2,500,000 ns.
      double ns = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMillisecond ? 1e6 : 1e3);
      std::string name = r.benchmark_name();
      if (name == "BM_FindWalk") find_ns = ns;
      if (name == "BM_ReaddirWalk") readdir_ns = ns;
      if (name == "BM_AttributesExact") exact_ns = ns;
      if (name == "BM_AttributesOtherCase") other_case_ns = ns;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Ratios reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A ratio needs both of its times, so a filtered run leaves it out.
  if (find_ns > 0 && readdir_ns > 0)
    std::printf("FindFirstFileW walk / readdir walk: %.2f\n", find_ns / readdir_ns);
  if (exact_ns > 0 && other_case_ns > 0)
    std::printf("lookup in another case / exact lookup: %.2f\n", other_case_ns / exact_ns);
  std::error_code ec;
  // The error_code overload reports a failed removal through ec instead of throwing.
  std::filesystem::remove_all(Tree(), ec);
  benchmark::Shutdown();
  return 0;
}
