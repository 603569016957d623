// The MPEG audio probe over arbitrary bytes: the content sniff and the parse, straight on the bytes and
// through the block cache the media-info object reads with (both must come to the same result).
#include "musicinfo/mpeg_probe.h"

#include <cstddef>
#include <cstdint>

#include "musicinfo/byte_source.h"
#include "musicinfo/cached_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IsMpegAudioData(data, size < 4096 ? size : 4096);
  MemorySource source(data, size);
  MpegStreamInfo info;
  const BOOL ok = ParseMpegStream(source, &info);
  if (ok && info.header.sampleRate <= 0) __builtin_trap();
  MemorySource inner(data, size);
  CachedSource cached(inner);
  MpegStreamInfo again;
  if (ParseMpegStream(cached, &again) != ok) __builtin_trap();
  if (ok && (again.length != info.length || again.header.frameBytes != info.header.frameBytes))
    __builtin_trap();
  if (size >= 4) {
    MpegHeader header;
    ReadMpegHeader(data, &header);
  }
  return 0;
}
