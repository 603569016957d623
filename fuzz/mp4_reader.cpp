// Fuzz target: the MP4 file reader over a memory stream, in full and in metadata-only mode, with every
// getter, the AAC track search and the copy of the items into the tag record.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "musicinfo/aac_probe.h"
#include "musicinfo/byte_source.h"
#include "musicinfo/mp4_file.h"
#include "musicinfo/mp4_stream.h"
#include "musicinfo/mp4_tags.h"

namespace {

void Exercise(Mp4Reader* reader) {
  if (!reader) return;
  const int32_t tracks = Mp4TotalTracks(reader);
  for (int32_t i = 0; i < tracks; ++i) {
    Mp4TimeScale(reader, i);
    Mp4AvgBitrate(reader, i);
    Mp4NumSamples(reader, i);
    Mp4TrackDurationWithOffset(reader, i);
    uint8_t* config = nullptr;
    uint32_t size = 0;
    Mp4GetDecoderConfig(reader, i, &config, &size);
    free(config);
  }
  FindAacTrack(reader);
  MusicTags tags;
  ReadMp4Tags(reader, &tags);
  Mp4Close(reader);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemorySource memory(data, size);
  IsMp4Source(memory);
  Mp4Callbacks callbacks = Mp4StreamCallbacks(&memory);
  memory.Seek(0, kSeekBegin);
  Exercise(Mp4OpenRead(&callbacks));
  memory.Seek(0, kSeekBegin);
  Exercise(Mp4OpenReadMetaOnly(&callbacks));
  return 0;
}
