// The Now Playing screen.
#include "screens/now_playing.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/entry_list.h"
#include "core/folder_track_cache.h"
#include "core/globals.h"
#include "core/path_helpers.h"
#include "core/play_order.h"
#include "core/play_queue.h"
#include "core/playback.h"
#include "core/player_settings.h"
#include "core/player_state.h"
#include "gfx/blit.h"
#include "gfx/brush.h"
#include "gfx/display.h"
#include "gfx/picture.h"
#include "gfx/primitives.h"
#include "gfx/text.h"
#include "gfx/transform.h"
#include "musicinfo/music_info.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/wide_string.h"
#include "screens/album_flow.h"
#include "screens/album_flow_rotation.h"
#include "screens/album_flow_view.h"
#include "screens/folder_caches.h"
#include "screens/header_bar.h"
#include "screens/kinetic_scroll.h"
#include "screens/language.h"
#include "screens/layout.h"
#include "screens/library_lists.h"
#include "screens/pen_input.h"
#include "screens/row_ring.h"
#include "screens/skin.h"
#include "screens/song_bar.h"
#include "screens/status_bar.h"
#include "screens/tab_buttons.h"
#include "screens/transitions.h"

WCHAR CurrentTitle[PLAYER_PATH_CHARS];
BYTE AlbumPictureLoaded;
// Folder of the song last given to LoadAlbumPicture, also when no picture could be loaded.
// SlideNowPlayingArt compares it to tell whether the cover has to change.
WCHAR ShownPictureFolder[PLAYER_PATH_CHARS];
GfxImage QueuePanelPicture;

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kGrey = RGB(200, 200, 200);

// Renders a single-line text on black (the transparent colour of the song bar's blits); an empty text
// clears the image.
void RenderLine(GfxImage* image, HFONT font, COLORREF colour, const WCHAR* text) {
  // A failed rendering clears the image too, so the line does not keep the text of the previous
  // song.
  if (!text || !text[0] || !font ||
      !RenderTextWithFont(image, &Display, font, colour, text, DT_SINGLELINE, 0, 0, 0, RGB(0, 0, 0), 0, 0))
    ResetImage(image, 0);
}

// Writes one REG_SZ value under the player's key with its terminating NUL; a key that cannot be opened
// is skipped.
void WriteText(HKEY key, const WCHAR* name, const WCHAR* text) {
  // The size is in bytes: "ab" is stored as 6, two characters and the NUL at two bytes each.
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                 static_cast<DWORD>((wcslen(text) + 1) * sizeof(WCHAR)));
}

// Creates the key when it does not exist yet. On success the caller has to close it.
bool OpenPlayerKey(HKEY* key) {
  DWORD disposition = 0;
  return RegCreateKeyExW(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, 0, nullptr, REG_OPTION_NON_VOLATILE,
                         KEY_ALL_ACCESS, nullptr, key, &disposition) == ERROR_SUCCESS;
}

// The current queue entry's path and folder.
struct CurrentSongFolder {
  CurrentSongFolder() {
    const ListEntry* entry = CurrentEntry();
    valid = entry && CopyEntryText(entry->text, path, PLAYER_PATH_CHARS);
    if (valid) GetFolderOfPath(path, folder, PLAYER_PATH_CHARS);
  }
  bool valid = false;
  WCHAR path[PLAYER_PATH_CHARS] = {};
  WCHAR folder[PLAYER_PATH_CHARS] = {};
};

}  // namespace

// Takes what follows the last backslash and cuts four characters from the end, the length of
// ".mp3": "\Music\Song.mp3" has 15 characters and its last backslash at index 6, which leaves 15 -
// 6 - 1 - 4 = 4, "Song". The search stops at index 2, so "\Song.mp3" gives an empty title.
void TitleFromFileName(const WCHAR* path, WCHAR* dest, size_t dest_size) {
  if (!dest || dest_size == 0) return;
  dest[0] = 0;
  if (!path) return;
  const int32_t length = static_cast<int32_t>(wcslen(path));
  int32_t slash = -1;
  for (int32_t i = length - 1; i >= 2; --i)
    if (path[i] == u'\\') {
      slash = i;
      break;
    }
  if (slash < 0) return;
  const int32_t count = std::min<int32_t>(length - slash - 1 - 4, static_cast<int32_t>(dest_size) - 1);
  if (count <= 0) return;
  std::copy(path + slash + 1, path + slash + 1 + count, dest);
  dest[count] = 0;
}

