// The layout of the player's screens: every position is computed from the screen size of the current
// orientation, the hi-res shift and the skin pictures' sizes, never stored. Run at start-up after the
// skin and texts are loaded, on every rotation into or out of the album flow, and (the song-bar part)
// whenever the Now Playing text lines change.
#pragma once

#include "platform/types.h"

// The positions the screens draw at and hit-test against (s = HiResShift, u = 1 << s).
struct ScreenPlacement {
  BYTE orientation;         // the display orientation of the last layout (0, 1, 2 or 4)
  int32_t tabCellWidth;     // (W + (4 << s)) / 5
  int32_t tabBarTop;        // H - (40 << s)
  int32_t bottomBarHeight;  // 50 << s with AlbumLayout 1, else 60 << s
  int32_t bottomBarTop;     // H - bottom bar height
  int32_t clockCentreX;     // W / 2
  int32_t batteryX;         // W - (21 << s)
  int32_t batteryFillX;     // W - (18 << s)
  int32_t creditY;          // H - (13 << s)
  int32_t playX, nextX, previousX, playY;
  int32_t volumeBarX, volumeBarY;
  int32_t volumeKnobX, volumeKnobY;
  int32_t flowPlayX, flowInfoX, flowButtonsY;
  int32_t seekBarX, seekBarY;
  int32_t seekKnobX, seekKnobY;
  int32_t elapsedX, remainingX;  // the elapsed text's right edge, the remaining text's left edge
  int32_t shuffleX, repeatX, optionButtonsY;
  int32_t nowPlayingButtonX;
  int32_t folderIndicatorX;
  int32_t coverX, coverY, reflectionY;
  int32_t flowBaseY;
  int32_t songBarHeight;  // max(42 << s, the three Now Playing lines)
  int32_t lineRoom;       // W - (4 << s) - pubuttons w: the room of a Now Playing line
  int32_t ringCapacity;   // max(W, H) / (28 << s) - 1
};
extern ScreenPlacement Place;

// The three Now Playing text lines (title white, artist and album grey, small font) with their
// marquee state: a line wider than its room scrolls from beside the left song-bar button, else it is
// centred at `x`.
enum { LINE_TITLE = 0, LINE_ARTIST = 1, LINE_ALBUM = 2 };
struct NowPlayingLine {
  float position;  // scroll position
  float trailing;  // x of the trailing copy
  DWORD start_tick;
  BYTE pause;
  BYTE scrolls;
  float x;  // the centred x of a line that does not scroll
};
extern NowPlayingLine NowPlayingLines[3];

// Orientation swap, then every placement; also places the tab labels.
void CalcLayout();
// The top y of the Now Playing picture for a picture `height` high (AlbumLayout, NoSoftKey), never
// negative.
int32_t CalcAlbumPicArea(int32_t height);
// The width of the Now Playing queue panel and of the album flow's track panel: the portrait screen
// width min(W, H), so that the panel is the same in both orientations.
int32_t QueuePanelWidth();
// The song-bar height and background, the seek bar and knob, the repeat and shuffle buttons.
void LayoutSongBar();
// Decides for each Now Playing line whether it scrolls.
void ResetNowPlayingMarquee();
// The whole layout at start-up.
void LayoutScreens();
// The song bar's height.
int32_t SongBarHeight();
