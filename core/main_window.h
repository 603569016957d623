// The main window of the player: its procedure (the hub that every message, command and timer of the
// main window reaches), the creation message that runs the main initialisation, and the shutdown on
// closing.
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

// The keep-awake interval from the two suspend time-outs in seconds (0 counts as 999): the smaller
// times 1000 minus 500 ms, at most INT32_MAX.
int32_t IdleResetIntervalFor(DWORD battery_timeout, DWORD ac_timeout);

// Saves the state and hands everything back (WM_CLOSE, WM_DESTROY); runs once.
void ShutdownPlayer();

// Written by the main window (main thread only).
extern BYTE KeyPassThrough;  // for 500 ms after the focus returns with wParam 1, key releases go on
extern BYTE LcdOffByKey;     // the screen was switched off by key 0xC3

// The application messages of the phone's state notifications.
enum StateMessage : UINT {
  MSG_SIGNAL_STRENGTH = 0x800A,
  MSG_OPERATOR_NAME = 0x8013,
  MSG_RING_MODE = 0x801E,
  MSG_BLUETOOTH = 0x801F,
  MSG_WIFI = 0x8020,
  MSG_DATA_CONNECTIONS = 0x802C,
  MSG_BLUETOOTH_HEADSET = 0x8034,
  MSG_GSENSOR = 0x803C,
  MSG_CELLULAR_DATA_TYPE = 0x8042,
  MSG_WIRED_HEADSET = 0x804F,
  MSG_HEADSET_STATE = 0x8050,
  // From the power thread: wParam the battery percent (255 unknown), lParam the AC line status.
  MSG_BATTERY_CHANGED = 0x8060,
  // From the shake thread: shuffle on and the next song (shake action 3).
  MSG_SHAKE_SHUFFLE = 0x8061,
};

// The key that toggles the panel off and on.
#define VK_PANEL_TOGGLE 0xC3
// The settings change that reports a rotated screen.
#define SETTING_CHANGE_ROTATION 0x3002

// Messages of the lock-screen program that the player posts with wParam = the main window.
#define LOCK_SCREEN_WINDOW u"Pellox"
#define LOCK_SCREEN_REGISTER 0x8032
#define LOCK_SCREEN_UNREGISTER 0x8033
#define SETTINGS_WINDOW u"TarvoSettings"
