// Window classes of this process.
#include "platform/wide_string.h"
#include "window_internal.h"

namespace {

// Class names compare without regard to case, as on the device.
WindowClassInfo* FindClassLocked(WindowState& s, LPCWSTR name) {
  for (auto& c : s.classes)
    if (_wcsicmp(c.name.c_str(), name) == 0) return &c;
  return nullptr;
}

}  // namespace

ATOM RegisterClassW(const WNDCLASSW* window_class) {
  if (!window_class || !window_class->lpszClassName || !window_class->lpszClassName[0] ||
      !window_class->lpfnWndProc || window_class->cbWndExtra < 0 || window_class->cbWndExtra > 4096) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WindowState& s = Windows();
  std::lock_guard<std::mutex> g(s.lock);
  if (FindClassLocked(s, window_class->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  if (s.next_atom == 0xFFFF) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  WindowClassInfo c;
  c.name = window_class->lpszClassName;
  c.procedure = window_class->lpfnWndProc;
  c.style = window_class->style;
  c.window_extra = window_class->cbWndExtra;
  c.instance = window_class->hInstance;
  c.background = window_class->hbrBackground;
  c.atom = s.next_atom++;
  s.classes.push_back(c);
  return c.atom;
}

BOOL UnregisterClassW(LPCWSTR class_name, HINSTANCE) {
  if (!class_name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  WindowState& s = Windows();
  std::lock_guard<std::mutex> g(s.lock);
  for (auto it = s.classes.begin(); it != s.classes.end(); ++it) {
    if (_wcsicmp(it->name.c_str(), class_name) != 0) continue;
    for (auto& [id, w] : s.windows)
      if (_wcsicmp(w->class_name.c_str(), class_name) == 0) {
        SetLastError(ERROR_ACCESS_DENIED);  // the class still has windows
        return FALSE;
      }
    s.classes.erase(it);
    return TRUE;
  }
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return FALSE;
}

bool LookUpWindowClass(LPCWSTR class_name, WindowClassInfo* out) {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> g(s.lock);
  WindowClassInfo* c = FindClassLocked(s, class_name);
  if (!c) return false;
  *out = *c;
  return true;
}
