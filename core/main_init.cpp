// Main initialisation of the player.
#include <algorithm>
#include <string>

#include "core/debug_log.h"
#include "core/globals.h"
#include "core/library_cache.h"
#include "core/main_window.h"
#include "core/media_host.h"
#include "core/player_module.h"
#include "core/player_settings.h"
#include "core/player_state.h"
#include "gfx/text.h"
#include "musicinfo/music_info.h"
#include "phone/call_handling.h"
#include "phone/gsensor.h"
#include "phone/phone_status.h"
#include "phone/power.h"
#include "phone/remote_windows.h"
#include "phone/state_notifications.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/power.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "platform/wide_string.h"
#include "platform/window.h"
#include "screens/language.h"
#include "screens/layout.h"
#include "screens/library_lists.h"
#include "screens/skin.h"
#include "screens/views.h"

namespace {

// Tells why the start failed, in the log and in a box captioned "Tarvo": what failed, then the system's
// text for the error of that step (the last error is cleared before each step that reports, so an
// older, unrelated error is never shown).
int ReportStartError(const WCHAR* what) {
  // Without its registry nothing of the device can be found: that is the reason then.
  std::u16string reason = RegistryProblem();
  const DWORD error = GetLastError();
  if (reason.empty() && error != ERROR_SUCCESS) {
    WCHAR* text = nullptr;
    FormatMessageW(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
        error, 0, reinterpret_cast<WCHAR*>(&text), 0, nullptr);
    if (text) reason = text;
    LocalFree(text);
  }
  WCHAR shown[512];
  if (!reason.empty())
    StringCchPrintfW(shown, 512, u"%s: %s", what, reason.c_str());
  else
    StringCchPrintfW(shown, 512, u"%s.", what);
  Log(u"%s", shown);
  MessageBoxW(nullptr, shown, u"Tarvo", MB_OK);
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

int32_t IdleResetIntervalFor(DWORD battery_timeout, DWORD ac_timeout) {
  // A time-out of 0 or a missing one counts as 999 s; the interval is computed wide, so the registry's
  // values cannot overflow it.
  const uint64_t battery = battery_timeout ? battery_timeout : 999;
  const uint64_t ac = ac_timeout ? ac_timeout : 999;
  const uint64_t interval = std::min(battery, ac) * 1000 - 500;
  return static_cast<int32_t>(std::min<uint64_t>(interval, INT32_MAX));
}

namespace {

// The layout values from the screen's size (s = HiResShift).
void ComputeLayout(int32_t w, int32_t h, int32_t cover_row_height) {
  const int32_t s = HiResShift;
  Layout.screenWidth = w;
  Layout.screenHeight = h;
  Layout.coverRowHeight = cover_row_height;
  Layout.smallTextHeight = 13 << s;
  Layout.titleFontHeight = 14 << s;
  Layout.leftOffset = -GetSystemMetrics(SM_CXSCREEN);
  Layout.headerHeight = 15 << s;
  if (w == h) PlayerState.FullScreenAlbum = 0;
  Layout.coverSize = std::min(std::max(w, h) - (110 << s), std::min(w, h));
  if (w == h) Layout.coverSize += 80 << s;
  Layout.barHeight = 33 << s;
  if (PlayerState.FullScreenAlbum)
    Layout.coverSize = std::max(std::min(w, h),
                                h - 3 * ((13 << s) + (2 << s)) - cover_row_height - Metrics.softKeyBarHeight);
  Layout.textRight = w - w / 3;
  Layout.textLeft = w / 3;
  Layout.textTop = h / 3;
  Layout.textBottom = h - h / 3;
  Layout.textLineY = Layout.coverSize - (78 << s);
  Layout.textLineMiddleY = Layout.textLineY + (20 << s);
  Layout.listRowsMinusOne = Metrics.listRowHeight ? std::max(w, h) / Metrics.listRowHeight - 1 : 0;
}

DWORD SuspendTimeout(const WCHAR* name) {
  DWORD value = 0;
  if (FAILED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Power\\Timeouts",
                              name, &value)))
    value = 0;
  return value;
}

}  // namespace

