// Message boxes. Headless (no display, or TARVO_HEADLESS set) a box writes its caption and text to
// stderr and answers at once with its first button (IDOK, IDYES for MB_YESNO), so a box never blocks a
// test or CI. With a display, a presenter installed by the screen piece draws the box in a window;
// until one is installed boxes are answered as headless. Tests install a hook that sees every box
// first and gives the answer.
#pragma once

#include "platform/types.h"

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONHAND 0x00000010u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_APPLMODAL 0x00000000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// Shows the box and returns the button chosen. A null text or caption shows as empty.
int MessageBoxW(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type);

// The answer a headless box gives for a type: its first button.
int HeadlessMessageBoxAnswer(UINT type);

// A function that shows a box and returns the answer; `context` is given back to it.
typedef int (*MessageBoxHandler)(void* context, HWND owner, const WCHAR* text, const WCHAR* caption,
                                 UINT type);

// The test hook: while set, every box goes to it instead of anywhere else. Null removes it.
void SetMessageBoxHook(MessageBoxHandler hook, void* context);

// The window presenter, installed by the piece that draws on the device's screen; used when a
// display is present and no test hook is set. Null removes it.
void SetMessageBoxPresenter(MessageBoxHandler presenter, void* context);

// Whether boxes are answered without a display (no DISPLAY or WAYLAND_DISPLAY, or TARVO_HEADLESS set).
bool MessageBoxesHeadless();
