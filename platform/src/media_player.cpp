// The media player control over a GStreamer playbin. Every interface method runs on the thread that
// created the control; GStreamer's own threads only post a note to the control's hidden window, whose
// procedure then drains the pipeline's bus and calls the event sinks on the creating thread.
#include "platform/media_player.h"

#include <gst/gst.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/automation.h"
#include "platform/code_pages.h"
#include "platform/files.h"
#include "platform/wide_string.h"
#include "platform/window.h"

namespace {

// Both notes carry no data. The window procedure reads what is waiting from the bus or from the
// control's own fields, so a duplicate note does no harm: it finds nothing left to do.
constexpr UINT kBusNote = WM_APP + 0x3A0;    // the bus holds messages
constexpr UINT kStateNote = WM_APP + 0x3A1;  // play states wait to be reported
// The hidden window also drains the bus on a timer, so that the pipeline's messages are taken even
// when a note was not delivered.
constexpr UINT_PTR kDrainTimer = 1;
// A note that gets lost therefore delays events by about 200 ms instead of holding them back for
// good.
constexpr UINT kDrainPeriodMs = 200;
constexpr WCHAR kEventWindowClass[] = u"TarvoMediaEvents";
constexpr WCHAR kVersion[] = u"12.0.0.1";
// Bits of playbin's "flags" property. Create() clears both, so a file that also has pictures or
// subtitles only has its sound played.
constexpr int kPlayFlagVideo = 1 << 0;
constexpr int kPlayFlagText = 1 << 2;

// The outcome is kept for the life of the process: after one failed initialisation, later calls
// return false at once without trying again.
bool StartGStreamer() {
  static std::once_flag once;
  static bool started = false;
  std::call_once(once, [] {
    GError* error = nullptr;
    started = gst_init_check(nullptr, nullptr, &error);
    if (error) g_error_free(error);
  });
  return started;
}

// The length is passed explicitly, so embedded zero characters survive. The caller owns the new
// string and gets null when memory runs out, which the Out and Text helpers turn into
// E_OUTOFMEMORY.
BSTR Copy(const std::u16string& text) {
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

bool StartsWithNoCase(const std::u16string& text, const char16_t* prefix) {
  const size_t n = wcslen(prefix);
  return text.size() >= n && _wcsnicmp(text.c_str(), prefix, n) == 0;
}

// The pipeline's note to the hidden window: posted from any thread, at most one outstanding.
struct BusRelay {
  HWND window;
  std::atomic<bool> pending{false};
};

// Runs on whichever thread posts the message, so it touches nothing but the relay. GST_BUS_PASS
// leaves the message on the queue for DrainBus(). GStreamer calls this handler before it queues
// the message, so a quick drain may come too early and find nothing; the timer then collects it.
GstBusSyncReply RelayBusMessage(GstBus*, GstMessage*, gpointer data) {
  auto* relay = static_cast<BusRelay*>(data);
  // The exchange lets only the first of several messages post a note. Ten messages between two
  // drains cost one window message, and DrainBus() clears the flag again before it starts reading.
  if (!relay->pending.exchange(true)) PostMessageW(relay->window, kBusNote, 0, 0);
  return GST_BUS_PASS;
}

// The bus calls this when the handler is replaced or the bus goes away, so nothing else may delete
// the relay.
void FreeRelay(gpointer data) { delete static_cast<BusRelay*>(data); }

class Control;

// One connection point per event interface; its references are the control's.
class ConnectionPoint final : public IConnectionPoint {
 public:
  ConnectionPoint(Control* owner, const IID& iid) : owner_(owner), iid_(iid) {}
  ~ConnectionPoint() { UnadviseAll(); }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
      *object = static_cast<IConnectionPoint*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Counting is passed on to the control, because the point is a member of it and has no life of
  // its own. A client that holds only a connection point thereby keeps the whole control alive.
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetConnectionInterface(IID* iid) override {
    if (!iid) return E_POINTER;
    *iid = iid_;
    return S_OK;
  }
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
  // Cookies start at 1 and are not handed out again when a sink leaves, so 0 can stand for "no
  // connection" on the failure paths.
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override {
    if (!cookie) return E_POINTER;
    *cookie = 0;
    if (!sink) return E_POINTER;
    IUnknown* wanted = nullptr;
    // The sink must offer exactly this point's event interface. The reference obtained here is the
    // one the list keeps, and the stored pointer really is of that interface, which is what allows
    // Tell() and FireMediaError() to cast it back statically.
    if (FAILED(sink->QueryInterface(iid_, reinterpret_cast<void**>(&wanted))) || !wanted)
      return CONNECT_E_CANNOTCONNECT;
    sinks_.push_back({++last_cookie_, wanted});
    *cookie = last_cookie_;
    return S_OK;
  }
  HRESULT Unadvise(DWORD cookie) override {
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
      if (it->first != cookie) continue;
      IUnknown* sink = it->second;
      // The entry leaves the list before the sink is released: the release may run the sink's
      // destructor, and a call back into this object must find the list already consistent.
      sinks_.erase(it);
      sink->Release();
      return S_OK;
    }
    return CONNECT_E_NOCONNECTION;
  }
  HRESULT EnumConnections(IEnumConnections** connections) override {
    if (connections) *connections = nullptr;
    return E_NOTIMPL;
  }

  bool empty() const { return sinks_.empty(); }
  // The connected sinks, each with a reference the caller releases: a sink may disconnect while it
  // is being called.
  std::vector<IUnknown*> Snapshot() const {
    std::vector<IUnknown*> copy;
    for (const auto& entry : sinks_) {
      entry.second->AddRef();
      copy.push_back(entry.second);
    }
    return copy;
  }
  void UnadviseAll() {
    // The list is emptied into a local first, for the same reason as in Unadvise(): releasing a
    // sink may lead back here. A second call finds an empty list and does nothing.
    auto sinks = std::move(sinks_);
    sinks_.clear();
    for (auto& entry : sinks) entry.second->Release();
  }

 private:
  Control* owner_;
  IID iid_;
  DWORD last_cookie_ = 0;
  std::vector<std::pair<DWORD, IUnknown*>> sinks_;
};

class Control final : public IWMPPlayer,
                      public IWMPSettings,
                      public IWMPControls,
                      public IConnectionPointContainer {
 public:
  Control() : events_(this, IID_IWMPEvents), dispatch_events_(this, DIID__WMPOCXEvents) {}

  bool Create(HWND owner);

  // IUnknown
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    void* found = nullptr;
    // The control inherits IUnknown and IDispatch along several paths, so one has to be picked.
    // Answering both from the IWMPPlayer base gives the same IUnknown pointer whichever interface
    // is asked, as COM requires for comparing identities.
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
    // The count is copied to a local because the object, and refs_ with it, is gone once the
    // delete has run.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  // IDispatch: the control is driven through its interfaces only.
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

  // IWMPCore
  HRESULT close() override {
    StopPipeline(GST_STATE_NULL);
    url_.clear();
    opened_ = false;
    // No report is queued here, so the sinks do not hear of the change; a client sees it by asking
    // for the play state.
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
    // The length comes from the BSTR itself, and a null BSTR counts as an empty string.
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
    // g_object_set takes variable arguments, so the value must have the property's own C type: a
    // gboolean here, not a VARIANT_BOOL, whose true is -1.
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
    // Values outside 0 to 100 are clamped, not refused: 150 is stored as 100 and -5 as 0. Playbin
    // takes a double, so 50 becomes 0.5; dividing by 100.0 also keeps the argument a double, which
    // the variable argument list depends on.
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
    // READY ends playback but keeps the URL, so play() can start again from the beginning. The
    // flush inside StopPipeline() drops the pipeline's own messages, which is why the stopped
    // state is recorded here by hand.
    StopPipeline(GST_STATE_READY);
    SetState(wmppsStopped, true);
    return S_OK;
  }
  HRESULT pause() override {
    if (url_.empty() || state_ == wmppsStopped || state_ == wmppsMediaEnded) return S_OK;
    // Only the wish is recorded here; state_ changes when the pipeline's PAUSED message reaches
    // OnStateChanged(), which reads this flag to tell a requested pause from the PAUSED step on
    // the way to playing.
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
      // The entry is removed before the sinks are called. A sink may call play() or stop(), which
      // appends to the list or even drains it through a nested message loop, and no state may be
      // told twice.
      reports_.erase(reports_.begin());
      Tell(state);
    }
    if (start_failed_) {
      // Cleared before the call, so that a sink which tries another file from its handler, and
      // fails again, can set the flag anew for the next note.
      start_failed_ = false;
      FireMediaError();
    }
  }

