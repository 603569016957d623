// The MPEG audio probe over arbitrary bytes: the content sniff and the parse.
#include "musicinfo/mpeg_probe.h"

#include <cstddef>
#include <cstdint>

#include "musicinfo/byte_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IsMpegAudioData(data, size < 4096 ? size : 4096);
  MemorySource source(data, size);
  MpegStreamInfo info;
  if (ParseMpegStream(source, &info) && info.header.sampleRate <= 0) __builtin_trap();
  if (size >= 4) {
    MpegHeader header;
    ReadMpegHeader(data, &header);
  }
  return 0;
}
