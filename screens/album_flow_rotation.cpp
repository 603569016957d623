// Entering and leaving the album flow.
#include "screens/album_flow_rotation.h"

#include "core/entry_list.h"
#include "core/folder_track_cache.h"
#include "core/globals.h"
#include "core/path_helpers.h"
#include "core/play_queue.h"
#include "core/player_state.h"
#include "core/player_timers.h"
#include "core/timer_ids.h"
#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/fade.h"
#include "gfx/primitives.h"
#include "gfx/transform.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "screens/album_flow.h"
#include "screens/album_flow_motion.h"
#include "screens/album_flow_view.h"
#include "screens/cover_threads.h"
#include "screens/kinetic_scroll.h"
#include "screens/layout.h"
#include "screens/now_playing.h"
#include "screens/skin.h"
#include "screens/song_bar.h"
#include "screens/status_bar.h"
#include "screens/views.h"

namespace {

// LoadRecord fits the covers into a box of this same size, so a change here has to be made there
// too.
int32_t FlowCoverSize() { return Layout.coverSize - (78 << HiResShift); }

// Six frames of the picture turning by 15 degrees a frame (forward) or back, its size going from a to b.
void RotateCover(const GfxImage* picture, int32_t a, int32_t b, bool forward) {
  // The check on a also keeps the division below from dividing by zero.
  if (!picture || picture->width <= 0 || a <= 0) return;
  const double q = static_cast<double>(b) / a;
  const int32_t d = picture->width, c0 = picture->height;
  // A fifth of the whole change in size, because six frames have five steps between them. From 480
  // to 402 a picture 480 wide shrinks by 15 a frame (15.6 cut down) and ends at 405.
  const int32_t gw =
      q > 1 ? static_cast<int32_t>(d * (q - 1) * 0.2) : static_cast<int32_t>(-d * (1 - q) * 0.2);
  const int32_t gh =
      q > 1 ? static_cast<int32_t>(c0 * (q - 1) * 0.2) : static_cast<int32_t>(-c0 * (1 - q) * 0.2);
  GfxImage scaled, turned;
  InitImage(&scaled);
  InitImage(&turned);
  for (int k = 0; k < 6; ++k) {
    // Forward runs 15, 30 up to 90 degrees; back runs 345, 330 down to 270.
    const int32_t angle = forward ? 15 * (k + 1) : 360 - 15 * (k + 1);
    // A failed step ends the animation early, but the two work images are still released after the
    // loop.
    if (!ScaleImage(&scaled, &Display, picture, d + k * gw, c0 + k * gh, 0, 0)) break;
    if (!RotateImage(&turned, &scaled, angle, 0)) break;
    if (!BeginDraw(&Display)) break;
    ClearScreen(&Display, 0);
    DrawImage(&turned, &Display, (Layout.screenWidth - turned.width) >> 1,
              (Layout.screenHeight - turned.height) >> 1, 0, 0, 0, 0, SRCCOPY, 32);
    DrawStatusBar();
    DrawPlaybackBar(0);
    EndDraw(&Display);
    PresentScreen(&Display);
    Sleep(10);
  }
  DestroyImage(&scaled);
  DestroyImage(&turned);
}

// Drops the motion without the settling frames of StopAlbumFlowMotion. PenIsDown goes too, so a
// press begun before the change of view is not carried on as a drag.
void ClearFlowMotion() {
  KineticVelocity = 0;
  KineticSampleTime = 0;
  PenIsDown = 0;
  AlbumFlowMotion = 0;
  AlbumFlowOffset = 0;
}

}  // namespace

int32_t FindPlayingAlbum() {
  const ListEntry* entry = CurrentEntry();
  if (!entry) return -1;
  WCHAR folder[MAX_PATH];
  GetFolderOfPath(entry->text.c_str(), folder, MAX_PATH);
  const std::u16string key = folder;
  const int32_t count = AlbumCount;
  // Record 0 holds the default cover, so the search starts at 1 and the result is k - 1. The
  // folder must equal the key exactly, and the first match wins.
  for (int32_t k = 1; k <= count && static_cast<size_t>(k) < AlbumTable.size(); ++k)
    if (AlbumTable[k]->key == key) return k - 1;
  return -1;
}

