// Remote-control windows.
#include "phone/remote_windows.h"

#include "core/debug_log.h"
#include "core/globals.h"
#include "core/player_module.h"
#include "core/player_settings.h"
#include "core/player_state.h"
#include "core/timer_ids.h"
#include "phone/phone_status.h"
#include "phone/power.h"
#include "phone/substitute_core.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/shell_ui.h"
#include "platform/wide_string.h"

WCHAR AudioManagerName[30] = {};
WCHAR AudioManagerClass[30] = {};

const ButtonCommand kButtonCommands[8] = {
    {u"Play Pause", 101}, {u"Forward", 102},      {u"Backward", 103},      {u"Vol Up", 403},
    {u"Vol Down", 404},   {u"Fast Forward", 108}, {u"Fast Backward", 109}, {u"Stop", 301},
};

namespace {

constexpr WCHAR kAvrcpClass[] = u"MPPlugin_AVRCP_CW_ClassName";
constexpr WCHAR kAvrcpTitle[] = u"MPPlugin_AVRCP_CW_WindowName";
constexpr WCHAR kWmpPluginClass[] = u"HTC WMP Control Plug-in";
constexpr WCHAR kBroadcomClass[] = u"BROADCOM_BT_WMP_PLUGIN";
constexpr WCHAR kMediaWindowClass[] = u"WMP for Mobile Devices";

// The registered numbers of the eight buttons (one set for the listeners, one for the subclass).
UINT ListenerMessages[8] = {};
UINT SubclassMessages[8] = {};

WNDPROC AvrcpOldProc = nullptr;
HWND AvrcpWindow = nullptr;
WNDPROC AudioManagerOldProc = nullptr;
HWND AudioManagerWindow = nullptr;
WNDPROC WmpOldProc = nullptr;
HWND WmpWindow = nullptr;
// The own listener windows, closed at shutdown.
HWND OwnListeners[3] = {};

void RegisterButtons(UINT* numbers) {
  for (int i = 0; i < 8; ++i) numbers[i] = RegisterWindowMessageW(kButtonCommands[i].name);
}

// The command of a registered button message, or 0.
WPARAM ButtonCommandOf(const UINT* numbers, UINT message) {
  for (int i = 0; i < 8; ++i)
    if (numbers[i] && numbers[i] == message) return kButtonCommands[i].command;
  return 0;
}

void PostToPlayer(WPARAM command) {
  if (HWND player = FindWindowW(PLAYER_WINDOW_CLASS, PLAYER_WINDOW_TITLE))
    PostMessageW(player, WM_COMMAND, command, 0);
}

bool FileExists(const WCHAR* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

int CreateListener(HINSTANCE instance, const WCHAR* window_class, const WCHAR* title, WNDPROC procedure,
                   int slot) {
  if (HWND old = FindWindowW(window_class, title)) {
    PostMessageW(old, WM_CLOSE, 0, 0);
    DestroyWindow(old);
    Sleep(100);
  }
  WNDCLASSW wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = procedure;
  wc.hInstance = instance;
  wc.hbrBackground = nullptr;  // hidden: never painted
  wc.lpszClassName = window_class;
  RegisterClassW(&wc);
  HWND window =
      CreateWindowExW(0, window_class, title, WS_DISABLED, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
  OwnListeners[slot] = window;
  return window ? 1 : 0;
}

// The own listeners close quietly: their end is the player's business, not the end of its message loop.
LRESULT CloseListener(HWND window) {
  for (HWND& own : OwnListeners)
    if (own == window) own = nullptr;
  DestroyWindow(window);
  return 0;
}

void WriteAudioManagerStatus(const WCHAR* name, DWORD status) {
  WCHAR key[80];
  if (SUCCEEDED(StringCchPrintfW(key, 80, u"Software\\HTC\\%s\\information", name)))
    RegistrySetDWORD(HKEY_LOCAL_MACHINE, key, u"status", status);
}

void WriteListenerStatus(DWORD status) {
  DWORD value = 0;
  if (SUCCEEDED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"Software\\HTC\\AudioManager_Eng\\information",
                                 u"status", &value)))
    WriteAudioManagerStatus(u"AudioManager_Eng", status);
  else
    WriteAudioManagerStatus(u"AudioManager", status);
}

void SetAudioManagerStatus() { WriteAudioManagerStatus(AudioManagerName, 4); }

LRESULT CALLBACK AvrcpSubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (DebugOn) Log(u"SCWMP:%d %d %d", message, static_cast<int>(wparam), static_cast<int>(lparam));
  if (message != 0x8001) return CallWindowProcW(AvrcpOldProc, window, message, wparam, lparam);
  if (wparam == 196 || wparam == 198) PostMessageW(MainWindow, WM_COMMAND, 101, 0);
  if (wparam == 203) PostMessageW(MainWindow, WM_COMMAND, 102, 0);
  if (wparam == 204) PostMessageW(MainWindow, WM_COMMAND, 103, 0);
  return 0;
}

