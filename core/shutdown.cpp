// Shutdown of the player.
#include "core/debug_log.h"
#include "core/main_window.h"
#include "core/player_settings.h"
#include "core/player_state.h"
#include "core/timer_ids.h"
#include "platform/window.h"

namespace {
bool shut_down = false;
}

void ShutdownPlayer() {
  // WM_CLOSE and WM_DESTROY both lead here; the state is saved and handed back once.
  if (shut_down) return;
  shut_down = true;

  if (DebugOn) Log(u"Unlock");
  KillTimer(MainWindow, TIMER_ANIMATION_FRAME);
  KillTimer(MainWindow, TIMER_CLOCK);
  KillTimer(MainWindow, TIMER_SCREEN_OFF);
  KillTimer(MainWindow, TIMER_SCREEN_OFF_AC);
  if (DebugOn) Log(u"KillAllTimer");

  LONG r = SaveLastFolder();
  if (r != ERROR_SUCCESS) Log(u"SaveLastFolder: cannot write \"LastFolder\" (error %d)", static_cast<int>(r));
  r = SetRegByte(u"LastShowSlide", OptionsPanelShown);
  if (r != ERROR_SUCCESS) Log(u"SetRegByte: cannot write \"LastShowSlide\" (error %d)", static_cast<int>(r));
  if (DebugOn) Log(u"Closing 1");

  HWND lock_screen = FindWindowW(LOCK_SCREEN_WINDOW, LOCK_SCREEN_WINDOW);
  if (lock_screen) PostMessageW(lock_screen, LOCK_SCREEN_UNREGISTER, reinterpret_cast<WPARAM>(MainWindow), 0);
  HWND settings = FindWindowW(SETTINGS_WINDOW, SETTINGS_WINDOW);
  if (settings) PostMessageW(settings, WM_CLOSE, 0, 0);
}
