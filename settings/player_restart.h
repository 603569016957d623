// The player seen from the settings program: whether it runs, closing and starting it again after a
// save (it reads its options only when it starts), and the messages posted to the lock-screen
// program's window "Pellox", which answers nothing.
#pragma once

#include "platform/types.h"
#include "platform/window.h"

#define PLAYER_FILE_NAME u"tarvo.exe"
#define PLAYER_WINDOW u"Tarvo"
#define LOCK_SCREEN_WINDOW u"Pellox"
// Messages to the lock-screen program, wParam = this program's window.
#define LOCK_SCREEN_HELLO 0x8024
#define LOCK_SCREEN_REGISTER 0x8032
#define LOCK_SCREEN_UNREGISTER 0x8033

#define RESTART_WAIT_TRIES 20
#define RESTART_WAIT_MS 500
#define RESTART_FAILED_TEXT u"Cannot restart Tarvo, please soft-reset your device."

// TRUE when a process of file name "tarvo.exe" (any letter case) runs; a failed snapshot counts as no.
BOOL IsPlayerRunning();
// A running player is sent WM_CLOSE, waited for (up to 20 times 500 ms) and started again; one that
// does not end gets one message box and is not started a second time; one that does not run is left
// alone.
void RestartPlayer();
// Starts "tarvo.exe" of the program folder. TRUE when it was started.
BOOL StartPlayer(HWND owner);
// Posts the message (lParam 0) to the window "Pellox"; TRUE when that window was found.
BOOL PostToPellox(UINT message, WPARAM wparam);
