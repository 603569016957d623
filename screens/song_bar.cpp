// The Now Playing song bar, playback bar and options panel.
#include "screens/song_bar.h"

#include <algorithm>

#include "core/globals.h"
#include "core/play_queue.h"
#include "core/playback.h"
#include "core/player_state.h"
#include "gfx/blit.h"
#include "gfx/primitives.h"
#include "platform/clock.h"
#include "screens/kinetic_scroll.h"
#include "screens/layout.h"
#include "screens/now_playing.h"
#include "screens/pen_input.h"
#include "screens/skin.h"
#include "screens/status_bar.h"
#include "screens/tab_buttons.h"

// Draws the bars that lie over Now Playing, from the layout in Place, the press flags and the
// player state. DrawPlaybackBar leads to DrawSongBar, which draws the text lines and then the
// buttons; the options panel is drawn by its own call. Drawing also moves things on: the scrolling
// lines advance by the time since the last draw, and each bar steps its fade level after using it,
// so a bar belongs in a frame once. The knob positions are stored without the slide offset x,
// which is added only when drawing.
BYTE PlaybackBarAlpha = 0;
BYTE OptionsPanelAlpha = 0;
NowPlayingPress NowPlayingPressed = {};
int32_t VolumeKnobX = 0, SeekKnobX = 0;

namespace {

// A width of 0 stands for the whole picture; strips holding several frames or buttons pass the
// width of one, so the glow covers only that part.
void Glow(BYTE pressed, const GfxImage& picture, int32_t x, int32_t y, int32_t w, BYTE alpha) {
  DrawPressGlow(pressed, x, y, w ? w : picture.width, picture.height, alpha);
}

void FillBlack(int32_t x1, int32_t y1, int32_t x2, int32_t y2, BYTE alpha) {
  GfxBrush* old = SelectBrush(&Display, &BlackBrush);
  FillRectangle(&Display, x1, y1, x2, y2, alpha);
  SelectBrush(&Display, old);
}

// The sum is taken in int and limited before the cast, so a BYTE cannot wrap: 4 - 8 gives -4 and
// then 0, not 252.
BYTE FadeStep(BYTE alpha, BYTE shown, int step, int top) {
  return static_cast<BYTE>(shown ? std::min(alpha + step, top) : std::max(alpha - step, 0));
}

}  // namespace

void DrawSongInfoLines(int32_t x, BYTE alpha) {
  const BYTE s = HiResShift;
  int32_t sum = 0;
  // The three lines are stacked and centred as one block. When they are taller than the bar, the
  // max keeps the block from starting above it, over the status bar.
  for (const GfxImage& line : NowPlayingLineImages) sum += line.height;
  int32_t y = (16 << s) + std::max(0, (Place.songBarHeight - sum) / 2);
  const int32_t left = SongBarButtons.width / 2 + (2 << s), room = Place.lineRoom;
  const DWORD now = GetTickCount();
  // This is the order from top to bottom, artist first, and differs from the order of the array,
  // so the indices must not be replaced by a plain count.
  for (int i : {LINE_ARTIST, LINE_TITLE, LINE_ALBUM}) {
    const GfxImage& image = NowPlayingLineImages[i];
    NowPlayingLine& line = NowPlayingLines[i];
    if (!line.scrolls) {
      if (image.width)
        DrawImage(&image, &Display, x + static_cast<int32_t>(line.x), y, 0, 0, 0, 0, BLEND_TRANSPARENT,
                  alpha);
    } else {
      // The speed is in pixels per 60 ms, doubled at shift 1: a title there moves 0.8 pixels in a
      // 60 ms frame. The position is a float so that such fractions add up instead of being lost.
      const float speed = (i == LINE_TITLE ? 0.4f : 0.3f) * static_cast<float>(1 << s);
      const float step = static_cast<float>(now - line.start_tick) * speed / 60.0f;
      bool moving = true;
      // At the start of a round the line stands still for 35 draws and moves on the 36th. The
      // pause counts frames, not milliseconds.
      if (line.position == 0) {
        moving = ++line.pause > 35;
        if (moving) line.pause = 0;
      }
      if (moving) {
        line.position += step;
        line.trailing -= step;
      }
      // Two copies make an endless band: the first loses its left columns, the second follows at
      // distance trailing. With a 300 pixel line and a room of 200, a round starts with trailing
      // at 340; the second copy enters after 140 pixels, the first is gone after 300.
      const int32_t from = static_cast<int32_t>(line.position);
      if (from < image.width)
        DrawImage(&image, &Display, x + left, y, std::min(room, image.width - from), 0, from, 0,
                  BLEND_TRANSPARENT, alpha);
      const int32_t trailing = static_cast<int32_t>(line.trailing);
      if (room - trailing > 0)
        DrawImage(&image, &Display, x + left + trailing, y, std::min(room - trailing, image.width), 0, 0, 0,
                  BLEND_TRANSPARENT, alpha);
      // Here the second copy has reached the left edge, where the first one began, so going back
      // to position 0 shows no jump. The gap between the copies is a fifth of the room.
      if (line.trailing <= 0) {
        line.position = 0;
        line.trailing = static_cast<float>(image.width + room / 5);
      }
      // Set during the pause as well, otherwise the first step after it would contain the whole
      // waiting time and the text would leap.
      line.start_tick = now;
    }
    y += image.height;
  }
}