LRESULT CALLBACK AudioManagerSubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (const WPARAM command = ButtonCommandOf(SubclassMessages, message)) {
    PostMessageW(MainWindow, WM_COMMAND, command, 0);
    SetAudioManagerStatus();
    return 1;
  }
  return CallWindowProcW(AudioManagerOldProc, window, message, wparam, lparam);
}

LRESULT CALLBACK WmpSubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (DebugOn)
    Log(u"WMP msg %0X %0X %0X", message, static_cast<unsigned>(wparam), static_cast<unsigned>(lparam));
  if (message == WM_ERASEBKGND || message == WM_NCACTIVATE) {
    LcdOffFollowUp();
    HideMediaPlayerWindow();
    return 0;
  }
  return CallWindowProcW(WmpOldProc, window, message, wparam, lparam);
}

// Replaces the window's procedure; the old one, or null.
WNDPROC Subclass(HWND window, WNDPROC procedure) {
  return window ? reinterpret_cast<WNDPROC>(
                      SetWindowLongW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)))
                : nullptr;
}

void Unsubclass(HWND* window, WNDPROC* old) {
  if (*window && *old) SetWindowLongW(*window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(*old));
  *window = nullptr;
  *old = nullptr;
}

void StartProgram(const WCHAR* path) {
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = path;
  info.nShow = 4;
  if (ShellExecuteExW(&info) && info.hProcess) CloseHandle(info.hProcess);
}

void StartAudioManager() {
  if (DebugOn) Log(u"Start AM %s", AudioManagerName);
  WCHAR path[MAX_PATH];
  if (SUCCEEDED(StringCchPrintfW(path, MAX_PATH, u"\\windows\\%s.exe", AudioManagerName))) StartProgram(path);
}

void StartWmp() {
  if (DebugOn) Log(u"Start WMP");
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Microsoft\\MediaPlayer\\Preferences", 0, nullptr, 0,
                      KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS) {
    const DWORD zero = 0;
    RegSetValueExW(key, u"BrowseAtStartup", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), 4);
    RegFlushKey(key);
    RegCloseKey(key);
  }
  StartProgram(u"\\windows\\wmplayer.exe");
}

}  // namespace

bool FindAudioManager() {
  AudioManagerName[0] = AudioManagerClass[0] = 0;
  if (FileExists(u"\\windows\\audiomanager_eng.exe")) {
    StringCchCopyW(AudioManagerName, 30, u"AudioManager_Eng");
    StringCchCopyW(AudioManagerClass, 30, u"AUDIO_MANAGER_ENG");
  } else if (FileExists(u"\\windows\\audiomanager.exe")) {
    StringCchCopyW(AudioManagerName, 30, u"AudioManager");
    StringCchCopyW(AudioManagerClass, 30, u"AUDIO_MANAGER");
  }
  if (DebugOn) Log(u"FAM %s(%s)", AudioManagerName, AudioManagerClass);
  return AudioManagerName[0] != 0;
}

int CreateAudioManagerWindow(HINSTANCE instance) {
  const WCHAR* window_class =
      FileExists(u"\\windows\\audiomanager.exe") ? u"AUDIO_MANAGER" : u"AUDIO_MANAGER_ENG";
  return CreateListener(instance, window_class, u"", AudioManagerWndProc, 0);
}

int CreateWmpPluginWindow(HINSTANCE instance) {
  return CreateListener(instance, kWmpPluginClass, u"", WmpPluginWndProc, 1);
}

int CreateBroadcomPluginWindow(HINSTANCE instance) {
  return CreateListener(instance, kBroadcomClass, u"Media Player", BroadcomPluginWndProc, 2);
}

void ReportAudioManagerStatus() { WriteListenerStatus(4); }

