// The album flow's track list: the centred album's songs on a panel ("pabg.png" with the album's header
// of cover, artist and album name in its top two rows), the flip between the centred cover and the
// panel, the press of a track row and the song a tapped row plays. Main thread only.
#pragma once

#include <cstdint>

#include "gfx/image.h"
#include "platform/types.h"

// The track panel: the portrait width (min(W, H)) wide, centred, from under the status bar to the bottom
// of the screen; null while none is prepared.
const GfxImage* AlbumTrackPanel();
// "pabg.png" scaled to the panel, with the header of album record `album` drawn into its top two rows:
// the cover in a square of 1.5 rows at the right, the artist and below it the album name at the left.
void PrepareAlbumTrackPanel(int32_t album);
// The track list's scroll range for `count` rows under the header; the list starts at its top.
void SetAlbumTrackListRange(int32_t count);

// The track row under (x, y) inside the panel's columns, or -1.
int32_t TrackRowAt(int32_t x, int32_t y);
// The screen rectangle of track row `row` at the list's scroll offset.
RECT TrackRowRect(int32_t row);
// The pressed track row's rectangle; false when no row is pressed.
bool PressedTrackRow(RECT* rect);
// The playing song's row in the centred album's list, -1 when the centred album is not the playing one
// or the song's place in it is not known.
int32_t PlayingTrackRow();

// The track panel as drawn on an unrotated screen, into the picture the flip turns over.
void PrepareTrackPanelPicture();
const GfxImage* TrackPanelPicture();
// The info button: the centred cover flips over to its album's track list, or the list flips back.
void ToggleFlowTrackList();
// A tap (press and release at x, y) with the track list shown: on a pressed row that row's song plays;
// pressed and released outside the panel, the list flips back to the cover.
void FlowTrackTapped(int32_t x, int32_t y);
// Plays track row `row` of the centred album: the queue's current entry moves to that song and the
// centred album becomes the playing one. False when the row or the song is not there.
bool PlayFlowTrack(int32_t row);
