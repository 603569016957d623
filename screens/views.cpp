// Composing the views frame by frame, the first paint and the repaint.
#include "screens/views.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/entry_list.h"
#include "core/globals.h"
#include "core/path_helpers.h"
#include "core/player_state.h"
#include "core/timer_ids.h"
#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/fade.h"
#include "gfx/primitives.h"
#include "gfx/transform.h"
#include "phone/power.h"
#include "platform/window.h"
#include "screens/about_view.h"
#include "screens/album_flow.h"
#include "screens/album_flow_motion.h"
#include "screens/album_flow_view.h"
#include "screens/cover_threads.h"
#include "screens/folder_chooser.h"
#include "screens/header_bar.h"
#include "screens/kinetic_scroll.h"
#include "screens/layout.h"
#include "screens/library_lists.h"
#include "screens/now_playing.h"
#include "screens/pen_input.h"
#include "screens/skin.h"
#include "screens/song_bar.h"
#include "screens/status_bar.h"
#include "screens/tab_bar.h"
#include "screens/tab_buttons.h"

// Composes the current view into the back buffer and brings it to the screen. AnimationTick does
// this for each frame and OnPaint for a repaint; both choose by PlayerState.CurrentView, draw
// between BeginDraw and EndDraw, and only then present or fade in. RedrawView leaves the status
// and tab bars to its callers, so a transition can lay them over moving screens. CurrentListView
// maps the view and its sub-state to a list, which drawing and coasting share. AlbumFlowOffset
// carries the album flow's drag from frame to frame, and AlbumFlowMomentum turns it into cover
// changes.
float AlbumFlowOffset = 0;
// AlbumFlowMomentum sets 1 after a move to the next cover and 2 after one to the previous, both
// only with the pen up, and 0 once the offset is 0.
BYTE AlbumFlowMotion = 0;
BYTE TrackListShown = 0;
int32_t AlbumFlowSpacing = 0;

namespace {

// With ReflectedHeight, the key of the mirror held in CoverReflection: it is made again when the
// cover or the free rows below it change. Null means that no mirror is held.
const GfxImage* ReflectedCover = nullptr;
int32_t ReflectedHeight = 0;

// The header is drawn last, so it lies over rows that reach under it. Without a list only the
// cleared ground and the header are drawn.
void DrawListScreen(ListView* list) {
  ClearScreen(&Display, 255);
  if (list) list->Draw();
  MainHeader.Draw();
}

void DrawListBars() {
  DrawStatusBar();
  DrawTabBar(0);
  DrawCreditLine();
}

// The cover and its mirror image below it, the mirror made once per picture.
void DrawCover(int32_t x) {
  if (DrawAlbumPicture(x)) return;
  const GfxImage* cover = &DefaultCover;
  if (!cover->width) return;
  const int32_t cx = x + (Layout.screenWidth - cover->width) / 2;
  const int32_t top = CalcAlbumPicArea(cover->height);
  DrawImage(cover, &Display, cx, top, 0, 0, 0, 0, SRCCOPY, 32);
  // On a screen 400 high, a cover of 300 at top 40 leaves 60 rows. The mirror is at most as high
  // as the cover, but the key keeps the uncapped count, which is what the next frame compares.
  const int32_t rows = std::max(0, Layout.screenHeight - top - cover->height);
  if (ReflectedCover != cover || ReflectedHeight != rows) {
    if (rows > 0 && MakeReflection(&CoverReflection, cover, std::min(rows, cover->height))) {
      ReflectedCover = cover;
      ReflectedHeight = rows;
    } else {
      // With no room below, or when the mirror could not be made, the null key makes the next
      // frame try again.
      ResetImage(&CoverReflection, 0);
      ReflectedCover = nullptr;
    }
  }
  if (ReflectedCover && CoverReflection.width)
    DrawImage(&CoverReflection, &Display, cx, top + cover->height, 0, 0, 0, 0,
              HasAlphaPlane(&CoverReflection) ? BLEND_TRANSPARENT_ALPHA : SRCCOPY, 32);
}

}  // namespace