LRESULT CALLBACK AudioManagerWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      RegisterButtons(ListenerMessages);
      ReportAudioManagerStatus();
      return 0;
    case WM_CLOSE:
      WriteListenerStatus(1);
      return CloseListener(window);
    default:
      break;
  }
  if (const WPARAM command = ButtonCommandOf(ListenerMessages, message)) {
    PostToPlayer(command);
    ReportAudioManagerStatus();
    return 1;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK WmpPluginWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      RegisterButtons(ListenerMessages);
      return 0;
    case WM_CLOSE:
      return CloseListener(window);
    default:
      break;
  }
  if (const WPARAM command = ButtonCommandOf(ListenerMessages, message)) {
    PostToPlayer(command);
    return 1;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK BroadcomPluginWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case 0x5F4:
      if (wparam == 1 || wparam == 2) PostToPlayer(101);
      if (wparam == 6) PostToPlayer(102);
      if (wparam == 7) PostToPlayer(103);
      return 1;
    case WM_CLOSE:
      CloseListener(window);
      return 1;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

void SubclassAvrcpWindow(const WCHAR* window_class, const WCHAR* title) {
  AvrcpWindow = FindWindowW(window_class, title);
  if (!AvrcpWindow) return;
  AvrcpOldProc = Subclass(AvrcpWindow, AvrcpSubclassProc);
  if (!AvrcpOldProc) AvrcpWindow = nullptr;
  if (DebugOn) {
    if (AvrcpOldProc)
      Log(u"SC OK");
    else
      Log(u"SC fail:%d", static_cast<int>(GetLastError()));
  }
}

void StartRemoteControl() {
  const bool audio_manager = FindAudioManager();
  HINSTANCE instance = nullptr;
  if (PhoneStatus.iconSlots[1]) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\WIDCOMM\\BTConfig\\Platform\\PowerMode", 0, KEY_READ,
                      &key) != ERROR_SUCCESS) {
      LoadWmpPlugins();
      if (audio_manager) SubclassAvrcpWindow(kAvrcpClass, kAvrcpTitle);
    } else {
      RegCloseKey(key);
      if (audio_manager)
        CreateAudioManagerWindow(instance);
      else
        CreateBroadcomPluginWindow(instance);
    }
  } else if (PhoneStatus.iconSlots[3] && audio_manager) {
    if (OverrideWMP) {
      StartWmp();
      SetTimer(MainWindow, TIMER_TAKE_OVER_MEDIA_WINDOW, 3000, nullptr);
    } else {
      StartAudioManager();
      SetTimer(MainWindow, TIMER_SUBCLASS_AUDIO_MANAGER, 1000, nullptr);
    }
  }
}

void RestoreAudioManager() {
  // Handed back under the name it was taken under.
  if (AudioManagerName[0]) WriteAudioManagerStatus(AudioManagerName, 1);
  Unsubclass(&AudioManagerWindow, &AudioManagerOldProc);
  for (HWND own : OwnListeners)
    if (own) PostMessageW(own, WM_CLOSE, 0, 0);
  if (HWND manager = FindWindowW(u"AUDIO_MANAGER_ENG", nullptr)) {
    bool own = false;
    for (HWND o : OwnListeners) own |= o == manager;
    if (!own) PostMessageW(manager, WM_CLOSE, 0, 0);
  }
}

void RestoreMediaPlayerWindows() {
  Unsubclass(&AvrcpWindow, &AvrcpOldProc);
  HWND wmp = WmpWindow;
  Unsubclass(&WmpWindow, &WmpOldProc);
  if (wmp) PostMessageW(wmp, WM_CLOSE, 0, 0);
}

void CloseAvrcpWindow() {
  if (HWND avrcp = FindWindowW(kAvrcpClass, nullptr)) PostMessageW(avrcp, WM_CLOSE, 0, 0);
}

void TakeOverMediaPlayerWindow() {
  WmpWindow = FindWindowW(kMediaWindowClass, u"Windows Media");
  WmpOldProc = Subclass(WmpWindow, WmpSubclassProc);
  if (!WmpOldProc) WmpWindow = nullptr;
  if (DebugOn) {
    if (WmpOldProc)
      Log(u"SC WMP OK");
    else
      Log(u"SC WMP fail:%d", static_cast<int>(GetLastError()));
  }
  if (HWND any = FindWindowW(kMediaWindowClass, nullptr)) ShowWindow(any, SW_MINIMIZE);
  CreateWmpPluginWindow(nullptr);
}

void HideMediaPlayerWindow() {
  if (MinimiseTick && GetTickCount() - MinimiseTick < 2000) return;
  HWND media = FindWindowW(nullptr, u"Media Player");
  if (!media) media = FindWindowW(nullptr, u"Windows Media");
  if (!media) return;
  if (IsWindowVisible(media)) ShowWindow(media, SW_MINIMIZE);
  if (MinimiseTick) return;
  if (GetForegroundWindow() == MainWindow) {
    SHFullScreen(media, 0x2A);
  } else {
    HWND lock = FindWindowW(u"Dorvik", nullptr);
    SetForegroundWindow(lock ? lock : MainWindow);
  }
}

void SubclassAudioManager() {
  if (AudioManagerOldProc || !AudioManagerClass[0]) return;
  AudioManagerWindow = FindWindowW(AudioManagerClass, nullptr);
  if (!AudioManagerWindow) return;
  AudioManagerOldProc = Subclass(AudioManagerWindow, AudioManagerSubclassProc);
  if (!AudioManagerOldProc) {
    AudioManagerWindow = nullptr;
    if (DebugOn) Log(u"SCAM fail:%d", static_cast<int>(GetLastError()));
    return;
  }
  if (DebugOn) Log(u"SCAM OK");
  RegisterButtons(SubclassMessages);
  SetAudioManagerStatus();
}
