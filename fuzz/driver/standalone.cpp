// Runs a fuzz target without libFuzzer: every file of the seed folders, every prefix of each seed (the
// truncated forms), each seed with bytes flipped, and a fixed set of pseudo-random inputs. Used by the
// ordinary test run, so that each reader of outside data stays safe on these inputs.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void Run(const std::vector<uint8_t>& bytes) {
  // A copy of exactly the input's size, so that a read past the end is caught by the sanitizers.
  std::vector<uint8_t> copy(bytes);
  LLVMFuzzerTestOneInput(copy.empty() ? nullptr : copy.data(), copy.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::vector<uint8_t>> seeds;
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    std::filesystem::path p(argv[i]);
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(p, ec)) {
      for (auto& e : std::filesystem::recursive_directory_iterator(p, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    } else if (std::filesystem::is_regular_file(p, ec)) {
      files.push_back(p);
    }
    for (auto& f : files) {
      std::ifstream in(f, std::ios::binary);
      seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }

  size_t runs = 0;
  Run({});
  ++runs;
  std::mt19937 rng(12345);
  for (auto& seed : seeds) {
    Run(seed);
    // Truncations: every prefix for small seeds, a spread of them for large ones.
    size_t step = seed.size() > 4096 ? seed.size() / 512 : 1;
    for (size_t n = 0; n < seed.size(); n += step) Run(std::vector<uint8_t>(seed.begin(), seed.begin() + n));
    // Mutations: flip bytes at random places.
    for (int k = 0; k < 200 && !seed.empty(); ++k) {
      std::vector<uint8_t> m(seed);
      int flips = 1 + static_cast<int>(rng() % 8);
      for (int f = 0; f < flips; ++f) m[rng() % m.size()] = static_cast<uint8_t>(rng());
      Run(m);
    }
    runs += seed.size() / step + 201;
  }
  for (int k = 0; k < 300; ++k) {
    std::vector<uint8_t> r(rng() % 2048);
    for (auto& b : r) b = static_cast<uint8_t>(rng() % 4 == 0 ? 0xFF : rng());
    Run(r);
  }
  runs += 300;
  std::printf("%zu inputs run\n", runs);
  return 0;
}
