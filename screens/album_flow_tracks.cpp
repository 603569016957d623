// The album flow's track list.
#include "screens/album_flow_tracks.h"

#include <algorithm>
#include <string>

#include "core/debug_log.h"
#include "core/entry_list.h"
#include "core/folder_track_cache.h"
#include "core/globals.h"
#include "core/play_queue.h"
#include "core/player_state.h"
#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/picture.h"
#include "gfx/text.h"
#include "gfx/transform.h"
#include "phone/power.h"
#include "screens/album_flow.h"
#include "screens/album_flow_motion.h"
#include "screens/kinetic_scroll.h"
#include "screens/layout.h"
#include "screens/now_playing.h"
#include "screens/pen_input.h"
#include "screens/row_ring.h"
#include "screens/skin.h"
#include "screens/transitions.h"
#include "screens/views.h"

namespace {

// Panel is the background with the album's header; FlipPicture is that panel with the track rows
// drawn on it. Either one counts as absent while its pixels are null.
GfxImage Panel, FlipPicture;

int32_t S(int32_t n) { return n << HiResShift; }
int32_t Row() { return RingRowHeight(); }
int32_t PanelTop() { return S(16); }
// Worked out anew on each call, so it follows the swapped width while PrepareTrackPanelPicture
// draws in portrait.
int32_t PanelLeft() { return (Layout.screenWidth - Panel.width) / 2; }

// The rows the list shows and can play: the track rows and the album's songs, the fewer of the two.
int32_t TrackCount() {
  // Rows below this count are used as indices into AlbumFlowSongList, so the smaller size keeps
  // them in range even when the two lists differ in length.
  return std::min(static_cast<int32_t>(DisplayList.size()), static_cast<int32_t>(AlbumFlowSongList.size()));
}

bool InsidePanel(int32_t x, int32_t y) {
  const int32_t left = PanelLeft();
  return x >= left && x < left + Panel.width && y >= PanelTop() && y < PanelTop() + Panel.height;
}

// A line of white text in the font, cut with an ellipsis to `room` pixels.
void RenderHeaderLine(GfxImage* line, HFONT font, int32_t height, int32_t weight, const std::u16string& text,
                      int32_t room) {
  const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  auto render = [&](UINT format, int32_t width, int32_t box_height) {
    return font ? RenderTextWithFont(line, &Display, font, white, text.c_str(), format, width, box_height, 0,
                                     black, 0, 0)
                : RenderText(line, &Display, height, weight, white, text.c_str(), format, width, box_height,
                             0, black, 0, 0);
  };
  // The same image is used for one line after another, so an empty or failed text must clear it or
  // the previous line would be drawn again.
  if (text.empty() || !render(DT_SINGLELINE, 0, 0)) {
    ResetImage(line, 0);
    return;
  }
  // The first pass measures the text at its natural width; a second one with the ellipsis is made
  // just for a line that is too wide.
  if (room > 0 && line->width > room) render(DT_SINGLELINE | DT_WORD_ELLIPSIS, room, line->height);
}

// The playing song's place in the centred album's list: the folder cursor, when the centred album is the
// playing one and the song at the cursor is the current entry; else -1.
int32_t CentredCursor() {
  const int32_t cursor = PlayerState.FolderCursor;
  const ListEntry* entry = CurrentEntry();
  if (EntryAlbumPos != AlbumFlowPos || !entry || cursor < 0 || cursor >= TrackCount()) return -1;
  // The cursor alone is not enough: the song it points at must also be the one in the current
  // entry, otherwise a step counted from it would land on another song.
  return AlbumFlowSongList[static_cast<size_t>(cursor)] == entry->text ? cursor : -1;
}

// The queue position of the song, searched from the current entry in the direction first, then in the
// other one; -1 when the queue does not hold it.
int32_t FindQueued(const std::u16string& song, int32_t direction) {
  const int32_t count = static_cast<int32_t>(PlayQueue.size());
  if (count == 0) return -1;
  // With 10 entries, start 5 and direction 1, the search looks at 5 to 9 and then at 5 down to 0.
  // When a song is queued twice, a match in the first direction wins even if the other one is
  // nearer.
  const int32_t start = std::clamp(CurrentIndex, 0, count - 1);
  for (int32_t step : {direction, -direction})
    for (int32_t i = start; i >= 0 && i < count; i += step)
      if (PlayQueue[static_cast<size_t>(i)].text == song) return i;
  return -1;
}

// The 3-D flip between the centred cover and the panel over the flow at rest, the centred cover taken
// out of the flow while its picture turns.
void FlipBetween(AlbumEntry* centre, bool to_list) {
  const int32_t cover_y = centre->y;
  GfxImage held;
  InitImage(&held);
  // DrawCover skips a record whose warped picture has no width, so swapping in an empty image
  // hides the centred cover without losing its picture.
  std::swap(held, centre->warped);
  const BYTE shown = TrackListShown;
  TrackListShown = 0;  // the backdrop is the flow, not the list
  if (to_list)
    FlipScreen(&centre->cover, TrackPanelPicture(), cover_y, PanelTop(), true, false, FLIP_TOWARD_RIGHT,
               FLIP_ALBUM_FLOW);
  else
    FlipScreen(TrackPanelPicture(), &centre->cover, PanelTop(), cover_y, false, true, FLIP_TOWARD_LEFT,
               FLIP_ALBUM_FLOW);
  TrackListShown = shown;
  // Puts the real picture back before held is destroyed; the other way round the cover would be
  // freed.
  std::swap(held, centre->warped);
  DestroyImage(&held);
}

}  // namespace

