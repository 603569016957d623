// The WAVE probe over arbitrary bytes: the chunk walk, the format checks and the conversion stream,
// straight on the bytes and through the block cache the media-info object reads with (both must come
// to the same result).
#include "musicinfo/wave_probe.h"

#include <cstddef>
#include <cstdint>

#include "musicinfo/byte_source.h"
#include "musicinfo/cached_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemorySource source(data, size);
  WaveStreamInfo info{};
  if (ParseWaveStream(source, &info)) {
    // An accepted file's data lies inside it, and its format block is whole.
    if (info.dataOffset < 0 || static_cast<uint64_t>(info.dataOffset) + info.dataSize > size)
      __builtin_trap();
    if (info.sourceFormat.size() < sizeof(WAVEFORMATEX)) __builtin_trap();
  }
  MemorySource inner(data, size);
  CachedSource cached(inner);
  WaveStreamInfo again{};
  const BOOL ok = ParseWaveStream(cached, &again);
  if (ok != (info.acmStream != nullptr) ||
      (ok && (again.length != info.length || again.dataSize != info.dataSize)))
    __builtin_trap();
  FreeWaveStream(&again);
  FreeWaveStream(&info);
  return 0;
}
