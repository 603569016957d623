#include "musicinfo/cached_source.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A memory source that records the position and length of every read it is asked for.
class RecordingSource : public MemorySource {
 public:
  explicit RecordingSource(const std::string& bytes) : MemorySource(bytes.data(), bytes.size()) {}
  int64_t Seek(int64_t distance, DWORD method) override {
    pos = MemorySource::Seek(distance, method);
    return pos;
  }
  BOOL Read(void* buffer, DWORD count, DWORD* read) override {
    reads.emplace_back(pos, count);
    BOOL ok = MemorySource::Read(buffer, count, read);
    pos += *read;
    return ok;
  }
  int64_t pos = 0;
  std::vector<std::pair<int64_t, DWORD>> reads;
};

std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + i / 251);
  return s;
}

std::string ReadAt(CachedSource& c, int64_t at, DWORD n) {
  std::string out(n, '\0');
  DWORD got = 0;
  EXPECT_EQ(c.Seek(at, kSeekBegin), at);
  EXPECT_TRUE(c.Read(out.data(), n, &got));
  out.resize(got);
  return out;
}

constexpr int64_t kBlock = CachedSource::kBlockBytes;

}  // namespace

TEST(CachedSourceTest, SmallReadsComeFromBlocks) {
  const std::string bytes = Pattern(200000);
  RecordingSource inner(bytes);
  CachedSource cache(inner);
  // Headers at the start, a place in the middle, the tail: one inner read for each region.
  for (int64_t at : {int64_t{0}, int64_t{10}, int64_t{4000}, int64_t{100}, kBlock - 4})
    EXPECT_EQ(ReadAt(cache, at, 4), bytes.substr(at, 4)) << at;
  EXPECT_EQ(inner.reads.size(), 1u);
  EXPECT_EQ(ReadAt(cache, 90000, 8), bytes.substr(90000, 8));
  EXPECT_EQ(ReadAt(cache, 90100, 8), bytes.substr(90100, 8));
  EXPECT_EQ(ReadAt(cache, 199872, 128), bytes.substr(199872, 128));  // an ID3v1 tag's place
  EXPECT_EQ(ReadAt(cache, 199000, 100), bytes.substr(199000, 100));  // in the same tail block
  ASSERT_EQ(inner.reads.size(), 3u);
  // The tail block ends with the input.
  EXPECT_EQ(inner.reads[2], std::make_pair(int64_t{200000} - kBlock, static_cast<DWORD>(kBlock)));
  // The head block is still held after the reads elsewhere.
  EXPECT_EQ(ReadAt(cache, 20, 30), bytes.substr(20, 30));
  EXPECT_EQ(inner.reads.size(), 3u);
}

TEST(CachedSourceTest, LargeAndStraddlingReads) {
  const std::string bytes = Pattern(100000);
  RecordingSource inner(bytes);
  CachedSource cache(inner);
  // A read of a block or more goes straight to the inner source.
  EXPECT_EQ(ReadAt(cache, 30000, 40000), bytes.substr(30000, 40000));
  ASSERT_EQ(inner.reads.size(), 1u);
  EXPECT_EQ(inner.reads[0], std::make_pair(int64_t{30000}, DWORD{40000}));
  // A read across the end of the head block continues from the next block.
  EXPECT_EQ(ReadAt(cache, kBlock - 10, 100), bytes.substr(kBlock - 10, 100));
  // Reads at and past the end give nothing; a short read at the end gives what is there.
  EXPECT_EQ(ReadAt(cache, 100000, 10), "");
  EXPECT_EQ(ReadAt(cache, 5000000, 10), "");
  EXPECT_EQ(ReadAt(cache, 99995, 10), bytes.substr(99995));
  EXPECT_EQ(cache.GetSize(), 100000);
  EXPECT_EQ(cache.Seek(-1, kSeekBegin), kNoPosition);
  EXPECT_EQ(cache.Seek(10, kSeekBegin), 10);
  EXPECT_EQ(cache.Seek(-4, kSeekCurrent), 6);
  // After a reset the cache reads afresh.
  const size_t before = inner.reads.size();
  cache.Reset();
  EXPECT_EQ(ReadAt(cache, 0, 4), bytes.substr(0, 4));
  EXPECT_EQ(inner.reads.size(), before + 1);
}

TEST(CachedSourceTest, HeadOfShortAndEmptyInputs) {
  for (size_t n : {size_t{0}, size_t{3}, size_t{5000}, size_t{kBlock + 5}}) {
    const std::string bytes = Pattern(n);
    RecordingSource inner(bytes);
    CachedSource cache(inner);
    DWORD held = 99;
    const BYTE* head = cache.Head(&held);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(head), held), bytes.substr(0, kBlock)) << n;
  }
}