// Sets CurrentTitle from the tags, or from the file name when the title tag is empty. It opens and
// closes info itself, whereas GetMInfo leaves a song open that its caller already held open.
int GetCurrentTitle(MusicInfo* info, const WCHAR* path) {
  if (!info) return 0;
  MusicTags tags = {};
  info->Open(path);
  info->GetTags(&tags, PlayerState.FastAlbumPic, nullptr);
  info->Close();
  if (tags.title[0])
    StringCchCopyW(CurrentTitle, PLAYER_PATH_CHARS, tags.title);
  else
    TitleFromFileName(path, CurrentTitle, PLAYER_PATH_CHARS);
  return 1;
}

// Returns 1 when the song has a title, artist or album tag and 0 when it has none; tags->title is
// then still filled from the file name. A null argument or a missing MediaInfo also gives 0.
int GetMInfo(const WCHAR* path, MusicTags* tags) {
  if (!MediaInfo || !path || !tags) return 0;
  if (DebugOn) Log(u"GetMInfo: %s", path);
  WCHAR folder[PLAYER_PATH_CHARS];
  GetFolderOfPath(path, folder, PLAYER_PATH_CHARS);
  // The caller normally holds the song open; otherwise it is opened (and closed) here.
  const bool opened_here = wcscmp(MediaInfo->path, path) != 0;
  if (opened_here) MediaInfo->Open(path);
  WCHAR picture[PLAYER_PATH_CHARS];
  if (!AlwaysLoadEmbedAlbumPic &&
      FindAlbumFolderPicture(folder, picture, PLAYER_PATH_CHARS, NowPlayingPicturePath)) {
    MediaInfo->GetTags(tags, PlayerState.FastAlbumPic, nullptr);
  } else {
    // Deleted first, so that a file left by an earlier song is not taken for this one's picture
    // after GetTags.
    DeleteFileW(NowPlayingPicturePath);
    MediaInfo->GetTags(tags, PlayerState.FastAlbumPic, NowPlayingPicturePath);
    WCHAR target[PLAYER_PATH_CHARS];
    // The extracted picture becomes the folder's folder.jpg; TRUE makes CopyFileW fail rather than
    // replace an existing one.
    if (FileExists(NowPlayingPicturePath) && FolderFilePath(folder, u"folder.jpg", target, PLAYER_PATH_CHARS))
      CopyFileW(NowPlayingPicturePath, target, TRUE);
  }
  if (opened_here) MediaInfo->Close();
  if (tags->title[0]) return 1;
  TitleFromFileName(path, tags->title, MUSIC_TAG_TEXT);
  return tags->artist[0] || tags->album[0] ? 1 : 0;
}

// An empty tag clears its line. Null clears the lines without touching CurrentTitle.
void ShowSongTexts(const MusicTags* tags) {
  if (!tags) {
    for (GfxImage& line : NowPlayingLineImages) ResetImage(&line, 0);
    RenderFlowTitleLine(nullptr);
    ResetNowPlayingMarquee();
    return;
  }
  RenderLine(&NowPlayingLineImages[LINE_ALBUM], SongInfoFont, kGrey, tags->album);
  RenderLine(&NowPlayingLineImages[LINE_ARTIST], SongInfoFont, kGrey, tags->artist);
  RenderLine(&NowPlayingLineImages[LINE_TITLE], TitleFont, kWhite, tags->title);
  StringCchCopyW(CurrentTitle, PLAYER_PATH_CHARS, tags->title);
  RenderFlowTitleLine(tags->title);
  ResetNowPlayingMarquee();  // centred or scrolling by the new lines' widths
}

// Unlike in ShowSongTexts, a null or empty text leaves its line as it was, so a caller can update
// one line alone.
void ShowControlTitles(const WCHAR* title, const WCHAR* album, const WCHAR* artist) {
  if (title && title[0]) {
    RenderLine(&NowPlayingLineImages[LINE_TITLE], TitleFont, kWhite, title);
    StringCchCopyW(CurrentTitle, PLAYER_PATH_CHARS, title);
    RenderFlowTitleLine(title);
  }
  if (album && album[0]) RenderLine(&NowPlayingLineImages[LINE_ALBUM], SongInfoFont, kGrey, album);
  if (artist && artist[0]) RenderLine(&NowPlayingLineImages[LINE_ARTIST], SongInfoFont, kGrey, artist);
  LayoutSongBar();
  ResetNowPlayingMarquee();
}

