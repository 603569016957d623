// The media player control: its player, settings, controls, playlist and media interfaces, its event
// interfaces and play states. The layer's control plays through GStreamer (see CreateMediaPlayerControl);
// other objects (the substitute core, test doubles) implement the same interfaces.
#pragma once

#include "platform/automation.h"
#include "platform/com.h"
#include "platform/connection_point.h"
#include "platform/types.h"
#include "platform/window.h"

// Play states, as reported by get_playState and PlayStateChange.
enum WMPPlayState : LONG {
  // The values are spelled out because they leave the enum as plain LONGs: PlayStateChange and
  // FirePlayStateChange carry a state by number, so renumbering an entry would change what sinks
  // receive.
  wmppsUndefined = 0,
  wmppsStopped = 1,
  wmppsPaused = 2,
  wmppsPlaying = 3,
  wmppsScanForward = 4,
  wmppsScanReverse = 5,
  wmppsBuffering = 6,
  wmppsWaiting = 7,
  // The item played to its end. It is a state of its own, apart from wmppsStopped, so a sink that
  // moves on to the next item can tell a finished item from a stop.
  wmppsMediaEnded = 8,
  wmppsTransitioning = 9,
  wmppsReady = 10,
  wmppsReconnecting = 11,
};

// As reported by get_openState and OpenStateChange. These numbers overlap the play states with
// other meanings: 8 is wmposMediaChanging here but wmppsMediaEnded there, and 6 is
// wmposPlaylistOpenNoMedia here but wmppsBuffering there. Since both events pass a bare LONG, the
// compiler will not notice a value compared with the wrong enum. The numbering has gaps, so code
// must not count through it.
enum WMPOpenState : LONG {
  wmposUndefined = 0,
  wmposPlaylistOpenNoMedia = 6,
  wmposMediaChanging = 8,
  wmposMediaOpening = 12,
  wmposMediaOpen = 13,
};

// The underlying type is fixed to LONG, so a variable of this type can hold any LONG although only
// one value is named. A switch over it needs a default branch.
enum WMPPlaylistChangeEventType : LONG { wmplcUnknown = 0 };

// Dispatch identifiers of the dispatch event interface.
#define DISPID_WMPCOREEVENT_PLAYSTATECHANGE 5101
// In a dispatch sink's Invoke this number arrives as the member id, and the failed item is in the
// argument array, not in a typed parameter.
#define DISPID_WMPCOREEVENT_MEDIAERROR 5821

// Class of the control ("WMPlayer.OCX"): {6BF52A52-394A-11D3-B153-00C04F79FAA6}
inline constexpr CLSID CLSID_WindowsMediaPlayer = {
    0x6BF52A52, 0x394A, 0x11D3, {0xB1, 0x53, 0x00, 0xC0, 0x4F, 0x79, 0xFA, 0xA6}};
// The same class id as CLSID_WindowsMediaPlayer, as UTF-16 text with braces. The two must be
// changed together, or lookups by text and by GUID would name different classes.
#define WMP_CLASS_ID_TEXT u"{6BF52A52-394A-11D3-B153-00C04F79FAA6}"

// {D84CCA99-CCE2-11D2-9ECC-0000F8085981}
inline constexpr IID IID_IWMPCore = {
    0xD84CCA99, 0xCCE2, 0x11D2, {0x9E, 0xCC, 0x00, 0x00, 0xF8, 0x08, 0x59, 0x81}};
// {6BF52A4F-394A-11D3-B153-00C04F79FAA6}
inline constexpr IID IID_IWMPPlayer = {
    0x6BF52A4F, 0x394A, 0x11D3, {0xB1, 0x53, 0x00, 0xC0, 0x4F, 0x79, 0xFA, 0xA6}};
// {9104D1AB-80C9-4FED-ABF0-2E6417A6DF14}
inline constexpr IID IID_IWMPSettings = {
    0x9104D1AB, 0x80C9, 0x4FED, {0xAB, 0xF0, 0x2E, 0x64, 0x17, 0xA6, 0xDF, 0x14}};
