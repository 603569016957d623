// The library list screens.
#include "screens/library_lists.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/folder_track_cache.h"
#include "core/globals.h"
#include "core/library_search.h"
#include "core/path_helpers.h"
#include "core/play_order.h"
#include "core/play_queue.h"
#include "core/player_state.h"
#include "core/playlist_files.h"
#include "gfx/display.h"
#include "gfx/image.h"
#include "gfx/text.h"
#include "platform/gdi.h"
#include "platform/wide_string.h"
#include "screens/album_flow.h"
#include "screens/folder_caches.h"
#include "screens/folder_chooser.h"
#include "screens/header_bar.h"
#include "screens/language.h"
#include "screens/layout.h"
#include "screens/now_playing.h"
#include "screens/skin.h"
#include "screens/transitions.h"
#include "screens/views.h"

// Fills the list screens from the library tables, the playlist files and the On-The-Go list, and
// switches them into and out of add mode. A builder typically applies a look with SetUpList, adds
// one row per song or folder with the path as key, puts shuffle and similar rows on top, writes
// the caption and calls Rebuild. OTGstate is shared by all of this: it picks the list mode, the
// On-The-Go buttons and whether a delete is accepted, so it must be set before a builder runs. The
// captions stay in static buffers that ListCaption hands out.
void LoadOnTheGoList() {
  WCHAR path[PLAYER_PATH_CHARS];
  if (!OnTheGoPath(path, PLAYER_PATH_CHARS) || !FileExists(path)) return;
  StringList titles, paths;
  LoadOnTheGo(&titles, &paths);
  OnTheGoList.Clear();
  for (size_t i = 0; i < paths.size(); ++i)
    OnTheGoList.AddItem(paths[i].c_str(), i < titles.size() ? titles[i].c_str() : paths[i].c_str());
}

// Passes on only the row keys, which are the song paths, in the order of the list; the titles are
// not handed over.
void SaveOnTheGoList() { SaveM3uPlayList(ListViewKeys(OnTheGoList)); }

