// Shutdown of the player.
#include "core/debug_log.h"
#include "core/library_cache.h"
#include "core/main_window.h"
#include "core/media_host.h"
#include "core/player_control.h"
#include "core/player_settings.h"
#include "core/player_state.h"
#include "core/timer_ids.h"
#include "musicinfo/music_info.h"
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

  // Only what the start loaded is saved: after a start that failed early the stored values stay as
  // they were.
  if (StartLoaded.libraryRootSet) {
    LONG r = SaveLastFolder();
    if (r != ERROR_SUCCESS)
      Log(u"SaveLastFolder: cannot write \"LastFolder\" (error %d)", static_cast<int>(r));
  }
  if (!PlayerState.Paused) StopControl();
  if (StartLoaded.settingsLoaded) {
    LONG r = SetRegByte(u"LastShowSlide", OptionsPanelShown);
    if (r != ERROR_SUCCESS)
      Log(u"SetRegByte: cannot write \"LastShowSlide\" (error %d)", static_cast<int>(r));
  }
  if (DebugOn) Log(u"Closing 1");

  HWND lock_screen = FindWindowW(LOCK_SCREEN_WINDOW, LOCK_SCREEN_WINDOW);
  if (lock_screen) PostMessageW(lock_screen, LOCK_SCREEN_UNREGISTER, reinterpret_cast<WPARAM>(MainWindow), 0);
  HWND settings = FindWindowW(SETTINGS_WINDOW, SETTINGS_WINDOW);
  if (settings) PostMessageW(settings, WM_CLOSE, 0, 0);

  CloseWMP();
  if (DebugOn) Log(u"Closing 4");
  if (MediaInfo) MediaInfo->Close();
  if (DebugOn) Log(u"Closing 8");
  RestoreWmpLibrary();
  if (DebugOn) Log(u"Closing 9");
  if (StartLoaded.libraryLoaded) WriteCaches();
  if (DebugOn) Log(u"Closing 10");
}