// {74C09E02-F828-11D2-A74B-00A0C905F36E}
inline constexpr IID IID_IWMPControls = {
    0x74C09E02, 0xF828, 0x11D2, {0xA7, 0x4B, 0x00, 0xA0, 0xC9, 0x05, 0xF3, 0x6E}};
// {94D55E95-3FAC-11D3-B155-00C04F79FAA6}
inline constexpr IID IID_IWMPMedia = {
    0x94D55E95, 0x3FAC, 0x11D3, {0xB1, 0x55, 0x00, 0xC0, 0x4F, 0x79, 0xFA, 0xA6}};
// {D5F0F4F1-130C-11D3-B14E-00C04F79FAA6}
inline constexpr IID IID_IWMPPlaylist = {
    0xD5F0F4F1, 0x130C, 0x11D3, {0xB1, 0x4E, 0x00, 0xC0, 0x4F, 0x79, 0xFA, 0xA6}};
// {19A6627B-DA9E-47C1-BB23-00B5E668236A}
inline constexpr IID IID_IWMPEvents = {
    0x19A6627B, 0xDA9E, 0x47C1, {0xBB, 0x23, 0x00, 0xB5, 0xE6, 0x68, 0x23, 0x6A}};
// _WMPOCXEvents, the dispatch event interface: {6BF52A51-394A-11D3-B153-00C04F79FAA6}
inline constexpr IID DIID__WMPOCXEvents = {
    0x6BF52A51, 0x394A, 0x11D3, {0xB1, 0x53, 0x00, 0xC0, 0x4F, 0x79, 0xFA, 0xA6}};

// Interfaces the control names but does not offer.
struct IWMPMediaCollection;
// Like its neighbours this type stays incomplete here: a pointer to it can be passed along, but no
// method can be called through it, not even Release.
struct IWMPPlaylistCollection;
struct IWMPNetwork;
struct IWMPCdromCollection;
struct IWMPClosedCaption;
struct IWMPError;
// Unlike the five names above, this one is defined further down. It is declared here because
// IWMPMedia::isMemberOf takes a pointer to it before that definition.
struct IWMPPlaylist;

// One playable item. As in the other interfaces here, the order of the virtual methods is the
// order of the vtable slots after those of IDispatch, so inserting or moving a method means
// rebuilding every caller and implementer together.
struct IWMPMedia : IDispatch {
  // The answer is an Automation boolean: true is -1, not 1. Compare with VARIANT_FALSE or
  // VARIANT_TRUE, never with 1. The same holds for the other VARIANT_BOOL values in these
  // interfaces.
  virtual HRESULT get_isIdentical(IWMPMedia* other, VARIANT_BOOL* identical) = 0;
  // By the COM rules a string returned through a BSTR pointer belongs to the caller, who frees it
  // with SysFreeString; a BSTR passed in stays the caller's.
  virtual HRESULT get_sourceURL(BSTR* url) = 0;
  virtual HRESULT get_name(BSTR* name) = 0;
  virtual HRESULT put_name(BSTR name) = 0;
  virtual HRESULT get_imageSourceWidth(LONG* width) = 0;
  virtual HRESULT get_imageSourceHeight(LONG* height) = 0;
  virtual HRESULT get_markerCount(LONG* count) = 0;
  virtual HRESULT getMarkerTime(LONG marker, double* seconds) = 0;
  virtual HRESULT getMarkerName(LONG marker, BSTR* name) = 0;
  // Seconds; 0 while unknown.
  virtual HRESULT get_duration(double* seconds) = 0;
  virtual HRESULT get_durationString(BSTR* text) = 0;
  // Goes with getAttributeName: the count bounds the index, and each name obtained that way can be
  // handed to getItemInfo for its text.
  virtual HRESULT get_attributeCount(LONG* count) = 0;
  virtual HRESULT getAttributeName(LONG index, BSTR* name) = 0;
  // "Title", "Artist", "Album", ...: the text, empty when the item has no such attribute.
  virtual HRESULT getItemInfo(BSTR name, BSTR* value) = 0;
  virtual HRESULT setItemInfo(BSTR name, BSTR value) = 0;
  virtual HRESULT getItemInfoByAtom(LONG atom, BSTR* value) = 0;
  virtual HRESULT isMemberOf(IWMPPlaylist* playlist, VARIANT_BOOL* member) = 0;
  virtual HRESULT isReadOnlyItem(BSTR name, VARIANT_BOOL* read_only) = 0;