// LoadAlbumPicture passes the path of the cover picture here, not that of the song. Null is stored
// as an empty text, and the flush writes the change to disk before the key is closed.
void SaveCurrentAlbum(const WCHAR* path) {
  HKEY key;
  if (!OpenPlayerKey(&key)) return;
  WriteText(key, u"CurrentAlbum", path ? path : u"");
  RegFlushKey(key);
  RegCloseKey(key);
}

void SaveNowPlaying(const WCHAR* album, const WCHAR* artist, const WCHAR* title) {
  HKEY key;
  if (!OpenPlayerKey(&key)) return;
  WriteText(key, u"CurrentAlbumName", album ? album : u"");
  WriteText(key, u"CurrentArtist", artist ? artist : u"");
  WriteText(key, u"CurrentTitle", title ? title : u"");
  RegFlushKey(key);
  RegCloseKey(key);
}

void ClearNowPlaying() {
  SaveNowPlaying(u"", u"", u" ");
  SaveCurrentAlbum(u"");
}

// The second argument of SelectKey is set for the list that the previous view was showing. The
// playlist lists are updated only when that view was Playlists.
void SyncLists(const WCHAR* path) {
  if (DebugOn) Log(u"SyncLists");
  const BYTE previous = PlayerState.PreviousView;
  SongsList.SelectKey(path, previous == VIEW_SONGS);
  const bool songs_shown =
      (previous == VIEW_ALBUMS && AlbumsSubState == 2) || (previous == VIEW_ARTISTS && ArtistsSubState == 2);
  AlbumSongsList.SelectKey(path, songs_shown);
  if (previous != VIEW_PLAYLISTS) return;
  PlaylistSongsList.SelectKey(path, PlaylistsSubState == 2);
  OnTheGoList.SelectKey(path, PlaylistsSubState == 3);
}

bool LoadAlbumPicture(const WCHAR* song_path) {
  WCHAR folder[PLAYER_PATH_CHARS];
  GetFolderOfPath(song_path, folder, PLAYER_PATH_CHARS);
  WCHAR picture[PLAYER_PATH_CHARS];
  bool temporary = true;
  if (AlwaysLoadEmbedAlbumPic)
    StringCchCopyW(picture, PLAYER_PATH_CHARS, NowPlayingPicturePath);
  else
    temporary = !FindAlbumFolderPicture(folder, picture, PLAYER_PATH_CHARS, NowPlayingPicturePath);
  if (DebugOn) Log(u"Album Pic: %s", picture);
  // Noted before the load, so a folder without a picture is not tried again by SlideNowPlayingArt
  // for the next song in it.
  StringCchCopyW(ShownPictureFolder, PLAYER_PATH_CHARS, folder);
  const int32_t box = Layout.coverSize;
  if (LoadPicture(&AlbumPicture, &Display, picture, FIT_INSIDE, box, box, 0)) {
    AlbumPictureLoaded = 1;
    Place.coverX = (Layout.screenWidth - AlbumPicture.width) / 2;
    Place.coverY = CalcAlbumPicArea(AlbumPicture.height);
    const int32_t small = 33 << HiResShift;
    if (!LoadPicture(&SmallAlbumPicture, &Display, picture, FIT_INSIDE, small, small, 0))
      ResetImage(&SmallAlbumPicture, 0);
    Place.reflectionY = Place.coverY + AlbumPicture.height;
    // The mirror gets no more rows than fit below the cover: on a screen 320 high, a cover 200
    // high with its lower edge at 250 gets 70 rows.
    const int32_t rows = std::min(Layout.screenHeight - Place.reflectionY, AlbumPicture.height);
    if (rows <= 0 || !MakeReflection(&AlbumReflection, &AlbumPicture, rows)) ResetImage(&AlbumReflection, 0);
    // The temporary picture keeps the same path from song to song, so writing the path alone could
    // leave the value as it was; the empty text in between makes it change.
    if (temporary) SaveCurrentAlbum(u"");
    SaveCurrentAlbum(picture);
    return true;
  }
  AlbumPictureLoaded = 0;
  ResetImage(&AlbumPicture, 0);
  ResetImage(&SmallAlbumPicture, 0);
  ResetImage(&AlbumReflection, 0);
  Place.coverX = (Layout.screenWidth - DefaultCover.width) / 2;
  Place.coverY = CalcAlbumPicArea(DefaultCover.height);
  Place.reflectionY = Place.coverY + DefaultCover.height;
  SaveCurrentAlbum(u"");
  return false;
}

