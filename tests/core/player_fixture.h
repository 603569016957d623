// Shared fixture of the playback, command and timer tests: the scripted control hosted as the player
// hosts it, a main window whose procedure is the player's (without the creation message), the manual
// clock, and a library of album folders queued whole.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/main_window.h"
#include "core/media_host.h"
#include "core/player_module.h"
#include "core/player_state.h"
#include "platform/activex_host.h"
#include "platform/registry.h"
#include "queue_fixture.h"
#include "support/message_pump.h"
#include "support/scripted_media_player.h"

// Closing requests the player's window received.
inline int CloseRequests = 0;

// The player's procedure for everything but creation and closing: the fixture sets up what creation
// would, and counts closing requests instead of shutting down.
inline LRESULT CALLBACK PlayerTestProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) return 0;
  if (message == WM_CLOSE) {
    ++CloseRequests;
    return 0;
  }
  return MainWndProc(window, message, wparam, lparam);
}

class PlayerTest : public QueueTest {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PlayerTestProc;
    wc.lpszClassName = PLAYER_WINDOW_CLASS;
    RegisterClassW(&wc);
    window = CreateWindowExW(0, PLAYER_WINDOW_CLASS, PLAYER_WINDOW_TITLE, 0, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    MainWindow = window;
    SetActiveXControlFactory(ScriptedControlFactory);
    ASSERT_EQ(0, InitWMP(window));
    control = ScriptedPlayer;
    ASSERT_EQ(S_OK, TarvoModule.host.player->get_controls(&WmpControls));
    OsMinorVersion = 2;
    MakeLibrary({{"A", 3}, {"B", 2}});
    control->calls.clear();
  }
  void TearDown() override {
    if (WmpControls) WmpControls->Release();
    WmpControls = nullptr;
    CloseWMP();
    SetActiveXControlFactory(nullptr);
    DestroyWindow(window);
  }

  // The calls made to the control since the last look.
  std::vector<std::string> Calls() {
    std::vector<std::string> got = control->calls;
    control->calls.clear();
    return got;
  }

  static DWORD RegDword(const WCHAR* name, DWORD missing = 0xFFFFFFFF) {
    DWORD value = 0;
    return SUCCEEDED(RegistryGetDWORD(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, name, &value)) ? value
                                                                                             : missing;
  }

  void Command(WPARAM number, LPARAM value = 0) { SendMessageW(window, WM_COMMAND, number, value); }

  ManualClock clock;
  HWND window = nullptr;
  ScriptedMediaPlayer* control = nullptr;
};
