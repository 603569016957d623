/*
 * Turns the items of an ilst atom into name and value strings in the reader's tag list.
 * Mp4ParseMetadata hands each item to Mp4ParseTag, which walks the item's children and lets
 * ReadItemData decode the data child. Numeric items add their tags during that decoding, while
 * text waits until the children are read, because the item's own name may come after its value.
 * Mp4AddTag copies what it is given, so the parsers free their own strings. Duplicate names are
 * kept, in the order they were added.
 */
#include "musicinfo/mp4_items.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "musicinfo/mp4_reads.h"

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

// Both genre atoms map to "genre": the text form gets its name from this table, the numeric form
// is added directly by ReadItemData. A code absent from the table is named "unknown".
const ItemName kItemNames[] = {
    {ATOM_TITLE, "title"}, {ATOM_ARTIST, "artist"}, {ATOM_WRITER, "writer"},           {ATOM_ALBUM, "album"},
    {ATOM_DATE, "date"},   {ATOM_TOOL, "tool"},     {ATOM_COMMENT, "comment"},         {ATOM_GENRE1, "genre"},
    {ATOM_TRACK, "track"}, {ATOM_DISC, "disc"},     {ATOM_COMPILATION, "compilation"}, {ATOM_GENRE2, "genre"},
    {ATOM_TEMPO, "tempo"}, {ATOM_COVER, "cover"},
};

// The value of one "data" child of an item, its version, flags and reserved word read (content bytes
// left): numeric items (track and disc numbers, genre, tempo) add their tags at once and complete the
// item (true); a text replaces the value read before.
bool ReadItemData(Mp4Reader* reader, int code, uint64_t content, char** value) {
  char text[32];
  if (code == ATOM_TRACK || code == ATOM_DISC) {
    // Four 16-bit values are read: the words 0, 3, 12, 0 give track "3" and totaltracks "12".
    // Shorter data leaves the item open, so a later data child can still supply it.
    if (content < 8) return false;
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
    return true;
  }
  if (code == ATOM_GENRE2 || code == ATOM_TEMPO) {
    if (content < 2) return false;
    const uint16_t v = Mp4ReadInt16(reader);
    if (code == ATOM_TEMPO) {
      // Padded to five digits, so 120 becomes "00120 BPM"; the largest value, 65535, fills the
      // same width and fits the buffer.
      snprintf(text, sizeof(text), "%.5u BPM", static_cast<unsigned>(v));
      Mp4AddTag(&reader->tags, "tempo", text);
    } else if (const char* genre = Mp4GenreName(v)) {
      Mp4AddTag(&reader->tags, "genre", genre);
    }
    // A genre number without a name adds no tag but still completes the item.
    return true;
  }
  char* text_value = Mp4ReadString(reader, content);
  // A failed read keeps the value from an earlier data child.
  if (text_value) {
    free(*value);
    *value = text_value;
  }
  // Text leaves the item incomplete: Mp4ParseTag adds it after the last child, when the name is
  // known.
  return false;
}

}  // namespace

// Appends copies of both strings, or returns 0 with the existing tags unchanged. An empty name is
// refused, an empty value is accepted.
int Mp4AddTag(Mp4TagList* list, const char* name, const char* value) {
  if (!name || !name[0] || !value) return 0;
  if (list->count == list->capacity) {
    const uint32_t capacity = list->capacity ? list->capacity * 2 : 8;
    // Capacities run 8, 16, 32 and so on; doubling 0x80000000 wraps to 0, which this test catches.
    if (capacity <= list->capacity) return 0;
    // Held in a separate pointer because a failed realloc leaves the old array valid and still
    // owned by the list.
    Mp4Tag* grown = static_cast<Mp4Tag*>(realloc(list->tags, capacity * sizeof(Mp4Tag)));
    if (!grown) return 0;
    list->tags = grown;
    list->capacity = capacity;
  }
  char* n = strdup(name);
  char* v = strdup(value);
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

// Leaves the array and its capacity in place, so the list can be filled again; whoever discards
// the list frees the array.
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
  // Value 1 gives "Blues" and 148 "SynthPop"; 0 and 149 would index outside the table.
  if (value < 1 || value > 148) return nullptr;
  return kGenres[value - 1];
}

void Mp4ParseMetadata(Mp4Reader* reader, uint64_t size) {
  Mp4WalkAtoms(reader, size, [&](const Mp4Atom& item) {
    Mp4ParseTag(reader, item.code, item.content());
    return true;
  });
}

void Mp4ParseTag(Mp4Reader* reader, int code, uint64_t size) {
  char* value = nullptr;
  char* own_name = nullptr;
  bool completed = false;
  Mp4WalkAtoms(reader, size, [&](const Mp4Atom& child) {
    const uint64_t content = child.content();
    if (completed) {
      // The item already gave its value; the rest is passed over.
    } else if (child.code == ATOM_DATA && content >= 8) {
      Mp4ReadInt32(reader);  // version and flags
      Mp4ReadInt32(reader);  // reserved
      completed = ReadItemData(reader, code, content - 8, &value);
    } else if (child.code == ATOM_NAME && content >= 4) {
      Mp4ReadInt32(reader);  // version and flags
      char* name = Mp4ReadString(reader, content - 4);
      if (name) {
        free(own_name);
        own_name = name;
      }
    }
    return true;
  });
  // The item's own name, when it has one, takes the place of the table's.
  if (value && !completed) Mp4AddTag(&reader->tags, own_name ? own_name : Mp4TagNameForAtom(code), value);
  // Mp4AddTag made its own copies, so both strings end here; either pointer may be null.
  free(value);
  free(own_name);
}
