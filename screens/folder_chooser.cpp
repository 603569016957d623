// The folder chooser.
#include "screens/folder_chooser.h"

#include "core/entry_list.h"
#include "core/globals.h"
#include "core/library_cache.h"
#include "core/library_search.h"
#include "core/play_queue.h"
#include "core/player_state.h"
#include "gfx/display.h"
#include "gfx/primitives.h"
#include "gfx/text.h"
#include "platform/wide_string.h"
#include "screens/album_flow.h"
#include "screens/header_bar.h"
#include "screens/kinetic_scroll.h"
#include "screens/language.h"
#include "screens/library_lists.h"
#include "screens/now_playing.h"
#include "screens/row_ring.h"
#include "screens/skin.h"
#include "screens/status_bar.h"
#include "screens/tab_bar.h"
#include "screens/transitions.h"

// Browses the folders from a saved start path and turns the folder on show into the music library.
// Opening copies the start path to BrowseFolder, which confirming copies to LibraryRoot before
// everything built from the library is made again. Both headers use the one picture
// HeaderHintImage as their edge, so a new or failed text replaces the earlier one for either, and
// SetBottomEdge must follow each change to refit the background's height.
void SetHeaderHint(HeaderBar* header, const WCHAR* text) {
  const int32_t s = HiResShift;
  if (!text || !RenderText(&HeaderHintImage, &Display, 12 << s, 300, RGB(255, 255, 255), text,
                           DT_CENTER | DT_WORDBREAK, Layout.screenWidth, 24 << s, 0, RGB(0, 0, 0), 0, 0))
    ResetImage(&HeaderHintImage, 0);
  header->SetBottomEdge(&TopBarPicture, &HeaderHintImage);
}

void OpenFolderChooser() {
  PlayerState.CurrentView = VIEW_FOLDER_CHOOSER;
  StringCchCopyW(BrowseFolder, PLAYER_PATH_CHARS, BrowseStartFolder);
  SetHeaderHint(&FolderHeader, s_LibraryHints);
  LoadFolderList();
  FolderListScroll.offset = 0;
  SlideBack();
  PlayerState.TabBarShown = 1;
  MenuState = 0;
}

void UpdateFolderHeader(const WCHAR* caption) {
  // A path of at most one character is the root "\", which has no parent to go up to. The buttons
  // come before the caption, because SetCaption places the text in the room that SetButtons
  // leaves.
  FolderHeader.SetButtons(wcslen(BrowseFolder) <= 1 ? nullptr : &UpButton,
                          NowPlayingAlpha == 32 ? &NowPlayingButton : nullptr);
  FolderHeader.SetCaption(caption ? caption : u"", 15 << HiResShift, 400, RGB(255, 255, 255),
                          RGB(10, 10, 10));
}

void SetLibraryFolder() {
  ClearEntries(PlayQueue);
  QueueCount = 0;
  CurrentIndex = 0;
  ResetImage(&HeaderHintImage, 0);
  FolderHeader.SetBottomEdge(&TopBarPicture, &HeaderHintImage);
  MainHeader.SetBottomEdge(&TopBarPicture, &HeaderHintImage);
  // The root must be in place before the rescan, and the album count and lists are taken only
  // after it.
  StringCchCopyW(LibraryRoot, PLAYER_PATH_CHARS, BrowseFolder);
  PlayerState.CurrentView = VIEW_SONGS;
  RescanLibrary();
  SongsList.Clear();
  InitializeSongList();
  QueueFromLibrary();
  PlayingSubList = 0;
  AlbumCount = LibraryFolderCount;
  AssignAF();
  for (ListView* list : {&ArtistsList, &ArtistAlbumsList, &AlbumsList, &PlaylistsList}) list->Clear();
  // The new library's caches are written at once, so that a later start reads this library and never
  // an empty or an older one.
  WriteCaches();
  UpdateHeaderButtons();
  SlideForward();
}

void RedrawFoldersScreen() {
  ClearScreen(&Display, 255);
  // The rows go first, so that the header and bars cover rows scrolled beneath them.
  DrawFolderList(FolderListScroll.offset);
  FolderHeader.Draw();
  DrawStatusBar();
  DrawTabBar(0);
  DrawCreditLine();
}
