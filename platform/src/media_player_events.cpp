// Firing a media player control's events through its two connection points.
#include "platform/media_player.h"

namespace {

// Calls `member` of every dispatch sink with one argument.
void InvokeEach(EventConnectionPoint& dispatch_events, DISPID member, const VARIANT& argument) {
  // Snapshot hands over a reference to each sink, released after its call, so a sink that
  // disconnects meanwhile stays valid.
  for (IUnknown* sink : dispatch_events.Snapshot()) {
    // A plain copy for each sink: a change one makes to it is not seen by the next, and an
    // interface pointer inside gains no reference.
    VARIANT copy = argument;
    DISPPARAMS params = {&copy, nullptr, 1, 0};
    static_cast<IDispatch*>(sink)->Invoke(member, IID_IUnknown, 0, DISPATCH_METHOD, &params, nullptr, nullptr,
                                          nullptr);
    sink->Release();
  }
}

}  // namespace

void FirePlayStateChange(EventConnectionPoint& events, EventConnectionPoint& dispatch_events, LONG state) {
  // Dispatch sinks are called only when no IWMPEvents sink is connected; with both present they
  // hear nothing.
  if (!events.empty()) {
    for (IUnknown* sink : events.Snapshot()) {
      static_cast<IWMPEvents*>(sink)->PlayStateChange(state);
      sink->Release();
    }
    return;
  }
  VARIANT argument;
  VariantInit(&argument);
  argument.vt = VT_I4;
  argument.lVal = state;
  InvokeEach(dispatch_events, DISPID_WMPCOREEVENT_PLAYSTATECHANGE, argument);
}

void FireMediaError(EventConnectionPoint& events, EventConnectionPoint& dispatch_events, IWMPMedia* media) {
  if (!events.empty()) {
    for (IUnknown* sink : events.Snapshot()) {
      static_cast<IWMPEvents*>(sink)->MediaError(media);
      sink->Release();
    }
    return;
  }
  VARIANT argument;
  VariantInit(&argument);
  argument.vt = VT_DISPATCH;
  // Borrowed from the caller, hence no VariantClear; null when the control has no URL.
  argument.pdispVal = media;
  InvokeEach(dispatch_events, DISPID_WMPCOREEVENT_MEDIAERROR, argument);
}
