// The Now Playing screen: cover, song bar, track counter, time texts and the lists shown in it.
#pragma once

#include "platform/types.h"

// Marks the path as playing in the list views; a null path clears the marks.
void SyncLists(const WCHAR* path);
// Loads the album picture of the song's folder for the cover.
void LoadAlbumPicture(const WCHAR* song_path);
// Slides the cover to the current song's picture, +1 forward or -1 back.
void SlideNowPlayingArt(int direction);
// Renders the "n of m" track counter.
void UpdateTrackCounter();
// Refreshes the header buttons for the current view.
void UpdateHeaderButtons();
// Renders the elapsed and remaining time texts for the position.
void UpdateTimeTexts(int32_t seconds);
// Sets the scroll range of the Now Playing track list for a folder of `count` songs.
void SetTrackListRange(int32_t count);
// Stops the coasting of the Now Playing lists (velocities and offsets to 0).
void ResetNowPlayingScroll();
// After a list tap: clears the pressed marks of the song bar and tabs, shows the playback bar, dims the
// options panel, draws Now Playing and slides to it from the previous view.
void ShowNowPlayingAfterTap();
