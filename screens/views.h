// The views: composing the current view (status bar, header, content, tab bar or Now Playing bars)
// into the back buffer once per frame and presenting it, the first paint after start-up and the
// repaint with fade-in when the player comes back to the front.
#pragma once

#include "gfx/image.h"
#include "platform/types.h"

// The reflection under the Now Playing cover, rendered when the cover changes.
extern GfxImage CoverReflection;

// Whether the list view shown by a list view number and its sub-state exists (views 0..3).
class ListView;
ListView* CurrentListView();

// The content of the current view (not the status bar, not the tab bar).
void RedrawView();
void RedrawPlaylistsScreen();
void RedrawSongsScreen();
void RedrawArtistsScreen();
void RedrawAlbumsScreen();
// Now Playing shifted by x: the cover with its reflection (or the queue), the playback bar and the
// options panel on black.
void DrawNowPlaying(int32_t x);
// The album-flow drag offset (a float) and its motion state (0 at rest, 1 toward the next album, 2
// toward the previous one), worked by the momentum step of each album-flow frame.
extern float AlbumFlowOffset;
extern BYTE AlbumFlowMotion;
// The cover spacing of the album flow.
extern int32_t AlbumFlowSpacing;
// The momentum step: moves the flow and returns the offset to draw.
float AlbumFlowMomentum();

// The album flow shows the centred album's track list.
extern BYTE TrackListShown;

// One frame of the current view, presented at once.
void AnimationTick();
// The first paint, or a full repaint with fade-in.
void OnPaint();
void PaintCurrentView();
void PrepareFirstPaint();
// The coasting step of the current view's lists.
void CoastCurrentView();
