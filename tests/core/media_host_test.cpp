// Hosting the control and its event sink: the WM_COMMAND numbers the sink posts for play states,
// media errors and dispatch calls; InitWMP against the scripted control (events or dispatch events
// only, the skin retry, failures); CloseWMP; the media library files moved aside and back.
#include "core/media_host.h"

#include <string>
#include <vector>

#include "core/player_module.h"
#include "platform/activex_host.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "support/device_fixture.h"
#include "support/message_pump.h"
#include "support/scripted_media_player.h"

namespace {

std::vector<WPARAM> commands;

LRESULT CALLBACK PlayerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND) commands.push_back(wparam);
  return DefWindowProcW(window, message, wparam, lparam);
}

class MediaHostTest : public DeviceTest {
 protected:
  void SetUp() override {
    commands.clear();
    WNDCLASSW wc{};
    wc.lpfnWndProc = PlayerProc;
    wc.lpszClassName = PLAYER_WINDOW_CLASS;
    RegisterClassW(&wc);
    window = CreateWindowExW(0, PLAYER_WINDOW_CLASS, PLAYER_WINDOW_TITLE, 0, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    SetActiveXControlFactory(ScriptedControlFactory);
    ScriptedFailures = 0;
    ScriptedClassIds.clear();
  }
  void TearDown() override {
    CloseWMP();
    SetActiveXControlFactory(nullptr);
    DestroyWindow(window);
  }
  std::vector<WPARAM> Posted() {
    PumpUntilIdle();
    std::vector<WPARAM> got = commands;
    commands.clear();
    return got;
  }
  HWND window = nullptr;
};

TEST_F(MediaHostTest, PlayStatesAndErrorsBecomeCommands) {
  auto* sink = new CWMPEventSink;
  struct Step {
    LONG state;
    std::vector<WPARAM> posted;
  } steps[] = {
      {wmppsTransitioning, {9}}, {wmppsPlaying, {3}},      {wmppsPlaying, {3, 201}},
      {wmppsPaused, {2}},        {wmppsPlaying, {3}},      {wmppsPlaying, {3, 201}},
      {wmppsMediaEnded, {8}},    {wmppsStopped, {1, 204}}, {wmppsBuffering, {6}},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(S_OK, sink->PlayStateChange(step.state));
    EXPECT_EQ(step.posted, Posted()) << step.state;
  }
  EXPECT_EQ(S_OK, sink->MediaError(nullptr));
  EXPECT_EQ(std::vector<WPARAM>{8}, Posted());
  EXPECT_EQ(S_OK, sink->Buffering(VARIANT_TRUE));
  EXPECT_TRUE(Posted().empty());

  // Without the player's window nothing is posted anywhere.
  DestroyWindow(window);
  window = nullptr;
  sink->PlayStateChange(wmppsStopped);
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  sink->Release();
}

TEST_F(MediaHostTest, DispatchEventsAreCheckedThenServed) {
  auto* sink = new CWMPEventSink;
  IDispatch* events = nullptr;
  ASSERT_EQ(S_OK, sink->QueryInterface(DIID__WMPOCXEvents, reinterpret_cast<void**>(&events)));
  events->Release();
  EXPECT_EQ(E_NOINTERFACE, sink->QueryInterface(IID_IWMPControls, reinterpret_cast<void**>(&events)));
  EXPECT_EQ(nullptr, events);
  ASSERT_EQ(S_OK, sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&events)));

  VARIANT argument;
  VariantInit(&argument);
  argument.vt = VT_I4;
  argument.lVal = wmppsStopped;
  DISPID named = 0;
  DISPPARAMS one = {&argument, nullptr, 1, 0};
  DISPPARAMS with_name = {&argument, &named, 1, 1};
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  struct Case {
    DISPID id;
    DISPPARAMS* params;
    HRESULT result;
    std::vector<WPARAM> posted;
  } cases[] = {
      {DISPID_WMPCOREEVENT_PLAYSTATECHANGE, nullptr, E_POINTER, {}},
      {DISPID_WMPCOREEVENT_PLAYSTATECHANGE, &with_name, DISP_E_NONAMEDARGS, {}},
      {DISPID_WMPCOREEVENT_PLAYSTATECHANGE, &one, DISP_E_MEMBERNOTFOUND, {1, 204}},
      {DISPID_WMPCOREEVENT_PLAYSTATECHANGE, &none, DISP_E_MEMBERNOTFOUND, {}},
      {DISPID_WMPCOREEVENT_MEDIAERROR, &none, DISP_E_MEMBERNOTFOUND, {8}},
      {DISPID_WMPCOREEVENT_MEDIAERROR, &with_name, DISP_E_NONAMEDARGS, {}},
      {1234, &one, DISP_E_MEMBERNOTFOUND, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result,
              events->Invoke(c.id, IID_IUnknown, 0, DISPATCH_METHOD, c.params, nullptr, nullptr, nullptr))
        << c.id;
    EXPECT_EQ(c.posted, Posted()) << c.id;
  }
  UINT count = 0;
  ITypeInfo* info = nullptr;
  DISPID id = 0;
  EXPECT_EQ(E_NOTIMPL, events->GetTypeInfoCount(&count));
  EXPECT_EQ(E_NOTIMPL, events->GetTypeInfo(0, 0, &info));
  EXPECT_EQ(E_NOTIMPL, events->GetIDsOfNames(IID_IUnknown, nullptr, 0, 0, &id));
  events->Release();
  sink->Release();
}

