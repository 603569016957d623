// Screen operations that the player core calls and whose modules are not here yet. Each has a body that
// does nothing (see seams.cpp); the module that builds an operation takes its declaration from here.
#pragma once

#include "platform/types.h"

struct GfxImage;
struct MusicTags;

// Album flow: the track-list panel picture (its album header in the top rows); null when none.
const GfxImage* AlbumTrackPanel();
// Album flow: the pressed track row (the press rectangle of the pen dispatcher); false when none.
bool PressedTrackRow(RECT* rect);
// Album flow: the playing song's row in the centred album's track list, -1 when it is not playing.
int32_t PlayingTrackRow();

class ListView;
// Album flow: the info button's flip to the track list and back; taps on a track row.
void ToggleFlowTrackList();
void FlowTrackTapped(int32_t x, int32_t y);
// Album flow: the track panel with the album's header (cover, artist, album name), and the track
// list's scroll range for the album's songs.
void PrepareAlbumTrackPanel(int32_t album);
void SetAlbumTrackListRange(int32_t count);

