// The media player control over a GStreamer playbin. Every interface method runs on the thread that
// created the control; GStreamer's own threads only post a note to the control's hidden window, whose
// procedure then drains the pipeline's bus and calls the event sinks on the creating thread.
#include "media_player_internal.h"

namespace media_player_detail {

BSTR Copy(const std::u16string& text) {
  // The length is passed along, so embedded nulls survive and an empty text gives an empty BSTR.
  // Null means the allocation failed.
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

bool StartsWithNoCase(const std::u16string& text, const char16_t* prefix) {
  const size_t n = wcslen(prefix);
  return text.size() >= n && _wcsnicmp(text.c_str(), prefix, n) == 0;
}

LRESULT EventWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null until Create stores the pointer and again once the destructor clears it, so messages sent
  // while the window is being made or destroyed go to DefWindowProcW.
  auto* control = reinterpret_cast<Control*>(GetWindowLongW(window, GWL_USERDATA));
  const bool drain = message == kBusNote;
  if (control && (drain || message == kStateNote)) {
    control->AddRef();  // a sink may drop the last outside reference while it is called
    if (drain)
      control->DrainBus();
    else
      control->DeliverReports();
    control->Release();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

Control::~Control() {
  events_.UnadviseAll();
  dispatch_events_.UnadviseAll();
  // Stopping first ends the streaming threads that post to the relay. Clearing the handler then
  // makes the bus call FreeRelay, and the window goes after that, since the relay posts to it. The
  // null checks cover a Create that failed halfway.
  if (playbin_) gst_element_set_state(playbin_, GST_STATE_NULL);
  if (bus_) {
    gst_bus_set_sync_handler(bus_, nullptr, nullptr, nullptr);
    gst_object_unref(bus_);
  }
  if (window_) {
    SetWindowLongW(window_, GWL_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (tags_) gst_tag_list_unref(tags_);
  if (playbin_) gst_object_unref(playbin_);
}

HRESULT Control::put_URL(BSTR url) {
  // Comes before the new URL is recorded: it also resets want_playing_ and pending_seek_ and drops
  // the old URL's messages, which would otherwise be taken for the new one's.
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
  if (StartsWithNoCase(url_, u"http://") || StartsWithNoCase(url_, u"https://")) {
    uri = WideToUtf8(url_);
  } else {
    std::string path;
    if (!ResolveDevicePath(url_.c_str(), &path)) {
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
  // Queued before the state request, so sinks hear Transitioning ahead of the media error if the
  // request fails at once.
  SetState(wmppsTransitioning, true);
  // StopPipeline cleared this above. With auto-start off the pipeline is still taken to PAUSED, so
  // that it prerolls and the URL opens.
  want_playing_ = auto_start_ != VARIANT_FALSE;
  RequestState(want_playing_ ? GST_STATE_PLAYING : GST_STATE_PAUSED);
  return S_OK;
}

HRESULT Control::play() {
  if (url_.empty()) return S_OK;
  if (state_ == wmppsStopped || state_ == wmppsMediaEnded || state_ == wmppsUndefined)
    SetState(wmppsTransitioning, true);
  // OnStateChanged reads this: while it is set, the PAUSED step on the way to PLAYING is not
  // reported as a pause.
  want_playing_ = true;
  RequestState(GST_STATE_PLAYING);
  return S_OK;
}

void Control::RequestState(GstState state) {
  if (gst_element_set_state(playbin_, state) != GST_STATE_CHANGE_FAILURE) return;
  StopPipeline(GST_STATE_NULL);
  // Set without a report: sinks get the media error from DeliverReports, but no Stopped event.
  state_ = wmppsStopped;
  start_failed_ = true;
  PostMessageW(window_, kStateNote, 0, 0);
}

HRESULT Control::get_currentPosition(double* seconds) {
  if (!seconds) return E_POINTER;
  *seconds = 0;
  if (pending_seek_ >= 0) {
    *seconds = pending_seek_;
    return S_OK;
  }
  if (url_.empty() || state_ == wmppsStopped || state_ == wmppsMediaEnded) return S_OK;
  gint64 position = 0;
  if (gst_element_query_position(playbin_, GST_FORMAT_TIME, &position) && position > 0)
    *seconds = static_cast<double>(position) / GST_SECOND;
  return S_OK;
}

HRESULT Control::put_currentPosition(double seconds) {
  if (url_.empty()) return S_OK;
  if (!(seconds > 0)) seconds = 0;  // also NaN
  // G_MAXINT64 / GST_SECOND is 9223372036, so the limit is 9223372035 seconds and the nanosecond
  // product below fits a gint64.
  const double longest = static_cast<double>(G_MAXINT64 / GST_SECOND) - 1;
  if (seconds > longest) seconds = longest;
  GstState current = GST_STATE_NULL;
  gst_element_get_state(playbin_, &current, nullptr, 0);
  if (opened_ && current >= GST_STATE_PAUSED &&
      gst_element_seek_simple(playbin_, GST_FORMAT_TIME,
                              static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                              static_cast<gint64>(seconds * GST_SECOND))) {
    pending_seek_ = -1;
    return S_OK;
  }
  // If the URL has not opened yet, OnStateChanged picks this up at the first preroll; until then
  // get_currentPosition returns it.
  pending_seek_ = seconds;
  return S_OK;
}

HRESULT Control::get_currentMedia(IWMPMedia** media) {
  if (!media) return E_POINTER;
  *media = nullptr;
  if (url_.empty()) return S_FALSE;
  *media = NewMediaItem(this);
  return S_OK;
}

HRESULT Control::get_currentPlaylist(IWMPPlaylist** playlist) {
  if (!playlist) return E_POINTER;
  *playlist = NewPlaylist(this);
  return S_OK;
}

void Control::Tell(WMPPlayState state) { FirePlayStateChange(events_, dispatch_events_, state); }

void Control::FireMediaError() {
  // Stays null when no URL is set; otherwise the item's reference is held until the sinks have
  // been called.
  IWMPMedia* media = nullptr;
  get_currentMedia(&media);
  ::FireMediaError(events_, dispatch_events_, media);
  if (media) media->Release();
}

}  // namespace media_player_detail

HRESULT CreateMediaPlayerControl(HWND owner, IUnknown** control) {
  if (!control) return E_POINTER;
  *control = nullptr;
  auto* created = new media_player_detail::Control;
  // The new control starts with one reference. On failure Release drops it and the destructor
  // undoes what Create had made; on success it passes to the caller.
  if (!created->Create(owner)) {
    created->Release();
    return E_FAIL;
  }
  *control = static_cast<IWMPPlayer*>(created);
  return S_OK;
}

// GLib's own library initialiser keeps a block the leak checker cannot see (its stack ends inside

// GLib, which has no frame pointers); it is not the program's to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:_dl_init\nleak:libglib-2.0.so\n"; }