const GfxImage* AlbumTrackPanel() { return Panel.pixels ? &Panel : nullptr; }

void PrepareAlbumTrackPanel(int32_t album) {
  const int32_t H = Layout.screenHeight;
  if (!ScaleImage(&Panel, &Display, &SearchBackground, QueuePanelWidth(), H - PanelTop(), 0, 0)) {
    ResetImage(&Panel, 0);
    return;
  }
  // For an index without a record the panel stays usable, as a background without a header.
  if (album <= 0 || static_cast<size_t>(album) >= AlbumTable.size()) return;
  const AlbumEntry& record = *AlbumTable[album];
  // A record not loaded yet shows the default cover of record 0.
  const GfxImage* cover = record.state != 0 && record.cover.pixels ? &record.cover : &AlbumTable[0]->cover;
  const int32_t side = Row() * 3 / 2, margin = S(3), top = S(5);
  GfxImage square, line;
  InitImage(&square);
  InitImage(&line);
  if (cover->pixels && ScaleImage(&square, &Display, cover, side, side, 0, 0))
    DrawImageToImage(&Panel, &Display, &square, Panel.width - margin - side, top, 0, 0, 0, 0, SRCCOPY, 32);
  // With rows of 60 and a margin of 6 the cover takes 90 pixels, and the text gets the panel width
  // less 108.
  const int32_t room = Panel.width - side - 3 * margin;
  RenderHeaderLine(&line, SongInfoFont, 0, 0, record.artist, room);
  int32_t y = top;
  if (line.pixels) {
    DrawImageToImage(&Panel, &Display, &line, margin, y, 0, 0, 0, 0, BLEND_TRANSPARENT, 32);
    // Moves down just when there is an artist line, so an album without an artist has its name at
    // the top.
    y += line.height;
  }
  RenderHeaderLine(&line, nullptr, S(22), 500, record.album, room);
  if (line.pixels) DrawImageToImage(&Panel, &Display, &line, margin, y, 0, 0, 0, 0, BLEND_TRANSPARENT, 32);
  DestroyImage(&square);
  DestroyImage(&line);
}

void SetAlbumTrackListRange(int32_t count) {
  const int32_t room = Layout.screenHeight - PanelTop() - 2 * Row();
  TrackListScroll.offset = 0;
  TrackListScroll.overscrolled = 0;
  // The offset runs from 0 down to this value. On a screen 800 high with the panel at 32 and rows
  // of 64, room is 640: 15 rows give 640 - 960 = -320, while 8 rows fit and give 0.
  TrackListScroll.minimum_offset = std::min(0, room - std::max(count, 0) * Row());
}

int32_t TrackRowAt(int32_t x, int32_t y) {
  const int32_t left = PanelLeft(), first = PanelTop() + 2 * Row();
  if (!Panel.pixels || x < left || x >= left + Panel.width || y < first) return -1;
  // Scrolling up makes the offset negative, so subtracting it adds the rows hidden above. With
  // first = 160, an offset of -320 and rows of 64, y = 200 gives 360 / 64 = row 5.
  const int32_t row = (y - first - TrackListScroll.offset) / Row();
  return row >= 0 && row < TrackCount() ? row : -1;
}

RECT TrackRowRect(int32_t row) {
  const int32_t left = PanelLeft();
  // The reverse of TrackRowAt: row 5 in the same example starts at 160 - 320 + 320 = 160 and ends
  // at 224, around y = 200.
  const int32_t top = PanelTop() + 2 * Row() + TrackListScroll.offset + row * Row();
  return RECT{left, top, left + Panel.width, top + Row()};
}

