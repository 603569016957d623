// Bodies of the screen operations that are not built yet.
#include "screens/seams.h"

#include "musicinfo/music_tags.h"

// not built yet: reads the song's tags and its album picture for the cover.
int GetMInfo(const WCHAR*, MusicTags*) { return 0; }
// not built yet: renders the title, album and artist text images.
void ShowSongTexts(const MusicTags*) {}
// not built yet: renders the control's titles, centres the title and lays out the song bar.
void ShowControlTitles(const WCHAR*, const WCHAR*, const WCHAR*) {}
// not built yet: lays out the song bar, resets the marquee and centres the title.
void LayoutSongBar() {}
// not built yet: places the knob at bar left + seconds x bar width / duration - knob width / 2.
void PlaceSeekKnob(int32_t, int32_t) {}
// not built yet: writes "CurrentTitle", "CurrentArtist", "CurrentAlbum" and "CurrentAlbumName".
void SaveNowPlaying() {}
// not built yet: writes empty current title, artist, album and album picture.
void ClearNowPlaying() {}
// not built yet: redraws the play times when the options panel shows and the knob is not held.
void RedrawPlayTimes() {}
// not built yet: draws one frame of the current view.
void AnimationTick() {}
// not built yet: paints the current view.
void PaintCurrentView() {}
// not built yet: the coasting step of the current view's lists, knob, album flow or about page.
void CoastCurrentView() {}
// not built yet: the Now Playing seek buttons' hold test.
bool SeekButtonHeld() { return false; }
// not built yet: prepares the first paint (and the resume timer 1041).
void PrepareFirstPaint() {}
// not built yet: lays out the screens.
void LayoutScreens() {}
// not built yet: prepares the album list.
void PrepareAlbumList() {}
// not built yet: rotates the key code with the screen.
UINT RotateKey(UINT key) { return key; }
// not built yet: the pen-down dispatch of the current view.
void PenDown(int32_t, int32_t) {}
// not built yet: the pen-move handling of the current view.
void PenMove(int32_t, int32_t) {}
// not built yet: the release handling of the current view.
void PenUp(int32_t, int32_t) {}
// not built yet: prepares the album flow's side covers.
void PrepareAlbumFlowSides(int) {}
// not built yet: "pabg.png" scaled, with the album header drawn into its top rows.
const GfxImage* AlbumTrackPanel() { return nullptr; }
// not built yet: the track row press rectangle kept by the pen dispatcher.
bool PressedTrackRow(RECT*) { return false; }
// not built yet: the playing position in the centred album's block.
int32_t PlayingTrackRow() { return -1; }
// not built yet: the song bar's height from the layout.
int32_t SongBarHeight() { return 0; }
// not built yet: the queue panel's width from the layout.
int32_t QueuePanelWidth() { return 0; }