void DrawSongBarButtons(int32_t x, BYTE alpha) {
  const BYTE s = HiResShift;
  // One picture holds both buttons, the left half for the left edge and the right half for the
  // right edge.
  const int32_t W = Layout.screenWidth, u = 1 << s, half = SongBarButtons.width / 2;
  const int32_t y = (16 << s) + (Place.songBarHeight - SongBarButtons.height) / 2;
  DrawImage(&SongBarButtons, &Display, x, y, half, 0, 0, 0, BLEND_TRANSPARENT, alpha);
  if (NowPlayingPressed.up) Glow(1, SongBarButtons, x, y, half, 30);
  if (QueueListShown) {
    // The small cover takes the place of the right button while the queue is shown. Both the flag
    // and the pixels are tested, so a picture that is not there falls back to the default cover.
    const GfxImage& cover =
        AlbumPictureLoaded && SmallAlbumPicture.pixels ? SmallAlbumPicture : SmallDefaultCover;
    DrawImage(&cover, &Display, x + W - u - cover.width, (16 << s) + (Place.songBarHeight - cover.height) / 2,
              0, 0, 0, 0, BLEND_ALPHA, alpha);
  } else {
    DrawImage(&SongBarButtons, &Display, x + W - half, y, half, 0, half, 0, BLEND_TRANSPARENT, alpha);
    if (NowPlayingPressed.right) Glow(1, SongBarButtons, x + W - half, y, half, 30);
  }
}

void DrawSongBar(int32_t x) {
  const BYTE s = HiResShift;
  // The background stops at 20 while the texts and buttons go on to 32, so the view below still
  // shows through the finished bar.
  DrawImageColumn(&SongBarBackground, &Display, x, 16 << s, 0, Layout.screenWidth, 0, BLEND_ALPHA,
                  std::min<BYTE>(PlaybackBarAlpha, 20));
  DrawSongInfoLines(x, PlaybackBarAlpha);
  DrawSongBarButtons(x, PlaybackBarAlpha);
}

