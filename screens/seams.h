// Screen operations that the player core calls and whose modules are not here yet. Each has a body that
// does nothing (see seams.cpp); the module that builds an operation takes its declaration from here.
#pragma once

#include "platform/types.h"

struct GfxImage;
struct MusicTags;

// Library lists: the album list prepared from the library.
void PrepareAlbumList();

class ListView;
// Library lists: add mode on view 1..3; its Done button.
void Change2AddPlayList(int view);
void AddModeDone();
// The wait cursor while the library is searched (shown) and after (the arrow again).
void ShowWaitCursor(bool waiting);

// Library lists: the pressed On-The-Go row removed (edit mode).
void DeletePlayList();
// Library lists: leaving the On-The-Go edit mode.
void OpenOnTheGo(int32_t count);
