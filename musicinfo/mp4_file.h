// The MP4 file reader: walks an MP4/M4A file through the caller's read and seek callbacks (so it works
// on memory as well as on files) and keeps the track table and the metadata items. It never opens a
// file itself and reports no parse errors: a damaged file gives the tracks and items read up to the
// damage. The atom walk and the per-atom parsers are in mp4_atoms.h, the metadata items in
// mp4_items.h, the reads under both in mp4_reads.h.
#pragma once

#include <cstdint>

// Read and seek over the caller's stream. The two empty slots stay null.
struct Mp4Callbacks {
  uint32_t (*read)(void* user_data, void* buffer, uint32_t length);
  void* unused_write;
  uint32_t (*seek)(void* user_data, uint64_t position);
  void* unused_truncate;
  void* user_data;
};

#define MP4_TRACK_OTHER 0
#define MP4_TRACK_AUDIO 1
#define MP4_TRACK_VIDEO 2
#define MP4_TRACK_SYSTEM 3

// The duration of a track whose file gives none.
#define MP4_NO_DURATION UINT64_MAX

// One record per track atom; the arrays are owned by the track.
struct Mp4Track {
  int32_t type;
  int32_t channelCount;
  int32_t sampleSize;
  uint16_t sampleRate;
  int32_t audioType;  // the descriptor's object type indication
  int32_t stsdEntryCount;

  int32_t stszSampleSize;
  int32_t stszSampleCount;
  int32_t* stszTable;

  int32_t sttsEntryCount;
  int32_t* sttsSampleCount;
  int32_t* sttsSampleDelta;

  int32_t stscEntryCount;
  int32_t* stscFirstChunk;
  int32_t* stscSamplesPerChunk;
  int32_t* stscSampleDescIndex;

  int32_t stcoEntryCount;
  int32_t* stcoChunkOffset;

  int32_t cttsEntryCount;
  int32_t* cttsSampleCount;
  int32_t* cttsSampleOffset;

  uint8_t* decoderConfig;
  uint32_t decoderConfigLen;

  uint32_t maxBitrate;
  uint32_t avgBitrate;
  uint32_t timeScale;
  uint64_t duration;
};

// One metadata item: owned, NUL-terminated UTF-8 name and value.
struct Mp4Tag {
  char* name;
  char* value;
};

struct Mp4TagList {
  Mp4Tag* tags;
  uint32_t count;
  uint32_t capacity;
};

#define MP4_MAX_TRACKS 1024

struct Mp4Reader {
  Mp4Callbacks* callbacks;
  uint64_t position;  // where the reader believes it is: reads add the asked count, seeks set it
  uint32_t movieTimeScale;
  uint32_t movieDuration;
  int32_t trackCount;
  Mp4Track* tracks[MP4_MAX_TRACKS];
  Mp4Track* currentTrack;  // the track the track atoms write into; null outside a track
  Mp4TagList tags;
  int metadataOnly;
};

// Walks the whole file (full mode, with the sample tables). Null only when memory is short; a file
// that is not MP4 still gives a reader, with no tracks.
Mp4Reader* Mp4OpenRead(Mp4Callbacks* callbacks);
// The same, skipping the sample tables, for reading the tags.
Mp4Reader* Mp4OpenReadMetaOnly(Mp4Callbacks* callbacks);
// Frees the tracks, their tables and the tags, then the reader; the stream is left alone.
void Mp4Close(Mp4Reader* reader);

int32_t Mp4TotalTracks(const Mp4Reader* reader);
// Track getters; a track index outside 0 .. count - 1 gives 0.
uint32_t Mp4TimeScale(const Mp4Reader* reader, int32_t track);
uint32_t Mp4AvgBitrate(const Mp4Reader* reader, int32_t track);
// The sum of the track's time-to-sample sample counts.
int64_t Mp4NumSamples(const Mp4Reader* reader, int32_t track);
// The duration less the first composition offset, at least 0; MP4_NO_DURATION stays as it is.
uint64_t Mp4TrackDurationWithOffset(const Mp4Reader* reader, int32_t track);
// A new copy of the track's decoder configuration (freed with free()). Returns 1 for a track index out
// of range or when memory is short (buffer null, size 0); 0 otherwise, with null and 0 when the track
// has no configuration.
int Mp4GetDecoderConfig(const Mp4Reader* reader, int32_t track, uint8_t** buffer, uint32_t* size);

// The value of the first tag of that name (ignoring case), as a new copy freed with free(); 1 when found.
int Mp4FindTag(const Mp4Reader* reader, const char* name, char** value);
int Mp4GetTitle(const Mp4Reader* reader, char** value);
int Mp4GetArtist(const Mp4Reader* reader, char** value);
int Mp4GetAlbum(const Mp4Reader* reader, char** value);
int Mp4GetDate(const Mp4Reader* reader, char** value);
int Mp4GetComment(const Mp4Reader* reader, char** value);
int Mp4GetGenre(const Mp4Reader* reader, char** value);
int Mp4GetTrack(const Mp4Reader* reader, char** value);
