// The album flow.
#include "screens/album_flow.h"

std::atomic<int32_t> AlbumCount{0};

// not built yet: builds the album records from DisplayList's folders.
void AssignAF() {}
// not built yet: centres the flow on the playing album.
void SyncAlbumFlow() {}
// not built yet: the record's load state byte.
BYTE AlbumLoadState(int32_t) { return 2; }
// not built yet: the index of the centred record.
int32_t CentredAlbumIndex() { return 0; }
// not built yet: loads the record's captions and cover with "tarvoafbg.bmp"; state 1.
void BuildAlbumCover(int32_t) {}