 private:
  // Private, so that the control can only be destroyed through Release().
  ~Control();

  template <typename T, typename V>
  static HRESULT Out(T* out, const V& value) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
  }
  // Chosen over the template for strings because a BSTR needs a fresh allocation. The value must
  // already be a std::u16string, which is why callers wrap constants such as kVersion: a bare
  // character array would match the template instead.
  static HRESULT Out(BSTR* out, const std::u16string& value) {
    if (!out) return E_POINTER;
    *out = Copy(value);
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  // Stores just VARIANT_TRUE or VARIANT_FALSE, so a caller's 1 is read back as -1.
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
    // Negative values and NaN both fail the comparison and become 0. Fractions are cut off and
    // minutes are not split into hours: 125.9 gives "02:05" and 3600 gives "60:00".
    const long whole = seconds > 0 ? static_cast<long>(seconds) : 0;
    char text[32];
    snprintf(text, sizeof(text), "%02ld:%02ld", whole / 60, whole % 60);
    return Utf8ToWide(text);
  }

  // Takes the pipeline down to `state` and forgets the messages it had queued.
  void StopPipeline(GstState state) {
    // The wish to play and any waiting seek belong to the run that ends here. Callers that want to
    // start again must set want_playing_ after this call, as put_URL() does.
    want_playing_ = false;
    pending_seek_ = -1;
    gst_element_set_state(playbin_, state);
    // Turning flushing on empties the queue, and turning it off lets the bus accept messages
    // again. Without the flush, a late PLAYING or error message from the old run would be taken
    // for news about the next one.
    gst_bus_set_flushing(bus_, TRUE);
    gst_bus_set_flushing(bus_, FALSE);
  }
  // Records a new play state; the sinks hear of it from the message loop (`later`) or at once.
  void SetState(WMPPlayState state, bool later) {
    // The state is readable at once, even when the report has to wait. With `later` false nothing
    // is queued.
    state_ = state;
    if (!later) return;
    reports_.push_back(state);
    // One note goes out per report, but the first to arrive delivers the whole list and the others
    // find it empty. DrainBus() delivers reports as well, so a lost note is made good by the
    // timer.
    PostMessageW(window_, kStateNote, 0, 0);
  }
  // Records a play state and tells the sinks at once.
  void Fire(WMPPlayState state) {
    // Set before the sinks are called, so a sink that asks for the play state in its handler reads
    // the value it is being told.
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

  // Starts at 1: the reference belongs to the creator, who hands it on or releases it.
  std::atomic<ULONG> refs_{1};
  ConnectionPoint events_;
  ConnectionPoint dispatch_events_;
  GstElement* playbin_ = nullptr;
  GstBus* bus_ = nullptr;
  BusRelay* relay_ = nullptr;  // owned by the bus's sync handler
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

ULONG ConnectionPoint::AddRef() { return owner_->AddRef(); }
ULONG ConnectionPoint::Release() { return owner_->Release(); }
HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (!container) return E_POINTER;
  // QueryInterface adds the reference that the caller must release.
  return owner_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(container));
}