// Returns null for views that have no ListView. Artists and Albums share AlbumSongsList at their
// deepest level, so its contents belong to whichever of them is open.
ListView* CurrentListView() {
  switch (PlayerState.CurrentView) {
    case VIEW_PLAYLISTS:
      if (PlaylistsSubState == 0) return &PlaylistsList;
      if (PlaylistsSubState == 2) return &PlaylistSongsList;
      return &OnTheGoList;
    case VIEW_SONGS:
      return &SongsList;
    case VIEW_ARTISTS:
      if (ArtistsSubState == 0) return &ArtistsList;
      if (ArtistsSubState == 1) return &ArtistAlbumsList;
      return &AlbumSongsList;
    case VIEW_ALBUMS:
      return AlbumsSubState == 2 ? &AlbumSongsList : &AlbumsList;
    default:
      return nullptr;
  }
}

void RedrawPlaylistsScreen() { DrawListScreen(CurrentListView()); }
void RedrawSongsScreen() { DrawListScreen(&SongsList); }
void RedrawArtistsScreen() { DrawListScreen(CurrentListView()); }
void RedrawAlbumsScreen() { DrawListScreen(CurrentListView()); }

// The ground is cleared even when the view is shifted fully out. The open queue panel takes the
// place of both the cover and the options panel; the playback bar is drawn in either case.
void DrawNowPlaying(int32_t x) {
  ClearScreen(&Display, 0);
  if (x <= -Layout.screenWidth) return;
  if (QueueListShown) {
    DrawQueuePanel(x);
    DrawPlaybackBar(x);
    return;
  }
  DrawCover(x);
  DrawPlaybackBar(x);
  DrawOptionsPanel(x);
}

// The folder chooser and the about page have no case here and leave the buffer as it was;
// AnimationTick draws them itself.
void RedrawView() {
  switch (PlayerState.CurrentView) {
    case VIEW_PLAYLISTS:
      RedrawPlaylistsScreen();
      break;
    case VIEW_SONGS:
      RedrawSongsScreen();
      break;
    case VIEW_ARTISTS:
      RedrawArtistsScreen();
      break;
    case VIEW_ALBUMS:
      RedrawAlbumsScreen();
      break;
    case VIEW_NOW_PLAYING:
      DrawNowPlaying(0);
      break;
    case VIEW_ALBUM_FLOW:
      RedrawAlbumFlow(0);
      break;
    default:
      break;
  }
}

// Returns the offset to draw this frame with, and changes the cover once the drag passes a quarter
// of the spacing. With a spacing of 80, an offset of 15 is returned unchanged, 30 moves to the
// previous cover and clears the offset, and 50 moves with argument 1. Negative offsets mirror this
// toward the next cover.
float AlbumFlowMomentum() {
  float& offset = AlbumFlowOffset;
  const float spacing = static_cast<float>(AlbumFlowSpacing);
  if (offset == 0) {
    AlbumFlowMotion = 0;
    return 0;
  }
  // With no spacing yet both thresholds would be 0, and the smallest drag would change the cover.
  if (spacing <= 0) return offset;
  if (offset > spacing / 4) {
    if (offset > spacing / 2) {
      Move2PrevAlbumFlow(1);
      // A drag still in progress goes on from what is left: 50 becomes 10 for a spacing of 80.
      if (PenIsDown) offset -= spacing / 2;
    } else {
      Move2PrevAlbumFlow(0);
      offset = 0;
    }
    if (!PenIsDown) AlbumFlowMotion = 2;
    return 0;
  }
  if (offset < -spacing / 4) {
    if (offset < -spacing / 2) {
      Move2NextAlbumFlow(1);
      if (PenIsDown) offset += spacing / 2;
    } else {
      Move2NextAlbumFlow(0);
      offset = 0;
    }
    if (!PenIsDown) AlbumFlowMotion = 1;
    return 0;
  }
  return offset;
}

