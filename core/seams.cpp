// Bodies of the player-core operations that wait for the list view.
#include "core/seams.h"

// not built yet: LoadOnTheGo into the On-The-Go list view (key = path, text = title).
void LoadOnTheGoList() {}
// not built yet: SaveM3uPlayList with the On-The-Go list view's keys. Until the list view holds the
// list, writing from it would delete the user's "tarvo.m3u", so nothing is written.
void SaveOnTheGoList() {}
