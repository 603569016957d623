// Processes: the toolhelp process list, the current process, opening and ending other processes, and
// the program's command line.
//
// A process's file name is the name of its executable plus ".exe", as on the device ("tarvo.exe",
// "tarvo settings.exe"); zombies are left out of the list. The list holds the processes of this
// simulated device only: those whose device folder (by the rule of DeviceFolder(), from their
// environment) is this process's, so programs of two test devices never see each other.
#pragma once

#include <string>
#include <vector>

#include "platform/handles.h"
#include "platform/types.h"

#define TH32CS_SNAPPROCESS 0x00000002u
#define TH32CS_SNAPNOHEAPS 0x40000000u

struct PROCESSENTRY32W {
  DWORD dwSize;  // sizeof(PROCESSENTRY32W), set by the caller
  DWORD cntUsage;
  DWORD th32ProcessID;
  DWORD th32DefaultHeapID;
  DWORD th32ModuleID;
  DWORD cntThreads;
  DWORD th32ParentProcessID;
  LONG pcPriClassBase;
  DWORD dwFlags;
  WCHAR szExeFile[MAX_PATH];
  DWORD th32MemoryBase;
  DWORD th32AccessKey;
};
typedef PROCESSENTRY32W PROCESSENTRY32;

// A snapshot of the running processes (flags must include TH32CS_SNAPPROCESS; `process_id` is
// ignored). INVALID_HANDLE_VALUE on failure.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD process_id);
BOOL Process32FirstW(HANDLE snapshot, PROCESSENTRY32W* entry);
BOOL Process32NextW(HANDLE snapshot, PROCESSENTRY32W* entry);  // FALSE, ERROR_NO_MORE_FILES at the end
BOOL CloseToolhelp32Snapshot(HANDLE snapshot);
inline BOOL Process32First(HANDLE snapshot, PROCESSENTRY32W* entry) {
  return Process32FirstW(snapshot, entry);
}
inline BOOL Process32Next(HANDLE snapshot, PROCESSENTRY32W* entry) { return Process32NextW(snapshot, entry); }

DWORD GetCurrentProcessId();

// A handle to a running process: waitable (signalled when it has ended). Children started by
// ShellExecuteExW are reaped by the layer; their exit code is kept for GetExitCodeProcess.
#define PROCESS_TERMINATE 0x0001u
#define SYNCHRONIZE 0x00100000u
#define PROCESS_ALL_ACCESS 0x001F0FFFu
HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD process_id);
BOOL GetExitCodeProcess(HANDLE process, DWORD* exit_code);  // STILL_ACTIVE while it runs
// Ends the process at once (it gets no chance to clean up); only processes of this user can be ended.
BOOL TerminateProcess(HANDLE process, UINT exit_code);
// The process id behind a process handle (0 when it is not one).
DWORD GetProcessId(HANDLE process);

// For the layer (ShellExecuteExW): a handle to a child this process has just started.
HANDLE AddChildProcess(int pid);

// The command line: the program's device path in double quotes, then the arguments, each quoted
// when it holds a blank or a quote. The program's main calls SetCommandLineFromArgs first.
void SetCommandLineFromArgs(int argc, char** argv);
const WCHAR* GetCommandLineW();

// Splits a command line into arguments as the device does: blanks separate, double quotes group,
// a backslash escapes a quote (2n backslashes before a quote give n and the quote groups; 2n + 1
// give n and a literal quote), other backslashes stand for themselves.
std::vector<std::u16string> SplitCommandLine(const WCHAR* text);
// The argument quoted so that SplitCommandLine gives it back unchanged.
std::u16string QuoteArgument(const std::u16string& argument);

// Turns the signals that ask a program to end (SIGINT, SIGTERM, SIGHUP) into `message` posted to
// `window`, so Ctrl-C or a kill ends the program as that message does. The signal handler only writes
// the signal's number to a pipe; a thread of the layer reads it and posts, so no other work ever runs
// inside the handler. A later call re-targets the window; a signal that arrives while the window is
// null is posted once a window is given. FALSE when the pipe or the thread cannot be made.
BOOL PostMessageOnEndSignals(HWND window, UINT message);
