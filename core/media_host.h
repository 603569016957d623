// Hosting the media player control: its creation inside a hidden host window, the event sink that
// turns the control's play states and errors into the player's WM_COMMAND numbers, and moving the
// control's own media library files aside while the player runs.
#pragma once

#include <atomic>

#include "platform/automation.h"
#include "platform/media_player.h"
#include "platform/types.h"

// Creates the control in a disabled child window of `parent`, keeps its player and settings in
// TarvoModule.host and connects a new event sink. 0 on success, -1 on failure.
int InitWMP(HWND parent);

// Disconnects the event sink, closes the control and releases the interfaces kept in TarvoModule.host
// (each only when set), then forgets them and the host window. Safe to call twice.
void CloseWMP();

// The control's media library files go to ".bak" names before the control starts, and back at exit.
void HideWmpLibrary();
void RestoreWmpLibrary();

// The event sink: posts WM_COMMAND numbers to the window of class and title "Tarvo", found at every
// post (nothing happens when it is absent). Its life follows its reference count.
class CWMPEventSink final : public IWMPEvents, public IDispatch {
 public:
  CWMPEventSink() = default;

  // 1 at the start; a "playing" event posts 201 when it is 0 (and sets it to 1), else counts it down,
  // so 201 follows the second, fourth, sixth ... playing event.
  BYTE PlayingEventCountdown = 1;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // _WMPOCXEvents: only Invoke is served (DISPIDs 5101 and 5821); its result is always
  // DISP_E_MEMBERNOTFOUND once the parameters are acceptable.
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
  HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argument_error) override;

  HRESULT OpenStateChange(LONG) override { return S_OK; }
  HRESULT PlayStateChange(LONG new_state) override;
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
  HRESULT MediaError(IDispatch* media) override;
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

 private:
  ~CWMPEventSink() = default;
  std::atomic<ULONG> refs_{1};
};
