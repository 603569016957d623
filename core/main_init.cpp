// Main initialisation of the player.
#include "core/debug_log.h"
#include "core/library_cache.h"
#include "core/main_window.h"
#include "core/media_host.h"
#include "core/player_module.h"
#include "core/player_settings.h"
#include "core/player_state.h"
#include "musicinfo/music_info.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/system.h"
#include "platform/wide_string.h"
#include "platform/window.h"

namespace {

// Tells why the start failed, in the log and in a box captioned "Tarvo": what failed, then the system's
// text for the error of that step (the last error is cleared before each step that reports, so an
// older, unrelated error is never shown).
int ReportStartError(const WCHAR* what) {
  DWORD error = GetLastError();
  WCHAR* reason = nullptr;
  if (error != ERROR_SUCCESS)
    FormatMessageW(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
        error, 0, reinterpret_cast<WCHAR*>(&reason), 0, nullptr);
  WCHAR text[512];
  if (reason && reason[0])
    StringCchPrintfW(text, 512, u"%s: %s", what, reason);
  else
    StringCchPrintfW(text, 512, u"%s.", what);
  if (reason) LocalFree(reason);
  Log(u"%s", text);
  MessageBoxW(nullptr, text, u"Tarvo", MB_OK);
  return 0;
}

// The program's folder: the module's path up to its last backslash.
void FindDataFolder() {
  WCHAR module[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
  WCHAR* slash = (n > 0 && n < MAX_PATH) ? wcsrchr(module, u'\\') : nullptr;
  if (!slash) return;
  *slash = 0;
  StringCchCopyW(DataFolder, PLAYER_PATH_CHARS, module);
}

}  // namespace

StartProgress StartLoaded = {};

int InitPlayer() {
  Log(u"%s", kVersionBanner);
  StartLoaded.settingsLoaded = LoadPlayerSettings();
  // The back-end asked of the display: DisplayMode + 1. A stored mode outside 0..2 is taken as the
  // default (GDI), so that a damaged value never keeps the player from starting.
  const uint8_t display_kind =
      static_cast<uint8_t>((PlayerState.DisplayMode <= 2 ? PlayerState.DisplayMode : 2) + 1);

  SetLastError(ERROR_SUCCESS);
  if (InitWMP(MainWindow) < 0) return ReportStartError(u"The media player control could not be started");
  IWMPPlayer* player = TarvoModule.host.player;
  if (player) player->get_controls(&WmpControls);

  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  GetVersionExW(&version);
  OsMinorVersion = static_cast<int32_t>(version.dwMinorVersion);

  if (IWMPSettings* settings = TarvoModule.host.playerSettings) {
    settings->put_volume(MusicVolume);
    settings->put_autoStart(VARIANT_FALSE);
    settings->put_enableErrorDialogs(VARIANT_FALSE);
  }

  SetLastError(ERROR_SUCCESS);
  MediaInfo = CreateMusicInfo();
  if (!MediaInfo) return ReportStartError(u"The media-info reader could not be made");

  Log(u"WM%d.%d sysWidth=%d sysHeight=%d A=%d D=%d", static_cast<int>(version.dwMajorVersion),
      static_cast<int>(version.dwMinorVersion), GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
      0, display_kind);

  // The library root is the stored folder; the folder chooser starts in its parent.
  if (DebugOn) Log(u"<%s>", BrowseFolder);
  StringCchCopyW(LibraryRoot, PLAYER_PATH_CHARS, BrowseFolder);
  WCHAR* slash = wcsrchr(BrowseFolder, u'\\');
  if (slash == BrowseFolder)
    slash[1] = 0;
  else if (slash)
    *slash = 0;
  StringCchCopyW(BrowseStartFolder, PLAYER_PATH_CHARS, BrowseFolder);
  StartLoaded.libraryRootSet = StartLoaded.settingsLoaded;

  FindDataFolder();
  ReadLibraryCaches();
  StartLoaded.libraryLoaded = true;
  if (LastMusicPath[0]) NowPlayingAlpha = 32;

  HWND lock_screen = FindWindowW(LOCK_SCREEN_WINDOW, LOCK_SCREEN_WINDOW);
  if (lock_screen) PostMessageW(lock_screen, LOCK_SCREEN_REGISTER, reinterpret_cast<WPARAM>(MainWindow), 0);
  return 1;
}