// What the control's item objects share: a reference on the control for their whole life, a count of
// their own, QueryInterface for IUnknown, IDispatch and their interface, and a dispatch side that offers
// nothing.
template <class Interface, const IID& kInterfaceId>
class ControlItem : public Interface {
 public:
  // The item's reference keeps the control alive, so owner_ stays valid even after the client has
  // released the control itself. The control keeps no pointer to its items, so this makes no
  // reference cycle.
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
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

 protected:
  // Virtual, because Release() deletes through this base and the derived item must be destroyed
  // too. Dropping the owner's reference here may destroy the control as well.
  virtual ~ControlItem() { owner_->Release(); }
  Control* owner_;

 private:
  std::atomic<ULONG> refs_{1};
};

// The control's current item; it reads the control's live values.
class MediaItem final : public ControlItem<IWMPMedia, IID_IWMPMedia> {
 public:
  explicit MediaItem(Control* owner) : ControlItem(owner) {}

  HRESULT get_isIdentical(IWMPMedia* other, VARIANT_BOOL* identical) override {
    if (!identical) return E_POINTER;
    *identical = VARIANT_FALSE;
    if (!other) return S_OK;
    BSTR url = nullptr;
    // Items are compared by their URL, since get_currentMedia() makes a new object on each call
    // and two pointers to the same medium would differ. The comparison is exact, including upper
    // and lower case.
    if (SUCCEEDED(other->get_sourceURL(&url)) && url &&
        owner_->url() == std::u16string(url, SysStringLen(url)))
      *identical = VARIANT_TRUE;
    SysFreeString(url);
    return S_OK;
  }
  HRESULT get_sourceURL(BSTR* url) override { return Text(url, owner_->url()); }
  HRESULT get_name(BSTR* name) override { return Text(name, Name()); }
  HRESULT put_name(BSTR) override { return E_NOTIMPL; }
  HRESULT get_imageSourceWidth(LONG* width) override { return Zero(width); }
  HRESULT get_imageSourceHeight(LONG* height) override { return Zero(height); }
  HRESULT get_markerCount(LONG* count) override { return Zero(count); }
  HRESULT getMarkerTime(LONG, double*) override { return E_INVALIDARG; }
  HRESULT getMarkerName(LONG, BSTR*) override { return E_INVALIDARG; }
  HRESULT get_duration(double* seconds) override {
    if (!seconds) return E_POINTER;
    *seconds = owner_->Duration();
    return S_OK;
  }
  HRESULT get_durationString(BSTR* text) override {
    // Duration() gives 0 while the length is unknown, so the text is then "00:00"; 245.7 seconds
    // give "04:05".
    const long whole = static_cast<long>(owner_->Duration());
    char buffer[32];
    snprintf(buffer, sizeof(buffer), "%02ld:%02ld", whole / 60, whole % 60);
    return Text(text, Utf8ToWide(buffer));
  }
  HRESULT get_attributeCount(LONG* count) override {
    if (!count) return E_POINTER;
    *count = kAttributeCount;
    return S_OK;
  }
  HRESULT getAttributeName(LONG index, BSTR* name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    // Valid indexes run from 0 to 7, one for each row of kAttributes. "SourceURL" and "Name" are
    // answered by getItemInfo() but are not listed here.
    if (index < 0 || index >= kAttributeCount) return E_INVALIDARG;
    return Text(name, kAttributes[index].name);
  }
  HRESULT getItemInfo(BSTR name, BSTR* value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    // Names are matched without regard to case. A known attribute without a tag and an unknown
    // name both yield an empty string with success, so a caller cannot tell the two apart; only a
    // null name is an error.
    if (!name) return E_INVALIDARG;
    if (_wcsicmp(name, u"SourceURL") == 0) return Text(value, owner_->url());
    if (_wcsicmp(name, u"Name") == 0) return Text(value, Name());
    for (const auto& attribute : kAttributes) {
      if (_wcsicmp(name, attribute.name) != 0) continue;
      std::u16string text = owner_->Tag(attribute.tag);
      // Files without a title tag show their file name instead. The other attributes stay empty
      // when the tag is missing.
      if (text.empty() && _wcsicmp(name, u"Title") == 0) text = Name();
      return Text(value, text);
    }
    return Text(value, std::u16string());
  }
  HRESULT setItemInfo(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT getItemInfoByAtom(LONG, BSTR* value) override {
    if (value) *value = nullptr;
    return E_NOTIMPL;
  }
  HRESULT isMemberOf(IWMPPlaylist*, VARIANT_BOOL* member) override {
    if (!member) return E_POINTER;
    *member = VARIANT_TRUE;
    return S_OK;
  }
  HRESULT isReadOnlyItem(BSTR, VARIANT_BOOL* read_only) override {
    if (!read_only) return E_POINTER;
    *read_only = VARIANT_TRUE;
    return S_OK;
  }

 private:
  // Pairs a name that clients ask for with the GStreamer tag that answers it. Several names may
  // share a tag: "Artist" and "Author" both read the artist tag.
  struct Attribute {
    const WCHAR* name;
    const char* tag;
  };
  static constexpr Attribute kAttributes[] = {
      {u"Title", GST_TAG_TITLE},         {u"Artist", GST_TAG_ARTIST},
      {u"Author", GST_TAG_ARTIST},       {u"Album", GST_TAG_ALBUM},
      {u"WM/AlbumTitle", GST_TAG_ALBUM}, {u"WM/AlbumArtist", GST_TAG_ALBUM_ARTIST},
      {u"WM/Genre", GST_TAG_GENRE},      {u"Genre", GST_TAG_GENRE},
  };
  static constexpr LONG kAttributeCount = static_cast<LONG>(sizeof(kAttributes) / sizeof(kAttributes[0]));

  static HRESULT Text(BSTR* out, const std::u16string& text) {
    if (!out) return E_POINTER;
    *out = Copy(text);
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  static HRESULT Zero(LONG* out) {
    if (!out) return E_POINTER;
    *out = 0;
    return S_OK;
  }
  // The file's name without folder and extension (an address's last part).
  std::u16string Name() const {
    std::u16string name = owner_->url();
    // Both separators count, so device paths and web addresses are cut alike: "\Music\one.two.mp3"
    // becomes "one.two.mp3".
    const size_t slash = name.find_last_of(u"\\/");
    if (slash != std::u16string::npos) name.erase(0, slash + 1);
    const size_t dot = name.rfind(u'.');
    // Only the last extension goes, so "one.two.mp3" becomes "one.two". A leading dot is kept:
    // ".mp3" stays as it is instead of becoming empty.
    if (dot != std::u16string::npos && dot > 0) name.erase(dot);
    return name;
  }
};

// The current playlist: the current item only.
class Playlist final : public ControlItem<IWMPPlaylist, IID_IWMPPlaylist> {
 public:
  explicit Playlist(Control* owner) : ControlItem(owner) {}

  HRESULT get_count(LONG* count) override {
    if (!count) return E_POINTER;
    *count = owner_->url().empty() ? 0 : 1;
    return S_OK;
  }
  HRESULT get_name(BSTR* name) override {
    if (!name) return E_POINTER;
    *name = SysAllocString(u"");
    return *name ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT put_name(BSTR) override { return E_NOTIMPL; }
  HRESULT get_attributeCount(LONG* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT get_attributeName(LONG, BSTR* name) override {
    if (name) *name = nullptr;
    return E_INVALIDARG;
  }
  HRESULT get_Item(LONG index, IWMPMedia** item) override {
    if (!item) return E_POINTER;
    *item = nullptr;
    // The list has at most one entry, so index 0 is the only valid one, and only while a URL is
    // set.
    if (index != 0 || owner_->url().empty()) return E_INVALIDARG;
    return owner_->get_currentMedia(item);
  }
  HRESULT getItemInfo(BSTR, BSTR* value) override {
    if (!value) return E_POINTER;
    *value = SysAllocString(u"");
    return *value ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT setItemInfo(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT get_isIdentical(IWMPPlaylist* other, VARIANT_BOOL* identical) override {
    if (!identical) return E_POINTER;
    *identical = other == this ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT clear() override { return E_NOTIMPL; }
  HRESULT insertItem(LONG, IWMPMedia*) override { return E_NOTIMPL; }
  HRESULT appendItem(IWMPMedia*) override { return E_NOTIMPL; }
  HRESULT removeItem(IWMPMedia*) override { return E_NOTIMPL; }
  HRESULT moveItem(LONG, LONG) override { return E_NOTIMPL; }
};

LRESULT EventWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The pointer is null until Create() has stored it and again once the destructor has cleared it;
  // messages in those phases go to the default procedure.
  auto* control = reinterpret_cast<Control*>(GetWindowLongW(window, GWL_USERDATA));
  const bool drain = message == kBusNote || (message == WM_TIMER && wparam == kDrainTimer);
  if (control && (drain || message == kStateNote)) {
    control->AddRef();  // a sink may drop the last outside reference while it is called
    if (drain)
      control->DrainBus();
    else
      control->DeliverReports();
    // This may be the last reference and so destroy the control together with this very window, so
    // neither is used afterwards.
    control->Release();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Builds the pipeline, its audio output, the hidden window and the bus handler, in that order. It
// may return false halfway and leaves what it has made in the members: the caller releases the
// control, and the destructor frees whatever is not null.
bool Control::Create(HWND owner) {
  if (!StartGStreamer()) return false;
  playbin_ = gst_element_factory_make("playbin", nullptr);
  if (!playbin_) return false;
  // A new element comes with a floating reference. Sinking it makes the reference the control's
  // own, to be matched by the unref in the destructor.
  gst_object_ref_sink(playbin_);

  // The variable holds a pipeline description in GStreamer's launch syntax, so it may name one
  // element or a chain of several. Unset and empty both select the automatic sink.
  const char* sink_text = std::getenv("TARVO_AUDIO_SINK");
  if (!sink_text || !*sink_text) sink_text = "autoaudiosink";
  GError* error = nullptr;
  // TRUE asks for ghost pads on the bin's unlinked pads, which gives playbin a pad to connect to.
  GstElement* sink = gst_parse_bin_from_description(sink_text, TRUE, &error);
  if (!sink || error) {
    fprintf(stderr, "media player: no audio output \"%s\": %s\n", sink_text,
            error ? error->message : "unknown element");
    if (error) g_error_free(error);
    // The parser can return a bin and an error together. Its reference is still floating, so it is
    // sunk first and then dropped.
    if (sink) gst_object_unref(gst_object_ref_sink(sink));
    return false;
  }
  g_object_set(playbin_, "audio-sink", sink, nullptr);
  int flags = 0;
  g_object_get(playbin_, "flags", &flags, nullptr);
  // The current flags are read first so that the others keep their values: binary 111 & ~101
  // leaves 010.
  g_object_set(playbin_, "flags", flags & ~(kPlayFlagVideo | kPlayFlagText), nullptr);
  // Playbin has a default volume of its own; this makes it agree with volume_ before anything is
  // played.
  g_object_set(playbin_, "volume", volume_ / 100.0, nullptr);

  static std::once_flag registered;
  // The window class belongs to the whole process, so only the first control registers it.
  std::call_once(registered, [] {
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = EventWindowProc;
    window_class.lpszClassName = kEventWindowClass;
    RegisterClassW(&window_class);
  });
  // The window has no size and is not made visible; it exists to receive the notes and the timer
  // on the creating thread.
  window_ = CreateWindowExW(0, kEventWindowClass, u"", owner ? WS_CHILD : 0, 0, 0, 0, 0, owner, nullptr,
                            nullptr, nullptr);
  if (!window_) return false;
  SetWindowLongW(window_, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetTimer(window_, kDrainTimer, kDrainPeriodMs, nullptr);

  bus_ = gst_element_get_bus(playbin_);
  relay_ = new BusRelay;
  // The window must be filled in before the handler is installed, because from then on any thread
  // may use the relay.
  relay_->window = window_;
  gst_bus_set_sync_handler(bus_, RelayBusMessage, relay_, FreeRelay);
  return true;
}

// The order matters. The sinks go first so that none is called during teardown, then the pipeline
// is stopped so that its threads cease posting, and only then do the relay and the window those
// threads use go away.
Control::~Control() {
  events_.UnadviseAll();
  dispatch_events_.UnadviseAll();
  if (playbin_) gst_element_set_state(playbin_, GST_STATE_NULL);
  if (bus_) {
    // Removing the handler also frees the relay through FreeRelay().
    gst_bus_set_sync_handler(bus_, nullptr, nullptr, nullptr);
    gst_object_unref(bus_);
  }
  if (window_) {
    KillTimer(window_, kDrainTimer);
    // Cleared before the window is destroyed, so that messages sent during destruction do not
    // reach a control that is already half gone.
    SetWindowLongW(window_, GWL_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (tags_) gst_tag_list_unref(tags_);
  if (playbin_) gst_object_unref(playbin_);
}

HRESULT Control::put_URL(BSTR url) {
  // The old medium is stopped before its tags, duration and flags are reset, so no message of its
  // own can fill them in again for the new URL.
  StopPipeline(GST_STATE_NULL);
  if (tags_) gst_tag_list_unref(tags_);
  tags_ = nullptr;
  opened_ = false;
  played_ = false;
  duration_ = 0;
  url_ = url ? std::u16string(url, SysStringLen(url)) : std::u16string();
  if (url_.empty()) {
    SetState(wmppsUndefined, false);
    return S_OK;
  }
  std::string uri;
  // Web addresses are only converted to UTF-8. Everything else is taken as a device path, resolved
  // to a host path and turned into a file URI, which also escapes characters such as spaces.
  if (StartsWithNoCase(url_, u"http://") || StartsWithNoCase(url_, u"https://")) {
    uri = WideToUtf8(url_);
  } else {
    std::string path;
    if (!ResolveDevicePath(url_.c_str(), &path)) {
      // The URL was stored above, so it is taken back on failure; otherwise later calls would
      // treat the control as having a medium.
      url_.clear();
      return E_INVALIDARG;
    }
    GError* error = nullptr;
    gchar* file_uri = gst_filename_to_uri(path.c_str(), &error);
    if (error) g_error_free(error);
    if (!file_uri) {
      url_.clear();
      return E_INVALIDARG;
    }
    uri = file_uri;
    g_free(file_uri);
  }
  g_object_set(playbin_, "uri", uri.c_str(), nullptr);
  // Recorded before the pipeline is asked, so that a file which fails at once is reported as
  // transitioning first and as a media error second.
  SetState(wmppsTransitioning, true);
  want_playing_ = auto_start_ != VARIANT_FALSE;
  // Without auto start the pipeline is still taken to PAUSED. It then opens the file and fills its
  // buffers, so the control can report that it is ready and answer questions about duration and
  // position.
  RequestState(want_playing_ ? GST_STATE_PLAYING : GST_STATE_PAUSED);
  return S_OK;
}

HRESULT Control::play() {
  if (url_.empty()) return S_OK;
  // Resuming from a pause reports no transition: the sinks hear next of playing, when the pipeline
  // gets there.
  if (state_ == wmppsStopped || state_ == wmppsMediaEnded || state_ == wmppsUndefined)
    SetState(wmppsTransitioning, true);
  want_playing_ = true;
  RequestState(GST_STATE_PLAYING);
  return S_OK;
}

void Control::RequestState(GstState state) {
  // Success here may only mean that the change goes on in the background. A failure found later
  // arrives as an error message and is handled in DrainBus().
  if (gst_element_set_state(playbin_, state) != GST_STATE_CHANGE_FAILURE) return;
  StopPipeline(GST_STATE_NULL);
  // Set directly, without a report: the sinks hear of the media error, and a client that asks then
  // reads "stopped".
  state_ = wmppsStopped;
  start_failed_ = true;
  PostMessageW(window_, kStateNote, 0, 0);
}

HRESULT Control::get_currentPosition(double* seconds) {
  if (!seconds) return E_POINTER;
  *seconds = 0;
  // A seek that still waits is reported as the position, so a client reads back what it has just
  // set even before the file is open.
  if (pending_seek_ >= 0) {
    *seconds = pending_seek_;
    return S_OK;
  }
  if (url_.empty() || state_ == wmppsStopped || state_ == wmppsMediaEnded) return S_OK;
  gint64 position = 0;
  // The pipeline counts in nanoseconds: 2500000000 becomes 2.5. If it cannot answer yet, the
  // result stays 0 and the call still succeeds.
  if (gst_element_query_position(playbin_, GST_FORMAT_TIME, &position) && position > 0)
    *seconds = static_cast<double>(position) / GST_SECOND;
  return S_OK;
}

// Seeks at once when the pipeline is ready for it, and otherwise keeps the position in
// pending_seek_. Both count as success for the caller.
HRESULT Control::put_currentPosition(double seconds) {
  if (url_.empty()) return S_OK;
  if (!(seconds > 0)) seconds = 0;  // also NaN
  // The seek takes signed 64-bit nanoseconds, which hold 9223372036 whole seconds. The limit is
  // one less, 9223372035, so the multiplication below cannot overflow the conversion, even for an
  // infinite value.
  const double longest = static_cast<double>(G_MAXINT64 / GST_SECOND) - 1;
  if (seconds > longest) seconds = longest;
  GstState current = GST_STATE_NULL;
  // A timeout of 0 asks for the state without waiting, so a slow opening does not block the
  // caller. GStreamer's states are ordered, so the test below accepts PAUSED and PLAYING.
  gst_element_get_state(playbin_, &current, nullptr, 0);
  if (opened_ && current >= GST_STATE_PAUSED &&
      gst_element_seek_simple(playbin_, GST_FORMAT_TIME,
                              static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                              static_cast<gint64>(seconds * GST_SECOND))) {
    pending_seek_ = -1;
    return S_OK;
  }
  pending_seek_ = seconds;
  return S_OK;
}

HRESULT Control::get_currentMedia(IWMPMedia** media) {
  if (!media) return E_POINTER;
  *media = nullptr;
  // No medium is not an error: S_FALSE still counts as success, so callers must check the pointer,
  // as FireMediaError() does before releasing it.
  if (url_.empty()) return S_FALSE;
  *media = new MediaItem(this);
  return S_OK;
}

HRESULT Control::get_currentPlaylist(IWMPPlaylist** playlist) {
  if (!playlist) return E_POINTER;
  *playlist = new Playlist(this);
  return S_OK;
}

double Control::Duration() {
  // A known length is kept, so the pipeline is asked only while it is 0. This also lets the value
  // outlast the pipeline's stop, when a query would no longer be answered.
  if (duration_ <= 0 && !url_.empty()) {
    gint64 length = 0;
    if (gst_element_query_duration(playbin_, GST_FORMAT_TIME, &length) && length > 0)
      duration_ = static_cast<double>(length) / GST_SECOND;
  }
  return duration_;
}

std::u16string Control::Tag(const char* tag) const {
  if (!tags_) return std::u16string();
  gchar* text = nullptr;
  if (!gst_tag_list_get_string(tags_, tag, &text) || !text) return std::u16string();
  // GStreamer hands out its own copy of the text, which is freed after the conversion.
  std::u16string result = Utf8ToWide(text);
  g_free(text);
  return result;
}

void Control::Tell(WMPPlayState state) {
  // Sinks on the IWMPEvents interface take precedence: while there is one, the dispatch sinks are
  // not called. A client connected to both points thus hears of each change once.
  if (!events_.empty()) {
    for (IUnknown* sink : events_.Snapshot()) {
      static_cast<IWMPEvents*>(sink)->PlayStateChange(state);
      sink->Release();
    }
    return;
  }
  for (IUnknown* sink : dispatch_events_.Snapshot()) {
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_I4;
    argument.lVal = state;
    DISPPARAMS params = {&argument, nullptr, 1, 0};
    static_cast<IDispatch*>(sink)->Invoke(DISPID_WMPCOREEVENT_PLAYSTATECHANGE, IID_IUnknown, 0,
                                          DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    sink->Release();
  }
}

void Control::FireMediaError() {
  // Stays null when no URL is set, and the sinks are then called with a null medium.
  IWMPMedia* media = nullptr;
  get_currentMedia(&media);
  if (!events_.empty()) {
    for (IUnknown* sink : events_.Snapshot()) {
      static_cast<IWMPEvents*>(sink)->MediaError(media);
      sink->Release();
    }
  } else {
    for (IUnknown* sink : dispatch_events_.Snapshot()) {
      VARIANT argument;
      VariantInit(&argument);
      argument.vt = VT_DISPATCH;
      // The variant only borrows the pointer for the length of the call. The single reference is
      // released at the end, so the variant must not be cleared here.
      argument.pdispVal = media;
      DISPPARAMS params = {&argument, nullptr, 1, 0};
      static_cast<IDispatch*>(sink)->Invoke(DISPID_WMPCOREEVENT_MEDIAERROR, IID_IUnknown, 0, DISPATCH_METHOD,
                                            &params, nullptr, nullptr, nullptr);
      sink->Release();
    }
  }
  if (media) media->Release();
}

// Translates the pipeline's states into play states. With auto start a new file gives Buffering,
// then Playing; without it, Buffering, then Ready. The PAUSED step of a later restart fires
// nothing while want_playing_ is set.
void Control::OnStateChanged(GstState now) {
  if (now == GST_STATE_PAUSED) {
    if (!opened_) {
      // Must be set before the waiting seek is applied, because put_currentPosition() seeks only
      // in an opened pipeline and would otherwise just store the value again.
      opened_ = true;
      if (pending_seek_ >= 0) {
        const double seconds = pending_seek_;
        // Cleared before the attempt; if the pipeline refuses the seek, put_currentPosition() puts
        // the value back.
        pending_seek_ = -1;
        put_currentPosition(seconds);
      }
      Fire(wmppsBuffering);
      // Read after the Buffering event, so a sink that calls play() from that event is not told
      // Ready as well.
      if (!want_playing_) Fire(played_ ? wmppsPaused : wmppsReady);
    } else if (!want_playing_ && state_ != wmppsPaused && state_ != wmppsStopped) {
      Fire(wmppsPaused);
    }
  } else if (now == GST_STATE_PLAYING) {
    played_ = true;
    // The pipeline may announce PLAYING more than once in a run; the sinks are told only when the
    // state really changes.
    if (state_ != wmppsPlaying) Fire(wmppsPlaying);
  }
}

void Control::DrainBus() {
  // Clear the note first: a message that arrives while draining posts a new one.
  relay_->pending = false;
  // What the control's methods recorded comes first, so that Transitioning, for example, is told
  // before the Buffering that the same request leads to.
  DeliverReports();
  for (;;) {
    // Does not wait: it returns null when the queue is empty, which ends the loop.
    GstMessage* message = gst_bus_pop(bus_);
    if (!message) break;
    switch (GST_MESSAGE_TYPE(message)) {
      case GST_MESSAGE_STATE_CHANGED:
        // The elements inside playbin post their own state changes to the same bus. Only those of
        // playbin itself describe the player as a whole.
        if (GST_MESSAGE_SRC(message) == GST_OBJECT(playbin_)) {
          GstState old_state, new_state, pending;
          gst_message_parse_state_changed(message, &old_state, &new_state, &pending);
          OnStateChanged(new_state);
        }
        break;
      case GST_MESSAGE_TAG: {
        GstTagList* list = nullptr;
        gst_message_parse_tag(message, &list);
        if (list) {
          if (!tags_) {
            tags_ = gst_tag_list_copy(list);
          } else {
            // Tags arrive in pieces while the file is read. KEEP lets the values already held win
            // and adds only what is missing: title A, followed by title B with album C, gives
            // title A and album C.
            GstTagList* merged = gst_tag_list_merge(tags_, list, GST_TAG_MERGE_KEEP);
            gst_tag_list_unref(tags_);
            tags_ = merged;
          }
          gst_tag_list_unref(list);
        }
        break;
      }
      case GST_MESSAGE_DURATION_CHANGED:
        // Only forgets the old value; the next call of Duration() asks the pipeline again.
        duration_ = 0;
        break;
      case GST_MESSAGE_EOS:
        // Called for its side effect: it stores the length while the pipeline can still answer, so
        // that it can be read after the stop below.
        Duration();
        StopPipeline(GST_STATE_READY);
        Fire(wmppsMediaEnded);
        Fire(wmppsStopped);
        gst_message_unref(message);
        return;  // the rest of the queue was dropped with the pipeline's stop
      case GST_MESSAGE_ERROR:
        StopPipeline(GST_STATE_NULL);
        // Set before the sinks are called, so a handler that asks finds the player stopped. No
        // separate Stopped event is sent for a failure.
        state_ = wmppsStopped;
        FireMediaError();
        gst_message_unref(message);
        return;
      default:
        break;
    }
    gst_message_unref(message);
  }
}

}  // namespace

// On success the caller owns the control's first reference. On failure the result is null, and all
// causes, from a missing playbin to a bad audio sink, give the same E_FAIL.
HRESULT CreateMediaPlayerControl(HWND owner, IUnknown** control) {
  if (!control) return E_POINTER;
  *control = nullptr;
  auto* created = new Control;
  if (!created->Create(owner)) {
    // Drops the only reference, so the destructor cleans up what Create() had managed to build.
    created->Release();
    return E_FAIL;
  }
  *control = static_cast<IWMPPlayer*>(created);
  return S_OK;
}

// GLib's own library initialiser keeps a block the leak checker cannot see (its stack ends inside
// GLib, which has no frame pointers); it is not the program's to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:_dl_init\nleak:libglib-2.0.so\n"; }