namespace {

WCHAR PlaylistsCaption[PLAYER_PATH_CHARS], SongsCaption[PLAYER_PATH_CHARS], ArtistsCaption[PLAYER_PATH_CHARS],
    ArtistAlbumsCaption[PLAYER_PATH_CHARS], AlbumsCaption[PLAYER_PATH_CHARS],
    AlbumSongsCaption[PLAYER_PATH_CHARS], PlaylistSongsCaption[PLAYER_PATH_CHARS],
    OnTheGoCaption[PLAYER_PATH_CHARS];

// The list fonts: 14 << s regular and 16 << s bold, made on first use for the current resolution.
HFONT RegularFont, BoldFont;
// The start value matches no real shift, so the first MakeFonts call creates the fonts.
BYTE FontShift = 0xFF;

void MakeFonts() {
  // A font that could not be created stays null, so the next call tries again even at an unchanged
  // resolution.
  if (FontShift == HiResShift && RegularFont && BoldFont) return;
  if (RegularFont) DeleteObject(RegularFont);
  if (BoldFont) DeleteObject(BoldFont);
  RegularFont = CreateTahomaFont(14 << HiResShift, FW_NORMAL);
  BoldFont = CreateTahomaFont(16 << HiResShift, FW_BOLD);
  FontShift = HiResShift;
}

// What distinguishes one list's appearance from another's. Sizes are in base pixels and are
// shifted in SetUpList, so one table serves each resolution: a row of 46 becomes 92 with s = 1.
// The looks below are initialised by position, so a new field has to be added to each of them in
// the same place.
struct ListLook {
  int32_t row;      // row height, base pixels
  int32_t margins;  // base pixels
  bool bold_first;  // the first line bold 16 << s (else 14 << s)
  bool two_lines;
  bool edit;  // add, delete and move pictures
  bool arrow;
  bool marker;
  bool thumbnails;
};

const ListLook kPlaylistsLook{30, 0, true, true, false, true, false, false};
const ListLook kSongsLook{30, 6, false, false, true, false, true, false};
const ListLook kArtistsLook{30, 0, true, true, false, true, false, false};
// Shared by the albums of one artist and the list of all albums.
const ListLook kAlbumLook{46, 0, true, true, true, true, false, true};
// Shared by the songs of an album or artist and the songs of a playlist.
const ListLook kAlbumSongsLook{30, 6, true, false, true, false, true, false};
const ListLook kOnTheGoLook{30, 0, false, true, true, false, true, false};

// The y of a list's first row: below the header and the hint hanging under it (none outside add mode
// and the folder chooser).
int32_t ListTop() { return HeaderHintImage.height + (38 << HiResShift) + (16 << HiResShift); }

// The set-up every list builder shares, then the list's own look.
void SetUpList(ListView* list, const ListLook& look) {
  MakeFonts();
  const int32_t s = HiResShift, u = 1 << s, w = Layout.screenWidth;
  const uint16_t blue = MakeColor(&Display, 82, 112, 246);
  // The On-The-Go list gets a red selection while OTGstate is not 0; otherwise each list uses the
  // blue.
  const uint16_t selection = list == &OnTheGoList && OTGstate ? MakeColor(&Display, 248, 8, 8) : blue;
  list->SetGeometry(&Display, 16 << s, w, look.row << s, look.margins << s, look.margins << s, ListTop(),
                    MakeColor(&Display, 200, 200, 200), selection);
  HFONT first = look.bold_first ? BoldFont : RegularFont;
  HFONT second = list == &OnTheGoList ? BoldFont : RegularFont;
  // A second size of 0 stands for a list with one line per row.
  list->SetFonts(look.bold_first ? 16 << s : 14 << s,
                 look.two_lines ? (list == &OnTheGoList ? 16 << s : 14 << s) : 0, first, second,
                 RGB(10, 10, 10), RGB(255, 255, 255), RGB(80, 80, 80), RGB(255, 255, 255));
  // The lower edge is the top of the tab bar, so CalcLayout must have run before a list is set up.
  list->SetArea(0, (16 << s) + (40 << s), w, Place.tabBarTop);
  list->SetPositions(w - (5 << s), w - u, blue);
  if (look.edit)
    list->SetRowPictures(&AddMarkPicture, &DeletePicture, &MoveGripPicture);
  else
    list->SetRowPictures(nullptr, nullptr, nullptr);
  // Only a list with the arrow has an end picture; the others show the add mark there in add mode.
  if (look.arrow) list->SetEndPicture(&RowArrowPicture);
  list->SetCurrentMarker(look.marker ? &PlayingMarkerPicture : nullptr);
  // The thumbnail is one base pixel smaller than the 46 pixel album row: 92 - 2 = 90 with s = 1.
  if (look.thumbnails)
    list->SetThumbnails(MediaInfo, PlayerState.FastAlbumPic, ListPicturePath, (46 << s) - u,
                        &DefaultThumbnail);
  // A list that is first built during add mode starts in that mode, because OTGstate is passed on
  // as the list mode.
  list->SetMode(OTGstate);
}

// "name (count word)": the singular word below 2, else the plural; cut to the caption's buffer.
void Caption(WCHAR* caption, const WCHAR* name, int32_t count, const WCHAR* singular, const WCHAR* plural) {
  _snwprintf(caption, PLAYER_PATH_CHARS, u"%s (%d %s)", name ? name : u"", static_cast<int>(count),
             count < 2 ? singular : plural);
  // _snwprintf writes no terminator when the text fills the buffer, so the last character is set
  // by hand.
  caption[PLAYER_PATH_CHARS - 1] = 0;
}

// The first path component of the folder below the library root; empty when the folder does not lie
// below it.
std::u16string ArtistOf(const std::u16string& folder) {
  const std::u16string root = LibraryRoot;
  // With the root "\Music", "\Music\Abba\Gold" gives "Abba". The test for the backslash keeps out
  // "\Musical\Abba", which begins with the same characters, and the length test makes sure there
  // is a character to look at.
  if (folder.size() <= root.size() + 1 || folder.compare(0, root.size(), root) != 0 ||
      folder[root.size()] != u'\\')
    return {};
  const size_t start = root.size() + 1;
  // A folder directly below the root has no further backslash; then the whole rest is the name.
  const size_t end = folder.find(u'\\', start);
  return folder.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
}

std::u16string LastComponent(const std::u16string& folder) {
  // "\Music\Abba\Gold" gives "Gold"; text without a backslash comes back whole.
  const size_t slash = folder.rfind(u'\\');
  return slash == std::u16string::npos ? folder : folder.substr(slash + 1);
}

// The album records 1..n that hold a folder key.
int32_t RecordCount() {
  // The loops start at 1, so the table's entry 0 does not count. The smaller of the two numbers
  // keeps them inside the table: a count of 12 with 11 entries gives 10.
  const int32_t count = AlbumCount;
  return AlbumTable.empty() ? 0 : std::min<int32_t>(count, static_cast<int32_t>(AlbumTable.size()) - 1);
}

// Marks the playing song's row, looked up by its path. It does nothing unless NowPlayingAlpha is
// 32 and there is a current entry.
void SelectCurrentSong(ListView* list) {
  if (NowPlayingAlpha != 32) return;
  if (const ListEntry* entry = CurrentEntry()) list->SelectKey(entry->text.c_str(), 0);
}

// The songs of the folder appended to the album-songs list.
void AddFolderSongs(const std::u16string& folder) {
  // Appends without clearing, so ShowArtistSongs can call it once for each of an artist's folders;
  // the callers clear the list first.
  std::vector<std::pair<std::u16string, std::u16string>> songs;
  FillAlbumSongs(MediaInfo, folder.c_str(), &songs);
  for (const auto& song : songs) AlbumSongsList.AddItem(song.first.c_str(), song.second.c_str());
}

void FinishAlbumSongs(const WCHAR* caption) {
  // Counted before the extra rows are added, so the caption states the songs. A list with fewer
  // than two songs gets neither a shuffle nor an add-all row.
  const int32_t count = AlbumSongsList.GetItemCount();
  if (count >= 2) {
    AlbumSongsList.AddShuffleRow(s_Shuffle, &ShuffleRowIcon, SHUFFLE_SONGS);
    AlbumSongsList.AddAddAllSongsRow(s_AddAllSongs);
  }
  Caption(AlbumSongsCaption, caption, count, s_song, s_Songs);
  AlbumSongsList.Rebuild(0);
  AlbumSongsList.offset = 0;
  SelectCurrentSong(&AlbumSongsList);
}

}  // namespace

