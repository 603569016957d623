// MP4 metadata items into the tag record.
#pragma once

#include "musicinfo/music_tags.h"
#include "platform/types.h"

// Reads the MP4 metadata when bytes 4-7 of the file are "ftyp"; 1 when read, else 0.
int ReadMp4TagsIfMp4(const WCHAR* path, MusicTags* tags);
