// The Now Playing screen.
#include "screens/now_playing.h"

// not built yet: selects the path in every list view, or clears the selection.
void SyncLists(const WCHAR*) {}
// not built yet: loads the folder's cover picture.
void LoadAlbumPicture(const WCHAR*) {}
// not built yet: slides the cover in the direction.
void SlideNowPlayingArt(int) {}
// not built yet: renders the track counter.
void UpdateTrackCounter() {}
// not built yet: refreshes the header buttons.
void UpdateHeaderButtons() {}
// not built yet: renders the time texts.
void UpdateTimeTexts(int32_t) {}
// not built yet: sets the track list's scroll range.
void SetTrackListRange(int32_t) {}
// not built yet: stops the lists' coasting.
void ResetNowPlayingScroll() {}
// not built yet: draws Now Playing and slides to it.
void ShowNowPlayingAfterTap() {}
