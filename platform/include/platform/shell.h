// The shell: starting programs and opening addresses with ShellExecuteExW.
//
// A device path to a program ("\opt\tarvo\tarvo settings.exe") names the Linux executable without
// ".exe"; it is started detached with the parameters split as a command line, and the layer reaps it
// when it ends. An address ("http://...", "https://...", "mailto:...") goes to xdg-open when that is
// installed, else the call fails with ERROR_NO_ASSOCIATION; nothing else is ever handed to a shell.
#pragma once

#include "platform/types.h"
#include "platform/window.h"

#define SEE_MASK_NOCLOSEPROCESS 0x00000040u
#define SEE_MASK_FLAG_NO_UI 0x00000400u
#define SEE_MASK_NOASYNC 0x00000100u

#ifndef ERROR_NO_ASSOCIATION
#define ERROR_NO_ASSOCIATION 1155L
#endif
#define SE_ERR_FNF 2
#define SE_ERR_NOASSOC 31

struct SHELLEXECUTEINFOW {
  DWORD cbSize;  // the size the caller knows (not 0)
  ULONG fMask;
  HWND hwnd;
  const WCHAR* lpVerb;  // NULL or "open"
  const WCHAR* lpFile;
  const WCHAR* lpParameters;
  const WCHAR* lpDirectory;  // the child's working folder (device path), or NULL
  int nShow;
  HINSTANCE hInstApp;  // > 32 on success, an SE_ERR_ code on failure
  void* lpIDList;
  const WCHAR* lpClass;
  HKEY hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;  // with SEE_MASK_NOCLOSEPROCESS: the child's process handle (NULL for an address)
};
typedef SHELLEXECUTEINFOW SHELLEXECUTEINFO;
typedef SHELLEXECUTEINFOW* LPSHELLEXECUTEINFOW;

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info);
inline BOOL ShellExecuteEx(SHELLEXECUTEINFOW* info) { return ShellExecuteExW(info); }

// Full-screen control of a window: which of the task bar, the input-panel button and the start icon
// show while it is in front. The simulated device has no shell bars, so the call only checks the
// window and remembers the last state asked for (ShellFullScreenState).
#define SHFS_SHOWTASKBAR 0x0001u
#define SHFS_HIDETASKBAR 0x0002u
#define SHFS_SHOWSIPBUTTON 0x0004u
#define SHFS_HIDESIPBUTTON 0x0008u
#define SHFS_SHOWSTARTICON 0x0010u
#define SHFS_HIDESTARTICON 0x0020u
BOOL SHFullScreen(HWND window, DWORD state);
DWORD ShellFullScreenState();
