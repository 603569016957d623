// The Now Playing bars: the song bar with its three scrolling text lines and two buttons, the playback
// bar (play/pause, next, previous, volume) and the options panel (repeat, shuffle, seek bar, counter and
// times). Each fades in and out by its own alpha, one step per drawn frame toward its request.
#pragma once

#include "gfx/image.h"
#include "platform/types.h"

// The Now Playing text lines: title, artist, album (LINE_TITLE...), rendered when a song starts.
extern GfxImage NowPlayingLineImages[3];
// sttopbar.png as a column at the song bar's height.
extern GfxImage SongBarBackground;
// The track counter, elapsed and remaining time pictures.
extern GfxImage TrackCounterImage, ElapsedTimeImage, RemainingTimeImage;

// Fade levels: playback bar 0..32 (step 8), options panel 0..30 (step 6).
extern BYTE PlaybackBarAlpha;
extern BYTE OptionsPanelAlpha;

// Press flags of the Now Playing buttons (set on pen-down, cleared on pen-up).
struct NowPlayingPress {
  BYTE up, right, play, next, previous, volume, repeat, shuffle, seek, queue_row;
};
extern NowPlayingPress NowPlayingPressed;
// The x of the volume and seek knobs as last drawn (the hit tests use them).
extern int32_t VolumeKnobX, SeekKnobX;

void DrawSongBar(int32_t x);
void DrawSongInfoLines(int32_t x, BYTE alpha);
void DrawSongBarButtons(int32_t x, BYTE alpha);
void DrawPlaybackBar(int32_t x);
void DrawOptionsPanel(int32_t x);
// The album flow's corner buttons: play (while paused) or pause, and info, at the status alpha.
void DrawAlbumFlowButtons();
// True while the pen holds next or previous on Now Playing longer than 1300 ms (300 ms after a step).
bool SeekButtonHeld();
