/*
 * Stands in for the media player control in tests. One object implements the player, settings,
 * controls, media and playlist interfaces, answers from fields a test can set, and logs the calls
 * that change something as text in calls. ScriptedControlFactory creates it and publishes it
 * through ScriptedPlayer, where a test can reach it. The test then fires events by hand, and they
 * reach the sinks through the two connection points.
 */
#include "support/scripted_media_player.h"

#include <algorithm>
#include <cstdio>

#include "platform/code_pages.h"
#include "platform/wide_string.h"

// The player made last, or null once that one is destroyed. It holds no reference, so it is valid
// only while somebody else keeps the player alive.
ScriptedMediaPlayer* ScriptedPlayer = nullptr;
// How many of the next factory calls fail; each failure takes one off.
int ScriptedFailures = 0;
// The class id of each factory call in order, failed ones included, with null kept as an empty
// string.
std::vector<std::u16string> ScriptedClassIds;

namespace {

// Hands out a fresh BSTR that the caller must free. Taking the length from the string keeps any
// embedded null characters.
HRESULT Text(BSTR* out, const std::u16string& text) {
  if (!out) return E_POINTER;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return S_OK;
}

}  // namespace

// Matches the whole entry with its argument, so "put_volume 30" is found but "put_volume" alone is
// not.
bool ScriptedMediaPlayer::Called(const std::string& call) const {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

ScriptedMediaPlayer::ScriptedMediaPlayer()
    : events_(this, IID_IWMPEvents), dispatch_events_(this, DIID__WMPOCXEvents) {}

// The state is stored before the event goes out, so a sink that asks get_playState while handling
// it sees the new one.
void ScriptedMediaPlayer::FirePlayState(LONG new_state) {
  state = static_cast<WMPPlayState>(new_state);
  FirePlayStateChange(events_, dispatch_events_, new_state);
}

void ScriptedMediaPlayer::FireMediaError() {
  ::FireMediaError(events_, dispatch_events_, static_cast<IWMPMedia*>(this));
}

// Each interface needs its own cast, because the base classes lie at different addresses within
// the object. IUnknown is answered through IWMPPlayer, which gives the one identity pointer COM
// requires.
HRESULT ScriptedMediaPlayer::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  void* found = nullptr;
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IWMPCore || iid == IID_IWMPPlayer)
    found = static_cast<IWMPPlayer*>(this);
  else if (iid == IID_IWMPSettings)
    found = static_cast<IWMPSettings*>(this);
  else if (iid == IID_IWMPControls)
    found = static_cast<IWMPControls*>(this);
  else if (iid == IID_IWMPMedia)
    found = static_cast<IWMPMedia*>(this);
  else if (iid == IID_IWMPPlaylist)
    found = static_cast<IWMPPlaylist*>(this);
  else if (iid == IID_IConnectionPointContainer)
    found = static_cast<IConnectionPointContainer*>(this);
  *object = found;
  // The caller's pointer has been set to null by now, and no reference is taken.
  if (!found) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG ScriptedMediaPlayer::Release() {
  // The count is copied to a local, since the member is gone after the delete.
  const ULONG left = --refs_;
  if (left == 0) {
    // A newer player may have taken the global's place, and the end of an older one must not clear
    // it.
    if (ScriptedPlayer == this) ScriptedPlayer = nullptr;
    delete this;
  }
  return left;
}

HRESULT ScriptedMediaPlayer::close() {
  calls.push_back("close");
  return S_OK;
}
HRESULT ScriptedMediaPlayer::get_URL(BSTR* out) { return Text(out, url); }
HRESULT ScriptedMediaPlayer::put_URL(BSTR value) {
  calls.push_back("put_URL " + WideToUtf8(value ? value : u""));
  // The attempt is logged either way, but a scripted failure leaves the previous URL in place. A
  // null BSTR counts as an empty one.
  if (SUCCEEDED(put_url_result)) url = value ? value : u"";
  return put_url_result;
}
HRESULT ScriptedMediaPlayer::get_openState(WMPOpenState* out) {
  if (!out) return E_POINTER;
  *out = wmposMediaOpen;
  return S_OK;
}
HRESULT ScriptedMediaPlayer::get_playState(WMPPlayState* out) {
  if (!out) return E_POINTER;
  *out = state;
  return S_OK;
}
// Returns this same object under another interface, with a reference the caller must release. The
// getters for settings, media and playlist work alike.
HRESULT ScriptedMediaPlayer::get_controls(IWMPControls** out) {
  if (!out) return E_POINTER;
  *out = this;
  AddRef();
  return S_OK;
}
HRESULT ScriptedMediaPlayer::get_settings(IWMPSettings** out) {
  if (!out) return E_POINTER;
  *out = this;
  AddRef();
  return S_OK;
}
HRESULT ScriptedMediaPlayer::get_currentMedia(IWMPMedia** out) {
  if (!out) return E_POINTER;
  *out = this;
  AddRef();
  return S_OK;
}
HRESULT ScriptedMediaPlayer::get_versionInfo(BSTR* out) { return Text(out, version); }
HRESULT ScriptedMediaPlayer::get_currentPlaylist(IWMPPlaylist** out) {
  if (!out) return E_POINTER;
  *out = this;
  AddRef();
  return S_OK;
}

