// Bodies of the screen operations that are not built yet.
#include "screens/seams.h"

#include "musicinfo/music_tags.h"

// not built yet: prepares the album list.
void PrepareAlbumList() {}
// not built yet: enters the On-The-Go add mode on the view with a vertical scroll.
void Change2AddPlayList(int) {}
// not built yet: leaves add mode and shows the On-The-Go list.
void AddModeDone() {}
// not built yet: the wait cursor or the arrow.
void ShowWaitCursor(bool) {}
// not built yet: removes the pressed On-The-Go row.
void DeletePlayList() {}
// not built yet: leaves edit mode (the list rebuilt, or back to the playlist files when empty).
void OpenOnTheGo(int32_t) {}