// The pointer leads to a static buffer, so its text changes when the list's builder next runs. An
// unknown list gives an empty string.
const WCHAR* ListCaption(ListView* list) {
  if (list == &PlaylistsList) return PlaylistsCaption;
  if (list == &SongsList) return SongsCaption;
  if (list == &ArtistsList) return ArtistsCaption;
  if (list == &ArtistAlbumsList) return ArtistAlbumsCaption;
  if (list == &AlbumsList) return AlbumsCaption;
  if (list == &AlbumSongsList) return AlbumSongsCaption;
  if (list == &PlaylistSongsList) return PlaylistSongsCaption;
  if (list == &OnTheGoList) return OnTheGoCaption;
  return u"";
}

void InitializeSongList() {
  SetUpList(&SongsList, kSongsLook);
  // Unlike the playlist, artist and album builders, this one has no early return: it empties the
  // list and fills it anew on every call.
  SongsList.Clear();
  for (const std::u16string& path : LibrarySongList) {
    WCHAR name[PLAYER_PATH_CHARS];
    GetFileName(path.c_str(), name, PLAYER_PATH_CHARS);
    SongsList.AddItem(path.c_str(), name);
  }
  const int32_t count = SongsList.GetItemCount();
  if (count >= 2) {
    SongsList.AddShuffleRow(s_Shuffle, &ShuffleRowIcon, SHUFFLE_SONGS);
    SongsList.AddAddAllSongsRow(s_AddAllSongs);
  }
  Caption(SongsCaption, LibraryRoot, count, s_song, s_Songs);
  SongsList.Rebuild(0);
  if (PlayerState.CurrentView == VIEW_SONGS) UpdateHeaderButtons();
  SongsList.offset = 0;
}

