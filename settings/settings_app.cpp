// Start-up of the settings program and its global objects.
#include "settings/settings_app.h"

#include "gfx/picture.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/message_box.h"
#include "platform/shell_ui.h"
#include "platform/single_instance.h"
#include "platform/system.h"
#include "platform/wide_string.h"
#include "settings/option_table.h"
#include "settings/screen_helpers.h"
#include "settings/settings_drawing.h"
#include "settings/settings_input.h"
#include "settings/settings_log.h"
#include "settings/settings_values.h"
#include "settings/settings_window.h"
#include "settings/status_bar.h"

HINSTANCE SettingsInstance = nullptr;
HWND MainWindow = nullptr;
WCHAR ProgramDir[MAX_PATH] = {};
BYTE NoPrompt = 0;
BYTE BackendOverride = BACKEND_NONE;
int32_t ScreenWidth = 0, ScreenHeight = 0, HalfHeight = 0;

// The global objects, made in this order before the entry runs and destroyed in the reverse order
// after it returns: the display, the list widget (the pictures and brushes are plain records), and
// the log, whose destruction writes its last line.
namespace {

struct DisplayOwner {
  DisplayOwner() { InitDisplay(&Display); }
  ~DisplayOwner() { DestroyDisplay(&Display); }
};

struct ListOwner {
  ListOwner() { InitScrollList(&LanguageList); }
  ~ListOwner() { FreeScrollList(&LanguageList); }
};

struct LogOwner {
  ~LogOwner() { CloseSettingsLog(&SettingsLogFile); }
};

}  // namespace

GfxDisplay Display;
static DisplayOwner display_owner;
ScrollList LanguageList;
static ListOwner list_owner;
static LogOwner log_owner;

namespace {

void ShowSystemError() {
  WCHAR* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                 nullptr, GetLastError(), 0, reinterpret_cast<WCHAR*>(&text), 0, nullptr);
  LogPrint(u"%s", text ? text : u"");
  MessageBoxW(nullptr, text ? text : u"", u"Dorvik", MB_OK);
  if (text) LocalFree(text);
}

}  // namespace

int OpenSettingsDisplay(HWND window, int kind) {
  BYTE opened = static_cast<BYTE>(kind);
  return OpenDisplay(&Display, window, &opened);
}

void ParseSettingsCommandLine(const WCHAR* line) {
  if (!line) return;
  if (_wcsnicmp(line, u"-ddraw", 6) == 0)
    BackendOverride = BACKEND_DIRECT_DRAW;
  else if (_wcsnicmp(line, u"-gdi", 4) == 0)
    BackendOverride = BACKEND_GDI;
  else if (_wcsnicmp(line, u"-noprompt", 9) == 0)
    NoPrompt = 1;
}

const WCHAR* SettingsArguments(const WCHAR* line) {
  if (!line) return u"";
  const WCHAR* p = line;
  if (*p == u'"') {
    const WCHAR* end = wcschr(p + 1, u'"');
    p = end ? end + 1 : p + wcslen(p);
  } else {
    while (*p && *p != u' ') ++p;
  }
  if (*p == u' ') ++p;
  return p;
}

void GetProgramDir() {
  DWORD n = GetModuleFileNameW(nullptr, ProgramDir, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) ProgramDir[0] = 0;
  WCHAR* slash = wcsrchr(ProgramDir, u'\\');
  if (slash) *slash = 0;
}

ATOM RegisterSettingsClass(HINSTANCE instance) {
  WNDCLASSW wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = SettingsWndProc;
  wc.hInstance = instance;
  wc.lpszClassName = SETTINGS_WINDOW_CLASS;
  return RegisterClassW(&wc);
}

BOOL InitInstance(HINSTANCE instance, int) {
  ScreenWidth = StartScreenWidth = GetSystemMetrics(SM_CXSCREEN);
  ScreenHeight = StartScreenHeight = GetSystemMetrics(SM_CYSCREEN);
  StartOrientation = CurrentOrientation = GetScreenAngle();
  SettingsInstance = instance;
  if (!RegisterSettingsClass(instance)) return FALSE;
  HWND window = CreateWindowExW(0, SETTINGS_WINDOW_CLASS, SETTINGS_WINDOW_CLASS, WS_VISIBLE, 0, 0,
                                ScreenWidth, ScreenHeight, nullptr, nullptr, instance, nullptr);
  if (!window) return FALSE;
  GetProgramDir();
  LoadSettings();
  if (BackendOverride != BACKEND_NONE) Settings.DisplayMode = BackendOverride;
  LogPrint(u"%s", SETTINGS_VERSION);
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  GetVersionExW(&version);
  int opened = OpenSettingsDisplay(window, Settings.DisplayMode + 1);
  LogPrint(u"WM%d.%d A=%d D=%d", version.dwMajorVersion, version.dwMinorVersion, StartOrientation,
           Display.kind);
  if (opened != 1) {
    ShowSystemError();
    return FALSE;
  }
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  if (Display.kind == GFX_GDI) SetDeviceOrientation(0);
  HalfHeight = ScreenHeight / 2;
  LogPrint(u"sysWidth=%d sysHeight=%d", ScreenWidth, ScreenHeight);
  if (!LoadGfx()) return FALSE;
  LoadUiTexts();
  BuildOptionTable();
  UpdateClockText();
  Ui.screenState = SCREEN_MAIN_MENU;
  InitStatusIcons();
  UpdateOperator();
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  ComputeLayout();
  if (!BuildMainBackground()) return FALSE;
  SetTimer(MainWindow, TIMER_START, 0, nullptr);
  return TRUE;
}

int SettingsWinMain(HINSTANCE instance, HINSTANCE, const WCHAR* command_line, int show) {
  // The hi-res shift is taken before anything is laid out (not at load time, when the device the
  // program runs on may not be known yet).
  InitScaleShift();
  // Two programs started together could both miss each other's window; the device-wide claim decides.
  HWND other = FindWindowW(SETTINGS_WINDOW_CLASS, SETTINGS_WINDOW_CLASS);
  if (!other && !ClaimDeviceWideName(u"Tarvo settings")) {
    for (int tries = 0; !other && tries < 50; ++tries) {
      Sleep(100);
      other = FindWindowW(SETTINGS_WINDOW_CLASS, SETTINGS_WINDOW_CLASS);
    }
    if (!other) return 0;
  }
  if (other) {
    ShowWindow(other, SW_SHOW);
    SetForegroundWindow(other);
    return 0;
  }
  ParseSettingsCommandLine(command_line);
  OpenSettingsLog(&SettingsLogFile, SETTINGS_LOG_FILE);
  LogPrint(u"NoPrompt %d", NoPrompt);
  if (!InitInstance(instance, show)) return 0;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
