/*
 * Opens a reader by running the atom walk once over the caller's stream, then answers questions
 * from the tables and tags that walk left in memory. The getters do not touch the stream; they
 * take a track index through TrackAt or look a tag up by name. What Mp4GetDecoderConfig and
 * Mp4FindTag hand out is a copy, so it outlives Mp4Close, which frees the memory the reader owns.
 */
#include "musicinfo/mp4_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "musicinfo/mp4_atoms.h"
#include "musicinfo/mp4_items.h"

namespace {

// Folds the letters A to Z only; other bytes, such as those of UTF-8 sequences, must match
// exactly. The end is tested after the comparison, so a match means both strings end together.
bool EqualIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
    if (x == 0) return true;
  }
}

const Mp4Track* TrackAt(const Mp4Reader* reader, int32_t track) {
  if (track < 0 || track >= reader->trackCount) return nullptr;
  return reader->tracks[track];
}

Mp4Reader* Open(Mp4Callbacks* callbacks, int metadata_only) {
  Mp4Reader* reader = static_cast<Mp4Reader*>(calloc(1, sizeof(Mp4Reader)));
  if (!reader) return nullptr;
  // The pointer is kept, not the struct's contents, so the callbacks must stay valid through the
  // parse.
  reader->callbacks = callbacks;
  reader->metadataOnly = metadata_only;
  Mp4SetPosition(reader, 0);
  Mp4ParseAtoms(reader, metadata_only);
  return reader;
}

void FreeTrack(Mp4Track* t) {
  free(t->stszTable);
  free(t->sttsSampleCount);
  free(t->sttsSampleDelta);
  free(t->stscFirstChunk);
  free(t->stscSamplesPerChunk);
  free(t->stscSampleDescIndex);
  free(t->stcoChunkOffset);
  free(t->cttsSampleCount);
  free(t->cttsSampleOffset);
  free(t->decoderConfig);
  free(t);
}

}  // namespace

Mp4Reader* Mp4OpenRead(Mp4Callbacks* callbacks) { return Open(callbacks, 0); }
Mp4Reader* Mp4OpenReadMetaOnly(Mp4Callbacks* callbacks) { return Open(callbacks, 1); }

void Mp4Close(Mp4Reader* reader) {
  if (!reader) return;
  for (int32_t i = 0; i < reader->trackCount; ++i) FreeTrack(reader->tracks[i]);
  // Frees the strings and leaves the array, which is freed next.
  Mp4DeleteTags(&reader->tags);
  free(reader->tags.tags);
  free(reader);
}

int32_t Mp4TotalTracks(const Mp4Reader* reader) { return reader->trackCount; }

uint32_t Mp4TimeScale(const Mp4Reader* reader, int32_t track) {
  const Mp4Track* t = TrackAt(reader, track);
  return t ? t->timeScale : 0;
}

uint32_t Mp4AvgBitrate(const Mp4Reader* reader, int32_t track) {
  const Mp4Track* t = TrackAt(reader, track);
  return t ? t->avgBitrate : 0;
}

int64_t Mp4NumSamples(const Mp4Reader* reader, int32_t track) {
  const Mp4Track* t = TrackAt(reader, track);
  if (!t) return 0;
  int64_t total = 0;
  for (int32_t i = 0; i < t->sttsEntryCount; ++i) total += t->sttsSampleCount[i];
  return total;
}

uint64_t Mp4TrackDurationWithOffset(const Mp4Reader* reader, int32_t track) {
  const Mp4Track* t = TrackAt(reader, track);
  if (!t) return 0;
  if (t->duration == MP4_NO_DURATION) return t->duration;
  int64_t offset = 0;
  int64_t samples = 0;
  for (int32_t i = 0; i < t->cttsEntryCount; ++i) {
    samples += t->cttsSampleCount[i];
    // Entries that cover no samples are passed over. With entries (0 samples, offset 50) and (3,
    // 24) and a duration of 1000, the offset is 24 and the result 976.
    if (samples > 0) {
      offset = t->cttsSampleOffset[i];
      break;
    }
  }
  const int64_t duration = static_cast<int64_t>(t->duration);
  // An offset of 24 on a duration of 10 gives 0 here; an offset of -24 on 1000 goes on and
  // lengthens it to 1024.
  if (duration < offset) return 0;
  // Unsigned arithmetic: a negative offset on a duration near the top wraps instead of overflowing.
  return t->duration - static_cast<uint64_t>(offset);
}

int Mp4GetDecoderConfig(const Mp4Reader* reader, int32_t track, uint8_t** buffer, uint32_t* size) {
  *buffer = nullptr;
  *size = 0;
  const Mp4Track* t = TrackAt(reader, track);
  if (!t) return 1;
  if (!t->decoderConfig || t->decoderConfigLen == 0) return 0;
  // Zero bytes behind the copy give the decoder's bit reader room to look ahead.
  uint8_t* copy = static_cast<uint8_t*>(calloc(t->decoderConfigLen + 8u, 1));
  if (!copy) return 1;
  // Only the real length is copied and reported; the 8 extra bytes stay zero and uncounted.
  memcpy(copy, t->decoderConfig, t->decoderConfigLen);
  *buffer = copy;
  *size = t->decoderConfigLen;
  return 0;
}

int Mp4FindTag(const Mp4Reader* reader, const char* name, char** value) {
  *value = nullptr;
  for (uint32_t i = 0; i < reader->tags.count; ++i) {
    if (EqualIgnoringCase(reader->tags.tags[i].name, name)) {
      *value = strdup(reader->tags.tags[i].value);
      // A failed copy is reported like a missing tag.
      return *value ? 1 : 0;
    }
  }
  return 0;
}

// The names in these getters must match the ones mp4_items stores, from its name table or its
// numeric items.
int Mp4GetTitle(const Mp4Reader* reader, char** value) { return Mp4FindTag(reader, "title", value); }
int Mp4GetArtist(const Mp4Reader* reader, char** value) { return Mp4FindTag(reader, "artist", value); }
int Mp4GetAlbum(const Mp4Reader* reader, char** value) { return Mp4FindTag(reader, "album", value); }
int Mp4GetDate(const Mp4Reader* reader, char** value) { return Mp4FindTag(reader, "date", value); }
int Mp4GetComment(const Mp4Reader* reader, char** value) { return Mp4FindTag(reader, "comment", value); }
int Mp4GetGenre(const Mp4Reader* reader, char** value) { return Mp4FindTag(reader, "genre", value); }
int Mp4GetTrack(const Mp4Reader* reader, char** value) { return Mp4FindTag(reader, "track", value); }
