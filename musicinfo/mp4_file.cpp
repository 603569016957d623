#include "musicinfo/mp4_file.h"

#include <neaacdec.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "musicinfo/mp4_atoms.h"

namespace {

// The numeric genres 1 .. 148 name entries 0 .. 147 of the ID3v1 list with its Winamp extensions.
const char* const kGenres[148] = {
    "Blues",
    "Classic Rock",
    "Country",
    "Dance",
    "Disco",
    "Funk",
    "Grunge",
    "Hip-Hop",
    "Jazz",
    "Metal",
    "New Age",
    "Oldies",
    "Other",
    "Pop",
    "R&B",
    "Rap",
    "Reggae",
    "Rock",
    "Techno",
    "Industrial",
    "Alternative",
    "Ska",
    "Death Metal",
    "Pranks",
    "Soundtrack",
    "Euro-Techno",
    "Ambient",
    "Trip-Hop",
    "Vocal",
    "Jazz+Funk",
    "Fusion",
    "Trance",
    "Classical",
    "Instrumental",
    "Acid",
    "House",
    "Game",
    "Sound Clip",
    "Gospel",
    "Noise",
    "AlternRock",
    "Bass",
    "Soul",
    "Punk",
    "Space",
    "Meditative",
    "Instrumental Pop",
    "Instrumental Rock",
    "Ethnic",
    "Gothic",
    "Darkwave",
    "Techno-Industrial",
    "Electronic",
    "Pop-Folk",
    "Eurodance",
    "Dream",
    "Southern Rock",
    "Comedy",
    "Cult",
    "Gangsta",
    "Top 40",
    "Christian Rap",
    "Pop/Funk",
    "Jungle",
    "Native American",
    "Cabaret",
    "New Wave",
    "Psychadelic",
    "Rave",
    "Showtunes",
    "Trailer",
    "Lo-Fi",
    "Tribal",
    "Acid Punk",
    "Acid Jazz",
    "Polka",
    "Retro",
    "Musical",
    "Rock & Roll",
    "Hard Rock",
    "Folk",
    "Folk-Rock",
    "National Folk",
    "Swing",
    "Fast Fusion",
    "Bebob",
    "Latin",
    "Revival",
    "Celtic",
    "Bluegrass",
    "Avantgarde",
    "Gothic Rock",
    "Progressive Rock",
    "Psychedelic Rock",
    "Symphonic Rock",
    "Slow Rock",
    "Big Band",
    "Chorus",
    "Easy Listening",
    "Acoustic",
    "Humour",
    "Speech",
    "Chanson",
    "Opera",
    "Chamber Music",
    "Sonata",
    "Symphony",
    "Booty Bass",
    "Primus",
    "Porn Groove",
    "Satire",
    "Slow Jam",
    "Club",
    "Tango",
    "Samba",
    "Folklore",
    "Ballad",
    "Power Ballad",
    "Rhythmic Soul",
    "Freestyle",
    "Duet",
    "Punk Rock",
    "Drum Solo",
    "A capella",
    "Euro-House",
    "Dance Hall",
    "Goa",
    "Drum & Bass",
    "Club-House",
    "Hardcore",
    "Terror",
    "Indie",
    "BritPop",
    "Negerpunk",
    "Polsk Punk",
    "Beat",
    "Christian Gangsta Rap",
    "Heavy Metal",
    "Black Metal",
    "Crossover",
    "Contemporary Christian",
    "Christian Rock",
    "Merengue",
    "Salsa",
    "Thrash Metal",
    "Anime",
    "JPop",
    "SynthPop",
};

struct ItemName {
  int code;
  const char* name;
};

const ItemName kItemNames[] = {
    {ATOM_TITLE, "title"}, {ATOM_ARTIST, "artist"}, {ATOM_WRITER, "writer"},           {ATOM_ALBUM, "album"},
    {ATOM_DATE, "date"},   {ATOM_TOOL, "tool"},     {ATOM_COMMENT, "comment"},         {ATOM_GENRE1, "genre"},
    {ATOM_TRACK, "track"}, {ATOM_DISC, "disc"},     {ATOM_COMPILATION, "compilation"}, {ATOM_GENRE2, "genre"},
    {ATOM_TEMPO, "tempo"}, {ATOM_COVER, "cover"},
};

char* CopyString(const char* s) {
  const size_t n = strlen(s);
  char* copy = static_cast<char*>(malloc(n + 1));
  if (copy) memcpy(copy, s, n + 1);
  return copy;
}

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
    if (samples > 0) {
      offset = t->cttsSampleOffset[i];
      break;
    }
  }
  const int64_t duration = static_cast<int64_t>(t->duration);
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
  memcpy(copy, t->decoderConfig, t->decoderConfigLen);
  *buffer = copy;
  *size = t->decoderConfigLen;
  return 0;
}

int32_t FindAacTrack(const Mp4Reader* reader) {
  for (int32_t i = 0; i < reader->trackCount; ++i) {
    uint8_t* config = nullptr;
    uint32_t size = 0;
    Mp4GetDecoderConfig(reader, i, &config, &size);
    if (!config) continue;
    mp4AudioSpecificConfig asc;
    memset(&asc, 0, sizeof(asc));
    const char result = NeAACDecAudioSpecificConfig(config, size, &asc);
    free(config);
    if (result >= 0) return i;
  }
  return -1;
}

int Mp4FindTag(const Mp4Reader* reader, const char* name, char** value) {
  *value = nullptr;
  for (uint32_t i = 0; i < reader->tags.count; ++i) {
    if (EqualIgnoringCase(reader->tags.tags[i].name, name)) {
      *value = CopyString(reader->tags.tags[i].value);
      return *value ? 1 : 0;
    }
  }
  return 0;
}