void InitializePlaylistList() {
  // A list that already has items is kept, so new playlist files show up only after the list has
  // been cleared elsewhere.
  if (PlaylistsList.GetItemCount() > 0) return;
  SetUpList(&PlaylistsList, kPlaylistsLook);
  for (const std::u16string& path : PlayListFileList) {
    WCHAR name[PLAYER_PATH_CHARS];
    GetFileName(path.c_str(), name, PLAYER_PATH_CHARS);
    PlaylistsList.AddItem(path.c_str(), name);
  }
  const int32_t files = PlaylistsList.GetItemCount();
  PlaylistsList.AddOnTheGoRow(s_OnTheGo, OnTheGoList.GetItemCount() > 0 ? 2 : 1);
  PlaylistsList.Rebuild(0);
  // The On-The-Go row counts as a playlist too: three files give a count of 4.
  Caption(PlaylistsCaption, LibraryRoot, files + 1, s_playlist, files < 2 ? s_playlist : s_Playlists);
  if (PlayerState.CurrentView == VIEW_PLAYLISTS) UpdateHeaderButtons();
}

void InitializeArtistList() {
  if (DebugOn) Log(u"InitializeArtistList NF=%d", static_cast<int>(AlbumCount));
  if (ArtistsList.GetItemCount() > 0) return;
  SetUpList(&ArtistsList, kArtistsLook);
  const int32_t records = RecordCount();
  std::u16string previous;
  for (int32_t k = 1; k <= records; ++k) {
    const std::u16string name = ArtistOf(AlbumTable[k]->key);
    // Comparing with the previous name is enough to drop duplicates, because the records are in
    // folder order and an artist's albums are neighbours: Abba\Arrival, Abba\Gold, Beck\Odelay
    // give Abba and Beck. Records without an artist folder are skipped.
    if (name.empty() || name == previous) continue;
    previous = name;
    const std::u16string key = std::u16string(LibraryRoot) + u"\\" + name;
    ArtistsList.AddItem(key.c_str(), name.c_str());
  }
  ArtistsList.Rebuild(0);
  Caption(ArtistsCaption, LibraryRoot, ArtistsList.GetItemCount(), s_artist, s_Artists);
  if (PlayerState.CurrentView == VIEW_ARTISTS) UpdateHeaderButtons();
}

// Lists the albums whose first folder below the library root is the artist. A single album is
// opened at once, which sets ArtistsSubState to 2; with none or several the album list itself is
// shown, as state 1.
void ArtistListAlbum(const WCHAR* artist) {
  if (!artist) return;
  SetUpList(&ArtistAlbumsList, kAlbumLook);
  ArtistAlbumsList.Clear();
  const int32_t records = RecordCount();
  for (int32_t k = 1; k <= records; ++k) {
    const std::u16string& key = AlbumTable[k]->key;
    if (ArtistOf(key) != artist) continue;
    if (DebugOn) Log(u"ArtistListAlbum %d %s[%s]", static_cast<int>(k), artist, key.c_str());
    ArtistAlbumsList.AddItem(key.c_str(), LastComponent(key).c_str());
  }
  const int32_t count = ArtistAlbumsList.GetItemCount();
  if (count >= 2) {
    ArtistAlbumsList.AddAllSongsRow(s_AllSongs);
    ArtistAlbumsList.AddShuffleRow(s_ShuffleAlbums, &ShuffleAlbumsRowIcon, SHUFFLE_ALBUMS);
    ArtistAlbumsList.AddAddAllSongsRow(s_AddAllSongs);
  }
  Caption(ArtistAlbumsCaption, artist, count, s_album, s_Albums);
  ArtistAlbumsList.Rebuild(1);
  if (count == 1) {
    // With one album no extra rows were added, so item 0 is the album. Key and text are copied, so
    // the call does not depend on the list's storage.
    const ListItem& only = *ArtistAlbumsList.ItemAt(0);
    const std::u16string folder = only.key, name = only.text;
    ShowAlbumSongs(folder.c_str(), name.c_str());
    ArtistsSubState = 2;
  } else {
    ArtistsSubState = 1;
  }
  UpdateHeaderButtons();
}

