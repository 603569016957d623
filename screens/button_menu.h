// ButtonMenu: the player's pop-up menu, a column of large picture buttons with captions that slides up
// from the bottom of the screen over the tab bar and back down when closed. The More tab opens it with
// the library and program commands, the Clear button of the On-The-Go list with Clear Playlist.
#pragma once

#include "gfx/image.h"
#include "platform/gdi.h"
#include "platform/types.h"

struct GfxDisplay;

struct ButtonMenu {
  BYTE opening;  // 1 while it opens or stays open; cleared to close it
  GfxDisplay* display;
  GfxImage background;   // a column of "sttopbar.png" at the menu's height
  GfxImage button;       // normal state in the left half, pressed in the right half
  GfxImage last_button;  // "buttonL.png", for the last item
  GfxImage* captions;    // one per item
  BYTE* pressed;         // one per item
  BYTE allocated;
  int32_t width;
  int32_t bottom;
  int32_t count;
  int32_t current_y;
  int32_t closed_y;
  int32_t open_y;
  int32_t press_x, press_y;
  int32_t button_width;
  int32_t gap;

  void Init();
  void Setup(GfxDisplay* display, int32_t width, int32_t bottom, int32_t gap, int32_t count,
             const WCHAR* program_folder, const WCHAR* picture_name);
  void SetCaption(int32_t i, int32_t height, COLORREF colour, COLORREF background_colour, const WCHAR* text);
  // Draws the menu and moves it one step: 0 once it is fully closed (nothing drawn), else 1.
  int Step();
  int OnPress(int32_t x, int32_t y);
  void OnMove(int32_t x, int32_t y);
  // The index of the pressed item under the pen, else -1; releases the rest.
  int OnRelease(int32_t x, int32_t y);
  void Destroy();

  int32_t MenuHeight() const { return count * (button.height + gap) + 2 * gap; }
  int32_t ItemX() const { return (width - button_width) / 2; }
  int32_t ItemY(int32_t i) const;
};

extern ButtonMenu PopupMenu;

// The More menu: Refresh Library, Set Library, Settings, About, Quit, Cancel (only the last four in
// the folder chooser and while the On-The-Go list is being edited or added to).
void BuildMoreMenu();
// The Clear Playlist menu: Clear Playlist and Cancel.
void BuildClearPlaylistMenu();
