// Inside the media player control: the control object, its connection points and item objects, and the
// GStreamer glue they share. The control's files: media_player_control.cpp (the control's interfaces,
// its hidden event window and its creation), media_player_items.cpp (the current item and playlist),
// media_player_gstreamer.cpp (starting GStreamer, the pipeline and its bus).
#pragma once

#include <gst/gst.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/automation.h"
#include "platform/code_pages.h"
#include "platform/files.h"
#include "platform/media_player.h"
#include "platform/wide_string.h"
#include "platform/window.h"

namespace media_player_detail {

constexpr UINT kBusNote = WM_APP + 0x3A0;    // the pipeline's messages wait to be taken
constexpr UINT kStateNote = WM_APP + 0x3A1;  // play states wait to be reported
constexpr WCHAR kEventWindowClass[] = u"TarvoMediaEvents";
constexpr WCHAR kVersion[] = u"12.0.0.1";
constexpr int kPlayFlagVideo = 1 << 0;
constexpr int kPlayFlagText = 1 << 2;

// Starts GStreamer once per process; false when it cannot start.
bool StartGStreamer();
BSTR Copy(const std::u16string& text);
bool StartsWithNoCase(const std::u16string& text, const char16_t* prefix);

// The pipeline's messages on their way to the hidden window. The bus's handler runs on whichever
// thread posts a message; it keeps the message here and posts a note to the window when none is
// outstanding. The message is kept before the note is decided under one lock, so the window never
// takes its last note while a message is still on its way (GStreamer's own queue is filled only after
// the handler has returned, which could leave a message behind without a note).
class BusRelay {
 public:
  explicit BusRelay(HWND window) : window_(window) {}
  ~BusRelay() { Clear(); }
  // Keeps `message` (the reference passes to the relay) and makes sure a note is on its way.
  void Keep(GstMessage* message);
  // The oldest message (the reference passes to the caller); null when none is left, and then the
  // next message posts a new note.
  GstMessage* Take();
  // Drops every message kept.
  void Clear();

 private:
  HWND window_;
  std::mutex lock_;
  std::deque<GstMessage*> messages_;
  bool noted_ = false;
};
GstBusSyncReply RelayBusMessage(GstBus*, GstMessage*, gpointer data);
void FreeRelay(gpointer data);

class Control;

class Control final
    : public InterfaceOnlyDispatch<IWMPPlayer, IWMPSettings, IWMPControls, IConnectionPointContainer> {
 public:
  Control() : events_(this, IID_IWMPEvents), dispatch_events_(this, DIID__WMPOCXEvents) {}

  bool Create(HWND owner);

  // IUnknown
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    void* found = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IWMPCore || iid == IID_IWMPPlayer)
      found = static_cast<IWMPPlayer*>(this);
    else if (iid == IID_IWMPSettings)
      found = static_cast<IWMPSettings*>(this);
    else if (iid == IID_IWMPControls)
      found = static_cast<IWMPControls*>(this);
    else if (iid == IID_IConnectionPointContainer)
      found = static_cast<IConnectionPointContainer*>(this);
    *object = found;
    if (!found) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  // IWMPCore
  HRESULT close() override {
    StopPipeline(GST_STATE_NULL);
    url_.clear();
    opened_ = false;
    SetState(wmppsUndefined, false);
    return S_OK;
  }
  HRESULT get_URL(BSTR* url) override { return Out(url, url_); }
  HRESULT put_URL(BSTR url) override;
  HRESULT get_openState(WMPOpenState* state) override {
    if (!state) return E_POINTER;
    *state = url_.empty() ? wmposUndefined : (opened_ ? wmposMediaOpen : wmposMediaOpening);
    return S_OK;
  }
  HRESULT get_playState(WMPPlayState* state) override {
    if (!state) return E_POINTER;
    *state = state_;
    return S_OK;
  }
  HRESULT get_controls(IWMPControls** controls) override {
    if (!controls) return E_POINTER;
    *controls = this;
    AddRef();
    return S_OK;
  }
  HRESULT get_settings(IWMPSettings** settings) override {
    if (!settings) return E_POINTER;
    *settings = this;
    AddRef();
    return S_OK;
  }
  HRESULT get_currentMedia(IWMPMedia** media) override;
  HRESULT put_currentMedia(IWMPMedia*) override { return E_NOTIMPL; }
  HRESULT get_mediaCollection(IWMPMediaCollection** c) override { return NotOffered(c); }
  HRESULT get_playlistCollection(IWMPPlaylistCollection** c) override { return NotOffered(c); }
  HRESULT get_versionInfo(BSTR* version) override { return Out(version, std::u16string(kVersion)); }
  HRESULT launchURL(BSTR) override { return E_NOTIMPL; }
  HRESULT get_network(IWMPNetwork** n) override { return NotOffered(n); }
  HRESULT get_currentPlaylist(IWMPPlaylist** playlist) override;
  HRESULT put_currentPlaylist(IWMPPlaylist*) override { return E_NOTIMPL; }
  HRESULT get_cdromCollection(IWMPCdromCollection** c) override { return NotOffered(c); }
  HRESULT get_closedCaption(IWMPClosedCaption** c) override { return NotOffered(c); }
  HRESULT get_isOnline(VARIANT_BOOL* online) override { return Out(online, VARIANT_TRUE); }
  HRESULT get_Error(IWMPError** e) override { return NotOffered(e); }
  HRESULT get_status(BSTR* status) override { return Out(status, std::u16string()); }