void EnterAlbumFlow(int rotation) {
  if (PlayerState.AlbumFlowLocked) return;
  KillTimer(MainWindow, TIMER_ANIMATION_FRAME);
  PlayerState.StatusBarShown = 0;
  PenIsDown = 0;
  PlayerState.PlaybackBarShown = 0;
  TrackListShown = 0;
  const int32_t c = FlowCoverSize();
  // Half a cover plus a gap: a cover size of 402 with HiResShift 1 gives 40 + 201 = 241.
  AlbumFlowSpacing = (20 << HiResShift) + (c >> 1);
  const int32_t playing = FindPlayingAlbum();
  // When no album holds the current song, the flow opens at the position it had before.
  if (playing >= 0) AlbumFlowPos = playing;
  SetAlbumFlowCentre(AlbumFlowPos + 1);
  if (AlbumLoadState(AlbumFlowCentre) == 0) LoadAlbumCover(AlbumFlowCentre);
  EntryAlbumPos = AlbumFlowPos;
  AlbumFlowLoadedAlbum = -1;
  FaceAlbumCover(AlbumFlowCentre);
  const GfxImage* picture = AlbumPictureLoaded ? &AlbumPicture : &DefaultCover;
  // The turn is drawn while the display and Layout still have the old orientation, as RotateCover
  // centres its frames by Layout; SetRotation and CalcLayout follow below.
  if (rotation == 4) RotateCover(picture, Layout.coverSize, c, true);
  if (rotation == 1) RotateCover(picture, Layout.coverSize, c, false);
  PlayerState.StatusBarShown = 1;
  if (rotation != ScreenOrientation) {
    SetRotation(&Display, rotation);
    ScreenOrientation = static_cast<BYTE>(rotation);
    CalcLayout();
  }
  if (static_cast<size_t>(AlbumFlowCentre) < AlbumTable.size()) {
    AlbumEntry& centre = *AlbumTable[AlbumFlowCentre];
    // FaceAlbumCover placed the cover by the layout from before the rotation, so its position is
    // worked out again for the new width and base line.
    centre.x = (Layout.screenWidth - centre.warped.width) >> 1;
    centre.y = Place.flowBaseY - centre.cover.height;
  }
  SetTimer(MainWindow, TIMER_ANIMATION_FRAME, 60, nullptr);
  SetTimer(MainWindow, TIMER_ALBUM_FLOW_ENTER, 45, nullptr);
  // Moves are refused until this count reaches 2.
  AlbumFlowEnterTicks = 0;
  // Has to come after CalcLayout, because the lines are centred by the screen width.
  RenderAlbumFlowCaption();
  ClearFlowMotion();
  PlayerState.CurrentView = VIEW_ALBUM_FLOW;
}

void LeaveAlbumFlow() {
  KillTimer(MainWindow, TIMER_ANIMATION_FRAME);
  PlayerState.StatusBarShown = 0;
  const GfxImage* cover = static_cast<size_t>(AlbumFlowCentre) < AlbumTable.size()
                              ? &AlbumTable[AlbumFlowCentre]->cover
                              : nullptr;
  // Turns the opposite way to the entry for the same orientation and grows the cover from the flow
  // size back to the full one. It reads ScreenOrientation, so it must run before that is reset.
  if (ScreenOrientation == 1) RotateCover(cover, FlowCoverSize(), Layout.coverSize, true);
  if (ScreenOrientation == 4) RotateCover(cover, FlowCoverSize(), Layout.coverSize, false);
  ScreenOrientation = 0;
  SetRotation(&Display, 0);
  CalcLayout();
  ResetNowPlayingMarquee();
  PlayerState.PlaybackBarShown = 1;
  PlayerState.CurrentView = VIEW_NOW_PLAYING;
  ClearFlowMotion();
  PlayerState.StatusBarShown = 1;
  if (AlbumFlowPos != EntryAlbumPos) FadeOutScreen(&Display, 6);
  CoverAbortFlag = 1;
  SetTimer(MainWindow, TIMER_ANIMATION_FRAME, 60, nullptr);
}

void SyncAlbumFlow() {
  if (PlayerState.CurrentView != VIEW_ALBUM_FLOW) return;
  const int32_t old = AlbumFlowPos;
  EntryAlbumPos = old;
  const int32_t p = FindPlayingAlbum();
  if (p < 0 || p == old) return;
  const bool forward = old < p;
  // The code tells StopAlbumFlowMotion which side shape the last continuing move leaves on the
  // centred cover: 2 after moves forward, 1 after moves back.
  AlbumFlowMotion = forward ? 2 : 1;
  // From position 3 to 6 this makes three continuing moves; the single settle after the loop then
  // turns the last cover to the front.
  for (int32_t i = 0; i < (forward ? p - old : old - p); ++i) {
    if (forward)
      Move2NextAlbumFlow(1);
    else
      Move2PrevAlbumFlow(1);
  }
  StopAlbumFlowMotion();
  EntryAlbumPos = AlbumFlowPos;
}
