// The album flow's pictures.
#include "screens/album_flow_view.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "core/globals.h"
#include "core/player_state.h"
#include "core/timer_ids.h"
#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/picture.h"
#include "gfx/primitives.h"
#include "gfx/text.h"
#include "gfx/transform.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/window.h"
#include "screens/album_flow.h"
#include "screens/album_flow_motion.h"
#include "screens/cover_threads.h"
#include "screens/folder_caches.h"
#include "screens/layout.h"
#include "screens/row_ring.h"
#include "screens/skin.h"
#include "screens/song_bar.h"
#include "screens/status_bar.h"
#include "screens/views.h"

// Loads the album records, warps their covers into facing or turned shapes and draws the flow with
// its caption. A record is filled under the table lock in LoadRecord, either ready for use (state
// 2) or by BuildAlbumCover with its side shape still to be made (state 1), which FinishSideCovers
// does at the next drawing. WarpAlbumCover remakes a picture just when its shape changes, but sets
// the record's resting place each time, so animations must set x after it. Drags are drawn by
// DrawAlbumFlow from an offset; moves and settles run their own paced frames here.
int32_t FlowAlbumLineX = 0, FlowArtistLineX = 0, FlowTitleLineX = 0;

namespace {

// Tick of the last paced frame. The differences are unsigned, so they stay right when the tick
// count wraps round to 0.
DWORD LastFlowFrameTick = 0;

// What a record's warped picture was last made from; the facing picture is marked by steps -1.
struct WarpShape {
  const GfxImage* source = nullptr;
  const uint16_t* pixels = nullptr;
  int32_t width = 0, height = 0, steps = 0, right_side = 0;
  bool operator==(const WarpShape&) const = default;
};
std::map<const AlbumEntry*, WarpShape> MadeShapes;

int32_t ScreenW() { return Layout.screenWidth; }
int32_t ScreenH() { return Layout.screenHeight; }
int32_t Spacing() { return AlbumFlowSpacing; }

// The record at index k, or null for 0 (no neighbour) and indices outside the table.
AlbumEntry* Record(int32_t k) {
  if (k <= 0 || static_cast<size_t>(k) >= AlbumTable.size()) return nullptr;
  return AlbumTable[k].get();
}

const GfxImage* SourceOf(const AlbumEntry* record) {
  // Falls back to the default cover, so a record can be warped and drawn before its own cover is
  // there.
  if (record->state != 0 && record->cover.width > 0) return &record->cover;
  return &AlbumTable[0]->cover;
}

// The turned copy of the picture a record is warped from, for the centred record and its two
// neighbours: their shapes change frame after frame during a drag, and the vertical-sides warp reads its
// source by columns. The copy is kept in the record that owns the picture (record 0 for the default
// cover); a record's cover never changes once it is loaded. Making one drops those of the records that
// are no longer near the centre. Null for the other records, which are warped from the picture itself.
const GfxImage* TurnedSourceOf(AlbumEntry* record, const GfxImage* source) {
  const int32_t near[] = {AlbumFlowCentre, AlbumFlowPrev1, AlbumFlowNext1};
  auto is_near = [&](const AlbumEntry* r) {
    return std::any_of(std::begin(near), std::end(near), [&](int32_t k) { return Record(k) == r; });
  };
  if (!is_near(record)) return nullptr;
  AlbumEntry* owner = source == &record->cover ? record : AlbumTable[0].get();
  GfxImage& turned = owner->turned;
  // A turned copy has width and height exchanged, so matching sizes mean it has been made already.
  if (turned.width == source->height && turned.height == source->width) return &turned;
  // Starts at 1: the copy in record 0 belongs to the default cover, which several records may
  // share.
  for (size_t k = 1; k < AlbumTable.size(); ++k)
    if (!is_near(AlbumTable[k].get())) ResetImage(&AlbumTable[k]->turned, 1);
  return TurnImage(&turned, source) ? &turned : nullptr;
}

void DrawCover(const AlbumEntry* record, int32_t x) {
  if (record && record->warped.width > 0)
    DrawImage(&record->warped, &Display, x, record->y, 0, 0, 0, 0, BLEND_TRANSPARENT, 32);
}

void DrawAt(int32_t k) {
  if (const AlbumEntry* record = Record(k)) DrawCover(record, record->x);
}

// Waits out the rest of 33 ms since the previous flow frame, then shows the frame.
void PresentPaced() {
  const DWORD now = GetTickCount();
  // With the last frame at 1000 and now at 1012 this waits 21 ms; a frame that is already late is
  // shown at once.
  if (now - LastFlowFrameTick < 33) Sleep(33 - (now - LastFlowFrameTick));
  PresentScreen(&Display);
  LastFlowFrameTick = GetTickCount();
}

void DrawBarsAndCaption() {
  DrawStatusBar();
  DrawAlbumFlowButtons();
  DrawAlbumFlowCaption();
}

}  // namespace

