// The main window of the player: its procedure, the creation message that runs the main
// initialisation, and the shutdown on closing.
#pragma once

#include "platform/types.h"
#include "platform/window.h"

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Main initialisation inside WM_CREATE: 1 on success, 0 on failure. A failure is logged and shown in a
// box with its reason, and the player then ends with START_FAILED_EXIT_CODE.
int InitPlayer();
#define START_FAILED_EXIT_CODE 1

// How far the main initialisation got. The shutdown saves only what the start loaded, so a start that
// failed half-way never overwrites the stored settings or caches with empty ones.
struct StartProgress {
  bool settingsLoaded;  // the settings key was read (or made): the settings globals hold stored values
  bool libraryRootSet;  // LibraryRoot holds the stored library folder
  bool libraryLoaded;   // the library caches were read or the library searched
};
extern StartProgress StartLoaded;

// Saves the state and hands everything back (WM_CLOSE, WM_DESTROY); runs once.
void ShutdownPlayer();

// Messages of the lock-screen program that the player posts with wParam = the main window.
#define LOCK_SCREEN_WINDOW u"Pellox"
#define LOCK_SCREEN_REGISTER 0x8032
#define LOCK_SCREEN_UNREGISTER 0x8033
#define SETTINGS_WINDOW u"TarvoSettings"