int Mp4GetTitle(const Mp4Reader* reader, char** value) { return Mp4FindTag(reader, "title", value); }
int Mp4GetArtist(const Mp4Reader* reader, char** value) { return Mp4FindTag(reader, "artist", value); }
int Mp4GetAlbum(const Mp4Reader* reader, char** value) { return Mp4FindTag(reader, "album", value); }
int Mp4GetDate(const Mp4Reader* reader, char** value) { return Mp4FindTag(reader, "date", value); }
int Mp4GetComment(const Mp4Reader* reader, char** value) { return Mp4FindTag(reader, "comment", value); }
int Mp4GetGenre(const Mp4Reader* reader, char** value) { return Mp4FindTag(reader, "genre", value); }
int Mp4GetTrack(const Mp4Reader* reader, char** value) { return Mp4FindTag(reader, "track", value); }

int Mp4AddTag(Mp4TagList* list, const char* name, const char* value) {
  if (!name || !name[0] || !value) return 0;
  if (list->count == list->capacity) {
    const uint32_t capacity = list->capacity ? list->capacity * 2 : 8;
    if (capacity <= list->capacity) return 0;
    Mp4Tag* grown = static_cast<Mp4Tag*>(realloc(list->tags, capacity * sizeof(Mp4Tag)));
    if (!grown) return 0;
    list->tags = grown;
    list->capacity = capacity;
  }
  char* n = CopyString(name);
  char* v = CopyString(value);
  if (!n || !v) {
    free(n);
    free(v);
    return 0;
  }
  list->tags[list->count].name = n;
  list->tags[list->count].value = v;
  ++list->count;
  return 1;
}

void Mp4DeleteTags(Mp4TagList* list) {
  for (uint32_t i = 0; i < list->count; ++i) {
    free(list->tags[i].name);
    free(list->tags[i].value);
  }
  list->count = 0;
}

const char* Mp4TagNameForAtom(int code) {
  for (const ItemName& item : kItemNames)
    if (item.code == code) return item.name;
  return "unknown";
}

const char* Mp4GenreName(uint32_t value) {
  if (value < 1 || value > 148) return nullptr;
  return kGenres[value - 1];
}

void Mp4ParseMetadata(Mp4Reader* reader, uint64_t size) {
  uint64_t sum = 0;
  while (sum < size) {
    const uint64_t start = reader->position;
    int code, header_length;
    const uint64_t child = Mp4ReadAtomHeader(reader, &code, &header_length);
    if (child == 0 || child < static_cast<uint64_t>(header_length)) break;
    if (start > UINT64_MAX - child) break;
    Mp4ParseTag(reader, code, child - header_length);
    Mp4SetPosition(reader, start + child);
    sum = sum > UINT64_MAX - child ? UINT64_MAX : sum + child;
  }
}

void Mp4ParseTag(Mp4Reader* reader, int code, uint64_t size) {
  char* value = nullptr;
  char* own_name = nullptr;
  bool completed = false;
  uint64_t sum = 0;
  while (sum < size) {
    const uint64_t start = reader->position;
    int child_code, header_length;
    const uint64_t child = Mp4ReadAtomHeader(reader, &child_code, &header_length);
    if (child == 0 || child < static_cast<uint64_t>(header_length)) break;
    if (start > UINT64_MAX - child) break;
    const uint64_t end = start + child;
    const uint64_t content = child - header_length;
    if (completed) {
      // The item already gave its value; the rest is passed over.
    } else if (child_code == ATOM_DATA && content >= 8) {
      Mp4ReadInt32(reader);  // version and flags
      Mp4ReadInt32(reader);  // reserved
      char text[32];
      if (code == ATOM_TRACK || code == ATOM_DISC) {
        if (content >= 16) {
          Mp4ReadInt16(reader);
          const uint16_t index = Mp4ReadInt16(reader);
          const uint16_t total = Mp4ReadInt16(reader);
          Mp4ReadInt16(reader);
          snprintf(text, sizeof(text), "%d", index);
          Mp4AddTag(&reader->tags, code == ATOM_TRACK ? "track" : "disc", text);
          if (total != 0) {
            snprintf(text, sizeof(text), "%d", total);
            Mp4AddTag(&reader->tags, code == ATOM_TRACK ? "totaltracks" : "totaldiscs", text);
          }
          completed = true;
        }
      } else if (code == ATOM_GENRE2 || code == ATOM_TEMPO) {
        if (content >= 10) {
          const uint16_t v = Mp4ReadInt16(reader);
          if (code == ATOM_TEMPO) {
            snprintf(text, sizeof(text), "%.5u BPM", static_cast<unsigned>(v));
            Mp4AddTag(&reader->tags, "tempo", text);
          } else if (const char* genre = Mp4GenreName(v)) {
            Mp4AddTag(&reader->tags, "genre", genre);
          }
          completed = true;
        }
      } else {
        char* text_value = Mp4ReadString(reader, content - 8);
        if (text_value) {
          free(value);
          value = text_value;
        }
      }
    } else if (child_code == ATOM_NAME && content >= 4) {
      Mp4ReadInt32(reader);  // version and flags
      char* name = Mp4ReadString(reader, content - 4);
      if (name) {
        free(own_name);
        own_name = name;
      }
    }
    Mp4SetPosition(reader, end);
    sum = sum > UINT64_MAX - child ? UINT64_MAX : sum + child;
  }
  if (value && !completed) Mp4AddTag(&reader->tags, own_name ? own_name : Mp4TagNameForAtom(code), value);
  free(value);
  free(own_name);
}