 protected:
  // Protected and not virtual, so deleting through an interface pointer does not compile. An
  // object ends through Release, in the implementing class, which knows the full type.
  ~IWMPMedia() = default;
};

// An ordered list of items. Positions are LONG indexes, so inserting, removing or moving an item
// can shift what an index held from an earlier get_Item refers to.
struct IWMPPlaylist : IDispatch {
  virtual HRESULT get_count(LONG* count) = 0;
  virtual HRESULT get_name(BSTR* name) = 0;
  virtual HRESULT put_name(BSTR name) = 0;
  virtual HRESULT get_attributeCount(LONG* count) = 0;
  virtual HRESULT get_attributeName(LONG index, BSTR* name) = 0;
  // By the COM rules the interface pointer given back carries a reference that the caller must
  // Release.
  virtual HRESULT get_Item(LONG index, IWMPMedia** item) = 0;
  virtual HRESULT getItemInfo(BSTR name, BSTR* value) = 0;
  virtual HRESULT setItemInfo(BSTR name, BSTR value) = 0;
  virtual HRESULT get_isIdentical(IWMPPlaylist* other, VARIANT_BOOL* identical) = 0;
  virtual HRESULT clear() = 0;
  virtual HRESULT insertItem(LONG index, IWMPMedia* item) = 0;
  virtual HRESULT appendItem(IWMPMedia* item) = 0;
  virtual HRESULT removeItem(IWMPMedia* item) = 0;
  // Both parameters are LONG, so a call with them swapped still compiles: the current position
  // comes first, the new one second.
  virtual HRESULT moveItem(LONG from, LONG to) = 0;

 protected:
  ~IWMPPlaylist() = default;
};

// Transport commands and the position within the current item. The HRESULT answers the call
// itself; how playback goes on is read from IWMPCore::get_playState or the PlayStateChange event.
struct IWMPControls : IDispatch {
  virtual HRESULT get_isAvailable(BSTR item, VARIANT_BOOL* available) = 0;
  virtual HRESULT play() = 0;
  virtual HRESULT stop() = 0;
  virtual HRESULT pause() = 0;
  virtual HRESULT fastForward() = 0;
  virtual HRESULT fastReverse() = 0;
  // Seconds from the start of the current item.
  virtual HRESULT get_currentPosition(double* seconds) = 0;
  // Takes the same unit as get_currentPosition, with fractions: 90.5 means one minute and thirty
  // and a half seconds.
  virtual HRESULT put_currentPosition(double seconds) = 0;
  virtual HRESULT get_currentPositionString(BSTR* text) = 0;
  virtual HRESULT next() = 0;
  virtual HRESULT previous() = 0;
  virtual HRESULT get_currentItem(IWMPMedia** item) = 0;
  virtual HRESULT put_currentItem(IWMPMedia* item) = 0;
  virtual HRESULT get_currentMarker(LONG* marker) = 0;
  virtual HRESULT put_currentMarker(LONG marker) = 0;
  virtual HRESULT playItem(IWMPMedia* item) = 0;

 protected:
  ~IWMPControls() = default;
};