  // IWMPPlayer
  HRESULT get_enabled(VARIANT_BOOL* v) override { return Out(v, enabled_); }
  HRESULT put_enabled(VARIANT_BOOL v) override { return Set(&enabled_, v); }
  HRESULT get_fullScreen(VARIANT_BOOL* v) override { return Out(v, VARIANT_FALSE); }
  HRESULT put_fullScreen(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_enableContextMenu(VARIANT_BOOL* v) override { return Out(v, context_menu_); }
  HRESULT put_enableContextMenu(VARIANT_BOOL v) override { return Set(&context_menu_, v); }
  HRESULT put_uiMode(BSTR mode) override {
    ui_mode_ = mode ? std::u16string(mode, SysStringLen(mode)) : std::u16string();
    return S_OK;
  }
  HRESULT get_uiMode(BSTR* mode) override { return Out(mode, ui_mode_); }

  // IWMPSettings (get_isAvailable is shared with IWMPControls)
  HRESULT get_isAvailable(BSTR, VARIANT_BOOL* available) override { return Out(available, VARIANT_TRUE); }
  HRESULT get_autoStart(VARIANT_BOOL* v) override { return Out(v, auto_start_); }
  HRESULT put_autoStart(VARIANT_BOOL v) override { return Set(&auto_start_, v); }
  HRESULT get_baseURL(BSTR* url) override { return Out(url, std::u16string()); }
  HRESULT put_baseURL(BSTR) override { return E_NOTIMPL; }
  HRESULT get_defaultFrame(BSTR* frame) override { return Out(frame, std::u16string()); }
  HRESULT put_defaultFrame(BSTR) override { return E_NOTIMPL; }
  HRESULT get_invokeURLs(VARIANT_BOOL* v) override { return Out(v, VARIANT_FALSE); }
  HRESULT put_invokeURLs(VARIANT_BOOL) override { return S_OK; }
  HRESULT get_mute(VARIANT_BOOL* v) override { return Out(v, mute_); }
  HRESULT put_mute(VARIANT_BOOL v) override {
    mute_ = v ? VARIANT_TRUE : VARIANT_FALSE;
    g_object_set(playbin_, "mute", mute_ ? TRUE : FALSE, nullptr);
    return S_OK;
  }
  HRESULT get_playCount(LONG* count) override { return Out(count, LONG{1}); }
  HRESULT put_playCount(LONG) override { return E_NOTIMPL; }
  HRESULT get_rate(double* rate) override { return Out(rate, 1.0); }
  HRESULT put_rate(double) override { return E_NOTIMPL; }
  HRESULT get_balance(LONG* balance) override { return Out(balance, LONG{0}); }
  HRESULT put_balance(LONG) override { return E_NOTIMPL; }
  HRESULT get_volume(LONG* volume) override { return Out(volume, volume_); }
  HRESULT put_volume(LONG volume) override {
    volume_ = volume < 0 ? 0 : (volume > 100 ? 100 : volume);
    g_object_set(playbin_, "volume", volume_ / 100.0, nullptr);
    return S_OK;
  }
  HRESULT getMode(BSTR, VARIANT_BOOL* value) override { return Out(value, VARIANT_FALSE); }
  HRESULT setMode(BSTR, VARIANT_BOOL) override { return S_OK; }
  HRESULT get_enableErrorDialogs(VARIANT_BOOL* v) override { return Out(v, error_dialogs_); }
  HRESULT put_enableErrorDialogs(VARIANT_BOOL v) override { return Set(&error_dialogs_, v); }

  // IWMPControls
  HRESULT play() override;
  HRESULT stop() override {
    if (url_.empty()) return S_OK;
    StopPipeline(GST_STATE_READY);
    SetState(wmppsStopped, true);
    return S_OK;
  }
  HRESULT pause() override {
    if (url_.empty() || state_ == wmppsStopped || state_ == wmppsMediaEnded) return S_OK;
    want_playing_ = false;
    gst_element_set_state(playbin_, GST_STATE_PAUSED);
    return S_OK;
  }
  HRESULT fastForward() override { return E_NOTIMPL; }
  HRESULT fastReverse() override { return E_NOTIMPL; }
  HRESULT get_currentPosition(double* seconds) override;
  HRESULT put_currentPosition(double seconds) override;
  HRESULT get_currentPositionString(BSTR* text) override {
    double seconds = 0;
    get_currentPosition(&seconds);
    return Out(text, TimeText(seconds));
  }
  HRESULT next() override { return E_NOTIMPL; }
  HRESULT previous() override { return E_NOTIMPL; }
  HRESULT get_currentItem(IWMPMedia** item) override { return get_currentMedia(item); }
  HRESULT put_currentItem(IWMPMedia*) override { return E_NOTIMPL; }
  HRESULT get_currentMarker(LONG* marker) override { return Out(marker, LONG{0}); }
  HRESULT put_currentMarker(LONG) override { return E_NOTIMPL; }
  HRESULT playItem(IWMPMedia*) override { return E_NOTIMPL; }

  // IConnectionPointContainer
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override {
    if (points) *points = nullptr;
    return E_NOTIMPL;
  }
  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
    if (!point) return E_POINTER;
    *point = nullptr;
    if (iid == IID_IWMPEvents)
      *point = &events_;
    else if (iid == DIID__WMPOCXEvents)
      *point = &dispatch_events_;
    else
      return CONNECT_E_NOCONNECTION;
    (*point)->AddRef();
    return S_OK;
  }