// Returns false without drawing when no cover is loaded, which leaves the default cover to the
// caller. x is added to the cover's own place.
bool DrawAlbumPicture(int32_t x) {
  if (!AlbumPictureLoaded || !AlbumPicture.width) return false;
  DrawImage(&AlbumPicture, &Display, x + Place.coverX, Place.coverY, 0, 0, 0, 0, SRCCOPY, 32);
  // The reflection of an opaque picture (a photo) blends by its own plane only: the colour key (its first
  // pixel) would punch dark holes wherever the picture's last rows repeat that colour. A picture with
  // transparent parts keeps the key, which leaves its background out of the mirror.
  if (AlbumReflection.width)
    DrawImage(&AlbumReflection, &Display, x + Place.coverX, Place.reflectionY, 0, 0, 0, 0,
              HasAlphaPlane(&AlbumPicture) ? BLEND_TRANSPARENT_ALPHA : SRCCOPY, 32);
  return true;
}

// Slides the covers in five frames on the calling thread, which stays busy here until the slide
// ends. Songs from the same folder share the cover, so nothing moves between them.
void SlideNowPlayingArt(int direction) {
  const CurrentSongFolder current;
  if (!current.valid || wcscmp(current.folder, ShownPictureFolder) == 0) return;
  // The old picture and its place are kept while the new one is loaded into the shown images.
  GfxImage old_picture, old_reflection;
  InitImage(&old_picture);
  InitImage(&old_reflection);
  const bool had_picture = AlbumPictureLoaded != 0;
  if (had_picture) {
    CopyImage(&old_picture, &AlbumPicture, 0, 0, 0, 0, 0);
    CopyImage(&old_reflection, &AlbumReflection, 0, 0, 0, 0, 0);
  }
  const int32_t old_x = Place.coverX, old_y = Place.coverY, old_reflection_y = Place.reflectionY;
  const GfxImage* before = had_picture ? &old_picture : &DefaultCover;
  const GfxImage* before_mirror = had_picture ? &old_reflection : nullptr;
  LoadAlbumPicture(current.path);
  const GfxImage* after = AlbumPictureLoaded ? &AlbumPicture : &DefaultCover;
  const GfxImage* after_mirror = AlbumPictureLoaded ? &AlbumReflection : nullptr;
  const int32_t W = Layout.screenWidth;
  for (int frame = 1; frame <= 5; ++frame) {
    const DWORD start = GetTickCount();
    // With a direction of 1 and a width of 240 the first frame shifts by -48: the old cover moves
    // left and the new one stands 192 to the right of its place. At frame 5 the shift is -240 and
    // the new cover is exactly in place.
    const int32_t shift = -direction * W * frame / 5;
    ClearScreen(&Display, 0);
    DrawImage(before, &Display, old_x + shift, old_y, 0, 0, 0, 0, SRCCOPY, 32);
    if (before_mirror && before_mirror->width)
      DrawImage(before_mirror, &Display, old_x + shift, old_reflection_y, 0, 0, 0, 0, SRCCOPY, 32);
    DrawImage(after, &Display, Place.coverX + direction * W + shift, Place.coverY, 0, 0, 0, 0, SRCCOPY, 32);
    if (after_mirror && after_mirror->width)
      DrawImage(after_mirror, &Display, Place.coverX + direction * W + shift, Place.reflectionY, 0, 0, 0, 0,
                SRCCOPY, 32);
    DrawPlaybackBar(0);
    DrawStatusBar();
    DrawOptionsPanel(0);
    DrawCreditLine();
    PresentScreen(&Display);
    // Each frame is stretched to about 33 ms; one that took longer to draw is followed at once by
    // the next.
    const DWORD spent = GetTickCount() - start;
    if (spent < 33) Sleep(33 - spent);
  }
  DestroyImage(&old_picture);
  DestroyImage(&old_reflection);
}