// Playback options, mostly get and put pairs. A caller that changes one for a while can read the
// old value first and put it back later.
struct IWMPSettings : IDispatch {
  virtual HRESULT get_isAvailable(BSTR item, VARIANT_BOOL* available) = 0;
  // Tells whether a newly set URL begins to play without a call to IWMPControls::play.
  virtual HRESULT get_autoStart(VARIANT_BOOL* auto_start) = 0;
  virtual HRESULT put_autoStart(VARIANT_BOOL auto_start) = 0;
  virtual HRESULT get_baseURL(BSTR* url) = 0;
  virtual HRESULT put_baseURL(BSTR url) = 0;
  virtual HRESULT get_defaultFrame(BSTR* frame) = 0;
  virtual HRESULT put_defaultFrame(BSTR frame) = 0;
  virtual HRESULT get_invokeURLs(VARIANT_BOOL* invoke) = 0;
  virtual HRESULT put_invokeURLs(VARIANT_BOOL invoke) = 0;
  // Kept apart from the volume, so silencing the player does not need the volume number to be
  // overwritten and remembered.
  virtual HRESULT get_mute(VARIANT_BOOL* mute) = 0;
  virtual HRESULT put_mute(VARIANT_BOOL mute) = 0;
  virtual HRESULT get_playCount(LONG* count) = 0;
  virtual HRESULT put_playCount(LONG count) = 0;
  // A factor of normal speed: 1.0 plays as recorded, 2.0 twice as fast.
  virtual HRESULT get_rate(double* rate) = 0;
  virtual HRESULT put_rate(double rate) = 0;
  // Signed: negative values lean to the left channel, positive ones to the right, 0 is the centre.
  virtual HRESULT get_balance(LONG* balance) = 0;
  virtual HRESULT put_balance(LONG balance) = 0;
  // 0 to 100.
  virtual HRESULT get_volume(LONG* volume) = 0;
  virtual HRESULT put_volume(LONG volume) = 0;
  // Modes are chosen by name, not by an enum, so a misspelt name is found only when the call runs,
  // not by the compiler.
  virtual HRESULT getMode(BSTR mode, VARIANT_BOOL* value) = 0;
  virtual HRESULT setMode(BSTR mode, VARIANT_BOOL value) = 0;
  virtual HRESULT get_enableErrorDialogs(VARIANT_BOOL* enable) = 0;
  virtual HRESULT put_enableErrorDialogs(VARIANT_BOOL enable) = 0;

 protected:
  ~IWMPSettings() = default;
};

// The root of the object model: a caller sets the URL here and fetches the controls, settings,
// current item and playlist from it, each as an interface of its own with its own reference to
// release.
struct IWMPCore : IDispatch {
  virtual HRESULT close() = 0;
  virtual HRESULT get_URL(BSTR* url) = 0;
  // A device path ("\home\me\Music\a.mp3") or an http(s) address.
  virtual HRESULT put_URL(BSTR url) = 0;
  // Tells how far opening the media has come, while get_playState tells what playback is doing.
  // The two are separate number ranges and need separate checks.
  virtual HRESULT get_openState(WMPOpenState* state) = 0;
  virtual HRESULT get_playState(WMPPlayState* state) = 0;
  virtual HRESULT get_controls(IWMPControls** controls) = 0;
  virtual HRESULT get_settings(IWMPSettings** settings) = 0;
  virtual HRESULT get_currentMedia(IWMPMedia** media) = 0;
  virtual HRESULT put_currentMedia(IWMPMedia* media) = 0;
  // The collection type has no definition here, so a caller can test the returned pointer for null
  // but cannot use it further.
  virtual HRESULT get_mediaCollection(IWMPMediaCollection** collection) = 0;
  virtual HRESULT get_playlistCollection(IWMPPlaylistCollection** collection) = 0;
  virtual HRESULT get_versionInfo(BSTR* version) = 0;
  virtual HRESULT launchURL(BSTR url) = 0;
  virtual HRESULT get_network(IWMPNetwork** network) = 0;
  virtual HRESULT get_currentPlaylist(IWMPPlaylist** playlist) = 0;
  virtual HRESULT put_currentPlaylist(IWMPPlaylist* playlist) = 0;
  virtual HRESULT get_cdromCollection(IWMPCdromCollection** collection) = 0;
  virtual HRESULT get_closedCaption(IWMPClosedCaption** caption) = 0;
  virtual HRESULT get_isOnline(VARIANT_BOOL* online) = 0;
  virtual HRESULT get_Error(IWMPError** error) = 0;
  virtual HRESULT get_status(BSTR* status) = 0;