namespace {

// Loads record `index` when it is still in state 0: its folder's caches are made when missing (the
// captions from the first music file's tags, "folder.jpg" from its embedded picture), then the captions
// are read and the cover fitted into the cover box (a copy of the default cover without a picture).
// Holds the table lock throughout, so that the two threads never fill one record together and the
// table is not rebuilt under it.
void LoadRecord(int32_t index, const WCHAR* temporary_picture, BYTE ready_state) {
  std::lock_guard<std::mutex> hold(AlbumTableLock);
  if (index <= 0 || static_cast<size_t>(index) >= AlbumTable.size()) return;
  AlbumEntry* record = AlbumTable[index].get();
  // Tested under the lock: if both threads ask for the same record, the second finds it filled and
  // leaves.
  if (record->state != 0) return;
  WCHAR picture[MAX_PATH] = {}, tags[MAX_PATH];
  WCHAR album[TAG_TEXT_CHARS] = {}, artist[TAG_TEXT_CHARS] = {};
  if (!record->key.empty())
    BuildFolderCache(record->key.c_str(), MediaInfo, PlayerState.FastAlbumPic, temporary_picture, picture,
                     MAX_PATH);
  if (FolderFilePath(record->key.c_str(), u"tarvo1.tag", tags, MAX_PATH) &&
      ReadTagCacheFile(tags, album, artist)) {
    record->album = album;
    record->artist = artist;
  } else {
    const size_t cut = record->key.find_last_of(u'\\');
    // Without a tag file the folder's last part serves as the album name, so \Music\Live becomes
    // "Live"; a key without a backslash is used whole.
    record->album = cut == std::u16string::npos ? record->key : record->key.substr(cut + 1);
    record->artist.clear();
  }
  const int32_t c = Layout.coverSize - (78 << HiResShift);
  // An empty path means that no picture was found. That case and a failed load both end with a
  // copy of the default cover, so a loaded record has a cover of its own.
  if (!picture[0] || !LoadPicture(&record->cover, &Display, picture, 4, c, c, 0))
    CopyImage(&record->cover, &AlbumTable[0]->cover, 0, 0, 0, 0, 0);
  // Set last, once the captions and the cover are in place, because the drawing code takes a state
  // other than 0 as loaded.
  record->state = ready_state;
}

}  // namespace

void LoadAlbumCover(int32_t index) { LoadRecord(index, AlbumFlowPicturePath, 2); }
// State 1 tells FinishSideCovers that the cover is fitted but not yet warped for its side.
void BuildAlbumCover(int32_t index) { LoadRecord(index, CoverThreadPicturePath, 1); }
int32_t CentredAlbumIndex() { return CentredForCoverThread; }

void WarpAlbumCover(AlbumEntry* record, int32_t steps, int right_side) {
  record->steps = steps;
  const GfxImage* source = SourceOf(record);
  // A warped picture is made once per change of shape and kept: drags and moves ask for the same shape
  // frame after frame.
  const WarpShape shape{source, source->pixels, source->width, source->height, steps, right_side};
  WarpShape& made = MadeShapes[record];
  if (record->warped.width <= 0 || !(made == shape)) {
    const WarpCorners c = AlbumWarpCorners(source->width, source->height, steps, right_side);
    // A cover with 0 steps has no turned sides, so it is warped straight from its source.
    const GfxImage* turned = steps > 0 ? TurnedSourceOf(record, source) : nullptr;
    if (!WarpImage(&record->warped, &Display, source, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, 0x1010,
                   1, 0, turned))
      made = {};
    else
      made = shape;
  }
  // Puts the bottom edge on the base line whatever the cover's height.
  record->y = Place.flowBaseY - source->height;
  const int32_t W = ScreenW(), S = Spacing();
  if (steps == 0)
    record->x = (W - record->warped.width) / 2;
  else
    record->x = (S - record->warped.width) / 2 + (right_side ? W - S : 0);
}

