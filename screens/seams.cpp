// Bodies of the screen operations that are not built yet.
#include "screens/seams.h"

#include "musicinfo/music_tags.h"

// not built yet: "pabg.png" scaled, with the album header drawn into its top rows.
const GfxImage* AlbumTrackPanel() { return nullptr; }
// not built yet: the track row press rectangle kept by the pen dispatcher.
bool PressedTrackRow(RECT*) { return false; }
// not built yet: the playing position in the centred album's block.
int32_t PlayingTrackRow() { return -1; }
// not built yet: flips the centred cover to its track list and back.
void ToggleFlowTrackList() {}
// not built yet: plays the tapped track row of the centred album.
void FlowTrackTapped(int32_t, int32_t) {}
// not built yet: scales "pabg.png" to the album-flow track panel and draws the album's header into it.
void PrepareAlbumTrackPanel(int32_t) {}
// not built yet: the album-flow track list's scroll range.
void SetAlbumTrackListRange(int32_t) {}
