// The substitute media-player core handed to the Bluetooth remote-control plug-ins. The plug-ins (UI
// plug-ins registered under HKLM "Software\Microsoft\MediaPlayer\UIPlugins") steer playback through the
// core they are given; this core's controls turn their play, pause, stop, next, previous, fast-forward
// and fast-reverse calls into player commands posted to the main window "Tarvo". Everything else it
// reports is empty: getters that succeed write a null, zero or false output.
//
// None of these objects counts references: AddRef and Release answer 0 and never delete. The core owns
// its controls and its playlist; the playlist owns its one item.
#pragma once

#include "platform/automation.h"
#include "platform/command_target.h"
#include "platform/media_player.h"
#include "platform/wmp_plugin.h"

// The class of the core's factory: {B6A993E4-BFAA-452C-998F-BB4F6D6E0725}, ProgID "dummy.WMPCore".
inline constexpr CLSID CLSID_DummyWMPCore = {
    0xB6A993E4, 0xBFAA, 0x452C, {0x99, 0x8F, 0xBB, 0x4F, 0x6D, 0x6E, 0x07, 0x25}};

// The IUnknown and IDispatch half of the core's companion objects: QueryInterface gives the object for
// IUnknown, IDispatch and its own interface; no reference counts; no type information and no
// dispatch members (names are unknown, Invoke finds no member).
template <class Interface, const IID& kInterfaceId>
class DummyDispatch : public Interface {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kInterfaceId) {
      *object = static_cast<Interface*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 0; }
  ULONG Release() override { return 0; }
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) override {
    for (UINT i = 0; ids && i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
};

class CDummyWMPMedia final : public DummyDispatch<IWMPMedia, IID_IWMPMedia> {
 public:
  // True only for the same object.
  HRESULT get_isIdentical(IWMPMedia* other, VARIANT_BOOL* identical) override;
  HRESULT get_sourceURL(BSTR* url) override;
  HRESULT get_name(BSTR* name) override;
  HRESULT put_name(BSTR) override { return S_OK; }
  HRESULT get_imageSourceWidth(LONG* width) override;
  HRESULT get_imageSourceHeight(LONG* height) override;
  HRESULT get_markerCount(LONG* count) override;
  HRESULT getMarkerTime(LONG, double* seconds) override;
  HRESULT getMarkerName(LONG, BSTR* name) override;
  HRESULT get_duration(double* seconds) override;
  HRESULT get_durationString(BSTR* text) override;
  HRESULT get_attributeCount(LONG* count) override;
  HRESULT getAttributeName(LONG, BSTR* name) override;
  HRESULT getItemInfo(BSTR, BSTR* value) override;
  HRESULT setItemInfo(BSTR, BSTR) override { return S_OK; }
  HRESULT getItemInfoByAtom(LONG, BSTR* value) override;
  HRESULT isMemberOf(IWMPPlaylist*, VARIANT_BOOL* member) override;
  HRESULT isReadOnlyItem(BSTR, VARIANT_BOOL* read_only) override;
};

class CDummyWMPPlaylist final : public DummyDispatch<IWMPPlaylist, IID_IWMPPlaylist> {
 public:
  HRESULT get_count(LONG* count) override;
  HRESULT get_name(BSTR* name) override;
  HRESULT put_name(BSTR) override { return 0; }
  HRESULT get_attributeCount(LONG* count) override;
  HRESULT get_attributeName(LONG, BSTR* name) override;
  // Its one item, whatever the index.
  HRESULT get_Item(LONG, IWMPMedia** item) override;
  HRESULT getItemInfo(BSTR, BSTR* value) override;
  HRESULT setItemInfo(BSTR, BSTR) override { return S_OK; }
  HRESULT get_isIdentical(IWMPPlaylist* other, VARIANT_BOOL* identical) override;
  HRESULT clear() override { return S_OK; }
  HRESULT insertItem(LONG, IWMPMedia*) override { return S_OK; }
  HRESULT appendItem(IWMPMedia*) override { return S_OK; }
  HRESULT removeItem(IWMPMedia*) override { return S_OK; }
  HRESULT moveItem(LONG, LONG) override { return S_OK; }

 private:
  CDummyWMPMedia item_;
};

// Play, stop and pause post 101 (play/pause), fastForward 108, fastReverse 109, next 102, previous 103,
// each as WM_COMMAND with lParam 0 to the window "Tarvo" (found each time; nothing when it is absent).
class CDummyWMPControls final : public DummyDispatch<IWMPControls, IID_IWMPControls> {
 public:
  HRESULT get_isAvailable(BSTR, VARIANT_BOOL* available) override;
  HRESULT play() override;
  HRESULT stop() override;
  HRESULT pause() override;
  HRESULT fastForward() override;
  HRESULT fastReverse() override;
  HRESULT get_currentPosition(double* seconds) override;
  HRESULT put_currentPosition(double) override { return S_OK; }
  HRESULT get_currentPositionString(BSTR* text) override;
  HRESULT next() override;
  HRESULT previous() override;
  // The current media object.
  HRESULT get_currentItem(IWMPMedia** item) override;
  HRESULT put_currentItem(IWMPMedia*) override { return S_OK; }
  HRESULT get_currentMarker(LONG* marker) override;
  HRESULT put_currentMarker(LONG) override { return S_OK; }
  HRESULT playItem(IWMPMedia*) override { return S_OK; }
};

// The core: a command target answering IWMPCore (and IDispatch, IUnknown, the connection-point
// container with one point for IWMPCore); its automation methods are "close" (1), "get_controls" (2)
// and "get_currentPlaylist" (3).
class CDummyWMPCore : public CCmdTarget {
  DECLARE_DYNCREATE(CDummyWMPCore)

 public:
  CDummyWMPCore();
  ~CDummyWMPCore() override;

  IWMPCore* core() { return &core_; }
  CDummyWMPControls* controls() { return controls_; }
  CDummyWMPPlaylist* playlist() { return playlist_; }

 protected:
  IUnknown* GetInterface(REFIID iid) override;

 private:
  class Core final : public IWMPCore {
   public:
    explicit Core(CDummyWMPCore* owner) : owner_(owner) {}
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argument_error) override;
    HRESULT close() override { return S_OK; }
    HRESULT get_URL(BSTR* url) override;
    HRESULT put_URL(BSTR) override { return S_OK; }
    HRESULT get_openState(WMPOpenState* state) override;
    HRESULT get_playState(WMPPlayState* state) override;
    HRESULT get_controls(IWMPControls** controls) override;
    HRESULT get_settings(IWMPSettings** settings) override;
    HRESULT get_currentMedia(IWMPMedia** media) override;
    HRESULT put_currentMedia(IWMPMedia*) override { return S_FALSE; }
    HRESULT get_mediaCollection(IWMPMediaCollection** collection) override;
    HRESULT get_playlistCollection(IWMPPlaylistCollection** collection) override;
    HRESULT get_versionInfo(BSTR* version) override;
    HRESULT launchURL(BSTR) override { return S_OK; }
    HRESULT get_network(IWMPNetwork** network) override;
    HRESULT get_currentPlaylist(IWMPPlaylist** playlist) override;
    HRESULT put_currentPlaylist(IWMPPlaylist*) override { return S_FALSE; }
    HRESULT get_cdromCollection(IWMPCdromCollection** collection) override;
    HRESULT get_closedCaption(IWMPClosedCaption** caption) override;
    HRESULT get_isOnline(VARIANT_BOOL* online) override;
    HRESULT get_Error(IWMPError** error) override;
    HRESULT get_status(BSTR* status) override;

   private:
    CDummyWMPCore* owner_;
  };

  Core core_;
  CDummyWMPControls* controls_;
  CDummyWMPPlaylist* playlist_;
};

// The current media of every core (a global constructed at start-up) and the core's class factory
// (never registered); both are globals of the player.
extern CDummyWMPMedia DummyCurrentMedia;
extern COleObjectFactory DummyWMPCoreFactory;

// The loaded plug-ins (at most 10) and the core they were given; the core is null when none loaded.
constexpr int kMaxWmpPlugins = 10;
extern IWMPPluginUI* WmpPlugins[kMaxWmpPlugins];
extern int WmpPluginCount;
extern CDummyWMPCore* DummyCore;

// Loads the A2DP and AVRCP UI plug-ins registered under HKLM "Software\Microsoft\MediaPlayer\UIPlugins"
// (the first ten subkeys), creates each with the main window and hands it the substitute core.
void LoadWmpPlugins();
// Shuts down, destroys and releases the loaded plug-ins, deletes the substitute core and ends COM for
// them, when they were loaded.
void ReleasePlugins();
