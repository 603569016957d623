// The substitute media-player core and the plug-ins.
#include "phone/substitute_core.h"

#include "core/debug_log.h"
#include "core/player_module.h"
#include "core/player_state.h"
#include "platform/registry.h"
#include "platform/wide_string.h"

IWMPPluginUI* WmpPlugins[kMaxWmpPlugins] = {};
int WmpPluginCount = 0;
CDummyWMPCore* DummyCore = nullptr;

namespace {

constexpr WCHAR kPluginsKey[] = u"Software\\Microsoft\\MediaPlayer\\UIPlugins";
// A subkey's name: at most 260 characters.
constexpr DWORD kSubkeyRoom = 261;
// "UIPlugins path\subkey" always fits.
constexpr size_t kPluginKeyRoom = sizeof kPluginsKey / sizeof(WCHAR) + kSubkeyRoom;

// Whether LoadWmpPlugins' CoInitializeEx succeeded and needs its CoUninitialize.
bool PluginsComStarted = false;

// Writes `value` to the output the caller gave, and answers `result`.
template <class T, class V>
HRESULT Give(T* out, V value, HRESULT result = S_OK) {
  if (out) *out = value;
  return result;
}

HRESULT PostToPlayer(WPARAM command) {
  if (HWND player = FindWindowW(PLAYER_WINDOW_CLASS, PLAYER_WINDOW_TITLE))
    PostMessageW(player, WM_COMMAND, command, 0);
  return S_OK;
}

}  // namespace

// The media.

HRESULT CDummyWMPMedia::get_isIdentical(IWMPMedia* other, VARIANT_BOOL* identical) {
  return Give(identical, other == this ? VARIANT_TRUE : VARIANT_FALSE);
}
HRESULT CDummyWMPMedia::get_sourceURL(BSTR* url) { return Give(url, nullptr); }
HRESULT CDummyWMPMedia::get_name(BSTR* name) { return Give(name, nullptr); }
HRESULT CDummyWMPMedia::get_imageSourceWidth(LONG* width) { return Give(width, 0); }
HRESULT CDummyWMPMedia::get_imageSourceHeight(LONG* height) { return Give(height, 0); }
HRESULT CDummyWMPMedia::get_markerCount(LONG* count) { return Give(count, 0); }
HRESULT CDummyWMPMedia::getMarkerTime(LONG, double* seconds) { return Give(seconds, 0.0); }
HRESULT CDummyWMPMedia::getMarkerName(LONG, BSTR* name) { return Give(name, nullptr); }
HRESULT CDummyWMPMedia::get_duration(double* seconds) { return Give(seconds, 0.0); }
HRESULT CDummyWMPMedia::get_durationString(BSTR* text) { return Give(text, nullptr); }
HRESULT CDummyWMPMedia::get_attributeCount(LONG* count) { return Give(count, 0); }
HRESULT CDummyWMPMedia::getAttributeName(LONG, BSTR* name) { return Give(name, nullptr); }
HRESULT CDummyWMPMedia::getItemInfo(BSTR, BSTR* value) { return Give(value, nullptr); }
HRESULT CDummyWMPMedia::getItemInfoByAtom(LONG, BSTR* value) { return Give(value, nullptr); }
HRESULT CDummyWMPMedia::isMemberOf(IWMPPlaylist*, VARIANT_BOOL* member) {
  return Give(member, VARIANT_FALSE);
}
HRESULT CDummyWMPMedia::isReadOnlyItem(BSTR, VARIANT_BOOL* read_only) {
  return Give(read_only, VARIANT_FALSE);
}

// The playlist.

HRESULT CDummyWMPPlaylist::get_count(LONG* count) { return Give(count, 0); }
HRESULT CDummyWMPPlaylist::get_name(BSTR* name) { return Give(name, nullptr); }
HRESULT CDummyWMPPlaylist::get_attributeCount(LONG* count) { return Give(count, 0); }
HRESULT CDummyWMPPlaylist::get_attributeName(LONG, BSTR* name) { return Give(name, nullptr); }
HRESULT CDummyWMPPlaylist::get_Item(LONG, IWMPMedia** item) { return Give(item, &item_); }
HRESULT CDummyWMPPlaylist::getItemInfo(BSTR, BSTR* value) { return Give(value, nullptr); }
HRESULT CDummyWMPPlaylist::get_isIdentical(IWMPPlaylist* other, VARIANT_BOOL* identical) {
  return Give(identical, other == this ? VARIANT_TRUE : VARIANT_FALSE);
}

// The controls.