bool PressedTrackRow(RECT* rect) {
  // A rectangle without height counts as no press, and then the caller's rect is left untouched.
  if (!FlowTrackRowPressed || TrackPressRect.bottom <= TrackPressRect.top) return false;
  *rect = TrackPressRect;
  return true;
}

int32_t PlayingTrackRow() { return NowPlayingAlpha == 32 ? CentredCursor() : -1; }

// Draws the list as if the screen were upright, copies the panel's area out of a snapshot and then
// restores the rotation. The frame is not presented here.
void PrepareTrackPanelPicture() {
  if (!Panel.pixels) {
    ResetImage(&FlipPicture, 0);
    return;
  }
  const BYTE rotation = Display.current_rotation;
  const bool turned = rotation == 1 || rotation == 4;
  if (turned) {
    // The list is laid out from Layout, so its width and height must be swapped together with the
    // display's rotation, and both swapped back afterwards whether or not the drawing worked.
    std::swap(Layout.screenWidth, Layout.screenHeight);
    SetRotation(&Display, 0);
  }
  Snapshot screen;
  if (BeginDraw(&Display)) {
    DrawAlbumTrackList();
    EndDraw(&Display);
    if (TakeSnapshot(&screen))
      CopyImage(&FlipPicture, &screen.image, Panel.width, Panel.height,
                (Display.logical_width - Panel.width) / 2, PanelTop(), 0);
  }
  if (turned) {
    SetRotation(&Display, rotation);
    std::swap(Layout.screenWidth, Layout.screenHeight);
  }
}

const GfxImage* TrackPanelPicture() { return FlipPicture.pixels ? &FlipPicture : nullptr; }

void ToggleFlowTrackList() {
  if (AlbumFlowCentre <= 0 || static_cast<size_t>(AlbumFlowCentre) >= AlbumTable.size()) return;
  AlbumEntry* centre = AlbumTable[AlbumFlowCentre].get();
  const bool to_list = !TrackListShown;
  // The songs are loaded before the panel's picture is made, because that picture already shows
  // the rows. On the way back the picture is made again, so the flip starts from the list as it is
  // scrolled now.
  if (to_list) LoadAlbumFlowAlbum(MediaInfo, AlbumFlowCentre, centre->key.c_str());
  PrepareTrackPanelPicture();
  FlipBetween(centre, to_list);
  TrackListShown = to_list ? 1 : 0;
  AlbumFlowOffset = 0;
  KineticVelocity = 0;
  KineticSampleTime = 0;
}

void FlowTrackTapped(int32_t x, int32_t y) {
  if (FlowTrackRowPressed) {
    const int32_t row = TrackRowAt(x, y);
    if (row >= 0) {
      // The row under the release is the one that plays, so the highlight moves there first.
      TrackPressRect = TrackRowRect(row);
      PlayFlowTrack(row);
      return;
    }
  }
  // Both points must be outside: a drag that starts or ends on the panel keeps the list open.
  if (!InsidePanel(PenDownX, PenDownY) && !InsidePanel(x, y)) ToggleFlowTrackList();
}

bool PlayFlowTrack(int32_t row) {
  if (row < 0 || row >= TrackCount()) return false;
  // A copy, since the song is still needed after the calls below that start playback.
  const std::u16string song = AlbumFlowSongList[static_cast<size_t>(row)];
  const int32_t cursor = CentredCursor();
  if (cursor >= 0) {
    // Inside the playing album the queue moves by the distance between the rows: from cursor 2 to
    // row 5 is +3.
    MoveCurrent(row - cursor);
    PlayerState.FolderCursor = row;
  } else {
    // Toward the song: backward when the centred album lies before the playing one.
    const int32_t found = FindQueued(song, AlbumFlowPos < EntryAlbumPos ? -1 : 1);
    // Leaves before the current entry or the play status has been changed.
    if (found < 0) {
      if (DebugOn) Log(u"PlayFlowTrack: %s is not in the queue", song.c_str());
      return false;
    }
    CurrentIndex = found;
  }
  SeekPending = 0;
  SetPlayStatus(0);
  PlayCurrentEntry(1);
  // The song came from an album that was not known as the playing one, so the album picture and
  // the current folder are loaded anew and the centred album becomes the playing one.
  if (cursor < 0) {
    LoadAlbumPicture(song.c_str());
    LoadCurrentFolder(0);
    EntryAlbumPos = AlbumFlowPos;
  }
  return true;
}