 protected:
  ~IWMPCore() = default;
};

// Extends the core by single inheritance: its vtable begins with all slots of IWMPCore, so an
// IWMPPlayer pointer can be passed wherever an IWMPCore pointer is wanted. It still has an
// interface id of its own for QueryInterface.
struct IWMPPlayer : IWMPCore {
  virtual HRESULT get_enabled(VARIANT_BOOL* enabled) = 0;
  virtual HRESULT put_enabled(VARIANT_BOOL enabled) = 0;
  virtual HRESULT get_fullScreen(VARIANT_BOOL* full_screen) = 0;
  virtual HRESULT put_fullScreen(VARIANT_BOOL full_screen) = 0;
  virtual HRESULT get_enableContextMenu(VARIANT_BOOL* enable) = 0;
  virtual HRESULT put_enableContextMenu(VARIANT_BOOL enable) = 0;
  // Here the setter stands before the getter, unlike the pairs above. The order fixes the vtable
  // slots, so it must not be rearranged just for looks.
  virtual HRESULT put_uiMode(BSTR mode) = 0;
  virtual HRESULT get_uiMode(BSTR* mode) = 0;

 protected:
  ~IWMPPlayer() = default;
};

// The control's events, called on the thread that created the control.
struct IWMPEvents : IUnknown {
  // The number is a WMPOpenState, passed as LONG.
  virtual HRESULT OpenStateChange(LONG new_state) = 0;
  // The number is a WMPPlayState, passed as LONG; a sink casts it or compares it with the wmpps
  // values.
  virtual HRESULT PlayStateChange(LONG new_state) = 0;
  virtual HRESULT AudioLanguageChange(LONG language) = 0;
  virtual HRESULT StatusChange() = 0;
  // Strings given to a sink belong to the caller of the event. A sink that needs one after it
  // returns has to copy it.
  virtual HRESULT ScriptCommand(BSTR type, BSTR param) = 0;
  virtual HRESULT NewStream() = 0;
  virtual HRESULT Disconnect(LONG result) = 0;
  // One event serves both ends of the phase: VARIANT_TRUE when buffering begins, VARIANT_FALSE
  // when it is over.
  virtual HRESULT Buffering(VARIANT_BOOL start) = 0;
  virtual HRESULT Error() = 0;
  virtual HRESULT Warning(LONG type, LONG param, BSTR description) = 0;
  virtual HRESULT EndOfStream(LONG result) = 0;
  virtual HRESULT PositionChange(double old_position, double new_position) = 0;
  virtual HRESULT MarkerHit(LONG marker) = 0;
  virtual HRESULT DurationUnitChange(LONG unit) = 0;
  virtual HRESULT CdromMediaChange(LONG cdrom) = 0;
  // The object comes as a bare IDispatch; a sink that wants the playlist methods asks it for
  // IID_IWMPPlaylist through QueryInterface. Like any interface passed in, it needs an AddRef if
  // the sink keeps it.
  virtual HRESULT PlaylistChange(IDispatch* playlist, WMPPlaylistChangeEventType change) = 0;
  virtual HRESULT CurrentPlaylistChange(WMPPlaylistChangeEventType change) = 0;
  virtual HRESULT CurrentPlaylistItemAvailable(BSTR name) = 0;
  virtual HRESULT MediaChange(IDispatch* item) = 0;
  virtual HRESULT CurrentMediaItemAvailable(BSTR name) = 0;
  virtual HRESULT CurrentItemChange(IDispatch* media) = 0;
  virtual HRESULT MediaCollectionChange() = 0;
  virtual HRESULT MediaCollectionAttributeStringAdded(BSTR name, BSTR value) = 0;
  virtual HRESULT MediaCollectionAttributeStringRemoved(BSTR name, BSTR value) = 0;
  // Three strings of the same type in a row: the attribute's name, then its old text, then the new
  // one.
  virtual HRESULT MediaCollectionAttributeStringChanged(BSTR name, BSTR old_value, BSTR new_value) = 0;
  virtual HRESULT PlaylistCollectionChange() = 0;
  virtual HRESULT PlaylistCollectionPlaylistAdded(BSTR name) = 0;
  virtual HRESULT PlaylistCollectionPlaylistRemoved(BSTR name) = 0;
  virtual HRESULT PlaylistCollectionPlaylistSetAsDeleted(BSTR name, VARIANT_BOOL deleted) = 0;
  virtual HRESULT ModeChange(BSTR mode, VARIANT_BOOL value) = 0;
  // `media` is the item that failed (an IWMPMedia), or null.
  virtual HRESULT MediaError(IDispatch* media) = 0;
  virtual HRESULT OpenPlaylistSwitch(IDispatch* item) = 0;
  virtual HRESULT DomainChange(BSTR domain) = 0;
  virtual HRESULT SwitchedToPlayerApplication() = 0;
  virtual HRESULT SwitchedToControl() = 0;
  virtual HRESULT PlayerDockedStateChange() = 0;
  virtual HRESULT PlayerReconnect() = 0;
  virtual HRESULT Click(SHORT button, SHORT shift, LONG x, LONG y) = 0;
  virtual HRESULT DoubleClick(SHORT button, SHORT shift, LONG x, LONG y) = 0;
  virtual HRESULT KeyDown(SHORT key, SHORT shift) = 0;
  virtual HRESULT KeyPress(SHORT key) = 0;
  virtual HRESULT KeyUp(SHORT key, SHORT shift) = 0;
  virtual HRESULT MouseDown(SHORT button, SHORT shift, LONG x, LONG y) = 0;
  virtual HRESULT MouseMove(SHORT button, SHORT shift, LONG x, LONG y) = 0;
  virtual HRESULT MouseUp(SHORT button, SHORT shift, LONG x, LONG y) = 0;