HRESULT ScriptedMediaPlayer::get_autoStart(VARIANT_BOOL* out) {
  if (!out) return E_POINTER;
  *out = auto_start;
  return S_OK;
}
HRESULT ScriptedMediaPlayer::put_autoStart(VARIANT_BOOL value) {
  calls.push_back(value ? "put_autoStart 1" : "put_autoStart 0");
  auto_start = value;
  return S_OK;
}
HRESULT ScriptedMediaPlayer::get_volume(LONG* out) {
  if (!out) return E_POINTER;
  *out = volume;
  return S_OK;
}
HRESULT ScriptedMediaPlayer::put_volume(LONG value) {
  calls.push_back("put_volume " + std::to_string(value));
  // The log keeps the value as asked and the field the limited one: 150 is logged as "put_volume
  // 150" and stored as 100.
  volume = std::clamp<LONG>(value, 0, 100);
  return S_OK;
}
HRESULT ScriptedMediaPlayer::get_enableErrorDialogs(VARIANT_BOOL* out) {
  if (!out) return E_POINTER;
  *out = error_dialogs;
  return S_OK;
}
HRESULT ScriptedMediaPlayer::put_enableErrorDialogs(VARIANT_BOOL value) {
  calls.push_back(value ? "put_enableErrorDialogs 1" : "put_enableErrorDialogs 0");
  error_dialogs = value;
  return S_OK;
}
// Play, stop and pause are only logged. The play state stays as it was until the test calls
// FirePlayState.
HRESULT ScriptedMediaPlayer::play() {
  calls.push_back("play");
  return S_OK;
}
HRESULT ScriptedMediaPlayer::stop() {
  calls.push_back("stop");
  return S_OK;
}
HRESULT ScriptedMediaPlayer::pause() {
  calls.push_back("pause");
  return S_OK;
}
HRESULT ScriptedMediaPlayer::get_currentPosition(double* out) {
  if (!out) return E_POINTER;
  *out = position;
  return S_OK;
}
HRESULT ScriptedMediaPlayer::put_currentPosition(double value) {
  char text[48];
  // %g drops trailing zeros and keeps six significant digits: 90 is logged as "put_currentPosition
  // 90" and 1234.5678 as "put_currentPosition 1234.57". The field keeps the full value.
  snprintf(text, sizeof(text), "put_currentPosition %g", value);
  calls.push_back(text);
  position = value;
  return S_OK;
}

HRESULT ScriptedMediaPlayer::get_duration(double* out) {
  if (!out) return E_POINTER;
  *out = duration;
  return S_OK;
}
// Names match without regard to case, and an unknown name succeeds with an empty string instead of
// an error.
HRESULT ScriptedMediaPlayer::getItemInfo(BSTR name, BSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!name) return E_INVALIDARG;
  if (_wcsicmp(name, u"Title") == 0) return Text(out, title);
  if (_wcsicmp(name, u"Artist") == 0) return Text(out, artist);
  if (_wcsicmp(name, u"Album") == 0) return Text(out, album);
  return Text(out, u"");
}
HRESULT ScriptedMediaPlayer::get_count(LONG* out) {
  // The playlist holds one item as soon as a URL is set.
  if (!out) return E_POINTER;
  *out = url.empty() ? 0 : 1;
  return S_OK;
}
HRESULT ScriptedMediaPlayer::get_Item(LONG index, IWMPMedia** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (index != 0) return E_INVALIDARG;
  // The reference for the caller is taken inside get_currentMedia.
  return get_currentMedia(out);
}

// The two offer flags let a test hide either event interface and so exercise a client's choice
// between them. A hidden one is refused like an unknown one.
HRESULT ScriptedMediaPlayer::FindConnectionPoint(REFIID iid, IConnectionPoint** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == IID_IWMPEvents && offer_events)
    *out = &events_;
  else if (iid == DIID__WMPOCXEvents && offer_dispatch_events)
    *out = &dispatch_events_;
  else
    return CONNECT_E_NOCONNECTION;
  (*out)->AddRef();
  return S_OK;
}

RecordingConnectionPoint::RecordingConnectionPoint(ScriptedMediaPlayer* player, const IID& iid)
    : EventConnectionPoint(player, iid), player_(player) {}

HRESULT RecordingConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  const HRESULT result = EventConnectionPoint::Advise(sink, cookie);
  // Logged after the base class has accepted the sink, so an entry means a connection was really
  // made; Unadvise follows the same rule.
  if (SUCCEEDED(result)) player_->calls.push_back("Advise");
  return result;
}

HRESULT RecordingConnectionPoint::Unadvise(DWORD cookie) {
  const HRESULT result = EventConnectionPoint::Unadvise(cookie);
  if (SUCCEEDED(result)) player_->calls.push_back("Unadvise");
  return result;
}

HRESULT ScriptedControlFactory(const WCHAR* class_id_text, HWND, IUnknown** control) {
  *control = nullptr;
  ScriptedClassIds.push_back(class_id_text ? class_id_text : u"");
  // With ScriptedFailures at 2, two calls return E_FAIL with a null control and the third creates
  // a player.
  if (ScriptedFailures > 0) {
    --ScriptedFailures;
    return E_FAIL;
  }
  // Replaces the global pointer without releasing an earlier player, which lives on for as long as
  // its holders keep it.
  ScriptedPlayer = new ScriptedMediaPlayer;
  *control = static_cast<IWMPPlayer*>(ScriptedPlayer);
  return S_OK;
}
