// The album flow.
#include "screens/album_flow.h"

int32_t AlbumCount = 0;

// not built yet: builds the album records from DisplayList's folders.
void AssignAF() {}
// not built yet: centres the flow on the playing album.
void SyncAlbumFlow() {}