TEST_F(MediaHostTest, InitWmpHostsTheControlAndConnectsTheSink) {
  const std::string temp = device.scratch() + "/control-temp";
  ASSERT_EQ(S_OK,
            RegistrySetString(HKEY_LOCAL_MACHINE, u"System\\FileSys", u"TempPath", DevicePath(temp).c_str()));

  ASSERT_EQ(0, InitWMP(window));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(DevicePath(temp).c_str()));
  ASSERT_EQ(1u, ScriptedClassIds.size());
  EXPECT_EQ(u"{6BF52A52-394A-11D3-B153-00C04F79FAA6}", ScriptedClassIds[0]);
  const PlayerHost& host = TarvoModule.host;
  ASSERT_NE(nullptr, host.controlHostWindow);
  EXPECT_EQ(window, GetParent(host.controlHostWindow));
  EXPECT_FALSE(IsWindowEnabled(host.controlHostWindow));
  ScriptedMediaPlayer* control = ScriptedPlayer;
  ASSERT_NE(nullptr, control);
  EXPECT_EQ(static_cast<IWMPPlayer*>(control), host.player);
  EXPECT_EQ(static_cast<IWMPSettings*>(control), host.playerSettings);
  ASSERT_NE(nullptr, host.connectionPoint);
  IID point_iid{};
  EXPECT_EQ(S_OK, host.connectionPoint->GetConnectionInterface(&point_iid));
  EXPECT_TRUE(IsEqualGUID(IID_IWMPEvents, point_iid));
  EXPECT_NE(0u, host.adviseCookie);
  EXPECT_TRUE(control->connected());

  control->FirePlayState(wmppsPlaying);
  control->FirePlayState(wmppsPlaying);
  control->FireMediaError();
  EXPECT_EQ((std::vector<WPARAM>{3, 3, 201, 8}), Posted());

  // Closing disconnects and closes; the host window then holds the control's last reference.
  const HWND control_window = host.controlHostWindow;
  CloseWMP();
  EXPECT_TRUE(control->Called("Unadvise"));
  EXPECT_TRUE(control->Called("close"));
  EXPECT_FALSE(control->connected());
  EXPECT_EQ(nullptr, host.player);
  EXPECT_EQ(0u, host.adviseCookie);
  EXPECT_EQ(1u, control->refs());
  DestroyWindow(control_window);
  EXPECT_EQ(nullptr, ScriptedPlayer);
  CloseWMP();  // a second call finds nothing to release
}