void ShowAlbumSongs(const WCHAR* folder, const WCHAR* caption) {
  // A null folder leaves the list and its caption as they were.
  if (!folder) return;
  SetUpList(&AlbumSongsList, kAlbumSongsLook);
  AlbumSongsList.Clear();
  AddFolderSongs(folder);
  FinishAlbumSongs(caption);
}

void ShowArtistSongs(const WCHAR* artist) {
  if (!artist) return;
  SetUpList(&AlbumSongsList, kAlbumSongsLook);
  AlbumSongsList.Clear();
  const std::u16string name = artist;
  const int32_t records = RecordCount();
  for (int32_t k = 1; k <= records; ++k) {
    // A record that is the library root itself, or lies outside it, gives an empty name. It is
    // passed over and must not end the scan, which stops only at a name sorting after the artist.
    const std::u16string component = ArtistOf(AlbumTable[k]->key);
    if (component == name) {
      AddFolderSongs(AlbumTable[k]->key);
    } else if (!component.empty() && FileNameLess(name, component)) {
      break;  // the records are in sorted folder order
    }
  }
  FinishAlbumSongs(artist);
}

void InitializeAlbumList() {
  if (DebugOn) Log(u"InitializeAlbumList %d %s", static_cast<int>(AlbumsList.GetItemCount()), LibraryRoot);
  if (AlbumsList.GetItemCount() > 0) return;
  SetUpList(&AlbumsList, kAlbumLook);
  const int32_t records = RecordCount();
  std::vector<std::pair<std::u16string, std::u16string>> pairs;
  const std::u16string root = LibraryRoot;
  for (int32_t k = 1; k <= records; ++k) {
    const std::u16string& key = AlbumTable[k]->key;
    // The first record is named by its path below the root and the others by their last folder. If
    // it is the root itself the name is empty; the length test is needed there because substr
    // throws when its start lies past the end.
    if (k == 1)
      pairs.emplace_back(key, key.size() <= root.size() ? std::u16string() : key.substr(root.size() + 1));
    else
      pairs.emplace_back(key, LastComponent(key));
  }
  // The sort is stable, so albums that compare as equal keep their folder order.
  std::stable_sort(pairs.begin(), pairs.end(), AlbumNameLess);
  for (const auto& pair : pairs) AlbumsList.AddItem(pair.first.c_str(), pair.second.c_str());
  if (records >= 2) AlbumsList.AddShuffleRow(s_ShuffleAlbums, &ShuffleAlbumsRowIcon, SHUFFLE_ALBUMS);
  Caption(AlbumsCaption, LibraryRoot, records, s_album, s_Albums);
  AlbumsList.Rebuild(1);
  if (PlayerState.CurrentView == VIEW_ALBUMS) UpdateHeaderButtons();
  AlbumsSubState = 1;
}

// Writes into the Songs list's caption, so the next InitializeSongList replaces the text. Null
// empties it.
void SetLibraryCaption(const WCHAR* caption) {
  StringCchCopyW(SongsCaption, PLAYER_PATH_CHARS, caption ? caption : u"");
}

