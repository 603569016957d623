// The media player control's GStreamer glue: starting GStreamer, making the playbin with the audio
// output of TARVO_AUDIO_SINK, the bus relay to the hidden window, and turning the bus's messages into
// the control's play states, media errors, tags and duration.
#include "media_player_internal.h"

namespace media_player_detail {

bool StartGStreamer() {
  static std::once_flag once;
  static bool started = false;
  // A failed start is remembered: later calls return false without trying again.
  std::call_once(once, [] {
    GError* error = nullptr;
    started = gst_init_check(nullptr, nullptr, &error);
    if (error) g_error_free(error);
  });
  return started;
}

void BusRelay::Keep(GstMessage* message) {
  std::lock_guard<std::mutex> hold(lock_);
  messages_.push_back(message);
  // Three messages kept before the window runs cost one note: the first posts it, the others find
  // noted_ set.
  if (noted_) return;
  noted_ = true;
  PostMessageW(window_, kBusNote, 0, 0);
}

GstMessage* BusRelay::Take() {
  std::lock_guard<std::mutex> hold(lock_);
  if (messages_.empty()) {
    // Only an empty queue re-arms the note, so a caller has to keep taking until it gets null;
    // stopping earlier would leave later messages without a note.
    noted_ = false;
    return nullptr;
  }
  GstMessage* message = messages_.front();
  messages_.pop_front();
  return message;
}

void BusRelay::Clear() {
  std::deque<GstMessage*> dropped;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // noted_ stays as it is: a note already posted still arrives, finds nothing and resets it
    // through Take. The messages are released outside the lock, so posting threads do not wait for
    // that.
    dropped.swap(messages_);
  }
  for (GstMessage* message : dropped) gst_message_unref(message);
}

GstBusSyncReply RelayBusMessage(GstBus*, GstMessage* message, gpointer data) {
  static_cast<BusRelay*>(data)->Keep(message);
  return GST_BUS_DROP;  // the relay holds the message's reference now
}

void FreeRelay(gpointer data) { delete static_cast<BusRelay*>(data); }

bool Control::Create(HWND owner) {
  if (!StartGStreamer()) return false;
  playbin_ = gst_element_factory_make("playbin", nullptr);
  if (!playbin_) return false;
  gst_object_ref_sink(playbin_);

  const char* sink_text = std::getenv("TARVO_AUDIO_SINK");
  if (!sink_text || !*sink_text) sink_text = "autoaudiosink";
  GError* error = nullptr;
  GstElement* sink = gst_parse_bin_from_description(sink_text, TRUE, &error);
  // The parser may return a bin together with an error, so either sign counts as failure and a
  // returned bin still has to be released.
  if (!sink || error) {
    fprintf(stderr, "media player: no audio output \"%s\": %s\n", sink_text,
            error ? error->message : "unknown element");
    if (error) g_error_free(error);
    if (sink) gst_object_unref(gst_object_ref_sink(sink));
    return false;
  }
  g_object_set(playbin_, "audio-sink", sink, nullptr);
  int flags = 0;
  g_object_get(playbin_, "flags", &flags, nullptr);
  // Clears bits 0 and 2 and keeps the rest: 0x17 would become 0x12.
  g_object_set(playbin_, "flags", flags & ~(kPlayFlagVideo | kPlayFlagText), nullptr);
  g_object_set(playbin_, "volume", volume_ / 100.0, nullptr);

  static std::once_flag registered;
  std::call_once(registered, [] {
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = EventWindowProc;
    window_class.lpszClassName = kEventWindowClass;
    RegisterClassW(&window_class);
  });
  window_ = CreateWindowExW(0, kEventWindowClass, u"", owner ? WS_CHILD : 0, 0, 0, 0, 0, owner, nullptr,
                            nullptr, nullptr);
  if (!window_) return false;
  SetWindowLongW(window_, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));

  bus_ = gst_element_get_bus(playbin_);
  relay_ = new BusRelay(window_);
  // Installed last, since a relayed message needs the window and its control pointer. The bus now
  // owns the relay and frees it through FreeRelay when the handler is cleared.
  gst_bus_set_sync_handler(bus_, RelayBusMessage, relay_, FreeRelay);
  return true;
}

double Control::Duration() {
  // Zero means unknown, so the query is repeated until it gives a length; a DURATION_CHANGED
  // message sets it back to zero.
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
  std::u16string result = Utf8ToWide(text);
  g_free(text);
  return result;
}

void Control::OnStateChanged(GstState now) {
  if (now == GST_STATE_PAUSED) {
    if (!opened_) {
      opened_ = true;
      if (pending_seek_ >= 0) {
        const double seconds = pending_seek_;
        // Cleared first, as put_currentPosition stores it again if the seek is refused. That
        // method seeks only with opened_ set, which is why the flag is raised above.
        pending_seek_ = -1;
        put_currentPosition(seconds);
      }
      Fire(wmppsBuffering);
      // Read after the sinks heard Buffering: if one of them called play() there, want_playing_ is
      // set and Ready is skipped.
      if (!want_playing_) Fire(played_ ? wmppsPaused : wmppsReady);
    } else if (!want_playing_ && state_ != wmppsPaused && state_ != wmppsStopped) {
      Fire(wmppsPaused);
    }
  } else if (now == GST_STATE_PLAYING) {
    played_ = true;
    if (state_ != wmppsPlaying) Fire(wmppsPlaying);
  }
}

void Control::DrainBus() {
  // States recorded by the control's methods go first, so Transitioning is told before the
  // Buffering or Playing that follows from it.
  DeliverReports();
  for (;;) {
    GstMessage* message = relay_->Take();
    if (!message) break;
    switch (GST_MESSAGE_TYPE(message)) {
      case GST_MESSAGE_STATE_CHANGED:
        // Elements inside the playbin post their own state changes; only those of the playbin
        // itself count.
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
            // KEEP lets the earlier value win: a title already there stays, while an artist not
            // yet known is added. The merge returns a new list, so the old one is released.
            GstTagList* merged = gst_tag_list_merge(tags_, list, GST_TAG_MERGE_KEEP);
            gst_tag_list_unref(tags_);
            tags_ = merged;
          }
          gst_tag_list_unref(list);
        }
        break;
      }
      case GST_MESSAGE_DURATION_CHANGED:
        duration_ = 0;
        break;
      case GST_MESSAGE_EOS:
        // Caches the length while the pipeline can still answer; after the stop to READY the query
        // may fail.
        Duration();
        StopPipeline(GST_STATE_READY);
        Fire(wmppsMediaEnded);
        Fire(wmppsStopped);
        break;  // the rest of the queue was dropped with the pipeline's stop
      case GST_MESSAGE_ERROR:
        StopPipeline(GST_STATE_NULL);
        // Set directly, so sinks get the media error but no play state event.
        state_ = wmppsStopped;
        FireMediaError();
        break;  // as above
      default:
        break;
    }
    gst_message_unref(message);
  }
}

}  // namespace media_player_detail
