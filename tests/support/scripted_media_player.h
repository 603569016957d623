// Test harness: a scripted media player control with the control's interfaces. It records the calls
// made to it, answers with values the test sets, and fires the events the test asks for to the sinks
// that are connected, as the control does (through IWMPEvents, or through the dispatch events when no
// sink is connected there). The one object is also its own current item and current playlist.
#pragma once

#include <string>
#include <vector>

#include "platform/automation.h"
#include "platform/media_player.h"

class ScriptedMediaPlayer;

// A connection point that records "Advise" and "Unadvise" among the player's calls.
class RecordingConnectionPoint final : public EventConnectionPoint {
 public:
  RecordingConnectionPoint(ScriptedMediaPlayer* player, const IID& iid);
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT Unadvise(DWORD cookie) override;

 private:
  ScriptedMediaPlayer* player_;
};

class ScriptedMediaPlayer final
    : public InterfaceOnlyDispatch<IWMPPlayer, IWMPSettings, IWMPControls, IWMPMedia, IWMPPlaylist,
                                   IConnectionPointContainer> {
 public:
  ScriptedMediaPlayer();

  // What the script offers and answers.
  bool offer_events = true;           // IWMPEvents connection point
  bool offer_dispatch_events = true;  // _WMPOCXEvents connection point
  HRESULT put_url_result = S_OK;
  WMPPlayState state = wmppsUndefined;
  double position = 0;
  double duration = 0;
  LONG volume = 50;
  VARIANT_BOOL auto_start = VARIANT_TRUE;
  VARIANT_BOOL error_dialogs = VARIANT_TRUE;
  std::u16string url, title, artist, album;
  std::u16string version = u"12.0.0.1";

  // Every call, by method name ("put_URL", "play", "put_volume 40", ...).
  std::vector<std::string> calls;
  bool Called(const std::string& call) const;

  // Whether a sink is connected, and the event interface of the first point that has one.
  bool connected() const { return !events_.empty() || !dispatch_events_.empty(); }
  IID connected_iid() const { return events_.empty() ? DIID__WMPOCXEvents : IID_IWMPEvents; }

  void FirePlayState(LONG new_state);
  void FireMediaError();

  ULONG refs() const { return refs_; }

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override;

  // IWMPCore, IWMPPlayer
  HRESULT close() override;
  HRESULT get_URL(BSTR* out) override;
  HRESULT put_URL(BSTR value) override;
  HRESULT get_openState(WMPOpenState* out) override;
  HRESULT get_playState(WMPPlayState* out) override;
  HRESULT get_controls(IWMPControls** out) override;
  HRESULT get_settings(IWMPSettings** out) override;
  HRESULT get_currentMedia(IWMPMedia** out) override;
  HRESULT put_currentMedia(IWMPMedia*) override { return E_NOTIMPL; }
  HRESULT get_mediaCollection(IWMPMediaCollection**) override { return E_NOTIMPL; }
  HRESULT get_playlistCollection(IWMPPlaylistCollection**) override { return E_NOTIMPL; }
  HRESULT get_versionInfo(BSTR* out) override;
  HRESULT launchURL(BSTR) override { return E_NOTIMPL; }
  HRESULT get_network(IWMPNetwork**) override { return E_NOTIMPL; }
  HRESULT get_currentPlaylist(IWMPPlaylist** out) override;
  HRESULT put_currentPlaylist(IWMPPlaylist*) override { return E_NOTIMPL; }
  HRESULT get_cdromCollection(IWMPCdromCollection**) override { return E_NOTIMPL; }
  HRESULT get_closedCaption(IWMPClosedCaption**) override { return E_NOTIMPL; }
  HRESULT get_isOnline(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_Error(IWMPError**) override { return E_NOTIMPL; }
  HRESULT get_status(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_enabled(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_enabled(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_fullScreen(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_fullScreen(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_enableContextMenu(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_enableContextMenu(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT put_uiMode(BSTR) override { return E_NOTIMPL; }
  HRESULT get_uiMode(BSTR*) override { return E_NOTIMPL; }

  // IWMPSettings and IWMPControls
  HRESULT get_isAvailable(BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_autoStart(VARIANT_BOOL* out) override;
  HRESULT put_autoStart(VARIANT_BOOL value) override;
  HRESULT get_baseURL(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_baseURL(BSTR) override { return E_NOTIMPL; }
  HRESULT get_defaultFrame(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_defaultFrame(BSTR) override { return E_NOTIMPL; }
  HRESULT get_invokeURLs(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_invokeURLs(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_mute(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_mute(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_playCount(LONG*) override { return E_NOTIMPL; }
  HRESULT put_playCount(LONG) override { return E_NOTIMPL; }
  HRESULT get_rate(double*) override { return E_NOTIMPL; }
  HRESULT put_rate(double) override { return E_NOTIMPL; }
  HRESULT get_balance(LONG*) override { return E_NOTIMPL; }
  HRESULT put_balance(LONG) override { return E_NOTIMPL; }
  HRESULT get_volume(LONG* out) override;
  HRESULT put_volume(LONG value) override;
  HRESULT getMode(BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT setMode(BSTR, VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_enableErrorDialogs(VARIANT_BOOL* out) override;
  HRESULT put_enableErrorDialogs(VARIANT_BOOL value) override;
  HRESULT play() override;
  HRESULT stop() override;
  HRESULT pause() override;
  HRESULT fastForward() override { return E_NOTIMPL; }
  HRESULT fastReverse() override { return E_NOTIMPL; }
  HRESULT get_currentPosition(double* out) override;
  HRESULT put_currentPosition(double value) override;
  HRESULT get_currentPositionString(BSTR*) override { return E_NOTIMPL; }
  HRESULT next() override { return E_NOTIMPL; }
  HRESULT previous() override { return E_NOTIMPL; }
  HRESULT get_currentItem(IWMPMedia** out) override { return get_currentMedia(out); }
  HRESULT put_currentItem(IWMPMedia*) override { return E_NOTIMPL; }
  HRESULT get_currentMarker(LONG*) override { return E_NOTIMPL; }
  HRESULT put_currentMarker(LONG) override { return E_NOTIMPL; }
  HRESULT playItem(IWMPMedia*) override { return E_NOTIMPL; }

  // IWMPMedia and IWMPPlaylist
  HRESULT get_isIdentical(IWMPMedia*, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_isIdentical(IWMPPlaylist*, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_sourceURL(BSTR* out) override { return get_URL(out); }
  HRESULT get_name(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_name(BSTR) override { return E_NOTIMPL; }
  HRESULT get_imageSourceWidth(LONG*) override { return E_NOTIMPL; }
  HRESULT get_imageSourceHeight(LONG*) override { return E_NOTIMPL; }
  HRESULT get_markerCount(LONG*) override { return E_NOTIMPL; }
  HRESULT getMarkerTime(LONG, double*) override { return E_NOTIMPL; }
  HRESULT getMarkerName(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT get_duration(double* out) override;
  HRESULT get_durationString(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_attributeCount(LONG*) override { return E_NOTIMPL; }
  HRESULT getAttributeName(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT getItemInfo(BSTR name, BSTR* out) override;
  HRESULT setItemInfo(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT getItemInfoByAtom(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT isMemberOf(IWMPPlaylist*, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT isReadOnlyItem(BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_count(LONG* out) override;
  HRESULT get_attributeName(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT get_Item(LONG index, IWMPMedia** out) override;
  HRESULT clear() override { return E_NOTIMPL; }
  HRESULT insertItem(LONG, IWMPMedia*) override { return E_NOTIMPL; }
  HRESULT appendItem(IWMPMedia*) override { return E_NOTIMPL; }
  HRESULT removeItem(IWMPMedia*) override { return E_NOTIMPL; }
  HRESULT moveItem(LONG, LONG) override { return E_NOTIMPL; }

  // IConnectionPointContainer: the points the script offers
  HRESULT EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) override;

 private:
  ULONG refs_ = 1;
  RecordingConnectionPoint events_;
  RecordingConnectionPoint dispatch_events_;
};

// The ActiveX host's factory for tests: creates a ScriptedMediaPlayer (kept in ScriptedPlayer, one
// reference held by the host) unless ScriptedFailures is above 0, which it then counts down and fails.
extern ScriptedMediaPlayer* ScriptedPlayer;
extern int ScriptedFailures;
extern std::vector<std::u16string> ScriptedClassIds;  // the titles the factory was asked for
HRESULT ScriptedControlFactory(const WCHAR* class_id_text, HWND host, IUnknown** control);
