// The library list screens.
#include "screens/library_lists.h"

#include "core/path_helpers.h"
#include "core/play_queue.h"
#include "core/player_state.h"
#include "core/playlist_files.h"

ListView PlaylistsList;
ListView PlaylistSongsList;
ListView OnTheGoList;
ListView SongsList;
ListView ArtistsList;
ListView ArtistAlbumsList;
ListView AlbumsList;
ListView AlbumSongsList;

void LoadOnTheGoList() {
  WCHAR path[PLAYER_PATH_CHARS];
  if (!OnTheGoPath(path, PLAYER_PATH_CHARS) || !FileExists(path)) return;
  StringList titles, paths;
  LoadOnTheGo(&titles, &paths);
  OnTheGoList.Clear();
  for (size_t i = 0; i < paths.size(); ++i)
    OnTheGoList.AddItem(paths[i].c_str(), i < titles.size() ? titles[i].c_str() : paths[i].c_str());
}

void SaveOnTheGoList() { SaveM3uPlayList(ListViewKeys(OnTheGoList)); }

// not built yet: sets the library caption.
void SetLibraryCaption(const WCHAR*) {}
// not built yet: rebuilds the Playlists list's On-The-Go row and the On-The-Go list.
void PrepareOnTheGoScreen() {}
// not built yet: snapshot, list tops, modes and head rows, InitializeOnTheGo.
void ResetListScreensAfterEdit() {}
// not built yet: the On-The-Go row, drawing of the Playlists view and the scroll to it.
void ShowPlaylistsAfterEdit() {}
