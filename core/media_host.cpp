#include "core/media_host.h"

#include "core/debug_log.h"
#include "core/player_module.h"
#include "core/player_settings.h"
#include "core/player_state.h"
#include "platform/activex_host.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/wide_string.h"
#include "platform/window.h"

namespace {

constexpr WCHAR kSkinsKey[] = u"SOFTWARE\\Microsoft\\MediaPlayer\\Skins";
constexpr WCHAR kLibraryFolder[] = u"\\Application Data\\Microsoft\\Media Player\\XMEMediaLibrary";

void PostCommand(WPARAM command) {
  HWND window = FindWindowW(PLAYER_WINDOW_CLASS, PLAYER_WINDOW_TITLE);
  if (window) PostMessageW(window, WM_COMMAND, command, 0);
}

void DebugLog(const WCHAR* text) {
  if (DebugOn) Log(u"%s", text);
}

HWND CreateHost(HWND parent, const WCHAR* class_id) {
  return CreateWindowExW(0, ACTIVEX_HOST_CLASS, class_id, WS_DISABLED, 0, 0, 0, 0, parent, nullptr,
                         TarvoModule.instance(), nullptr);
}

// Moves `<base><from>` to `<base><to>` when it exists; paths that do not fit are left alone.
void MoveLibraryFile(const WCHAR* base, const WCHAR* from, const WCHAR* to) {
  WCHAR source[MAX_PATH];
  WCHAR target[MAX_PATH];
  if (FAILED(StringCchPrintfW(source, MAX_PATH, u"%s%s", base, from)) ||
      FAILED(StringCchPrintfW(target, MAX_PATH, u"%s%s", base, to)))
    return;
  if (GetFileAttributesW(source) != INVALID_FILE_ATTRIBUTES) MoveFileW(source, target);
}

void MoveLibraryFiles(const WCHAR* from, const WCHAR* to) {
  MoveLibraryFile(kLibraryFolder, from, to);
  WCHAR music[MAX_PATH] = {};
  GetDefaultMusicFolder(music, MAX_PATH);
  WCHAR base[MAX_PATH];
  if (SUCCEEDED(StringCchPrintfW(base, MAX_PATH, u"%s\\MSMETADATA\\XMEMediaLibrary", music)))
    MoveLibraryFile(base, from, to);
}

}  // namespace

void HideWmpLibrary() { MoveLibraryFiles(u".mlb", u".bak"); }
void RestoreWmpLibrary() { MoveLibraryFiles(u".bak", u".mlb"); }

int InitWMP(HWND parent) {
  PlayerHost& host = TarvoModule.host;
  HideWmpLibrary();

  WCHAR temp[MAX_PATH] = {};
  if (SUCCEEDED(RegistryGetString(HKEY_LOCAL_MACHINE, u"System\\FileSys", u"TempPath", temp, MAX_PATH)) &&
      temp[0] && GetFileAttributesW(temp) == INVALID_FILE_ATTRIBUTES)
    CreateDirectoryW(temp, nullptr);

  AtlAxWinInit();
  DebugLog(u"Init WMP");
  WCHAR class_id[MAX_PATH] = {};
  if (FAILED(RegistryGetString(HKEY_CLASSES_ROOT, u"WMPlayer.OCX\\CLSID", nullptr, class_id, MAX_PATH)))
    return -1;
  DebugLog(u"Init WMP 0");

  host.controlHostWindow = CreateHost(parent, class_id);
  if (!host.controlHostWindow) {
    // A broken control skin: fall back to the portrait default and try once more.
    WCHAR skin[MAX_PATH] = {};
    if (SUCCEEDED(RegistryGetString(HKEY_LOCAL_MACHINE, kSkinsKey, u"DefaultPortraitSkin", skin, MAX_PATH)))
      RegistrySetString(HKEY_LOCAL_MACHINE, kSkinsKey, u"OCXSkin", skin);
    host.controlHostWindow = CreateHost(parent, class_id);
    if (!host.controlHostWindow) return -1;
  }
  DebugLog(u"Init WMP 1");

  IUnknown* control = nullptr;
  if (FAILED(AtlAxGetControl(host.controlHostWindow, &control)) || !control) return -1;
  IWMPPlayer* player = nullptr;
  const HRESULT asked = control->QueryInterface(IID_IWMPPlayer, reinterpret_cast<void**>(&player));
  control->Release();
  if (FAILED(asked) || !player) return -1;
  host.player = player;
  DebugLog(u"Init WMP 2");
  IWMPSettings* settings = nullptr;
  if (FAILED(player->QueryInterface(IID_IWMPSettings, reinterpret_cast<void**>(&settings))) || !settings)
    return -1;
  host.playerSettings = settings;
  DebugLog(u"Init WMP 3");

  auto* sink = new CWMPEventSink;
  BSTR version = nullptr;
  player->get_versionInfo(&version);
  Log(u"WMP %s", version ? version : u"");
  SysFreeString(version);
  DebugLog(u"Init WMP 4");

  int result = -1;
  IConnectionPointContainer* container = nullptr;
  if (SUCCEEDED(
          player->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))) &&
      container) {
    DebugLog(u"Init WMP 5");
    IConnectionPoint* point = nullptr;
    if (FAILED(container->FindConnectionPoint(IID_IWMPEvents, &point)) || !point) {
      point = nullptr;
      container->FindConnectionPoint(DIID__WMPOCXEvents, &point);
      DebugLog(u"Init WMP 6");
    }
    if (point) {
      DWORD cookie = 0;
      if (SUCCEEDED(point->Advise(static_cast<IWMPEvents*>(sink), &cookie))) {
        host.connectionPoint = point;
        host.adviseCookie = cookie;
        DebugLog(u"Init WMP 7");
        DebugLog(u"Init WMP Finish");
        result = 0;
      } else {
        point->Release();
      }
    }
    container->Release();
  }
  sink->Release();
  return result;
}