int InitPlayer() {
  // A screen that starts rotated is turned upright first.
  ScreenOrientation = static_cast<BYTE>(GetDisplayOrientation());
  if (ScreenOrientation != 0) {
    SetLastError(ERROR_SUCCESS);
    if (!RotateScreenTo0()) return ReportStartError(u"The screen could not be turned upright");
    ScreenOrientation = 0;
    NewScreenOrientation = 0;
  }

  Log(u"%s", kVersionBanner);
  StartLoaded.settingsLoaded = LoadPlayerSettings();
  // What the device's registry said on opening: a damaged database set aside, or why it cannot be used.
  for (const std::u16string& note : {RegistryRecovery(), RegistryProblem()})
    if (!note.empty()) Log(u"%s", note.c_str());
  // The back-end asked of the display: DisplayMode + 1. A stored mode outside 0..2 is taken as the
  // default (GDI), so that a damaged value never keeps the player from starting.
  uint8_t display_kind =
      static_cast<uint8_t>((PlayerState.DisplayMode <= 2 ? PlayerState.DisplayMode : 2) + 1);
  const int32_t cover_row_height =
      PlayerState.AlbumLayout == 1 ? Metrics.bottomCoverRowHeight : 60 << HiResShift;
  GSensorPresent = GSensorPresenceTest();

  SetLastError(ERROR_SUCCESS);
  if (InitWMP(MainWindow) < 0) return ReportStartError(u"The media player control could not be started");
  IWMPPlayer* player = TarvoModule.host.player;
  if (player) player->get_controls(&WmpControls);

  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  GetVersionExW(&version);
  OsMinorVersion = static_cast<int32_t>(version.dwMinorVersion);

  const int requested_kind = display_kind;
  SetLastError(ERROR_SUCCESS);
  if (OpenDisplay(&Display, MainWindow, &display_kind) != 1)
    return ReportStartError(u"The display could not be opened");

  if (IWMPSettings* settings = TarvoModule.host.playerSettings) {
    settings->put_volume(MusicVolume);
    settings->put_autoStart(VARIANT_FALSE);
    settings->put_enableErrorDialogs(VARIANT_FALSE);
  }

  SetLastError(ERROR_SUCCESS);
  MediaInfo = CreateMusicInfo();
  if (!MediaInfo) return ReportStartError(u"The media-info reader could not be made");

  const int32_t w = Display.logical_width ? Display.logical_width : GetSystemMetrics(SM_CXSCREEN);
  const int32_t h = Display.logical_height ? Display.logical_height : GetSystemMetrics(SM_CYSCREEN);
  Log(u"WM%d.%d sysWidth=%d sysHeight=%d A=%d D=%d", static_cast<int>(version.dwMajorVersion),
      static_cast<int>(version.dwMinorVersion), w, h, 0, requested_kind);
  ComputeLayout(w, h, cover_row_height);
  SongInfoFont = CreateTahomaFont(14 << HiResShift, 500);
  TitleFont = CreateTahomaFont(16 << HiResShift, 600);
  SmallFont = CreateTahomaFont(13 << HiResShift, 400);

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
  if (!LoadGraphics()) return 0;  // the skin has shown its own message
  LoadLanguage();
  LayoutScreens();
  UpdateClock();
  ReadBatteryStatus();
  UpdateOperatorName();
  if (DebugOn) Log(u"<%s>", BrowseFolder);

  ReadLibraryCaches();
  StartLoaded.libraryLoaded = true;
  InitializeSongList();
  if (LastMusicPath[0]) NowPlayingAlpha = 32;
  PrepareAlbumList();
  LoadOnTheGoList();

  LcdPowerSupported = QueryLcdPowerSupport();
  if (PowerTweak) {
    SetSystemPowerState(nullptr, POWER_STATE_ON, 0);
    PowerPolicyNotify(PPN_UNATTENDEDMODE, TRUE);
  }
  IdleResetInterval =
      IdleResetIntervalFor(SuspendTimeout(u"BattSuspendTimeout"), SuspendTimeout(u"ACSuspendTimeout"));
  if (DebugOn) Log(u"suspendTimout %d", IdleResetInterval.load());

  InitializeTapi(u"Tarvo");
  UpdateStatusIcons();
  if (DebugOn) Log(u"BT=%d BTHd=%d", PhoneStatus.iconSlots[1], PhoneStatus.iconSlots[3]);
  StartRemoteControl();

  HWND lock_screen = FindWindowW(LOCK_SCREEN_WINDOW, LOCK_SCREEN_WINDOW);
  if (lock_screen)
    PostMessageW(lock_screen, LOCK_SCREEN_REGISTER, reinterpret_cast<WPARAM>(MainWindow), 0);
  else
    RegisterSnapi();
  PrepareFirstPaint();
  return 1;
}