void ShowPlaylistSongs(const WCHAR* playlist_path) {
  if (!playlist_path) return;
  SetUpList(&PlaylistSongsList, kAlbumSongsLook);
  PlaylistSongsList.Clear();
  StringList titles, paths;
  ReadPlayListFile(playlist_path, &titles, &paths);
  // There may be fewer titles than paths; a song without a title shows its path.
  for (size_t i = 0; i < paths.size(); ++i)
    PlaylistSongsList.AddItem(paths[i].c_str(), i < titles.size() ? titles[i].c_str() : paths[i].c_str());
  const int32_t count = PlaylistSongsList.GetItemCount();
  if (count >= 2) {
    PlaylistSongsList.AddShuffleRow(s_Shuffle, &ShuffleRowIcon, SHUFFLE_SONGS);
    PlaylistSongsList.AddAddAllSongsRow(s_AddAllSongs);
  }
  WCHAR name[PLAYER_PATH_CHARS];
  GetFileName(playlist_path, name, PLAYER_PATH_CHARS);
  Caption(PlaylistSongsCaption, name, count, s_song, s_Songs);
  PlaylistSongsList.Rebuild(0);
  PlaylistSongsList.offset = 0;
  SelectCurrentSong(&PlaylistSongsList);
}

void InitializeOnTheGo() {
  if (DebugOn) Log(u"InitializeOnTheGo 1");
  // The songs in this list are the playlist itself, so it is not cleared like the others. Only the
  // extra rows are taken off and made again, which lets this run after each change without
  // stacking them up.
  OnTheGoList.RemoveHeadRows();
  SetUpList(&OnTheGoList, kOnTheGoLook);
  const int32_t count = OnTheGoList.GetItemCount();
  if (count >= 2 && OTGstate == 0) OnTheGoList.AddShuffleRow(s_Shuffle, &ShuffleRowIcon, SHUFFLE_SONGS);
  Caption(OnTheGoCaption, s_OnTheGo, count, s_song, s_Songs);
  // In the normal state the row offers Edit and Clear; in any other state it offers Done alone.
  if (OTGstate == 0)
    OnTheGoList.SetButtonCaptions(s_Edit, s_Clear);
  else
    OnTheGoList.SetButtonCaptions(s_Done, nullptr);
  OnTheGoList.AddButtonRow(&OnTheGoButtonPicture);
  if (DebugOn) Log(u"InitializeOnTheGo 10");
  OnTheGoList.Rebuild(0);
  if (count > 0) SelectCurrentSong(&OnTheGoList);
  if (PlayerState.CurrentView == VIEW_PLAYLISTS) UpdateHeaderButtons();
}

void OnTheGoMenuCommand(int item) {
  MenuState = 0;
  // Each choice closes the menu, but only item 0 empties the list.
  if (item != 0) return;
  OnTheGoList.Clear();
  InitializeOnTheGo();
  PlaylistsList.AddOnTheGoRow(s_OnTheGo, 1);
  PlaylistsList.Rebuild(0);
}

void RefreshLibraryFromMenu() {
  MenuState = 0;
  ClearCaches();
}

void PrepareAlbumList() { InitializeAlbumList(); }

void AlbumCaptionOf(const WCHAR* folder, const WCHAR* row_text, WCHAR* caption, size_t capacity) {
  WCHAR album[TAG_TEXT_CHARS + 1] = {};
  // The cached album tag wins if it is there and not empty, then the row's text, then an empty
  // string. A null folder skips the cache.
  const WCHAR* name = folder && ReadFolderTagCache(folder, album) && album[0] ? album : row_text;
  StringCchCopyW(caption, capacity, name ? name : u"");
}

void PrepareOnTheGoScreen() {
  InitializePlaylistList();
  // The row is set again because InitializePlaylistList returns early when the list already has
  // items, and its style depends on whether there are songs.
  PlaylistsList.AddOnTheGoRow(s_OnTheGo, OnTheGoList.GetItemCount() > 0 ? 2 : 1);
  InitializeOnTheGo();
  UpdateHeaderButtons();
}