void FaceAlbumCover(int32_t index) {
  AlbumEntry* record = Record(index);
  if (!record) return;
  if (record->state == 0) {
    LoadAlbumCover(index);
    RenderAlbumFlowCaption();
  }
  record->steps = 0;
  const GfxImage* source = SourceOf(record);
  const int32_t w = source->width, h = source->height;
  // The steps value -1 keeps this full rectangle apart from the 0-step warp, which is a twentieth
  // narrower and h / 32 lower at its bottom edge. Without it the two would be taken for the same
  // picture.
  const WarpShape shape{source, source->pixels, w, h, -1, 0};
  WarpShape& made = MadeShapes[record];
  if (record->warped.width <= 0 || !(made == shape))
    made =
        WarpImage(&record->warped, &Display, source, 0, 0, w, 0, 0, h, w, h, 0, 1, 0) ? shape : WarpShape{};
  record->x = (ScreenW() - record->warped.width) >> 1;
  record->y = Place.flowBaseY - h;
}

void PrepareAFSideItem(int32_t index, int right_side, int32_t shift) {
  AlbumEntry* record = Record(index);
  if (!record) return;
  if (record->state == 0) LoadAlbumCover(index);
  WarpAlbumCover(record, 4, right_side);
  // Added after the warp, which has just set x to the resting place, so repeated calls do not add
  // up the shift.
  record->x += shift;
}

// Spreads the loading of the four side covers over two ticks, the nearer pair first. The outer
// pair stands half a spacing further out, and the cover thread is set going after it.
void PrepareAlbumFlowSides(int tick) {
  const int32_t half = Spacing() >> 1;
  if (tick == 1) {
    PrepareAFSideItem(AlbumFlowPrev1, 0, 0);
    PrepareAFSideItem(AlbumFlowNext1, 1, 0);
  } else {
    PrepareAFSideItem(AlbumFlowPrev2, 0, -half);
    PrepareAFSideItem(AlbumFlowNext2, 1, half);
    PulseCoverThread();
  }
}

void FinishSideCovers() {
  const struct {
    int32_t index;
    int right_side;
    int32_t shift;
  } sides[] = {{AlbumFlowNext1, 1, 0},
               {AlbumFlowPrev1, 0, 0},
               {AlbumFlowPrev2, 0, -(Spacing() >> 1)},
               {AlbumFlowNext2, 1, Spacing() >> 1}};
  for (const auto& side : sides) {
    AlbumEntry* record = Record(side.index);
    // Takes up the records that BuildAlbumCover left in state 1. State 2 at the end makes this
    // happen once, so a cover that is already moving is not put back at its resting place.
    if (!record || record->state != 1) continue;
    WarpAlbumCover(record, 4, side.right_side);
    record->x += side.shift;
    record->state = 2;
  }
}

