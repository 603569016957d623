// The library list screens: Playlists (with the On-The-Go list), Songs, Artists and Albums, and the
// folder chooser.
#pragma once

#include "platform/types.h"
#include "screens/list_view.h"

// The eight list views of the library screens; they live for the whole run.
extern ListView PlaylistsList;
extern ListView PlaylistSongsList;
extern ListView OnTheGoList;
extern ListView SongsList;
extern ListView ArtistsList;
extern ListView ArtistAlbumsList;
extern ListView AlbumsList;
extern ListView AlbumSongsList;

// The On-The-Go list from "tarvo.m3u" at start (items: path and title), and written back at shutdown.
void LoadOnTheGoList();
void SaveOnTheGoList();

// Sets the library caption of the Songs header (the library read from its caches).
void SetLibraryCaption(const WCHAR* caption);
// The header caption of a list: "name (count word)" with the singular word below 2.
const WCHAR* ListCaption(ListView* list);
// The library lists built from the library: Songs (every library song, always rebuilt); Playlists (the
// playlist files and the On-The-Go row), Artists (the first folder level below the root) and Albums
// (the album records sorted by name), each only when empty. Then the drill-downs: an artist's albums
// (the artist's songs at once for an artist with one album), all songs of an artist, an album's songs.
void InitializeSongList();
void InitializePlaylistList();
void InitializeArtistList();
void InitializeAlbumList();
void ArtistListAlbum(const WCHAR* artist);
void ShowArtistSongs(const WCHAR* artist);
void ShowAlbumSongs(const WCHAR* folder, const WCHAR* caption);
// The songs of a playlist file (titles and paths as the file gives them), captioned with its name.
void ShowPlaylistSongs(const WCHAR* playlist_path);
// The On-The-Go list's look and head rows for the current OTGstate (its items stay): Shuffle with two
// or more songs outside add and edit mode, the button row (Edit and Clear, or Done).
void InitializeOnTheGo();
// The Clear-playlist menu: item 0 empties the On-The-Go list (the playing queue is kept), 1 cancels.
void OnTheGoMenuCommand(int item);
// Refresh Library from the More menu: the folder caches deleted and the library searched again.
void RefreshLibraryFromMenu();
// The album list prepared at start from the library (InitializeAlbumList; empty until the album records
// exist).
void PrepareAlbumList();
// The caption of an album's songs: the album name from the folder's tag cache, else the row's text.
void AlbumCaptionOf(const WCHAR* folder, const WCHAR* row_text, WCHAR* caption, size_t capacity);
// Prepares the Playlists screen on the On-The-Go list (its row and list rebuilt).
void PrepareOnTheGoScreen();
// The On-The-Go add mode on view 1..3 (only with the skin's add mark): the hint under the header, every
// built list in add mode below it without its head rows (Songs with its Add All Songs row), the view
// scrolled in from below. Songs tapped there go to the On-The-Go list.
void Change2AddPlayList(int view);
// Edit mode: the pressed On-The-Go row removed, the list rebuilt at its scroll position; while the list
// plays, the queue follows it (an emptied list stops, the playing row's removal moves on to the next song
// by the modes). "tarvo.m3u" is written.
void DeletePlayList();
// Leaving edit mode (the button row's Done): the list rebuilt in place, or, when it is empty, the
// playlist files scrolled in. "tarvo.m3u" is written.
void OpenOnTheGo(int32_t count);
// When an On-The-Go edit ends: snapshot of the screen, the hint removed, the built list views back at the
// list area's top in normal mode with their head rows.
void ResetListScreensAfterEdit();
// Then: the Playlists list's On-The-Go row (state 1 empty, 2 with songs), the list of the playlists
// sub-state and the header drawn, and a scroll from the snapshot to it.
void ShowPlaylistsAfterEdit();
