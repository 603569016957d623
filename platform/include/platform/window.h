// Windows, window classes, per-thread message queues, timers and the device-wide window directory.
//
// Every thread that creates a window or asks for a message has its own queue. Messages are
// delivered in the device's order: messages sent from other threads first, then posted messages,
// then WM_QUIT (only once nothing posted is left), then WM_PAINT for an invalid visible window,
// then WM_TIMER for a due timer (lowest priority, never queued twice). A queue holds at most 10000
// posted messages. When a thread ends, its windows go away without further messages.
//
// Top-level windows are published in the device folder's window directory, so FindWindowW finds
// windows of every process of the device, and a window handle names the same window in every
// process (handles are device-wide unique ids, never pointers).
//
// Messages to a window of another process travel as one datagram {hwnd, message, wParam, lParam};
// only the integers cross, so a pointer in wParam or lParam means nothing on the other side, and
// messages whose parameters are pointers (WM_CREATE, WM_SETTEXT, WM_GETTEXT, WM_FORWARDMSG, a
// WM_TIMER with a procedure, ...) are dropped by the receiver; WM_SETTINGCHANGE arrives with
// lParam 0. The receiver takes datagrams only from processes of the same user. A SendMessageW to
// another process's window is delivered like PostMessageW and returns 0 at once. A post waits (at
// most a second) while the other process's socket is full.
// SetWindowLongW(GWL_WNDPROC) works only on windows of this process: another process's window
// procedure cannot be replaced (the call fails with ERROR_ACCESS_DENIED), nor can its window be
// destroyed or given timers. ShowWindow, SetForegroundWindow, EnableWindow and MoveWindow do reach
// other processes' windows: their owner updates the directory and tells the window.
#pragma once

#include "platform/types.h"

#define CALLBACK
#define WINAPI

typedef intptr_t LONG_PTR;
typedef uint16_t ATOM;
typedef LRESULT (*WNDPROC)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
typedef void (*TIMERPROC)(HWND window, UINT message, UINT_PTR id, DWORD tick);

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
typedef MSG* LPMSG;

struct WNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
};

struct CREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};
typedef CREATESTRUCTW* LPCREATESTRUCTW;

// Messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_SETTINGCHANGE 0x001A
#define WM_WININICHANGE 0x001A
#define WM_ACTIVATEAPP 0x001C
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NCDESTROY 0x0082
#define WM_NCACTIVATE 0x0086
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_HIBERNATE 0x03FF
#define WM_USER 0x0400
#define WM_APP 0x8000
// Offered to a window before a message is translated and dispatched; a window that does not handle
// it answers 0 (DefWindowProcW does), and the message is then handled as usual.
#define WM_FORWARDMSG 0x037F

// WM_ACTIVATE's LOWORD(wParam).
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// Window styles.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_SYSMENU 0x00080000L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_TOOLWINDOW 0x00000080L

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_NOCLOSE 0x0200

#define CW_USEDEFAULT (static_cast<int>(0x80000000u))

// GetWindowLongW / SetWindowLongW indexes.
#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

// SetWindowPos.
#define HWND_TOP (reinterpret_cast<HWND>(0))
#define HWND_BOTTOM (reinterpret_cast<HWND>(1))
#define HWND_TOPMOST (reinterpret_cast<HWND>(-1))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(-2))
#define HWND_BROADCAST (reinterpret_cast<HWND>(0xFFFF))
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

// PeekMessageW.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// GetSystemMetrics.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1

// Virtual keys.
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_DELETE 0x2E
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_PROCESSKEY 0xE5

// Window classes.
ATOM RegisterClassW(const WNDCLASSW* window_class);
BOOL UnregisterClassW(LPCWSTR class_name, HINSTANCE instance);

// Windows. WM_CREATE is sent inside CreateWindowExW; an answer of -1 destroys the new window and
// CreateWindowExW returns null.
HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Only the thread that owns a window destroys it (WM_DESTROY, then its children, then WM_NCDESTROY).
BOOL DestroyWindow(HWND window);
// True for a live window of this process or a published window of a live process.
BOOL IsWindow(HWND window);
HWND GetParent(HWND window);
LONG_PTR GetWindowLongW(HWND window, int index);
LONG_PTR SetWindowLongW(HWND window, int index, LONG_PTR value);
LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
BOOL SetWindowTextW(HWND window, LPCWSTR text);
int GetWindowTextW(HWND window, LPWSTR buffer, int size);
int GetClassNameW(HWND window, LPWSTR buffer, int size);

// Visibility, place and size are bookkeeping (no WM_SIZE or WM_MOVE). SW_HIDE and the minimising
// commands hide the window and take it out of the front; SW_SHOW, SW_SHOWNORMAL, SW_RESTORE and
// SW_MAXIMIZE show it and bring it to the front; SW_SHOWNOACTIVATE and SW_SHOWNA only show it.
// ShowWindow answers whether the window was visible before; EnableWindow whether it was disabled.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags);

// The window in front is one for the whole device. Bringing a window to the front sends the window
// that leaves the front WM_ACTIVATE(WA_INACTIVE) and WM_KILLFOCUS, and the new one WM_ACTIVATE
// (WA_ACTIVE) and WM_SETFOCUS, each in its own process and on its owner's thread; nothing is sent
// when the window is in front already. SetForegroundWindow accepts a handle with its lowest bit set
// (the handle OR 1) as the same window.
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
HWND SetFocus(HWND window);
HWND GetFocus();
HWND GetActiveWindow();

// Searches this process's windows, then the device's window directory. Either name may be null;
// both comparisons are exact and case-sensitive.
HWND FindWindowW(LPCWSTR class_name, LPCWSTR title);

// Message queues.
BOOL GetMessageW(LPMSG msg, HWND window, UINT first, UINT last);
BOOL PeekMessageW(LPMSG msg, HWND window, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
BOOL PostMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// thread_id is the Linux thread id (gettid) of the thread whose queue receives the message.
BOOL PostThreadMessageW(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void PostQuitMessage(int exit_code);
UINT RegisterWindowMessageW(LPCWSTR name);
// Posts the message as PostMessageW does (to a window of this or another process of the device) and,
// once the window's procedure has returned from it, posts PostedMessageHandled() to `reply` (a
// top-level window of the calling process) with wParam = the target window. No reply comes when the
// target's thread stops taking messages first (it quit or ended), so a caller also watches the target.
BOOL PostMessageWithReply(HWND window, UINT message, WPARAM wparam, LPARAM lparam, HWND reply);
// The registered message of those replies ("TarvoMessageHandled").
UINT PostedMessageHandled();
DWORD GetMessageTime();

// Painting.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL UpdateWindow(HWND window);
BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase);

// Timers. A window timer with a null procedure posts WM_TIMER to its window; with a procedure, the
// procedure is called when the WM_TIMER is dispatched. SetTimer with a null window makes a thread
// timer and returns a new id. Both may be called from any thread.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT_PTR id);

// The earliest deadline (in ClockNow() milliseconds) of the calling thread's timers; false when it
// has none. The test harness uses it to move the manual clock from one timer to the next.
bool NextTimerDeadline(uint64_t* deadline);

// SM_CXSCREEN and SM_CYSCREEN: the device's screen size (480 by 800 unless the device's screen
// settings say otherwise).
int GetSystemMetrics(int index);
