// Screen layout: metrics, the orientation swap and the placement of every fixed element.
#include "screens/layout.h"

#include <algorithm>
#include <utility>

#include "core/debug_log.h"
#include "core/globals.h"
#include "core/player_state.h"
#include "gfx/transform.h"
#include "platform/clock.h"
#include "screens/skin.h"
#include "screens/song_bar.h"
#include "screens/tab_bar.h"

// Computes the positions that the screens share through Place, from the screen size, the hi-res
// shift and the sizes of the loaded pictures. CalcLayout first brings the screen size in line with
// the orientation, then places the fixed elements; LayoutSongBar derives the bar's height from the
// text lines and places what hangs on it; ResetNowPlayingMarquee then picks scrolling or centring
// for each line. CalcLayout reads the song-bar height that the last LayoutSongBar left in Place.
ScreenPlacement Place = {};
NowPlayingLine NowPlayingLines[3] = {};

namespace {

bool PortraitType(BYTE code) { return code == 0 || code == 2; }
bool LandscapeType(BYTE code) { return code == 1 || code == 4; }

}  // namespace

int32_t CalcAlbumPicArea(int32_t height) {
  const BYTE s = HiResShift;
  int32_t top;
  // The first case ignores the picture's height: with s = 1 it gives 3 * 26 + 40 = 118. The last
  // one stands the picture on the bottom bar: 480 - 320 - 50 = 110. It needs
  // Place.bottomBarHeight, so CalcLayout sets that before calling here.
  if (PlayerState.AlbumLayout == 0)
    top = 3 * (13 << s) + (20 << s);
  else if (NoSoftKey)
    top = Place.songBarHeight + (16 << s);
  else
    top = Layout.screenHeight - height - Place.bottomBarHeight;
  return std::max(top, 0);
}

void CalcLayout() {
  const BYTE s = HiResShift;
  const BYTE now = ScreenOrientation;
  if (now != Place.orientation) {
    const BYTE last = Place.orientation;
    // Width and height swap only between the two groups: from 0 to 2 a 320 by 480 screen stays as
    // it is, from 0 to 1 it becomes 480 by 320. Place starts with orientation 0, so the first call
    // takes the stored size as portrait.
    if (!((PortraitType(now) && PortraitType(last)) || (LandscapeType(now) && LandscapeType(last))))
      std::swap(Layout.screenWidth, Layout.screenHeight);
    Place.orientation = now;
  }
  const int32_t W = Layout.screenWidth, H = Layout.screenHeight;
  Place.tabCellWidth = (W + (4 << s)) / 5;
  Place.tabBarTop = H - (40 << s);
  Place.bottomBarHeight = PlayerState.AlbumLayout == 1 ? 50 << s : 60 << s;
  Place.bottomBarTop = H - Place.bottomBarHeight;
  Place.clockCentreX = W / 2;
  Place.batteryX = W - (21 << s);
  Place.batteryFillX = W - (18 << s);
  Place.creditY = H - (13 << s);
  const int32_t pw = PlayButtonPicture.width;
  Place.playX = (W - pw) / 2;
  // Next and previous lie equally far from the play button: with W = 320 and pw = 40, play is at
  // 140, next at 229 and previous at 51.
  Place.nextX = Place.playX + (9 << s) + 2 * pw;
  Place.previousX = Place.playX - (9 << s) - 2 * pw;
  Place.playY = H - Place.bottomBarHeight;
  Place.volumeBarX = (W - VolumeBarOn.width) / 2;
  Place.volumeBarY = H + (36 << s) - Place.bottomBarHeight;
  // Centres the knob on the volume's point, taking the volume as a percentage: a bar 200 wide at x
  // 60 with a knob 20 wide gives 150 at volume 50. Multiplying before dividing keeps the integer
  // result exact.
  Place.volumeKnobX = Place.volumeBarX + MusicVolume * VolumeBarOn.width / 100 - VolumeKnobPicture.width / 2;
  Place.volumeKnobY = Place.volumeBarY + (VolumeBarOn.height - VolumeKnobPicture.height) / 2;
  Place.flowPlayX = 6 << s;
  Place.flowButtonsY = H - (6 << s) - FlowPlayPicture.height;
  Place.flowInfoX = W - (6 << s) - FlowInfoPicture.width;
  Place.seekBarX = (W - SeekBarOn.width) / 2;
  Place.elapsedX = Place.seekBarX - (6 << s);
  Place.remainingX = Place.seekBarX + SeekBarOn.width + (6 << s);
  Place.shuffleX = W - (3 << s) - ShufflePicture.width / 3;
  Place.repeatX = 4 << s;
  Place.nowPlayingButtonX = W - NowPlayingButton.width;
  Place.folderIndicatorX = W - (6 << s);
  Place.coverX = (W - DefaultCover.width) / 2;
  Place.coverY = CalcAlbumPicArea(DefaultCover.height);
  Place.reflectionY = Place.coverY + DefaultCover.height;
  Place.flowBaseY = H - Place.songBarHeight;
  // The longer side is used, so the capacity is the same in both orientations: 480 with s = 0
  // gives 17 - 1 = 16.
  Place.ringCapacity = std::max(W, H) / (28 << s) - 1;
  Place.lineRoom = W - (4 << s) - SongBarButtons.width;
  LayoutTabButtons(W, H);
}

void LayoutSongBar() {
  const BYTE s = HiResShift;
  const int32_t W = Layout.screenWidth;
  int32_t lines = 0;
  for (const GfxImage& line : NowPlayingLineImages) lines += line.height;
  Place.songBarHeight = std::max(42 << s, lines);
  if (TopBarPicture.width > 0)
    ScaleImage(&SongBarBackground, &Display, &TopBarPicture, W, Place.songBarHeight, 0, 0);
  if (DebugOn) Log(u"SongBar Height %d", Place.songBarHeight);
  Place.seekBarY = Place.songBarHeight + 2 * SeekBarOn.height + (16 << s);
  Place.seekKnobY = Place.seekBarY + ((SeekBarOn.height - SeekKnobPicture.height) >> 1);
  Place.optionButtonsY = 2 * Place.songBarHeight + (16 << s) - RepeatPicture.height;
  // Repeats the assignment in CalcLayout, because the bar's height may have changed since then.
  Place.flowBaseY = Layout.screenHeight - Place.songBarHeight;
}

void ResetNowPlayingMarquee() {
  const BYTE s = HiResShift;
  const int32_t W = Layout.screenWidth;
  Place.lineRoom = W - (4 << s) - SongBarButtons.width;
  const DWORD now = GetTickCount();
  for (int i = 0; i < 3; ++i) {
    NowPlayingLine& line = NowPlayingLines[i];
    const int32_t w = NowPlayingLineImages[i].width;
    line.scrolls = w > Place.lineRoom;
    if (line.scrolls) {
      line.position = 0;
      line.trailing = 0;
      line.pause = 0;
      line.start_tick = now;
    } else {
      line.x = static_cast<float>((W - w) >> 1);
    }
  }
}

void LayoutScreens() {
  CalcLayout();
  LayoutSongBar();
  ResetNowPlayingMarquee();
}

int32_t SongBarHeight() { return Place.songBarHeight; }

int32_t QueuePanelWidth() { return std::min(Layout.screenWidth, Layout.screenHeight); }
