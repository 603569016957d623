// The album flow's pictures: the covers warped into their places, the frames of a move and of a settle,
// the caption lines of the centred album.
#pragma once

#include <cstdint>

#include "platform/types.h"

// Warps the centred cover facing when it still has a side shape.
void FaceCentreIfTurned();
// The frames of a move by one album (next or previous); a finishing move ends with the new centre
// facing. The centre index is not changed here.
void AnimateAlbumMove(bool next, int continuing);
// The settle of a centred cover left in a side shape: motion state 1 a left-side shape, 2 a right-side
// one; it ends facing.
void SettleCentreCover(BYTE motion_state);
// Renders the centred album's album and artist lines (the folder key while it is not loaded).
void RenderAlbumFlowCaption();
// The centred cover's box on screen: (x, y) to (W - x, H); false when there is no centred cover.
bool CentreCoverBox(RECT* box);