// With shuffle off the position comes from the queue index, so index 4 in a queue of 12 gives "5
// of 12"; with shuffle on it is the play identity counter. The debug text adds the other of the
// two in brackets.
void FormatTrackCounter(WCHAR* text, size_t size) {
  const int32_t identity = PlayerState.PlayIdentityCounter;
  const int32_t position = ShuffleMode ? identity : CurrentIndex + 1;
  if (DebugOn)
    _snwprintf(text, size, u"%d of %d(%d)", position, QueueCount, ShuffleMode ? CurrentIndex + 1 : identity);
  else
    _snwprintf(text, size, u"%d of %d", position, QueueCount);
  // _snwprintf writes no NUL when the text fills the buffer, so the last character is set here.
  if (size) text[size - 1] = 0;
}

void UpdateTrackCounter() {
  WCHAR text[TIME_FORMAT_CHARS];
  FormatTrackCounter(text, TIME_FORMAT_CHARS);
  RenderLine(&TrackCounterImage, SmallFont, kWhite, text);
}

void FormatPlayTime(int32_t seconds, WCHAR* text, size_t size) {
  // Widened to 64 bits because negating INT32_MIN would overflow. -75 gives a magnitude of 75 and
  // the text "-1:15".
  const int64_t magnitude = seconds < 0 ? -static_cast<int64_t>(seconds) : seconds;
  _snwprintf(text, size, seconds < 0 ? u"-%d:%02d" : u"%d:%02d", static_cast<int>(magnitude / 60),
             static_cast<int>(magnitude % 60));
  if (size) text[size - 1] = 0;
}

int32_t RemainingSeconds(int32_t elapsed, int32_t duration) {
  // The result is negative before the end, so FormatPlayTime puts a minus in front: 60 of 200
  // seconds gives -140.9, cut to -140. The 0.9 matters past the end, where 201 of 200 still gives
  // 0.
  return static_cast<int32_t>((static_cast<double>(elapsed) - duration) - 0.9);
}

void UpdateTimeTexts(int32_t seconds) {
  WCHAR text[TIME_FORMAT_CHARS];
  FormatPlayTime(seconds, text, TIME_FORMAT_CHARS);
  RenderLine(&ElapsedTimeImage, SmallFont, kWhite, text);
  FormatPlayTime(RemainingSeconds(seconds, PlayDuration), text, TIME_FORMAT_CHARS);
  RenderLine(&RemainingTimeImage, SmallFont, kWhite, text);
}

void UpdateHeaderButtons() {
  const BYTE view = PlayerState.CurrentView;
  if (DebugOn) Log(u"UpdateHeaderButtons %d", static_cast<int>(view));
  if (view > VIEW_ALBUMS) return;
  // The Done button takes precedence over the Now Playing button, which needs a NowPlayingAlpha of
  // 32.
  const GfxImage* right = OTGstate == 1 ? &DoneButton : NowPlayingAlpha == 32 ? &NowPlayingButton : nullptr;
  const GfxImage* left = nullptr;
  ListView* list = &SongsList;
  switch (view) {
    case VIEW_PLAYLISTS:
      list = PlaylistsSubState == 2   ? &PlaylistSongsList
             : PlaylistsSubState == 3 ? &OnTheGoList
                                      : &PlaylistsList;
      if (PlaylistsSubState == 2) left = &PlaylistsBackButton;
      if (PlaylistsSubState == 3) left = OTGstate == 2 ? &AddButtonPicture : &PlaylistsBackButton;
      break;
    case VIEW_ARTISTS:
      list = ArtistsSubState == 1 ? &ArtistAlbumsList : ArtistsSubState == 2 ? &AlbumSongsList : &ArtistsList;
      if (ArtistsSubState == 1) left = &ArtistsBackButton;
      // With fewer than two items in the artist's album list, the button shows the way back to the
      // artists instead of the albums.
      if (ArtistsSubState == 2)
        left = ArtistAlbumsList.GetItemCount() < 2 ? &ArtistsBackButton : &AlbumsBackButton;
      break;
    case VIEW_ALBUMS:
      list = AlbumsSubState == 2 ? &AlbumSongsList : &AlbumsList;
      if (AlbumsSubState == 2) left = &AlbumsBackButton;
      break;
    default:
      break;
  }
  MainHeader.SetButtons(left, right);
  MainHeader.SetCaption(ListCaption(list), 15 << HiResShift, 400, kWhite, RGB(10, 10, 10));
  // This empties the song and picture saved in the registry, so the call can have an effect beyond
  // the header.
  if (NowPlayingAlpha != 32 && OTGstate != 1) ClearNowPlaying();
}
// The list can scroll until a quarter of the area is empty below the last row. With an area of 200
// and 20 rows of 28, the content is 560 and the minimum 200 - 50 - 560 = -410. A list shorter than
// the area does not scroll.
void SetTrackListRange(int32_t count) {
  const int32_t area = Place.bottomBarTop - QueuePanelTop();
  const int64_t content = static_cast<int64_t>(std::max(count, 0)) * (28 << HiResShift);
  if (area <= 0 || content < area) {
    QueueListScroll.offset = 0;
    QueueListScroll.minimum_offset = 0;
    return;
  }
  const int64_t minimum = area - area / 4 - content;
  QueueListScroll.minimum_offset = static_cast<int32_t>(std::max<int64_t>(minimum, INT32_MIN / 2));
  // A new, shorter list may end before the old offset, which is therefore pulled into the new
  // range.
  QueueListScroll.offset = std::clamp(QueueListScroll.offset, QueueListScroll.minimum_offset, 0);
}

