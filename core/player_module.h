// The player's start-up: the application module, the single-instance test, the main window's class and
// window, and the message loop.
#pragma once

#include "platform/automation.h"
#include "platform/media_player.h"
#include "platform/types.h"
#include "platform/window.h"

// The module's own members: the main window, the media player control's host window and interfaces,
// and the event sink's connection.
struct PlayerHost {
  HWND mainWindow;
  HWND controlHostWindow;
  IWMPPlayer* player;
  IWMPSettings* playerSettings;
  IConnectionPoint* connectionPoint;  // of the event sink
  DWORD adviseCookie;
};

class CTarvoModule {
 public:
  CTarvoModule();
  ~CTarvoModule();
  CTarvoModule(const CTarvoModule&) = delete;
  CTarvoModule& operator=(const CTarvoModule&) = delete;

  HRESULT comResult() const { return com_result_; }
  HINSTANCE instance() const { return instance_; }
  PlayerHost host;

 private:
  HRESULT com_result_;
  HINSTANCE instance_;
};

extern CTarvoModule TarvoModule;

#define PLAYER_WINDOW_CLASS u"Tarvo"
#define PLAYER_WINDOW_TITLE u"Tarvo"

// The program's entry; the result is the process's exit code.
int WinMain();

// Single-instance test, class registration and window creation: 0 to run the loop, S_FALSE when another
// player runs, E_FAIL when the class or the window could not be made.
HRESULT PreMessageLoop();

// The message loop; returns the exit code the quit message carries.
int RunMessageLoop();

// Offers one message to the main window as WM_FORWARDMSG; non-zero means it was handled there.
LRESULT ForwardToHost(MSG* msg);

void DestroyPlayerHostMembers();

// The registration and unregistration of the module's objects ("-RegServer", "-UnregServer"); the player
// registers none, so both succeed at once.
HRESULT RegisterServer();
HRESULT UnregisterServer();