namespace {

// The screen on display before an edit ended, scrolled away by ShowPlaylistsAfterEdit.
Snapshot EditStartScreen;

// From the old screen to the current view, composed now: forward raises the new screen from below,
// back lowers the old one away.
void ScrollFrom(const GfxImage* old_screen, int direction) {
  // The view is drawn before the snapshot is taken, so callers must have set CurrentView and the
  // header by then. The caller's old picture has to date from before those changes.
  RedrawView();
  Snapshot new_screen;
  TakeSnapshot(&new_screen);
  if (direction == 1)
    ScrollScreen(old_screen, &new_screen.image, 1);
  else
    ScrollScreen(&new_screen.image, old_screen, 2);
}

// The Playlists list's On-The-Go row in the style of the On-The-Go list (1 empty, 2 with songs); the list
// is built when it is empty, so the playlist files are never shown without their rows.
void RestyleOnTheGoRow() {
  if (PlaylistsList.GetCount() == 0) {
    // The builder adds the On-The-Go row and calls Rebuild itself, so nothing is left to do.
    InitializePlaylistList();
    return;
  }
  PlaylistsList.AddOnTheGoRow(s_OnTheGo, OnTheGoList.GetItemCount() > 0 ? 2 : 1);
  PlaylistsList.Rebuild(0);
}

}  // namespace

// Opens one of the library views for adding songs to the On-The-Go list. The old screen is
// captured before anything changes, then the lists that are already filled are switched over, a
// missing artist or album list is built if it is the one asked for, and the new view scrolls in.
// Other views are ignored, as is the call when there is no add picture.
void Change2AddPlayList(int view) {
  if (view < VIEW_SONGS || view > VIEW_ALBUMS || AddMarkPicture.width <= 0) return;
  if (DebugOn) Log(u"Change2AddPlayList %d", view);
  Snapshot old_screen;
  TakeSnapshot(&old_screen);
  SetHeaderHint(&MainHeader, s_PlayListHints);
  PlaylistsSubState = ArtistsSubState = AlbumsSubState = 0;
  OTGstate = 1;
  // Taken after SetHeaderHint, because the height of the hint is part of the result.
  const int32_t top = ListTop();
  for (ListView* list : {&PlaylistsList, &SongsList, &AlbumsList}) {
    // Empty lists can be skipped: SetUpList gives them the current top and mode when they are
    // built.
    if (list->GetCount() == 0) continue;
    list->SetTop(top);
    list->offset = 0;
    list->RemoveHeadRows();
    list->SetMode(LIST_MODE_ADD);
    if (list == &SongsList && list->has_add_all_row) list->AddAddAllSongsRow(s_AddAllSongs);
    list->Rebuild(list == &AlbumsList ? 1 : 0);
  }
  // The artist list gets no extra rows from its builder, so there are none to remove here.
  if (ArtistsList.GetCount() > 0) {
    ArtistsList.SetTop(top);
    ArtistsList.offset = 0;
    ArtistsList.SetMode(LIST_MODE_ADD);
  } else if (view == VIEW_ARTISTS) {
    InitializeArtistList();
  }
  if (AlbumsList.GetCount() == 0 && view == VIEW_ALBUMS) InitializeAlbumList();
  PlayerState.CurrentView = static_cast<BYTE>(view);
  UpdateHeaderButtons();
  ScrollFrom(&old_screen.image, 1);
}