TEST_F(MediaHostTest, ControlWithOnlyDispatchEventsStillDrivesThePlayer) {
  SetActiveXControlFactory([](const WCHAR* id, HWND host, IUnknown** control) {
    const HRESULT result = ScriptedControlFactory(id, host, control);
    if (SUCCEEDED(result)) ScriptedPlayer->offer_events = false;
    return result;
  });
  ASSERT_EQ(0, InitWMP(window));
  ASSERT_NE(nullptr, ScriptedPlayer);
  EXPECT_TRUE(IsEqualGUID(DIID__WMPOCXEvents, ScriptedPlayer->connected_iid()));
  ScriptedPlayer->FirePlayState(wmppsPlaying);
  ScriptedPlayer->FirePlayState(wmppsPlaying);
  ScriptedPlayer->FirePlayState(wmppsStopped);
  ScriptedPlayer->FireMediaError();
  EXPECT_EQ((std::vector<WPARAM>{3, 3, 201, 1, 204, 8}), Posted());
}

TEST_F(MediaHostTest, BrokenSkinIsResetToThePortraitDefaultAndCreationRetriedOnce) {
  const WCHAR* skins = u"SOFTWARE\\Microsoft\\MediaPlayer\\Skins";
  ASSERT_EQ(S_OK, RegistrySetString(HKEY_LOCAL_MACHINE, skins, u"DefaultPortraitSkin", u"portrait.skn"));
  ASSERT_EQ(S_OK, RegistrySetString(HKEY_LOCAL_MACHINE, skins, u"OCXSkin", u"broken.skn"));
  ScriptedFailures = 1;
  ASSERT_EQ(0, InitWMP(window));
  EXPECT_EQ(2u, ScriptedClassIds.size());
  WCHAR skin[MAX_PATH] = {};
  ASSERT_EQ(S_OK, RegistryGetString(HKEY_LOCAL_MACHINE, skins, u"OCXSkin", skin, MAX_PATH));
  EXPECT_EQ(std::u16string(u"portrait.skn"), std::u16string(skin));
  EXPECT_NE(nullptr, TarvoModule.host.connectionPoint);
}

TEST_F(MediaHostTest, InitWmpFailsWithoutAControlOrWithoutAConnection) {
  ScriptedFailures = 2;
  EXPECT_EQ(-1, InitWMP(window));
  EXPECT_EQ(2u, ScriptedClassIds.size());
  EXPECT_EQ(nullptr, TarvoModule.host.controlHostWindow);

  // The layer's own host knows no other class.
  SetActiveXControlFactory(nullptr);
  ASSERT_EQ(S_OK, RegistrySetString(HKEY_CLASSES_ROOT, u"WMPlayer.OCX\\CLSID", nullptr,
                                    u"{00000000-0000-0000-0000-000000000009}"));
  EXPECT_EQ(-1, InitWMP(window));

  // A control without any event connection is refused.
  SetActiveXControlFactory([](const WCHAR* id, HWND host, IUnknown** control) {
    const HRESULT result = ScriptedControlFactory(id, host, control);
    if (SUCCEEDED(result)) ScriptedPlayer->offer_events = ScriptedPlayer->offer_dispatch_events = false;
    return result;
  });
  EXPECT_EQ(-1, InitWMP(window));
  EXPECT_EQ(nullptr, TarvoModule.host.connectionPoint);
}

TEST_F(MediaHostTest, LibraryFilesMoveAsideAndBack) {
  const std::string card = device.scratch() + "/card";
  MakeTree(card, {{"MSMETADATA/XMEMediaLibrary.mlb", "library"}, {"song.mp3", "x"}});
  std::u16string folder = DevicePath(card).substr(1);
  ASSERT_EQ(S_OK, RegistrySetString(HKEY_LOCAL_MACHINE, u"System\\StorageManager\\Profiles\\SDMemory",
                                    u"Folder", folder.c_str()));
  const std::string mlb = card + "/MSMETADATA/XMEMediaLibrary.mlb";
  const std::string bak = card + "/MSMETADATA/XMEMediaLibrary.bak";
  HideWmpLibrary();
  EXPECT_EQ("library", ReadWholeFile(bak));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(DevicePath(bak).c_str()));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(DevicePath(mlb).c_str()));
  HideWmpLibrary();  // nothing left to move
  EXPECT_EQ("library", ReadWholeFile(bak));
  RestoreWmpLibrary();
  EXPECT_EQ("library", ReadWholeFile(mlb));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(DevicePath(bak).c_str()));
}

}  // namespace