void DisconnectEventSink() {
  PlayerHost& host = TarvoModule.host;
  if (IConnectionPoint* point = host.connectionPoint) {
    if (host.adviseCookie) point->Unadvise(host.adviseCookie);
    point->Release();
  }
  host.connectionPoint = nullptr;
  host.adviseCookie = 0;
}

void CloseControl() {
  PlayerHost& host = TarvoModule.host;
  // The transport controls are the control's too: released with it, while COM still runs.
  if (WmpControls) WmpControls->Release();
  WmpControls = nullptr;
  if (IWMPSettings* settings = host.playerSettings) settings->Release();
  host.playerSettings = nullptr;
  if (IWMPPlayer* player = host.player) {
    player->close();
    player->Release();
  }
  host.player = nullptr;
}

void CloseWMP() {
  DisconnectEventSink();
  CloseControl();
  TarvoModule.host.controlHostWindow = nullptr;
}

HRESULT CWMPEventSink::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IWMPEvents) {
    *object = static_cast<IWMPEvents*>(this);
  } else if (iid == IID_IDispatch || iid == DIID__WMPOCXEvents) {
    *object = static_cast<IDispatch*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG CWMPEventSink::AddRef() { return ++refs_; }

ULONG CWMPEventSink::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT CWMPEventSink::GetTypeInfoCount(UINT*) { return E_NOTIMPL; }
HRESULT CWMPEventSink::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT CWMPEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT CWMPEventSink::Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                              UINT*) {
  if (!params) return E_POINTER;
  if (params->cNamedArgs) return DISP_E_NONAMEDARGS;
  if (member == DISPID_WMPCOREEVENT_PLAYSTATECHANGE) {
    // The state is the first argument; a call without one is not acted on.
    if (params->cArgs >= 1 && params->rgvarg) PlayStateChange(params->rgvarg[params->cArgs - 1].lVal);
  } else if (member == DISPID_WMPCOREEVENT_MEDIAERROR) {
    MediaError(nullptr);
  }
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT CWMPEventSink::PlayStateChange(LONG new_state) {
  PostCommand(static_cast<WPARAM>(new_state));
  if (new_state == wmppsStopped) PostCommand(204);
  if (new_state == wmppsPlaying) {
    if (PlayingEventCountdown == 0) {
      PostCommand(201);
      PlayingEventCountdown = 1;
    } else {
      --PlayingEventCountdown;
    }
  }
  return S_OK;
}

HRESULT CWMPEventSink::MediaError(IDispatch*) {
  PostCommand(8);
  return S_OK;
}