HRESULT CDummyWMPControls::get_isAvailable(BSTR, VARIANT_BOOL* available) {
  return Give(available, VARIANT_FALSE);
}
HRESULT CDummyWMPControls::play() { return PostToPlayer(101); }
// A headset's stop is the same command as play and pause.
HRESULT CDummyWMPControls::stop() { return PostToPlayer(101); }
HRESULT CDummyWMPControls::pause() { return PostToPlayer(101); }
HRESULT CDummyWMPControls::fastForward() { return PostToPlayer(108); }
HRESULT CDummyWMPControls::fastReverse() { return PostToPlayer(109); }
HRESULT CDummyWMPControls::get_currentPosition(double* seconds) { return Give(seconds, 0.0); }
HRESULT CDummyWMPControls::get_currentPositionString(BSTR* text) { return Give(text, nullptr); }
HRESULT CDummyWMPControls::next() { return PostToPlayer(102); }
HRESULT CDummyWMPControls::previous() { return PostToPlayer(103); }
HRESULT CDummyWMPControls::get_currentItem(IWMPMedia** item) { return Give(item, &DummyCurrentMedia); }
HRESULT CDummyWMPControls::get_currentMarker(LONG* marker) { return Give(marker, 0); }

// The core.

namespace {

HRESULT DispatchClose(CCmdTarget* target, VARIANT*) {
  return static_cast<CDummyWMPCore*>(target)->core()->close();
}

HRESULT DispatchGetControls(CCmdTarget* target, VARIANT* result) {
  result->vt = VT_DISPATCH;
  result->pdispVal = static_cast<CDummyWMPCore*>(target)->controls();
  return S_OK;
}

HRESULT DispatchGetCurrentPlaylist(CCmdTarget* target, VARIANT* result) {
  result->vt = VT_DISPATCH;
  result->pdispVal = static_cast<CDummyWMPCore*>(target)->playlist();
  return S_OK;
}

const DispatchMapEntry kCoreDispatchMap[] = {
    {u"close", 1, DispatchClose},
    {u"get_controls", 2, DispatchGetControls},
    {u"get_currentPlaylist", 3, DispatchGetCurrentPlaylist},
};

}  // namespace

IMPLEMENT_DYNCREATE(CDummyWMPCore)

CDummyWMPCore::CDummyWMPCore()
    : core_(this), controls_(new CDummyWMPControls()), playlist_(new CDummyWMPPlaylist()) {
  EnableAutomation(kCoreDispatchMap, sizeof kCoreDispatchMap / sizeof kCoreDispatchMap[0]);
  EnableConnection(IID_IWMPCore);
}

// The controls and the playlist go first; the connection point goes with the command target.
CDummyWMPCore::~CDummyWMPCore() {
  delete controls_;
  delete playlist_;
}

IUnknown* CDummyWMPCore::GetInterface(REFIID iid) {
  if (iid == IID_IUnknown || iid == IID_IWMPCore || iid == IID_IDispatch) return &core_;
  return nullptr;
}

HRESULT CDummyWMPCore::Core::QueryInterface(REFIID iid, void** object) {
  return owner_->ExternalQueryInterface(iid, object);
}
HRESULT CDummyWMPCore::Core::GetTypeInfoCount(UINT* count) {
  return owner_->GetIDispatch()->GetTypeInfoCount(count);
}
HRESULT CDummyWMPCore::Core::GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) {
  return owner_->GetIDispatch()->GetTypeInfo(index, locale, info);
}
HRESULT CDummyWMPCore::Core::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                           DISPID* ids) {
  return owner_->GetIDispatch()->GetIDsOfNames(iid, names, count, locale, ids);
}
HRESULT CDummyWMPCore::Core::Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                    VARIANT* result, EXCEPINFO* exception, UINT* argument_error) {
  return owner_->GetIDispatch()->Invoke(member, iid, locale, flags, params, result, exception,
                                        argument_error);
}
HRESULT CDummyWMPCore::Core::get_URL(BSTR* url) { return Give(url, nullptr); }
HRESULT CDummyWMPCore::Core::get_openState(WMPOpenState* state) { return Give(state, wmposUndefined); }
HRESULT CDummyWMPCore::Core::get_playState(WMPPlayState* state) { return Give(state, wmppsUndefined); }
HRESULT CDummyWMPCore::Core::get_controls(IWMPControls** controls) {
  return Give(controls, owner_->controls_);
}
HRESULT CDummyWMPCore::Core::get_settings(IWMPSettings** settings) {
  return Give(settings, nullptr, S_FALSE);
}
HRESULT CDummyWMPCore::Core::get_currentMedia(IWMPMedia** media) { return Give(media, &DummyCurrentMedia); }
HRESULT CDummyWMPCore::Core::get_mediaCollection(IWMPMediaCollection** collection) {
  return Give(collection, nullptr, S_FALSE);
}
HRESULT CDummyWMPCore::Core::get_playlistCollection(IWMPPlaylistCollection** collection) {
  return Give(collection, nullptr, S_FALSE);
}
HRESULT CDummyWMPCore::Core::get_versionInfo(BSTR* version) { return Give(version, nullptr); }
HRESULT CDummyWMPCore::Core::get_network(IWMPNetwork** network) { return Give(network, nullptr, S_FALSE); }
HRESULT CDummyWMPCore::Core::get_currentPlaylist(IWMPPlaylist** playlist) {
  return Give(playlist, owner_->playlist_);
}
HRESULT CDummyWMPCore::Core::get_cdromCollection(IWMPCdromCollection** collection) {
  return Give(collection, nullptr, S_FALSE);
}
HRESULT CDummyWMPCore::Core::get_closedCaption(IWMPClosedCaption** caption) {
  return Give(caption, nullptr, S_FALSE);
}
HRESULT CDummyWMPCore::Core::get_isOnline(VARIANT_BOOL* online) {
  return Give(online, VARIANT_FALSE, S_FALSE);
}
HRESULT CDummyWMPCore::Core::get_Error(IWMPError** error) { return Give(error, nullptr, S_FALSE); }
HRESULT CDummyWMPCore::Core::get_status(BSTR* status) { return Give(status, nullptr); }

