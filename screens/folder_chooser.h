// The folder chooser: the device's folders listed from the browse path, and the chosen folder made the
// library root, searched and written to the library caches.
#pragma once

#include "platform/types.h"

class HeaderBar;

// Opens the chooser at the saved browse path (More menu, Set Library; playback already stopped).
void OpenFolderChooser();
// The chooser header after each folder-list load: Up unless at the device root, Now Playing when a song
// is current, the caption "<path> (<count>)".
void UpdateFolderHeader(const WCHAR* caption);
// The browse path becomes the library root: the queue is emptied, the library searched, the Songs list,
// the queue, the album records and the library caches made anew, the other lists cleared; the Songs
// screen follows.
void SetLibraryFolder();
// The chooser's frame: white background, folder rows, header, status bar, tab bar and credit line.
void RedrawFoldersScreen();
// The hint under a header (the folder chooser's, and add mode's): the text in white Tahoma 12 << s
// (weight 300), centred and wrapped in the screen's width and 24 << s, hung below the header's bar.
void SetHeaderHint(HeaderBar* header, const WCHAR* text);
