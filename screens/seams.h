// Screen operations that the player core calls and whose modules are not here yet. Each has a body that
// does nothing (see seams.cpp); the module that builds an operation takes its declaration from here.
#pragma once

#include "platform/types.h"

struct GfxImage;
struct MusicTags;

// Now Playing: the song's tags and album picture (1 when the tags were read).
int GetMInfo(const WCHAR* path, MusicTags* tags);
// Now Playing: the title (white), album and artist (grey) text images from the tags; null clears the
// title, album, artist and small-title images.
void ShowSongTexts(const MusicTags* tags);
// Now Playing: the control's titles; an empty text leaves its image as it is. Then the title is centred
// again, the song bar laid out and the marquee reset.
void ShowControlTitles(const WCHAR* title, const WCHAR* album, const WCHAR* artist);
// Now Playing: the song bar laid out, the marquee of the three lines reset and the title centred.
void LayoutSongBar();
// Now Playing: the seek-bar knob for the position.
void PlaceSeekKnob(int32_t seconds, int32_t duration);
// Now Playing: title, artist and album published to the registry ("CurrentTitle", ...); empty texts
// clear them.
void SaveNowPlaying();
void ClearNowPlaying();
// Now Playing: the play times redrawn (position timer).
void RedrawPlayTimes();
// Views: one frame of the current view.
void AnimationTick();
// Views: the current view painted whole.
void PaintCurrentView();
// Views: the coasting step of what the current view shows (animation timer).
void CoastCurrentView();
// Views: true while the pen holds a Now Playing seek button and the hold has lasted long enough to
// step (1300 ms, then 300 ms once stepping has begun).
bool SeekButtonHeld();
// Views: prepares the first paint.
void PrepareFirstPaint();
// Layout of the screens (both steps).
void LayoutScreens();
// Library lists: the album list prepared from the library.
void PrepareAlbumList();
// Pen input: the rotation of a key code for the screen's rotation.
UINT RotateKey(UINT key);
// Pen input: dispatch of pen down, move and up of the main window.
void PenDown(int32_t x, int32_t y);
void PenMove(int32_t x, int32_t y);
void PenUp(int32_t x, int32_t y);
// Album flow: the side covers prepared for the entering animation (tick 1 and 2 of its timer).
void PrepareAlbumFlowSides(int tick);
// Album flow: the track-list panel picture (its album header in the top rows); null when none.
const GfxImage* AlbumTrackPanel();
// Album flow: the pressed track row (the press rectangle of the pen dispatcher); false when none.
bool PressedTrackRow(RECT* rect);
// Album flow: the playing song's row in the centred album's track list, -1 when it is not playing.
int32_t PlayingTrackRow();
// Layout: the song bar's height; the width of the Now Playing queue panel and the track panel.
int32_t SongBarHeight();
int32_t QueuePanelWidth();