// The plug-ins.

namespace {

// Creates the plug-in of the subkey `name` into the next slot and starts it; logs why it could not.
void LoadPlugin(const WCHAR* name, IWMPCore* core) {
  CLSID clsid;
  HRESULT hr = CLSIDFromString(name, &clsid);
  IWMPPluginUI* plugin = nullptr;
  if (SUCCEEDED(hr))
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IWMPPluginUI,
                          reinterpret_cast<void**>(&plugin));
  if (!plugin) {
    Log(u"%s (%d) Error 0x%0X", name, WmpPluginCount, static_cast<unsigned>(hr));
    return;
  }
  WmpPlugins[WmpPluginCount] = plugin;
  HWND window = nullptr;
  plugin->Create(MainWindow, &window);
  plugin->SetCore(core);
  ++WmpPluginCount;
  if (DebugOn)
    Log(u"Plugin %d loaded %0X", WmpPluginCount, static_cast<unsigned>(reinterpret_cast<uintptr_t>(window)));
}

// Whether the friendly name names a Bluetooth stereo or remote-control plug-in (case matters).
bool IsBluetoothPlugin(const WCHAR* friendly_name) {
  return wcsstr(friendly_name, u"A2DP") || wcsstr(friendly_name, u"AVRCP");
}

}  // namespace

void LoadWmpPlugins() {
  HKEY plugins;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPluginsKey, 0, KEY_READ, &plugins) != ERROR_SUCCESS) return;
  PluginsComStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  DummyCore = static_cast<CDummyWMPCore*>(RUNTIME_CLASS(CDummyWMPCore)->CreateObject());
  IWMPCore* core = nullptr;
  DummyCore->ExternalQueryInterface(IID_IWMPCore, reinterpret_cast<void**>(&core));
  for (DWORD index = 0; index < kMaxWmpPlugins; ++index) {
    WCHAR name[kSubkeyRoom];
    DWORD length = kSubkeyRoom;
    if (RegEnumKeyExW(plugins, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    WCHAR path[kPluginKeyRoom];
    HKEY plugin_key;
    if (FAILED(StringCchPrintfW(path, kPluginKeyRoom, u"%s\\%s", kPluginsKey, name)) ||
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &plugin_key) != ERROR_SUCCESS)
      break;
    WCHAR friendly_name[130] = {};
    DWORD size = sizeof friendly_name - sizeof(WCHAR);
    DWORD type = 0;
    const LONG read = RegQueryValueExW(plugin_key, u"FriendlyName", nullptr, &type,
                                       reinterpret_cast<BYTE*>(friendly_name), &size);
    if (read == ERROR_SUCCESS && type == REG_SZ) {
      friendly_name[size / sizeof(WCHAR)] = 0;
      if (DebugOn) Log(u"Plugin name:%s", friendly_name);
      if (IsBluetoothPlugin(friendly_name)) LoadPlugin(name, core);
    }
    RegCloseKey(plugin_key);
  }
  if (WmpPluginCount == 0) {
    if (DebugOn) Log(u"No Plugin loaded");
    delete DummyCore;
    DummyCore = nullptr;
    if (PluginsComStarted) CoUninitialize();
    PluginsComStarted = false;
  }
  RegCloseKey(plugins);
}

void ReleasePlugins() {
  if (!DummyCore) return;
  // Each plug-in lets go of the core before it is deleted.
  for (int i = 0; i < WmpPluginCount; ++i) {
    WmpPlugins[i]->SetCore(nullptr);
    WmpPlugins[i]->Destroy();
    WmpPlugins[i]->Release();
    WmpPlugins[i] = nullptr;
  }
  WmpPluginCount = 0;
  delete DummyCore;
  DummyCore = nullptr;
  if (PluginsComStarted) CoUninitialize();
  PluginsComStarted = false;
}