// When BeginDraw fails the frame is dropped whole, with nothing presented.
void AnimationTick() {
  if (!BeginDraw(&Display)) return;
  const BYTE s = HiResShift;
  switch (PlayerState.CurrentView) {
    case VIEW_PLAYLISTS:
    case VIEW_SONGS:
    case VIEW_ARTISTS:
    case VIEW_ALBUMS:
      RedrawView();
      DrawListBars();
      // Only the two lists of albums wake the picture thread, and only while it is not busy.
      if (((PlayerState.CurrentView == VIEW_ARTISTS && ArtistsSubState == 1) ||
           (PlayerState.CurrentView == VIEW_ALBUMS && AlbumsSubState != 2)) &&
          !ListPictureBusy)
        PulseListPictureThread(PlayerState.CurrentView);
      break;
    case VIEW_NOW_PLAYING:
      DrawNowPlaying(0);
      DrawStatusBar();
      DrawCreditLine();
      break;
    case VIEW_ALBUM_FLOW:
      RedrawAlbumFlow(AlbumFlowMomentum());
      DrawStatusBar();
      DrawAlbumFlowButtons();
      break;
    case VIEW_FOLDER_CHOOSER:
      RedrawFoldersScreen();
      if (FolderRowPressed) {
        const RECT& r = FolderPressRect;
        // The left edge alone tells the two kinds of press apart: a rectangle starting at 5 << s
        // is darkened, any other gets the glow. A change to that margin must be made here too. The
        // glow is started anew each frame, so it holds at 30 while the press lasts.
        if (r.left == (5 << s)) {
          GfxBrush* old = SelectBrush(&Display, &BlackBrush);
          FillRectangle(&Display, r.left, r.top, r.right, r.bottom, 15);
          SelectBrush(&Display, old);
        } else {
          DrawPressGlow(1, r.left, r.top, r.right - r.left, r.bottom - r.top, 30);
        }
      }
      break;
    case VIEW_ABOUT:
      About.Draw();
      DrawStatusBar();
      DrawTabBar(0);
      break;
    default:
      break;
  }
  EndDraw(&Display);
  PresentScreen(&Display);
}

void PrepareFirstPaint() { OnPaint(); }
void PaintCurrentView() { OnPaint(); }

// The first call composes nothing: it picks the starting view, builds the album records, shows the
// window and clears the flag. Later calls draw. Both ways end by setting the timers, even when
// BeginDraw fails.
void OnPaint() {
  if (PlayerState.FirstPaintPending) {
    // Now Playing is the starting view only when saving is on and the saved path still names a
    // file; the song itself is left to the reload timer.
    if (PlayerState.SaveLastMusic && LastMusicPath[0] && FileExists(LastMusicPath)) {
      SetTimer(MainWindow, TIMER_RELOAD, 0, nullptr);
      PlayerState.CurrentView = VIEW_NOW_PLAYING;
    }
    // The album records are built whether or not the last song is saved: the Artists and Albums lists
    // are made from them.
    if (AlbumCount == 0) {
      // One album record per library folder; an empty library skips AssignAF, and the count stays
      // 0.
      AlbumCount = LibraryFolderCount;
      if (AlbumCount != 0) AssignAF();
    }
    EnableWindow(MainWindow, TRUE);
    ShowWindow(MainWindow, SW_SHOW);
    SetForegroundWindow(MainWindow);
    PlayerState.FirstPaintPending = 0;
  } else {
    if (BeginDraw(&Display)) {
      switch (PlayerState.CurrentView) {
        case VIEW_PLAYLISTS:
        case VIEW_SONGS:
        case VIEW_ARTISTS:
        case VIEW_ALBUMS:
          RedrawView();
          DrawListBars();
          break;
        case VIEW_NOW_PLAYING:
          DrawNowPlaying(0);
          DrawStatusBar();
          break;
        case VIEW_ALBUM_FLOW:
          RedrawAlbumFlow(0);
          DrawStatusBar();
          DrawAlbumFlowButtons();
          break;
        case VIEW_FOLDER_CHOOSER:
          ClearScreen(&Display, 255);
          RedrawFoldersScreen();
          break;
        default:
          break;
      }
      EndDraw(&Display);
      FadeInScreen(&Display, 6);
    }
  }
  SetAllTimer();
}

// Advances the scrolling of whatever list the view shows. The queue and the track list move only
// while they are open.
void CoastCurrentView() {
  switch (PlayerState.CurrentView) {
    case VIEW_NOW_PLAYING:
      if (QueueListShown) CoastRingList(&QueueListScroll);
      break;
    case VIEW_ALBUM_FLOW:
      if (TrackListShown) CoastRingList(&TrackListScroll);
      break;
    case VIEW_FOLDER_CHOOSER:
      CoastRingList(&FolderListScroll);
      break;
    case VIEW_ABOUT:
      About.Coast();
      break;
    case VIEW_ARTISTS:
      // The song list of an album is left out here. In the remaining sub-states CurrentListView
      // cannot be null, so no test is needed, unlike in the default branch, which views without a
      // list also reach.
      if (ArtistsSubState != 2) CurrentListView()->Coast();
      break;
    case VIEW_ALBUMS:
      if (AlbumsSubState != 2) CurrentListView()->Coast();
      break;
    default:
      if (ListView* list = CurrentListView()) list->Coast();
      break;
  }
}