  // For the media item and the hidden window.
  const std::u16string& url() const { return url_; }
  double Duration();
  std::u16string Tag(const char* tag) const;
  void DrainBus();
  // Tells the sinks of the play states recorded by the control's methods, oldest first, then of a
  // pipeline that could not start.
  void DeliverReports() {
    while (!reports_.empty()) {
      const WMPPlayState state = reports_.front();
      reports_.erase(reports_.begin());
      Tell(state);
    }
    if (start_failed_) {
      start_failed_ = false;
      FireMediaError();
    }
  }

 private:
  ~Control();

  template <typename T, typename V>
  static HRESULT Out(T* out, const V& value) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
  }
  static HRESULT Out(BSTR* out, const std::u16string& value) {
    if (!out) return E_POINTER;
    *out = Copy(value);
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  static HRESULT Set(VARIANT_BOOL* field, VARIANT_BOOL value) {
    *field = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  template <typename T>
  static HRESULT NotOffered(T** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  static std::u16string TimeText(double seconds) {
    const long whole = seconds > 0 ? static_cast<long>(seconds) : 0;
    char text[32];
    snprintf(text, sizeof(text), "%02ld:%02ld", whole / 60, whole % 60);
    return Utf8ToWide(text);
  }

  // Takes the pipeline down to `state` and forgets the messages it had queued.
  void StopPipeline(GstState state) {
    want_playing_ = false;
    pending_seek_ = -1;
    gst_element_set_state(playbin_, state);
    relay_->Clear();
  }
  // Records a new play state; the sinks hear of it from the message loop (`later`) or at once.
  void SetState(WMPPlayState state, bool later) {
    state_ = state;
    if (!later) return;
    reports_.push_back(state);
    PostMessageW(window_, kStateNote, 0, 0);
  }
  // Records a play state and tells the sinks at once.
  void Fire(WMPPlayState state) {
    state_ = state;
    Tell(state);
  }
  void Tell(WMPPlayState state);
  void FireMediaError();
  // Asks the pipeline for a state; when it cannot get there (a file that does not open fails at once,
  // and on a second try without an error on the bus), the pipeline is stopped, the error it may have
  // posted dropped with it, and one media error reported from the message loop.
  void RequestState(GstState state);
  void OnStateChanged(GstState now);

  std::atomic<ULONG> refs_{1};
  EventConnectionPoint events_;
  EventConnectionPoint dispatch_events_;
  GstElement* playbin_ = nullptr;
  GstBus* bus_ = nullptr;
  BusRelay* relay_ = nullptr;  // owned by the bus's handler
  HWND window_ = nullptr;
  GstTagList* tags_ = nullptr;
  std::vector<WMPPlayState> reports_;  // recorded, not yet told
  std::u16string url_;
  std::u16string ui_mode_ = u"full";
  WMPPlayState state_ = wmppsUndefined;
  bool opened_ = false;        // the current URL has prerolled once
  bool want_playing_ = false;  // the pipeline is asked to play
  bool played_ = false;        // the current URL has played
  bool start_failed_ = false;  // a media error waits to be reported
  double pending_seek_ = -1;   // seconds to apply once the pipeline can seek
  double duration_ = 0;
  LONG volume_ = 50;
  VARIANT_BOOL mute_ = VARIANT_FALSE;
  VARIANT_BOOL auto_start_ = VARIANT_TRUE;
  VARIANT_BOOL error_dialogs_ = VARIANT_TRUE;
  VARIANT_BOOL enabled_ = VARIANT_TRUE;
  VARIANT_BOOL context_menu_ = VARIANT_TRUE;
};

template <class Interface, const IID& kInterfaceId>
class ControlItem : public InterfaceOnlyDispatch<Interface> {
 public:
  explicit ControlItem(Control* owner) : owner_(owner) { owner_->AddRef(); }
  ControlItem(const ControlItem&) = delete;
  ControlItem& operator=(const ControlItem&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kInterfaceId) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~ControlItem() { owner_->Release(); }
  Control* owner_;

 private:
  std::atomic<ULONG> refs_{1};
};

// The control's current item and current playlist, each holding a reference on the control.
IWMPMedia* NewMediaItem(Control* owner);
IWMPPlaylist* NewPlaylist(Control* owner);

LRESULT EventWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace media_player_detail
