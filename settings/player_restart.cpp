// Restarting the player and the lock-screen program's messages.
#include "settings/player_restart.h"

#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "platform/wide_string.h"
#include "settings/settings_app.h"
#include "settings/settings_log.h"
#include "settings/settings_values.h"

// Finds the player by its process file name, closes and restarts it, and posts messages to the
// lock-screen window. RestartPlayer uses the process check twice: first to leave a stopped player
// alone, then to poll until the old process is gone, since StartPlayer itself does not look for a
// running one.
BOOL IsPlayerRunning() {
  if (Settings.DebugOn) LogPrint(u"Tarvo is Running ?");
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | TH32CS_SNAPNOHEAPS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return FALSE;
  PROCESSENTRY32W entry = {};
  // Process32First fails unless the structure size is set beforehand.
  entry.dwSize = sizeof(entry);
  BOOL running = FALSE;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (_wcsicmp(entry.szExeFile, PLAYER_FILE_NAME) == 0) {
      running = TRUE;
      if (Settings.DebugOn) LogPrint(u"%s is running", entry.szExeFile);
      break;
    }
  }
  CloseToolhelp32Snapshot(snapshot);
  if (!running && Settings.DebugOn) LogPrint(u"Tarvo is not running");
  return running;
}

void RestartPlayer() {
  if (Settings.DebugOn) LogPrint(u"Restart Tarvo");
  if (!IsPlayerRunning()) return;
  HWND player = FindWindowW(PLAYER_WINDOW, PLAYER_WINDOW);
  // Posting returns at once, before the player has handled the message, so only the polling below
  // shows whether it ended.
  if (player) PostMessageW(player, WM_CLOSE, 0, 0);
  BOOL running = TRUE;
  // Sleeps before each check, so the wait lasts at least 500 ms and about 10 seconds at most.
  for (int i = 0; i < RESTART_WAIT_TRIES && running; ++i) {
    Sleep(RESTART_WAIT_MS);
    running = IsPlayerRunning();
  }
  if (running) {
    MessageBoxW(nullptr, RESTART_FAILED_TEXT, PLAYER_WINDOW, MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
    return;
  }
  StartPlayer(nullptr);
}

BOOL StartPlayer(HWND owner) {
  WCHAR path[MAX_PATH];
  if (FAILED(StringCchPrintfW(path, MAX_PATH, u"%s\\%s", ProgramDir, PLAYER_FILE_NAME))) return FALSE;
  SHELLEXECUTEINFOW info = {};
  info.cbSize = 60;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.hwnd = owner;
  info.lpFile = path;
  info.nShow = SW_SHOWNORMAL;
  BOOL started = ShellExecuteExW(&info);
  // SEE_MASK_NOCLOSEPROCESS makes the caller the owner of the process handle. Closing it does not
  // end the player.
  if (info.hProcess) CloseHandle(info.hProcess);
  if (!started) LogPrint(u"StartPlayer: cannot start %s", path);
  return started;
}

BOOL PostToPellox(UINT message, WPARAM wparam) {
  HWND window = FindWindowW(LOCK_SCREEN_WINDOW, LOCK_SCREEN_WINDOW);
  if (!window) return FALSE;
  PostMessageW(window, message, wparam, 0);
  return TRUE;
}
