#include "musicinfo/mp4_tags.h"

// not built yet: reads title, artist, album, comment, genre, track and date from an MP4 file.
int ReadMp4TagsIfMp4(const WCHAR*, MusicTags*) { return 0; }