// Draws the flow dragged by a pixels, to the right when positive, to the left when negative and at
// rest for 0. The outer side covers shift by a, while the centred cover and the one coming in
// trade shapes step by step.
void DrawAlbumFlow(float a) {
  ClearScreen(&Display, 0);
  FinishSideCovers();
  AlbumEntry* centre = Record(AlbumFlowCentre);
  if (!centre) return;
  const int32_t W = ScreenW(), S = Spacing();
  const float tenth = static_cast<float>(S) / 10;
  // A spacing of 0 would make the tenth 0 and the divisions below meaningless, so it is drawn as
  // at rest.
  if (a > 0 && S > 0) {
    centre->x = (W - centre->warped.width) >> 1;
    if (AlbumEntry* p3 = Record(AlbumFlowPrev3)) {
      WarpAlbumCover(p3, 4, 0);
      // The warp resets x just before, so the third cover does not drift away over many frames.
      p3->x -= S;
    }
    AlbumEntry* p1 = Record(AlbumFlowPrev1);
    const int32_t m = centre->x, u = centre->warped.width, o = p1 ? p1->x : 0;
    // One step for each tenth of the spacing. With S = 241 and a = 60 this is 60 / 24.1 = 2, so
    // the centred cover is turned 2 steps and the incoming one 4 - 2 = 2.
    const int32_t t = std::min(4, static_cast<int32_t>(a / tenth));
    WarpAlbumCover(centre, t, 1);
    centre->x = m;
    if (p1) {
      WarpAlbumCover(p1, 4 - t, 0);
      // Restores the resting x that the warp has overwritten; px is measured from it.
      p1->x = o;
    }
    // The way to the side place is cut into fifths, one for each tenth of the spacing, so it is
    // complete at a = S / 2. With W = 800, S = 241, u = 402 and m = 199 a fifth is (559 - 199) / 5
    // = 72, and a = 60 draws the cover at 378.
    const int32_t cx =
        static_cast<int32_t>(static_cast<float>((((S - u * 6 / 10) >> 1) + W - S - m) / 5) * a / tenth + m);
    const int32_t px = static_cast<int32_t>(static_cast<float>((m - (S - m / 2) / 2) / 5) * a / tenth + o);
    // The offset is added for drawing alone and not stored, so the records keep their resting
    // places. Later covers lie on top: outer ones first, then the incoming one and the centre
    // last.
    for (int32_t k : {AlbumFlowPrev3, AlbumFlowPrev2, AlbumFlowNext2, AlbumFlowNext1})
      if (const AlbumEntry* r = Record(k)) DrawCover(r, static_cast<int32_t>(static_cast<float>(r->x) + a));
    DrawCover(p1, px);
    DrawCover(centre, cx);
  } else if (a < 0 && S > 0) {
    centre->x = (W - centre->warped.width) >> 1;
    if (AlbumEntry* n3 = Record(AlbumFlowNext3)) {
      WarpAlbumCover(n3, 4, 1);
      n3->x += S;
    }
    AlbumEntry* n1 = Record(AlbumFlowNext1);
    const int32_t m = centre->x, u = centre->warped.width, o = n1 ? n1->x : 0;
    // Both values are negated so that the step count is positive, as in the other direction.
    const int32_t t = std::min(4, static_cast<int32_t>(a / -tenth));
    WarpAlbumCover(centre, t, 0);
    centre->x = m;
    int32_t v = 0;
    if (n1) {
      WarpAlbumCover(n1, 4 - t, 1);
      n1->x = o;
      v = n1->warped.width;
    }
    const int32_t cx =
        static_cast<int32_t>(static_cast<float>((m - ((S - u * 6 / 10) >> 1)) / 5) * a / tenth + m);
    // Here a / tenth is negative, so adding the fifths carries the covers to the left.
    const int32_t nx = static_cast<int32_t>(static_cast<float>((o - (W - v) / 2) / 5) * a / tenth + o);
    for (int32_t k : {AlbumFlowPrev2, AlbumFlowNext3, AlbumFlowNext2, AlbumFlowPrev1})
      if (const AlbumEntry* r = Record(k)) DrawCover(r, static_cast<int32_t>(static_cast<float>(r->x) + a));
    DrawCover(n1, nx);
    DrawCover(centre, cx);
  } else {
    // The outer pair goes first, so that the nearer covers and then the centre overlap it.
    for (int32_t k : {AlbumFlowPrev2, AlbumFlowNext2, AlbumFlowPrev1, AlbumFlowNext1}) DrawAt(k);
    DrawCover(centre, centre->x);
  }
}

void DrawAlbumFlowCaption() {
  const BYTE s = HiResShift;
  const int32_t band = Place.songBarHeight;
  const int32_t y0 = ScreenH() + (2 << s) - band;
  const bool playing = EntryAlbumPos == AlbumFlowPos;
  // For the playing album the lines are artist, title and album; for another one artist and album,
  // with the third left out.
  const GfxImage* lines[3] = {&FlowArtistLine, playing ? &FlowTitleLine : &FlowAlbumLine,
                              playing ? &FlowAlbumLine : nullptr};
  const int32_t xs[3] = {FlowArtistLineX, playing ? FlowTitleLineX : FlowAlbumLineX, FlowAlbumLineX};
  int32_t total = 0;
  for (const GfxImage* line : lines)
    if (line) total += line->height;
  // Centres the block in the band: 60 pixels of text in a band of 80 start 10 down. Text taller
  // than the band starts at its top.
  int32_t y = y0 + (std::max(band - total, 0) >> 1);
  for (int i = 0; i < 3; ++i) {
    if (!lines[i]) continue;
    if (lines[i]->width > 0)
      DrawImage(lines[i], &Display, xs[i], y, 0, 0, 0, 0, BLEND_TRANSPARENT, StatusBarAlpha);
    y += lines[i]->height;
  }
}

