// The album flow's pictures.
#include "screens/album_flow_view.h"

// not built yet: warps the centred album record's cover facing when its steps are not 0.
void FaceCentreIfTurned() {}
// not built yet: the five frames of a move, warping and shifting the album records' covers.
void AnimateAlbumMove(bool, int) {}
// not built yet: the four settle frames of the centred album record's cover.
void SettleCentreCover(BYTE) {}
// not built yet: the album and artist caption lines of the centred album record.
void RenderAlbumFlowCaption() {}
// not built yet: the centred album record's cover box.
bool CentreCoverBox(RECT*) { return false; }
