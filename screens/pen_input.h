// Pen and key input of the player's main window: touch points and arrow keys rotated into the
// layout's coordinates, the pen-down hit tests of each view, and the pen-up rules that turn a press
// into a tap and carry out what the tap means in the view on screen.
#pragma once

#include "platform/types.h"

class ListView;

// The display orientation at start-up (0, 1, 2 or 4); the current one is ScreenOrientation.
extern BYTE NativeOrientation;

// The pressed folder row and its rectangle (a row mark, or the glow over the sub-folder arrow).
extern BYTE FolderRowPressed;
extern RECT FolderPressRect;
// Album-flow presses.
extern BYTE FlowPlayPressed, FlowInfoPressed, FlowTrackRowPressed;
extern RECT TrackPressRect;
// The pressed Now Playing queue row's rectangle (screen coordinates at the press).
extern RECT QueuePressRect;

// A touch point into layout coordinates; an arrow key the same way (other keys unchanged).
void RotatePoint(int32_t* x, int32_t* y);
UINT RemapArrowKey(UINT key);
UINT RotateKey(UINT key);

// The row under y of a list whose first row starts at `top` with rows `height` high, or -1 when y lies
// above it or the row is not below `count`.
int32_t RowAt(int32_t y, int32_t top, int32_t height, int32_t count);

// Pen-down dispatch by view (the point already rotated).
void OnPenDown(int32_t x, int32_t y);
// The tab under the point: tab presses (nothing above the tab bar, the tab of the view on screen and
// dimmed tabs cannot be pressed); the tab index or -1.
int TabPenDown(int32_t x, int32_t y);
// True when tab k was pressed and is released inside itself (tabs 1..3 in On-The-Go edit mode switch
// to add mode instead and report false).
bool TabPenUp(int k, int32_t x, int32_t y);
// The Up button of Now Playing: pressed by a press in the top band left of pback.png's width.
bool NowPlayingBackPenDown(int32_t x, int32_t y);
bool NowPlayingBackPenUp(int32_t x, int32_t y);

// The main window's pen messages (raw points).
void PenDown(int32_t x, int32_t y);
void PenMove(int32_t x, int32_t y);
void PenUp(int32_t x, int32_t y);

// Pen-up of the list screens and the folder chooser.
void ListScreensPenUp(int32_t x, int32_t y);
// Pen-up of the album flow.
void AlbumFlowPenUp(int32_t x, int32_t y);
// The released item of the More menu.
void MenuCommand(int item);
// The folder chooser's number of rows (set when its list is loaded).
void SetFolderChooserCount(int32_t count);
int32_t FolderChooserCount();
// A tapped folder row: the folder becomes the library (set_library, or when it is the only one listed)
// or the chooser descends into it.
void FolderRowTapped(int32_t row, BYTE set_library);
// The header's left (back or Up) button of the view on screen.
void HeaderBackPressed();
// A tap on a row of the list on screen that is not a song (playlist file, On-The-Go row and rows,
// artist, album, All Songs, Shuffle Albums, Add All Songs); the row's text given.
void ListRowTapped(ListView* list, const WCHAR* text);
// What a released tab (0..4) does: the view, its sub-state and the lists it shows.
void ShowTab(int tab);
