// Fuzz target: the MP4 file reader over a memory stream, in full and in metadata-only mode, with every
// getter, the AAC track search and the copy of the items into the tag record.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "musicinfo/mp4_file.h"
#include "musicinfo/mp4_tags.h"

namespace {

struct Memory {
  const uint8_t* data;
  size_t size;
  uint64_t position;
};

uint32_t Read(void* user, void* buffer, uint32_t length) {
  Memory* m = static_cast<Memory*>(user);
  const uint64_t left = m->position < m->size ? m->size - m->position : 0;
  const uint32_t n = length < left ? length : static_cast<uint32_t>(left);
  if (n) memcpy(buffer, m->data + m->position, n);
  m->position += n;
  return n;
}

uint32_t Seek(void* user, uint64_t position) {
  static_cast<Memory*>(user)->position = position;
  return 0;
}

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
  Memory memory = {data, size, 0};
  Mp4Callbacks callbacks = {};
  callbacks.read = Read;
  callbacks.seek = Seek;
  callbacks.user_data = &memory;
  Exercise(Mp4OpenRead(&callbacks));
  memory.position = 0;
  Exercise(Mp4OpenReadMetaOnly(&callbacks));
  return 0;
}
