// The settings program's window procedure: pen, key, focus, size, status and timer messages, the 60 ms
// frame timer, the clock timer, the first appearance, rotation, and the end of the program.
#pragma once

#include "platform/types.h"
#include "platform/window.h"

#define TIMER_FRAME 1029
#define TIMER_EXIT 1030
#define TIMER_CLOCK 1031
#define TIMER_START 1032
#define TIMER_TASK_BAR 1035
#define FRAME_MS 60
#define CLOCK_MS 1000

LRESULT CALLBACK SettingsWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Ends the program: timers, the lock-screen program, fade out, display, WM_QUIT, the task bar. Runs
// its steps once; a second call returns at once.
int QuitSettings();
void SetAllTimer();
void KillAllTimer();
void SetAnimationTimer();
void RequestRedraw();
// Follows a change of the screen's orientation.
void HandleRotation();
