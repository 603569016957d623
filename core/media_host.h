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

// Disconnects the event sink (Unadvise, the connection point released); closes the control and releases
// its transport controls, settings and player. Each interface is released once, only when set, and
// forgotten, so a second call (or the module's clean-up at exit) finds nothing to release.
void DisconnectEventSink();
void CloseControl();
// Both, then the host window is forgotten.
void CloseWMP();

// The control's media library files go to ".bak" names before the control starts, and back at exit.
void HideWmpLibrary();
void RestoreWmpLibrary();

// The event sink: posts WM_COMMAND numbers to the window of class and title "Tarvo", found at every
// post (nothing happens when it is absent). Its life follows its reference count.
class CWMPEventSink final : public WMPEventsIgnored, public IDispatch {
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

  HRESULT PlayStateChange(LONG new_state) override;
  HRESULT MediaError(IDispatch* media) override;

 private:
  ~CWMPEventSink() = default;
  std::atomic<ULONG> refs_{1};
};