// First half of leaving add mode: it keeps a picture of the screen, removes the hint and puts the
// filled lists back to normal. ShowPlaylistsAfterEdit uses that picture, so it has to come later.
// The hint is reset before ListTop so that the rows move up again.
void ResetListScreensAfterEdit() {
  TakeSnapshot(&EditStartScreen);
  ResetImage(&HeaderHintImage, 0);
  MainHeader.SetBottomEdge(&TopBarPicture, &HeaderHintImage);
  const int32_t top = ListTop();
  for (ListView* list : {&PlaylistsList, &SongsList, &ArtistsList, &AlbumsList}) {
    if (list->GetCount() == 0) continue;
    list->SetTop(top);
    list->offset = 0;
    list->SetMode(LIST_MODE_NORMAL);
    if (list == &ArtistsList) continue;
    // The rows of add mode go, the rows of the normal mode come back.
    list->RemoveHeadRows();
    list->RestoreSpecialRows();
    list->Rebuild(list == &AlbumsList ? 1 : 0);
  }
}

void ShowPlaylistsAfterEdit() {
  RestyleOnTheGoRow();
  // The current view must already be the one to show, since ScrollFrom redraws it. The stored
  // picture is needed until the scroll is over and is reset after it.
  ScrollFrom(&EditStartScreen.image, 2);
  ResetImage(&EditStartScreen.image, 0);
}

// Removes the pressed row of the On-The-Go list, accepted only in state 2, and saves the list. If
// that list is being played, the queue is rebuilt to match; deleting the last remaining song stops
// playback.
void DeletePlayList() {
  ListView& list = OnTheGoList;
  const int32_t deleted = list.PressedItemIndex();
  if (deleted < 0 || OTGstate != 2) return;  // the button row, or nothing pressed
  const int32_t offset = list.offset;
  if (!list.RemovePressed()) return;
  InitializeOnTheGo();
  // The shorter list may not reach as far down as before: an offset of -300 with a new minimum of
  // -270 becomes -270.
  list.offset = std::max(offset, list.minimum_offset);
  list.ScrollBy(0);
  list.ResetPress();
  if (IsPlayingOnTheGo) {
    const int32_t count = list.GetItemCount();
    if (DebugOn) Log(u"DeletePlayList N=%d D=%d", static_cast<int>(count), static_cast<int>(deleted));
    if (count == 0) {
      FullStop();
    } else {
      // The queue held the list in its order, so the playing song's index is its row.
      bool rebuilt = false;
      if (deleted == CurrentIndex) {
        // In shuffle mode the queue is rebuilt before the next song is loaded. Otherwise the load
        // still works on the old queue, which is rebuilt below, and repeat mode 3 stops playback
        // instead.
        if (ShuffleMode) {
          QueueFromListView(list);
          ResetPlayIdentity();
          LoadNorRMusic();
          rebuilt = true;
        } else if (RepeatMode == 3) {
          FullStop();
        } else {
          LoadNorRMusic();
        }
      }
      if (!rebuilt) {
        // The index is read before the rebuild and after any load above, which may have moved it.
        // A row deleted before the playing one shifts it: playing 4 with 2 deleted gives 3, with 6
        // deleted it stays 4.
        const int32_t playing = CurrentIndex;
        QueueFromListView(list);
        CurrentIndex = playing > deleted && playing > 0 ? playing - 1 : playing;
      }
      // Deleting the last row leaves no entry at the old index: the last song becomes current.
      CurrentIndex = std::clamp(CurrentIndex, 0, QueueCount - 1);
    }
    UpdateTrackCounter();
  }
  SaveOnTheGoList();
}

void OpenOnTheGo(int32_t count) {
  // Reset first, because InitializeOnTheGo reads it to choose the buttons and the shuffle row.
  // With songs the list stays open in its normal state; without any, the Playlists view scrolls
  // back in.
  OTGstate = 0;
  if (count > 0) {
    InitializeOnTheGo();
    UpdateHeaderButtons();
  } else {
    Snapshot old_screen;
    // The old screen is captured before the view changes, as ScrollFrom draws the new one over it.
    TakeSnapshot(&old_screen);
    PlayerState.CurrentView = VIEW_PLAYLISTS;
    PlaylistsSubState = 0;
    RestyleOnTheGoRow();
    UpdateHeaderButtons();
    ScrollFrom(&old_screen.image, 2);
  }
  SaveOnTheGoList();
}