namespace {

// A caption line rendered white in the caption font and centred; an empty text empties it.
void RenderCaptionLine(GfxImage* line, int32_t* x, const WCHAR* text) {
  if (!text || !text[0] ||
      !RenderTextWithFont(line, &Display, SongInfoFont, RGB(255, 255, 255), text, DT_SINGLELINE, 0, 0, 0,
                          RGB(0, 0, 0), 0, 0))
    ResetImage(line, 0);
  *x = (ScreenW() - line->width) >> 1;
}

}  // namespace

void RenderFlowTitleLine(const WCHAR* title) { RenderCaptionLine(&FlowTitleLine, &FlowTitleLineX, title); }

void RenderAlbumFlowCaption() {
  const AlbumEntry* record = Record(AlbumFlowCentre);
  auto render = [](GfxImage* line, int32_t* x, const std::u16string& text) {
    RenderCaptionLine(line, x, text.c_str());
  };
  // The title is not rendered again here; its place is renewed, since the screen width may have
  // changed since then.
  FlowTitleLineX = (ScreenW() - FlowTitleLine.width) >> 1;  // rendered in the orientation of its song
  if (!record) {
    ResetImage(&FlowAlbumLine, 0);
    ResetImage(&FlowArtistLine, 0);
    return;
  }
  if (record->state != 0) {
    render(&FlowAlbumLine, &FlowAlbumLineX, record->album);
    render(&FlowArtistLine, &FlowArtistLineX, record->artist);
  } else {
    // Until the record is loaded the folder's key stands in for the album name, and there is no
    // artist.
    render(&FlowAlbumLine, &FlowAlbumLineX, record->key);
    ResetImage(&FlowArtistLine, 0);
  }
}

void RedrawAlbumFlow(float offset) {
  if (TrackListShown) {
    // Under the track list the flow is drawn at rest, whatever the offset, and the list takes the
    // caption's place.
    DrawAlbumFlow(0);
    DrawAlbumTrackList();
    return;
  }
  DrawAlbumFlow(offset);
  DrawAlbumFlowCaption();
}

void FaceCentreIfTurned() {
  AlbumEntry* centre = Record(AlbumFlowCentre);
  if (centre && centre->steps != 0) WarpAlbumCover(centre, 0, 1);
}

