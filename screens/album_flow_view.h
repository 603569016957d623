// The album flow's pictures: the covers warped into their places, the frames of a move and of a settle,
// the caption lines of the centred album.
#pragma once

#include <cstdint>

#include "gfx/image.h"
#include "platform/types.h"

struct AlbumEntry;

// The caption lines of the centred album (white) with their centred x; the title line is the playing
// song's, rendered by Now Playing.
extern GfxImage FlowAlbumLine, FlowArtistLine, FlowTitleLine;
extern int32_t FlowAlbumLineX, FlowArtistLineX, FlowTitleLineX;

// Loads record `index`'s captions (its folder's "tarvo1.tag", else the folder's name) and its cover
// fitted into the flow's cover box (a copy of the default cover when it has none); state 2.
void LoadAlbumCover(int32_t index);
// Warps the record's cover `steps` (0 facing) as a side cover and places it on the base line.
void WarpAlbumCover(AlbumEntry* record, int32_t steps, int right_side);
// The record's facing full-size picture, centred (loaded first when it is not).
void FaceAlbumCover(int32_t index);
// Loads when needed and warps a side cover 4 steps, shifted by `shift`.
void PrepareAFSideItem(int32_t index, int right_side, int32_t shift);
// The side covers after entering: tick 1 the nearest two, tick 2 the next two (then the cover thread
// is woken for the rest).
void PrepareAlbumFlowSides(int tick);
// Warps the neighbours that the cover thread has loaded (state 1 becomes 2).
void FinishSideCovers();
// The covers at a drag offset (positive to the right) into the back buffer, and the caption lines.
void DrawAlbumFlow(float offset);
void DrawAlbumFlowCaption();
void RedrawAlbumFlow(float offset);
// Warps the centred cover facing when it still has a side shape.
void FaceCentreIfTurned();
// The frames of a move by one album (next or previous); a finishing move ends with the new centre
// facing. The centre index is not changed here.
void AnimateAlbumMove(bool next, int continuing);
// The settle of a centred cover left in a side shape: motion state 1 a left-side shape, 2 a right-side
// one; it ends facing.
void SettleCentreCover(BYTE motion_state);
// Renders the centred album's album and artist lines (the folder key while it is not loaded) and
// centres the title line.
void RenderAlbumFlowCaption();
// The playing song's title line (white, the caption font, centred); an empty title clears it. Now
// Playing renders it whenever the song's title changes.
void RenderFlowTitleLine(const WCHAR* title);
// The centred cover's box on screen: (x, y) to (W - x, H); false when there is no centred cover.
bool CentreCoverBox(RECT* box);