void DrawPlaybackBar(int32_t x) {
  // A hidden bar is still drawn until its level has come down to 0; leaving earlier would cut off
  // the fade-out and freeze the level.
  if (!PlayerState.PlaybackBarShown && PlaybackBarAlpha == 0) return;
  const BYTE s = HiResShift;
  const int32_t W = Layout.screenWidth;
  const BYTE alpha = PlaybackBarAlpha;
  // Has to come before DrawSongBar, which draws over this black band.
  if (QueueListShown) FillBlack(x, 16 << s, x + W, (16 << s) + Place.songBarHeight, 32);
  DrawSongBar(x);
  if (!NoSoftKey) {
    DrawImageColumn(&BottomBarBackground, &Display, x, Place.bottomBarTop, 0, W, 0, BLEND_ALPHA,
                    std::min<BYTE>(alpha, 15));
    DrawImage(&NextButtonPicture, &Display, x + Place.nextX, Place.playY, 0, 0, 0, 0, SRCCOPY, alpha);
    if (NowPlayingPressed.next) Glow(1, NextButtonPicture, x + Place.nextX, Place.playY, 0, 32);
    DrawImage(&PreviousButtonPicture, &Display, x + Place.previousX, Place.playY, 0, 0, 0, 0, SRCCOPY, alpha);
    if (NowPlayingPressed.previous) Glow(1, PreviousButtonPicture, x + Place.previousX, Place.playY, 0, 32);
    const GfxImage& play = PlayerState.Paused ? PlayButtonPicture : PauseButtonPicture;
    DrawImage(&play, &Display, x + Place.playX, Place.playY, 0, 0, 0, 0, SRCCOPY, alpha);
    if (NowPlayingPressed.play) Glow(1, play, x + Place.playX, Place.playY, 0, 32);
  }
  DrawImage(&VolumeBarOff, &Display, x + Place.volumeBarX, Place.volumeBarY, 0, 0, 0, 0, BLEND_TRANSPARENT,
            std::min<BYTE>(alpha, 20));
  // A volume of 40 on a 150 pixel bar fills 60 pixels. Zero must skip the draw, because a width of
  // 0 means the whole picture and would show a full bar.
  const int32_t f = std::clamp(MusicVolume, 0, 100) * VolumeBarOn.width / 100;
  if (f > 0)
    DrawImage(&VolumeBarOn, &Display, x + Place.volumeBarX, Place.volumeBarY, f, 0, 0, 0, BLEND_TRANSPARENT,
              std::min<BYTE>(alpha, 30));
  // The knob is centred on the end of the filled part, so at volume 0 half of it lies left of the
  // bar.
  VolumeKnobX = Place.volumeBarX + f - VolumeKnobPicture.width / 2;
  DrawImage(&VolumeKnobPicture, &Display, x + VolumeKnobX, Place.volumeKnobY, 0, 0, 0, 0, BLEND_TRANSPARENT,
            alpha);
  if (NowPlayingPressed.volume) Glow(1, VolumeKnobPicture, x + VolumeKnobX, Place.volumeKnobY, 0, 30);
  PlaybackBarAlpha = FadeStep(PlaybackBarAlpha, PlayerState.PlaybackBarShown, 8, 32);
}

