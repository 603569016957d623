// Main initialisation of the player.
#include "core/debug_log.h"
#include "core/main_window.h"
#include "core/player_settings.h"
#include "core/player_state.h"
#include "platform/system.h"
#include "platform/wide_string.h"
#include "platform/window.h"

int InitPlayer() {
  Log(u"%s", kVersionBanner);
  LoadPlayerSettings();

  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  GetVersionExW(&version);
  OsMinorVersion = static_cast<int32_t>(version.dwMinorVersion);
  Log(u"WM%d.%d sysWidth=%d sysHeight=%d A=%d D=%d", static_cast<int>(version.dwMajorVersion),
      static_cast<int>(version.dwMinorVersion), GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
      0, PlayerState.DisplayMode + 1);

  // The library root is the stored folder; the folder chooser starts in its parent.
  if (DebugOn) Log(u"<%s>", BrowseFolder);
  StringCchCopyW(LibraryRoot, PLAYER_PATH_CHARS, BrowseFolder);
  WCHAR* slash = wcsrchr(BrowseFolder, u'\\');
  if (slash == BrowseFolder)
    slash[1] = 0;
  else if (slash)
    *slash = 0;
  StringCchCopyW(BrowseStartFolder, PLAYER_PATH_CHARS, BrowseFolder);

  if (LastMusicPath[0]) NowPlayingAlpha = 32;

  HWND lock_screen = FindWindowW(LOCK_SCREEN_WINDOW, LOCK_SCREEN_WINDOW);
  if (lock_screen) PostMessageW(lock_screen, LOCK_SCREEN_REGISTER, reinterpret_cast<WPARAM>(MainWindow), 0);
  return 1;
}
