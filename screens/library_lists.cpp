// The library list screens.
#include "screens/library_lists.h"

ListView OnTheGoList;
ListView SongsList;

// not built yet: sets the library caption.
void SetLibraryCaption(const WCHAR*) {}
// not built yet: rebuilds the Playlists list's On-The-Go row and the On-The-Go list.
void PrepareOnTheGoScreen() {}
// not built yet: snapshot, list tops, modes and head rows, InitializeOnTheGo.
void ResetListScreensAfterEdit() {}
// not built yet: the On-The-Go row, drawing of the Playlists view and the scroll to it.
void ShowPlaylistsAfterEdit() {}
