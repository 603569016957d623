// The metadata items of an MP4 file: the walk of an "ilst" atom's items into the reader's tag list
// (texts by their atom names or their own "name", track and disc numbers, the numeric genre by the
// genre table, the tempo), and the tag list itself.
#pragma once

#include <cstdint>

#include "musicinfo/mp4_file.h"

// Appends copies of name and value; 0 for a null or empty name, a null value or a lack of memory.
int Mp4AddTag(Mp4TagList* list, const char* name, const char* value);
void Mp4DeleteTags(Mp4TagList* list);

// The tag name of an item atom that carries no name of its own ("unknown" for an unlisted code).
const char* Mp4TagNameForAtom(int code);
// The name of a numeric genre value 1 .. 148, else null.
const char* Mp4GenreName(uint32_t value);

// The walk of an "ilst" atom's items (byte count of its contents), and of one item.
void Mp4ParseMetadata(Mp4Reader* reader, uint64_t size);
void Mp4ParseTag(Mp4Reader* reader, int code, uint64_t size);