void DrawOptionsPanel(int32_t x) {
  if (!OptionsPanelShown && OptionsPanelAlpha == 0) return;
  const BYTE s = HiResShift;
  const int32_t W = Layout.screenWidth, bar = Place.songBarHeight;
  const BYTE alpha = OptionsPanelAlpha;
  FillBlack(x, (16 << s) + bar, W, (16 << s) + 2 * bar, std::min<BYTE>(alpha, 14));
  // The modes are frames side by side, 4 for repeat and 3 for shuffle. With a 160 pixel repeat
  // picture, mode 2 starts at column 80; a mode beyond the last frame shows the last one.
  const int32_t repeat_w = RepeatPicture.width / 4, shuffle_w = ShufflePicture.width / 3;
  DrawImage(&RepeatPicture, &Display, x + Place.repeatX, Place.optionButtonsY, repeat_w, 0,
            std::min<BYTE>(RepeatMode, 3) * repeat_w, 0, BLEND_TRANSPARENT, alpha);
  if (NowPlayingPressed.repeat) Glow(1, RepeatPicture, x + Place.repeatX, Place.optionButtonsY, repeat_w, 30);
  DrawImage(&ShufflePicture, &Display, x + Place.shuffleX, Place.optionButtonsY, shuffle_w, 0,
            std::min<BYTE>(ShuffleMode, 2) * shuffle_w, 0, BLEND_TRANSPARENT, alpha);
  if (NowPlayingPressed.shuffle)
    Glow(1, ShufflePicture, x + Place.shuffleX, Place.optionButtonsY, shuffle_w, 30);

  DrawImage(&SeekBarOff, &Display, x + Place.seekBarX, Place.seekBarY, 0, 0, 0, 0, BLEND_TRANSPARENT,
            std::min<BYTE>(alpha, 20));
  int32_t filled;
  // While the seek knob is pressed its position is read here and not written, so the running song
  // cannot pull it away.
  if (NowPlayingPressed.seek) {
    filled = std::clamp(SeekKnobX - Place.seekBarX, 0, SeekBarOn.width);
  } else {
    // Position 30000 of 120000 on a 200 pixel bar gives 50. Multiplying before dividing keeps the
    // fraction, and unsigned doubles the range of the product. An unknown duration (0 or less)
    // gives an empty bar, and a position past the end a full one.
    filled = PlayDuration > 0 ? static_cast<int32_t>(static_cast<uint32_t>(SeekBarOn.width) *
                                                     static_cast<uint32_t>(std::max(PlayPosition, 0)) /
                                                     static_cast<uint32_t>(PlayDuration))
                              : 0;
    filled = std::min(filled, SeekBarOn.width);
    SeekKnobX = Place.seekBarX + filled - SeekKnobPicture.width / 2;
  }
  if (filled > 0)
    DrawImage(&SeekBarOn, &Display, x + Place.seekBarX, Place.seekBarY, filled, 0, 0, 0, BLEND_TRANSPARENT,
              alpha);
  DrawImage(&SeekKnobPicture, &Display, x + SeekKnobX, Place.seekKnobY, 0, 0, 0, 0, BLEND_TRANSPARENT, alpha);
  if (NowPlayingPressed.seek)
    DrawImage(&PressGlowPicture, &Display,
              x + SeekKnobX + (SeekKnobPicture.width - PressGlowPicture.width) / 2,
              Place.seekKnobY + (SeekKnobPicture.height - PressGlowPicture.height) / 2, 0, 0, 0, 0,
              BLEND_TRANSPARENT, 32);

  // The elapsed time ends at its x and the remaining time begins at its own, so both grow away
  // from the bar as they get longer.
  const int32_t text_y = Place.seekBarY + (SeekBarOn.height - ElapsedTimeImage.height) / 2;
  if (ElapsedTimeImage.width)
    DrawImage(&ElapsedTimeImage, &Display, x + Place.elapsedX - ElapsedTimeImage.width, text_y, 0, 0, 0, 0,
              BLEND_TRANSPARENT, alpha);
  if (RemainingTimeImage.width)
    DrawImage(&RemainingTimeImage, &Display, x + Place.remainingX, text_y, 0, 0, 0, 0, BLEND_TRANSPARENT,
              alpha);
  if (TrackCounterImage.width)
    DrawImage(&TrackCounterImage, &Display, x + (W - TrackCounterImage.width) / 2,
              (10 << s) + 2 * bar - TrackCounterImage.height, 0, 0, 0, 0, BLEND_TRANSPARENT, alpha);
  // Stepped last, so that everything above was drawn at one level; 0 to 30 takes five frames.
  OptionsPanelAlpha = FadeStep(OptionsPanelAlpha, OptionsPanelShown, 6, 30);
}

// Only reads StatusBarAlpha; DrawStatusBar is what steps it, so these buttons fade together with
// the status bar.
void DrawAlbumFlowButtons() {
  const GfxImage& play = PlayerState.Paused ? FlowPlayPicture : FlowPausePicture;
  DrawImage(&play, &Display, Place.flowPlayX, Place.flowButtonsY, 0, 0, 0, 0, SRCCOPY, StatusBarAlpha);
  if (FlowPlayPressed) Glow(1, play, Place.flowPlayX, Place.flowButtonsY, 0, 30);
  DrawImage(&FlowInfoPicture, &Display, Place.flowInfoX, Place.flowButtonsY, 0, 0, 0, 0, SRCCOPY,
            StatusBarAlpha);
  if (FlowInfoPressed) Glow(1, FlowInfoPicture, Place.flowInfoX, Place.flowButtonsY, 0, 30);
}

// Changes nothing itself: once SeekStepCount is above 0, the 300 ms rhythm depends on
// LastPressTick being moved on after each step. The unsigned differences stay right when the tick
// counter wraps to 0.
bool SeekButtonHeld() {
  if (!NowPlayingPressed.next && !NowPlayingPressed.previous) return false;
  const DWORD now = GetTickCount();
  return SeekStepCount > 0 ? now - LastPressTick > 300 : now - PenDownTick > 1300;
}