int32_t QueuePanelTop() { return Place.songBarHeight + (16 << HiResShift); }

void PrepareQueuePanel() {
  const int32_t W = Layout.screenWidth, H = Layout.screenHeight, top = QueuePanelTop();
  int32_t height = H - top;
  // A folder whose rows need more than the space below the song bar gets the other orientation's space.
  if (static_cast<int64_t>(CurrentFolderCount) * (28 << HiResShift) > height) height = std::max(W, H) - top;
  // The picture then serves both orientations: on a screen 320 wide and 240 high with the panel's
  // top at 60, a long folder gets a height of 320 - 60 = 260 instead of 180.
  ScalePanelPicture(&QueuePanelPicture, QueuePanelWidth(), height);
}

// The returned picture belongs to the globals, so the caller must not destroy it. y receives its
// top edge.
const GfxImage* ShownCover(int32_t* y) {
  if (AlbumPictureLoaded && AlbumPicture.width) {
    *y = Place.coverY;
    return &AlbumPicture;
  }
  *y = CalcAlbumPicArea(DefaultCover.height);
  return &DefaultCover;
}

void FlipNowPlayingQueue() {
  const bool to_queue = !QueueListShown;
  if (to_queue) {
    if (const ListEntry* entry = CurrentEntry()) LoadCurrentFolderTracks(MediaInfo, entry->text.c_str());
    SetTrackListRange(CurrentFolderCount);
  }
  // The queue panel as it will show, taken from the back buffer.
  const int32_t top = QueuePanelTop();
  ClearScreen(&Display, 0);
  DrawQueuePanel(0);
  Snapshot screen;
  GfxImage panel;
  InitImage(&panel);
  // If the snapshot fails, panel stays an empty image and the flip runs with that.
  if (TakeSnapshot(&screen))
    CopyImage(&panel, &screen.image, QueuePanelWidth(), std::max(0, Layout.screenHeight - top), 0, top, 0);
  if (OptionsPanelShown) OptionsPanelAlpha = 6;
  int32_t cover_y = 0;
  const GfxImage* cover = ShownCover(&cover_y);
  if (to_queue)
    FlipScreen(cover, &panel, cover_y, top, true, false, FLIP_TOWARD_RIGHT, FLIP_NOW_PLAYING);
  else
    FlipScreen(&panel, cover, top, cover_y, false, true, FLIP_TOWARD_LEFT, FLIP_NOW_PLAYING);
  DestroyImage(&panel);
}

