// Entering and leaving the album flow by rotation (with the cover turning and growing into place), and
// keeping the centred album in step with the song that plays.
#pragma once

#include <cstdint>

// Enters the album flow turned by the rotation code (1: 90 degrees, 4: 270 degrees); nothing while
// AlbumFlowLocked is set.
void EnterAlbumFlow(int rotation);
// Back to Now Playing in portrait; the screen fades out first when another album was centred.
void LeaveAlbumFlow();
// The 0-based position of the album whose folder holds the current song; -1 when none does.
int32_t FindPlayingAlbum();
