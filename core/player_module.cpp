// Start-up and the message loop of the player.
#include "core/player_module.h"

#include "core/main_window.h"
#include "core/player_state.h"
#include "platform/clock.h"
#include "platform/com.h"
#include "platform/process.h"
#include "platform/single_instance.h"
#include "platform/wide_string.h"

CTarvoModule::CTarvoModule()
    : host{}, com_result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)), instance_(nullptr) {}

CTarvoModule::~CTarvoModule() {
  DestroyPlayerHostMembers();
  if (SUCCEEDED(com_result_)) CoUninitialize();
}

void DestroyPlayerHostMembers() {
  // Releases what the shutdown left (it normally closes the control first), in the order connection
  // point, settings, player, each only when set.
  PlayerHost& host = TarvoModule.host;
  if (host.connectionPoint) host.connectionPoint->Release();
  host.connectionPoint = nullptr;
  if (host.playerSettings) host.playerSettings->Release();
  host.playerSettings = nullptr;
  if (host.player) host.player->Release();
  host.player = nullptr;
}

HRESULT RegisterServer() { return S_OK; }
HRESULT UnregisterServer() { return S_OK; }

namespace {

bool IsTokenEnd(WCHAR c) { return c == 0 || c == u' ' || c == u'\t' || c == u'"' || c == u'-' || c == u'/'; }

// Looks for "RegServer" or "UnregServer" after a '-' or '/'. Returns 1 for registration, -1 for
// unregistration, 0 when neither is asked for.
int FindRegistrationRequest(const WCHAR* command_line) {
  if (!command_line) return 0;
  for (const WCHAR* p = command_line; *p; ++p) {
    if (*p != u'-' && *p != u'/') continue;
    const WCHAR* token = p + 1;
    size_t n = 0;
    while (!IsTokenEnd(token[n])) ++n;
    if (n == 11 && _wcsnicmp(token, u"UnregServer", 11) == 0) return -1;
    if (n == 9 && _wcsnicmp(token, u"RegServer", 9) == 0) return 1;
  }
  return 0;
}

// Finds the running player's window; a player that holds the instance claim but has not yet made its
// window gets a few seconds to do so.
HWND FindRunningPlayer(bool wait) {
  for (int tries = 0;; ++tries) {
    HWND other = FindWindowW(PLAYER_WINDOW_CLASS, PLAYER_WINDOW_TITLE);
    if (other || !wait || tries >= 50) return other;
    Sleep(100);
  }
}

}  // namespace

HRESULT PreMessageLoop() {
  HWND other = FindRunningPlayer(false);
  // Two players started together would both miss each other's window; the device-wide claim decides.
  if (!other && !ClaimDeviceWideName(u"Tarvo player")) other = FindRunningPlayer(true);
  if (other || !ClaimDeviceWideName(u"Tarvo player")) {
    if (other) SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(other) | 1));
    return S_FALSE;
  }

  WNDCLASSW wc = {};
  wc.style = 0;
  wc.lpfnWndProc = MainWndProc;
  wc.hInstance = TarvoModule.instance();
  wc.lpszClassName = PLAYER_WINDOW_CLASS;
  if (!RegisterClassW(&wc)) return E_FAIL;

  HWND window = CreateWindowExW(0, PLAYER_WINDOW_CLASS, PLAYER_WINDOW_TITLE, WS_DISABLED, 0, 0,
                                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                                nullptr, TarvoModule.instance(), nullptr);
  TarvoModule.host.mainWindow = window;
  return window ? S_OK : E_FAIL;
}

LRESULT ForwardToHost(MSG* msg) {
  if (!TarvoModule.host.mainWindow || !MainWindow) return 0;
  return SendMessageW(MainWindow, WM_FORWARDMSG, 0, reinterpret_cast<LPARAM>(msg));
}

int RunMessageLoop() {
  MSG msg = {};
  // GetMessageW answers -1 on a failure; that ends the loop as WM_QUIT does instead of spinning.
  BOOL got;
  while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
    if (ForwardToHost(&msg) == 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return got == 0 ? static_cast<int>(msg.wParam) : START_FAILED_EXIT_CODE;
}

int WinMain() {
  HRESULT com = TarvoModule.comResult();
  if (FAILED(com) && com != RPC_E_CHANGED_MODE) return -1;

  int request = FindRegistrationRequest(GetCommandLineW());
  if (request != 0) return static_cast<int>(request > 0 ? RegisterServer() : UnregisterServer());

  // A signal to end that comes while the window is being made closes it once it exists.
  PostMessageOnEndSignals(nullptr, WM_CLOSE);
  HRESULT r = PreMessageLoop();
  if (r != S_OK) return r < 0 ? static_cast<int>(r) : 0;
  int code = RunMessageLoop();
  // The main window and its children (the control's host, which releases the control) go before the
  // global objects, on this thread.
  HWND window = TarvoModule.host.mainWindow;
  TarvoModule.host.mainWindow = nullptr;
  if (window && IsWindow(window)) DestroyWindow(window);
  // A start that failed ends with START_FAILED_EXIT_CODE, so whoever started the player sees it.
  return code;
}