// Draws from back to front: the panel picture, the pressed row, the playing marker and then the
// rows, so the highlight does not cover the texts.
void DrawQueuePanel(int32_t x) {
  const BYTE s = HiResShift;
  const int32_t top = QueuePanelTop(), R = 28 << s;
  if (QueuePanelPicture.pixels) DrawImage(&QueuePanelPicture, &Display, x, top, 0, 0, 0, 0, SRCCOPY, 32);
  if (NowPlayingPressed.queue_row) {
    static GfxBrush brush;  // not on the stack: the display keeps it selected when none was before
    InitBrush(&brush);
    brush.kind = GFX_BRUSH;
    SetBrushColor(&brush, MakeColor(&Display, 45, 100, 255));
    GfxBrush* old = SelectBrush(&Display, &brush);
    const RECT& r = QueuePressRect;
    FillRectangle(&Display, x + r.left, r.top, x + r.right, r.bottom, 32);
    SelectBrush(&Display, old);
  }
  const int32_t row = PlayerState.FolderCursor;
  const GfxImage* marker = SkinPlayingMarker(PlayerState.Paused);
  if (row >= 0 && row < CurrentFolderCount && marker && marker->pixels) {
    const int32_t row_y = top + QueueListScroll.offset + row * R;
    if (row_y > (16 << s))
      DrawImage(marker, &Display, x + (18 << s), row_y + (R - marker->height) / 2, 0, 0, 0, 0,
                BLEND_TRANSPARENT, 32);
  }
  DrawQueueList(QueueListScroll.offset, x);
}
void ResetNowPlayingScroll() {
  KineticVelocity = 0;
  QueueListScroll.offset = 0;
  TrackListScroll.offset = 0;
  QueueListScroll.overscrolled = TrackListScroll.overscrolled = 0;
}

void ShowNowPlayingAfterTap() {
  NowPlayingPressed = {};
  for (TabButton& tab : TabButtons) tab.pressed = 0;
  PlaybackBarAlpha = 32;
  if (OptionsPanelShown) OptionsPanelAlpha = 30;
  SlideForwardWithSongBar();
}

namespace {

// A release inside the picture at (x0, y0) grown by 10 << s on every side.
bool InsideGrown(const GfxImage& picture, int32_t x0, int32_t y0, int32_t x, int32_t y) {
  const int32_t g = 10 << HiResShift;
  return x >= x0 - g && x < x0 + picture.width + g && y >= y0 - g && y < y0 + picture.height + g;
}

}  // namespace

int32_t QueueRowAt(int32_t y, int32_t scroll_offset, int32_t rows) {
  const int32_t top = Place.songBarHeight + (16 << HiResShift) + scroll_offset;
  // Tested before dividing, because division rounds towards zero and a point just above the list
  // would otherwise hit row 0.
  if (y < top) return -1;
  const int32_t n = (y - top) / (28 << HiResShift);
  return n < rows ? n : -1;
}