// Shifts the covers over five passes while the neighbour indices still belong to the old centre;
// the caller changes the centre afterwards. The positions are stored in the records, unlike those
// of a drag.
void AnimateAlbumMove(bool next, int continuing) {
  AlbumEntry* centre = Record(AlbumFlowCentre);
  if (!centre) return;
  const int32_t W = ScreenW(), S = Spacing();
  AlbumEntry* far = Record(next ? AlbumFlowNext3 : AlbumFlowPrev3);
  if (far) {
    WarpAlbumCover(far, 4, next ? 1 : 0);
    // The third cover waits half a spacing beyond the second, so the shifts bring it in to about
    // the second one's place.
    far->x += next ? S : -S;
  }
  WarpAlbumCover(centre, 0, 1);
  centre->x = (W - centre->warped.width) >> 1;
  AlbumEntry* coming = Record(next ? AlbumFlowNext1 : AlbumFlowPrev1);
  const int32_t e = centre->x, l = centre->warped.width;
  int32_t dc, dn = 0;
  if (next) {
    // A fifth of the way to the side place. With S = 241 and a cover 382 wide at e = 209 this is
    // -((209 - 6) / 5) = -40, and four shifts take it to 49.
    dc = -((e - ((S - l * 6 / 10) >> 1)) / 5);
    if (coming) dn = -((coming->x - (W - coming->warped.width) / 2) / 5);
  } else {
    dc = (((S - l * 6 / 10) >> 1) + W - S - e) / 5;
    if (coming)
      dn = continuing ? ((W - coming->warped.width) / 2 - coming->x) / 5 : (e - (S - e / 2) / 2) / 5;
  }
  const int32_t others_next[] = {AlbumFlowPrev1, AlbumFlowPrev2, AlbumFlowNext2, AlbumFlowNext3};
  const int32_t others_prev[] = {AlbumFlowNext1, AlbumFlowPrev2, AlbumFlowNext2, AlbumFlowPrev3};
  const int32_t order_next[] = {AlbumFlowPrev2, AlbumFlowNext3,  AlbumFlowNext2,
                                AlbumFlowPrev1, AlbumFlowCentre, AlbumFlowNext1};
  const int32_t order_prev[] = {AlbumFlowPrev3, AlbumFlowPrev2,  AlbumFlowNext2,
                                AlbumFlowNext1, AlbumFlowCentre, AlbumFlowPrev1};
  for (int i = 0; i <= 4; ++i) {
    if (i == 0) {
      // Covers the cover thread has finished get their shape and place now, before the first shift
      // moves them.
      FinishSideCovers();
    } else {
      // The warps keep the covers where the frames have moved them.
      const int32_t centre_x = centre->x;
      WarpAlbumCover(centre, i, next ? 0 : 1);
      centre->x = centre_x;
      // In a continuing move the incoming cover keeps its side shape, which the next move or the
      // final settle takes up.
      if (!continuing && coming) {
        const int32_t coming_x = coming->x;
        WarpAlbumCover(coming, 4 - i, next ? 1 : 0);
        coming->x = coming_x;
      }
    }
    // Four shifts in five passes: the last pass changes the shape but not the place.
    if (i < 4) {
      centre->x += dc;
      if (coming) coming->x += dn;
      // Four shifts of an eighth make half a spacing, the distance from one side place to the
      // next: with S = 241, 4 x 30 = 120.
      for (int32_t k : next ? others_next : others_prev)
        if (AlbumEntry* r = Record(k)) r->x += next ? -(S >> 3) : (S >> 3);
    }
    // A continuing move shows just passes 2 and 3, so a run over several albums goes faster; the
    // skipped passes still shift the covers.
    if (continuing && (i <= 1 || i == 4)) continue;
    if (!BeginDraw(&Display)) continue;
    ClearScreen(&Display, 0);
    // The incoming cover stands last in both orders and so lies on top of the one going out.
    for (int32_t k : next ? order_next : order_prev) DrawAt(k);
    DrawBarsAndCaption();
    EndDraw(&Display);
    PresentPaced();
  }
  // Replaces the last warped shape with the full facing picture and centres it, which also makes
  // up the fifth of the way that the shifts left. At a missing neighbour this does nothing.
  if (!continuing) FaceAlbumCover(next ? AlbumFlowNext1 : AlbumFlowPrev1);
}

void SettleCentreCover(BYTE motion_state) {
  AlbumEntry* centre = Record(AlbumFlowCentre);
  if (!centre) return;
  KillTimer(MainWindow, TIMER_ANIMATION_FRAME);
  for (int i = 1; i <= 4; ++i) {
    // Runs through 3, 2, 1 and 0 steps; the motion code gives the side shape the cover starts
    // from.
    WarpAlbumCover(centre, 4 - i, motion_state == 2 ? 1 : 0);
    // The warp has put a turned cover at the side, so it is brought back to the middle before
    // drawing.
    centre->x = (ScreenW() - centre->warped.width) >> 1;
    if (!BeginDraw(&Display)) continue;
    DrawAlbumFlow(0);
    DrawBarsAndCaption();
    EndDraw(&Display);
    PresentPaced();
  }
  SetTimer(MainWindow, TIMER_ANIMATION_FRAME, 60, nullptr);
  // The 0-step warp is still a little smaller than the cover, so the facing picture takes its
  // place at the end.
  FaceAlbumCover(AlbumFlowCentre);
}

bool CentreCoverBox(RECT* box) {
  const AlbumEntry* centre = Record(AlbumFlowCentre);
  if (!centre) return false;
  *box = {centre->x, centre->y, ScreenW() - centre->x, ScreenH()};
  return true;
}
