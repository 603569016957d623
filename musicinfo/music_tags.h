// The tag record that the media-info reader fills from ID3 tags or MP4 metadata.
#pragma once

#include "platform/types.h"

#define MUSIC_TAG_TEXT 255

struct MusicTags {
  WCHAR title[MUSIC_TAG_TEXT];
  WCHAR artist[MUSIC_TAG_TEXT];
  WCHAR album[MUSIC_TAG_TEXT];
  WCHAR comment[MUSIC_TAG_TEXT];
  WCHAR genre[MUSIC_TAG_TEXT];
  int32_t year;
  int32_t track;
};
