// The settings program "tarvo settings": a full-screen, finger-driven editor of the player's options.
// Its entry (single instance, command line, log, window, the set-up order, the message loop) and the
// global objects every part of it shares.
#pragma once

#include "gfx/display.h"
#include "platform/types.h"
#include "platform/window.h"
#include "settings/scroll_list.h"

#define SETTINGS_WINDOW_CLASS u"TarvoSettings"
#define SETTINGS_LOG_FILE u"tarvo Settings.log"
#define SETTINGS_VERSION u"Tarvo Settings 1.0"

// Back-end override of the command line.
#define BACKEND_NONE 0
#define BACKEND_DIRECT_DRAW 1
#define BACKEND_GDI 2

extern HINSTANCE SettingsInstance;
extern HWND MainWindow;
extern WCHAR ProgramDir[MAX_PATH];  // without a closing '\'
extern BYTE NoPrompt;
extern BYTE BackendOverride;
extern GfxDisplay Display;
extern ScrollList LanguageList;
// The screen now, as the layout sees it (swapped after a turn between portrait and landscape).
extern int32_t ScreenWidth, ScreenHeight, HalfHeight;

int SettingsWinMain(HINSTANCE instance, HINSTANCE previous, const WCHAR* command_line, int show);
BOOL InitInstance(HINSTANCE instance, int show);
ATOM RegisterSettingsClass(HINSTANCE instance);
void GetProgramDir();

// "-ddraw", "-gdi" or "-noprompt" at the very start of the line, in any letter case; at most one counts.
void ParseSettingsCommandLine(const WCHAR* command_line);
// The arguments of the program's command line: what follows the program's own (quoted) path.
const WCHAR* SettingsArguments(const WCHAR* full_command_line);

// Opens the display for the window with the back-end kind (1 raw buffer, 2 DirectDraw, 3 GDI): 1, or
// another result when it did not open.
int OpenSettingsDisplay(HWND window, int kind);
