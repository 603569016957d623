// The ActiveX host window class: the control lives as long as its window.
#include "platform/activex_host.h"

#include <atomic>

#include "platform/media_player.h"
#include "platform/wide_string.h"

namespace {

// Null selects CreateBuiltInControl; WM_CREATE loads the pointer once, so a concurrent store
// cannot change it between test and call.
std::atomic<ActiveXControlFactory> Factory{nullptr};

HRESULT CreateBuiltInControl(const WCHAR* class_id_text, HWND host, IUnknown** control) {
  *control = nullptr;
  // Letter case in the class id is ignored; null or any other id gives REGDB_E_CLASSNOTREG.
  if (!class_id_text || _wcsicmp(class_id_text, WMP_CLASS_ID_TEXT) != 0) return REGDB_E_CLASSNOTREG;
  return CreateMediaPlayerControl(host, control);
}

LRESULT HostWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      // The window title carries the class id text of the control to create.
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
      ActiveXControlFactory factory = Factory.load();
      IUnknown* control = nullptr;
      const HRESULT result = factory ? factory(create->lpszName, window, &control)
                                     : CreateBuiltInControl(create->lpszName, window, &control);
      // Success without a control also counts as failure; answering -1 makes CreateWindowExW
      // return null.
      if (FAILED(result) || !control) {
        if (control) control->Release();
        return -1;
      }
      // The window takes over the creation reference, so there is no AddRef here; WM_DESTROY
      // releases it.
      SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(control));
      return 0;
    }
    case WM_DESTROY: {
      auto* control = reinterpret_cast<IUnknown*>(GetWindowLongW(window, GWL_USERDATA));
      // Cleared before Release, so AtlAxGetControl called during the control's teardown fails
      // instead of handing it out.
      SetWindowLongW(window, GWL_USERDATA, 0);
      if (control) control->Release();
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

BOOL AtlAxWinInit() {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = HostWindowProc;
  window_class.lpszClassName = ACTIVEX_HOST_CLASS;
  if (RegisterClassW(&window_class)) return TRUE;
  return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;  // registered by an earlier call
}

HRESULT AtlAxGetControl(HWND window, IUnknown** control) {
  if (!control) return E_POINTER;
  *control = nullptr;
  WCHAR name[32];
  // Another class may keep anything in GWL_USERDATA, so the class is checked before the value is
  // used as an interface pointer.
  if (!GetClassNameW(window, name, 32) || wcscmp(name, ACTIVEX_HOST_CLASS) != 0) return E_FAIL;
  auto* held = reinterpret_cast<IUnknown*>(GetWindowLongW(window, GWL_USERDATA));
  if (!held) return E_FAIL;
  // The caller owns this reference and must release it.
  held->AddRef();
  *control = held;
  return S_OK;
}

// Affects only host windows created afterwards.
void SetActiveXControlFactory(ActiveXControlFactory factory) { Factory.store(factory); }