// The order of the steps matters: the corner, the seek knob and the right button each end the
// call, so a release they take is not remembered as the first half of a double tap.
void NowPlayingPenUp(int32_t x, int32_t y) {
  const int32_t s = HiResShift, W = Layout.screenWidth;
  NowPlayingPress& pressed = NowPlayingPressed;
  // 1. The corner minimises.
  if (MinimizeOnCornerTap(x, y)) return;
  // 2. The end of a seek-knob drag.
  if (pressed.seek) {
    pressed.seek = 0;
    const int32_t h = SeekKnobPicture.height;
    // A release a knob height or more above the knob's top, or two or more below it, drops the
    // drag without a seek.
    if (y > Place.seekKnobY - h && y < Place.seekKnobY + 2 * h && SeekBarOn.width > 0) {
      // The knob's centre, measured from the bar's left end, gives the time: 50 on a 200-pixel bar
      // in a 240-second song is 60 seconds. PlaceSeekKnob does the reverse.
      const int32_t knob_centre = SeekKnobX + SeekKnobPicture.width / 2 - Place.seekBarX;
      PendingSeekSeconds = static_cast<int32_t>(
          static_cast<int64_t>(std::clamp(knob_centre, 0, SeekBarOn.width)) * PlayDuration / SeekBarOn.width);
      PlayPosition = PendingSeekSeconds;
      SeekPending = 1;
      ApplySeek();
      UpdateTimeTexts(PlayPosition);
    }
    return;
  }
  // 4. The song bar's right button turns the cover over to the queue of the current album, or back.
  if (pressed.right) {
    pressed.right = 0;
    if (x >= W - (40 << s) && y >= (16 << s) && y < (50 << s)) FlipNowPlayingQueue();
    return;
  }
  // 5. A double tap enters the album flow; any other release is remembered for the next test.
  bool followed = PenIsDown != 0;
  if (IsDoubleTap(x, y)) {
    // Clearing followed after this keeps step 9 from also treating the release as a single tap.
    EnterAlbumFlow(1);
    followed = false;
  } else {
    TapTick = GetTickCount();
    TapX = x;
    TapY = y;
  }
  if (pressed.volume) {
    // 6. The volume knob's new value is kept.
    pressed.volume = 0;
    SetRegDword(u"MusicVolume", static_cast<DWORD>(MusicVolume));
  } else if (y > Place.bottomBarTop) {
    // 7. Play/pause, next and previous act on a release near their pictures.
    const GfxImage& play = PlayerState.Paused ? PlayButtonPicture : PauseButtonPicture;
    if (pressed.play && InsideGrown(play, Place.playX, Place.playY, x, y))
      PauseMusic();
    else if (pressed.next && InsideGrown(NextButtonPicture, Place.nextX, Place.playY, x, y))
      LoadNextMusic(0);
    else if (pressed.previous && InsideGrown(PreviousButtonPicture, Place.previousX, Place.playY, x, y))
      Prev();
  } else if (OptionsPanelShown && !QueueListShown && (pressed.repeat || pressed.shuffle)) {
    // 8. Repeat and shuffle step through their modes in their band.
    const int32_t bar = Place.songBarHeight, top = (16 << s) + bar;
    const int32_t bottom = (16 << s) + 2 * bar + RepeatPicture.height;
    if (pressed.repeat && x >= 0 && x < RepeatFrameWidth && y >= top && y < bottom) {
      RepeatMode = static_cast<BYTE>((RepeatMode + 1) % 4);
      // Mode 2 is passed over while a sub-list plays, so the cycle is 0, 1, 3, 0 instead of 0, 1,
      // 2, 3, 0.
      if (RepeatMode == 2 && PlayingSubList) RepeatMode = 3;
      SetRegByte(u"RepeatAlbum", RepeatMode);
    } else if (pressed.shuffle && x >= W - RepeatFrameWidth && x < W && y >= top && y < bottom) {
      // Mode 2 is left out for a sub-list: the cycle is 0, 1, 0 there and 0, 1, 2, 0 otherwise.
      BYTE mode = static_cast<BYTE>((ShuffleMode + 1) % (PlayingSubList ? 2 : 3));
      ShuffleMode = mode;
      if (mode == 2) MarkEarlierAlbumSongs();
      if (mode == 1) ResetPlayIdentity();
      // Comes after the mode change, because the mode decides which position the counter shows.
      UpdateTrackCounter();
      SetRegByte(u"PlayShuffle", mode);
    }
  } else if (followed && IsNearPenDown(x, y, 10) && IsPenHeld()) {
    // 9. A tap plays a queue row, or shows and hides the options panel.
    if (pressed.queue_row) {
      const int32_t row = QueueRowAt(y, QueueListScroll.offset, static_cast<int32_t>(DisplayList.size()));
      if (row >= 0) {
        if (PlayingSubList)
          PlayCurrentAlbumPlayList(row);
        else
          PlayQueueItem(row);
      }
    } else if (!QueueListShown) {
      OptionsPanelShown = OptionsPanelShown ? 0 : 1;
      // RedrawPlayTimes skips the texts while the panel is hidden, so they are brought up to date
      // when it appears.
      if (OptionsPanelShown) UpdateTimeTexts(PlayerState.Paused ? PlayPosition : GetPlayPosition());
    }
  }
  // 10. The press ends.
  pressed.queue_row = 0;
  pressed.play = pressed.next = pressed.previous = pressed.repeat = pressed.shuffle = 0;
  PenIsDown = 0;
}

void PlaceSeekKnob(int32_t seconds, int32_t duration) {
  // Without a duration the knob stands at the start. 60 of 240 seconds on a 200-pixel bar gives
  // 50, and half the knob's width is taken off below to centre it there.
  const int64_t along = duration > 0
                            ? std::clamp<int64_t>(static_cast<int64_t>(seconds) * SeekBarOn.width / duration,
                                                  0, SeekBarOn.width)
                            : 0;
  SeekKnobX = Place.seekBarX + static_cast<int32_t>(along) - SeekKnobPicture.width / 2;
}

void RedrawPlayTimes() {
  // While the knob is dragged it is left alone, so that playback does not pull it away from the
  // pen.
  if (!OptionsPanelShown || NowPlayingPressed.seek) return;
  UpdateTimeTexts(PlayPosition);
  PlaceSeekKnob(PlayPosition, PlayDuration);
}
