// The main window procedure.
#include "core/main_window.h"

#include "core/debug_log.h"
#include "core/media_host.h"
#include "core/player_settings.h"
#include "core/player_state.h"
#include "core/timer_ids.h"
#include "platform/process.h"

namespace {

LRESULT OnCreate(HWND window) {
  MainWindow = window;
  // Ctrl-C, SIGTERM and SIGHUP close the player as WM_CLOSE does: the state is saved, the log ends.
  PostMessageOnEndSignals(window, WM_CLOSE);
  OpenLog(&LogFile, u"tarvo.log");
  if (!InitPlayer()) {
    RestoreWmpLibrary();
    PostQuitMessage(START_FAILED_EXIT_CODE);
  }
  return 0;
}

void OnTimer(HWND window, UINT_PTR id) {
  switch (id) {
    case TIMER_RESTORE_SYSTEM_VOLUME:
      KillTimer(window, id);
      RestoreSystemVolume();
      break;
    case TIMER_EXIT:
      KillTimer(window, id);
      PostMessageW(MainWindow, WM_CLOSE, 0, 0);
      break;
    default:
      break;
  }
}

}  // namespace

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate(window);
    case WM_CLOSE:
    case WM_DESTROY:
      ShutdownPlayer();
      PostQuitMessage(0);
      return 0;
    case WM_TIMER:
      OnTimer(window, wparam);
      return 0;
    case WM_PAINT:
      ValidateRect(window, nullptr);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}