 protected:
  ~IWMPEvents() = default;
};

// A sink that answers every event with S_OK and does nothing: event sinks derive from it and override
// the events they act on.
struct WMPEventsIgnored : IWMPEvents {
  // The methods of IUnknown are not answered here, so this struct stays abstract: a sink derived
  // from it still has to supply QueryInterface, AddRef and Release. Derived sinks should mark
  // their own methods override too; otherwise a slightly different parameter list makes a new
  // method, and the event silently ends here.
  HRESULT OpenStateChange(LONG) override { return S_OK; }
  HRESULT PlayStateChange(LONG) override { return S_OK; }
  HRESULT AudioLanguageChange(LONG) override { return S_OK; }
  HRESULT StatusChange() override { return S_OK; }
  HRESULT ScriptCommand(BSTR, BSTR) override { return S_OK; }
  HRESULT NewStream() override { return S_OK; }
  HRESULT Disconnect(LONG) override { return S_OK; }
  HRESULT Buffering(VARIANT_BOOL) override { return S_OK; }
  HRESULT Error() override { return S_OK; }
  HRESULT Warning(LONG, LONG, BSTR) override { return S_OK; }
  HRESULT EndOfStream(LONG) override { return S_OK; }
  HRESULT PositionChange(double, double) override { return S_OK; }
  HRESULT MarkerHit(LONG) override { return S_OK; }
  HRESULT DurationUnitChange(LONG) override { return S_OK; }
  HRESULT CdromMediaChange(LONG) override { return S_OK; }
  HRESULT PlaylistChange(IDispatch*, WMPPlaylistChangeEventType) override { return S_OK; }
  HRESULT CurrentPlaylistChange(WMPPlaylistChangeEventType) override { return S_OK; }
  HRESULT CurrentPlaylistItemAvailable(BSTR) override { return S_OK; }
  HRESULT MediaChange(IDispatch*) override { return S_OK; }
  HRESULT CurrentMediaItemAvailable(BSTR) override { return S_OK; }
  HRESULT CurrentItemChange(IDispatch*) override { return S_OK; }
  HRESULT MediaCollectionChange() override { return S_OK; }
  HRESULT MediaCollectionAttributeStringAdded(BSTR, BSTR) override { return S_OK; }
  HRESULT MediaCollectionAttributeStringRemoved(BSTR, BSTR) override { return S_OK; }
  HRESULT MediaCollectionAttributeStringChanged(BSTR, BSTR, BSTR) override { return S_OK; }
  HRESULT PlaylistCollectionChange() override { return S_OK; }
  HRESULT PlaylistCollectionPlaylistAdded(BSTR) override { return S_OK; }
  HRESULT PlaylistCollectionPlaylistRemoved(BSTR) override { return S_OK; }
  HRESULT PlaylistCollectionPlaylistSetAsDeleted(BSTR, VARIANT_BOOL) override { return S_OK; }
  HRESULT ModeChange(BSTR, VARIANT_BOOL) override { return S_OK; }
  // A sink that leaves this as it is gets no notice of a failed item from this event.
  HRESULT MediaError(IDispatch*) override { return S_OK; }
  HRESULT OpenPlaylistSwitch(IDispatch*) override { return S_OK; }
  HRESULT DomainChange(BSTR) override { return S_OK; }
  HRESULT SwitchedToPlayerApplication() override { return S_OK; }
  HRESULT SwitchedToControl() override { return S_OK; }
  HRESULT PlayerDockedStateChange() override { return S_OK; }
  HRESULT PlayerReconnect() override { return S_OK; }
  HRESULT Click(SHORT, SHORT, LONG, LONG) override { return S_OK; }
  HRESULT DoubleClick(SHORT, SHORT, LONG, LONG) override { return S_OK; }
  HRESULT KeyDown(SHORT, SHORT) override { return S_OK; }
  HRESULT KeyPress(SHORT) override { return S_OK; }
  HRESULT KeyUp(SHORT, SHORT) override { return S_OK; }
  HRESULT MouseDown(SHORT, SHORT, LONG, LONG) override { return S_OK; }
  HRESULT MouseMove(SHORT, SHORT, LONG, LONG) override { return S_OK; }
  HRESULT MouseUp(SHORT, SHORT, LONG, LONG) override { return S_OK; }

 protected:
  // Not virtual, so a sink that frees itself in Release must do so from its own most derived
  // class, where the right destructor is known.
  ~WMPEventsIgnored() = default;
};

// Fires a control's events: to the IWMPEvents sinks of `events`, or, when none is connected there, to
// the _WMPOCXEvents sinks of `dispatch_events` through Invoke (the play state as the first argument
// of DISPID 5101, the item as the first argument of DISPID 5821).
void FirePlayStateChange(EventConnectionPoint& events, EventConnectionPoint& dispatch_events, LONG state);
// Follows the same choice of sinks: while an IWMPEvents sink is connected, the dispatch sinks are
// not told. The item can travel as the event's IDispatch argument because IWMPMedia derives from
// IDispatch.
void FireMediaError(EventConnectionPoint& events, EventConnectionPoint& dispatch_events, IWMPMedia* media);

// Creates the layer's control (GStreamer playbin) on the calling thread and gives its IUnknown (one
// reference). Its events reach the connected sinks on this thread, from the thread's message loop: a
// hidden window of the layer (a child of `owner` when given) receives the pipeline's messages. The
// last Release must come from the same thread. The audio output is the GStreamer description in the
// setting TARVO_AUDIO_SINK (default "autoaudiosink"). E_FAIL when GStreamer or playbin is missing.
HRESULT CreateMediaPlayerControl(HWND owner, IUnknown** control);
