// Visibility, enabling, activation, focus and the device's foreground window. A window of another
// process is changed by a datagram to its owner, which updates the directory and tells the window.
#include <unistd.h>

#include "platform/window_directory.h"
#include "window_internal.h"

namespace {

// Minimizing counts as hiding here, so it clears WS_VISIBLE just as SW_HIDE does. Commands that
// are not listed count as showing.
bool ShowCommandShows(int command) {
  return command != SW_HIDE && command != SW_MINIMIZE && command != SW_SHOWMINIMIZED &&
         command != SW_SHOWMINNOACTIVE;
}

// Narrower than showing: a command such as SW_SHOWNOACTIVATE makes the window visible but leaves
// the foreground window alone.
bool ShowCommandActivates(int command) {
  return command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_RESTORE || command == SW_MAXIMIZE;
}

// The top-level window that holds a window of this process.
HWND TopLevelLocked(HWND window) {
  // The depth limit ends the walk if parents form a loop. A handle that is not a local window
  // comes back unchanged, so callers must still look up the result.
  for (int depth = 0; window && depth < 64; ++depth) {
    auto w = FindLocalWindowLocked(window);
    if (!w || !w->parent) return window;
    window = w->parent;
  }
  return window;
}

// The new focus is stored under the lock and the messages go out after it is released, because
// NotifyWindow may call a window procedure directly and that procedure may call GetFocus or
// SetFocus. The loser is told before the winner, and both already see the new state.
void ChangeFocus(HWND window) {
  HWND old;
  {
    WindowState& s = Windows();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.focus == window) return;
    old = s.focus;
    s.focus = window;
  }
  if (old) NotifyWindow(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  if (window) NotifyWindow(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
}

// Tells the window that was in front before (in this or another process) that it is not any more.
void DeactivatePrevious(uint64_t previous, uint64_t now) {
  // Bringing the same window to the front again sends nothing.
  if (!previous || previous == now) return;
  if (FindLocalWindow(ToHandle(previous))) {
    DeactivateLocalWindow(ToHandle(previous));
    return;
  }
  WindowDirectoryEntry e;
  if (ReadDirectoryEntry(previous, &e)) SendWindowDatagram(e.pid, kDatagramActivate, e.id, 0, WA_INACTIVE, 0);
}

}  // namespace

void ActivateLocalWindow(HWND window) {
  HWND old;
  {
    WindowState& s = Windows();
    std::lock_guard<std::mutex> g(s.lock);
    // Returning early for the window that is already active also leaves the focus alone, so a
    // focused child keeps it.
    if (!FindLocalWindowLocked(window) || s.active == window) return;
    old = s.active;
    s.active = window;
  }
  if (old) NotifyWindow(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window));
  NotifyWindow(window, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
  ChangeFocus(window);
}

void DeactivateLocalWindow(HWND window) {
  bool had_focus;
  {
    WindowState& s = Windows();
    std::lock_guard<std::mutex> g(s.lock);
    // A late deactivation for a window that has already been replaced must not clear its
    // successor.
    if (s.active != window) return;
    s.active = nullptr;
    // The focus may sit in a child, so its top-level window is compared. This needs the lock, and
    // focus held under another top-level window stays.
    had_focus = s.focus && TopLevelLocked(s.focus) == window;
  }
  NotifyWindow(window, WM_ACTIVATE, WA_INACTIVE, 0);
  if (had_focus) ChangeFocus(nullptr);
}

bool ShowLocalWindow(HWND window, int command) {
  bool was_visible, show = ShowCommandShows(command);
  WindowInfo copy;
  {
    WindowState& s = Windows();
    std::lock_guard<std::mutex> g(s.lock);
    auto w = FindLocalWindowLocked(window);
    if (!w) return false;
    was_visible = (w->style & WS_VISIBLE) != 0;
    if (show)
      w->style |= WS_VISIBLE;
    else
      w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    // Only the change from hidden to shown invalidates the whole client area, in client
    // coordinates: a rect of 10,20,110,70 gives 0,0,100,50. The owner thread is woken to see it.
    if (show && !was_visible) {
      w->invalid = true;
      w->invalid_rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
      WakeQueueLocked(*w->queue);
    }
    // The copy lets the directory and foreground steps below run without the lock, which they take
    // themselves where they need it.
    copy = *w;
  }
  if (copy.published && show != was_visible) PublishWindow(copy);
  // Showing or hiding a child never moves the foreground; only windows without a parent get past
  // these tests.
  if (show && ShowCommandActivates(command) && !copy.parent) {
    SetForegroundWindow(window);
  } else if (!show && !copy.parent) {
    DeactivateLocalWindow(window);
    if (copy.published) ForegroundGone(copy.id);
  }
  return was_visible;
}

void MoveLocalWindow(HWND window, int x, int y, int width, int height) {
  WindowInfo copy;
  {
    WindowState& s = Windows();
    std::lock_guard<std::mutex> g(s.lock);
    auto w = FindLocalWindowLocked(window);
    if (!w) return;
    // The size is turned into edges: x 10 and width 100 give right 110.
    w->rect = RECT{x, y, x + width, y + height};
    copy = *w;
  }
  if (copy.published) PublishWindow(copy);
}

bool EnableLocalWindow(HWND window, bool enable) {
  bool was_disabled;
  WindowInfo copy;
  {
    WindowState& s = Windows();
    std::lock_guard<std::mutex> g(s.lock);
    auto w = FindLocalWindowLocked(window);
    if (!w) return false;
    was_disabled = (w->style & WS_DISABLED) != 0;
    if (enable)
      w->style &= ~static_cast<DWORD>(WS_DISABLED);
    else
      w->style |= WS_DISABLED;
    copy = *w;
  }
  // Equal flags mean a real change: a disabled window (true) being enabled (true), or an enabled
  // one (false) being disabled (false). Otherwise the directory is already right.
  if (copy.published && was_disabled == enable) PublishWindow(copy);
  return was_disabled;
}

BOOL ShowWindow(HWND window, int command) {
  if (command < SW_HIDE || command > SW_RESTORE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (FindLocalWindow(window)) return ShowLocalWindow(window, command) ? TRUE : FALSE;
  WindowDirectoryEntry e;
  if (!window || !ReadDirectoryEntry(ToId(window), &e)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The datagram is not waited for. The result comes from the entry read before it was sent, so it
  // is the earlier visibility, as for a local window.
  SendWindowDatagram(e.pid, kDatagramShow, e.id, 0, static_cast<WPARAM>(command), 0);
  if (ShowCommandActivates(command)) SetForegroundWindow(window);
  return e.visible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
  {
    WindowState& s = Windows();
    std::lock_guard<std::mutex> g(s.lock);
    if (auto w = FindLocalWindowLocked(window)) {
      // A window counts as visible only if its ancestors have the bit too. A parent that is not a
      // local window ends the walk with TRUE.
      for (int depth = 0; w && depth < 64; ++depth) {
        if (!(w->style & WS_VISIBLE)) return FALSE;
        if (!w->parent) return TRUE;
        w = FindLocalWindowLocked(w->parent);
      }
      return TRUE;
    }
  }
  WindowDirectoryEntry e;
  return window && ReadDirectoryEntry(ToId(window), &e) && e.visible ? TRUE : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  if (FindLocalWindow(window)) return EnableLocalWindow(window, enable != FALSE) ? TRUE : FALSE;
  WindowDirectoryEntry e;
  if (!window || !ReadDirectoryEntry(ToId(window), &e)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  SendWindowDatagram(e.pid, kDatagramEnable, e.id, 0, enable ? 1 : 0, 0);
  // The result says whether the window was disabled before, hence the inversion.
  return e.enabled ? FALSE : TRUE;
}

BOOL IsWindowEnabled(HWND window) {
  if (auto w = FindLocalWindow(window)) {
    // FindLocalWindow has released the lock by now, so it is taken again to read the style; the
    // shared pointer keeps the window alive in between.
    std::lock_guard<std::mutex> g(Windows().lock);
    return (w->style & WS_DISABLED) ? FALSE : TRUE;
  }
  WindowDirectoryEntry e;
  return window && ReadDirectoryEntry(ToId(window), &e) && e.enabled ? TRUE : FALSE;
}

void ForegroundGone(uint64_t id) {
  if (ReadForegroundId() != id) return;
  // Cleared first, so that SetForegroundWindow below finds no previous window and sends no
  // deactivation to the one that is gone. It stays 0 when nothing else is visible.
  WriteForegroundId(0);
  // As on the device, the newest window still shown comes to the front in its place: the program that
  // started another one gets back its screen when that one closes.
  uint64_t next = 0;
  // A higher id is taken as newer. With 3, 5 and 8, when 8 goes, 5 is chosen if visible, else 3.
  // The id itself is skipped because the directory may still list it.
  for (const WindowDirectoryEntry& e : ListDeviceWindows())
    if (e.id != id && e.visible && e.id > next) next = e.id;
  if (next) SetForegroundWindow(ToHandle(next));
}

BOOL SetForegroundWindow(HWND window) {
  // The handle OR 1 names the same window (and brings its owned windows along).
  window = ToHandle(ToId(window) & ~static_cast<uint64_t>(1));
  HWND top;
  bool published;
  {
    WindowState& s = Windows();
    std::lock_guard<std::mutex> g(s.lock);
    top = TopLevelLocked(window);
    auto w = FindLocalWindowLocked(top);
    published = w && w->published;
    // An unknown handle came back unchanged from TopLevelLocked, so null here sends it on to the
    // directory lookup.
    if (!w) top = nullptr;
  }
  if (top) {
    // Must be read before the new id is written, or the window losing the foreground could not be
    // told.
    uint64_t previous = ReadForegroundId();
    if (published) WriteForegroundId(ToId(top));
    // The old window is deactivated before the new one is activated. If it was this process's
    // active window, ActivateLocalWindow then finds none and does not send it WA_INACTIVE twice.
    DeactivatePrevious(previous, ToId(top));
    ActivateLocalWindow(top);
    return TRUE;
  }
  WindowDirectoryEntry e;
  if (!window || !ReadDirectoryEntry(ToId(window), &e)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  uint64_t previous = ReadForegroundId();
  WriteForegroundId(e.id);
  DeactivatePrevious(previous, e.id);
  SendWindowDatagram(e.pid, kDatagramActivate, e.id, 0, WA_ACTIVE, 0);
  return TRUE;
}

HWND GetForegroundWindow() {
  uint64_t id = ReadForegroundId();
  if (!id) return nullptr;
  if (FindLocalWindow(ToHandle(id))) return ToHandle(id);
  WindowDirectoryEntry e;
  // A stored id that is neither local nor in the directory is reported as no foreground window.
  return ReadDirectoryEntry(id, &e) ? ToHandle(id) : nullptr;
}

HWND SetFocus(HWND window) {
  HWND old;
  {
    WindowState& s = Windows();
    std::lock_guard<std::mutex> g(s.lock);
    old = s.focus;
    // Null is allowed and removes the focus. A null result can mean either failure or no earlier
    // focus.
    if (window && !FindLocalWindowLocked(window)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
  }
  // Called after the scope above ends, since ChangeFocus takes the same non-recursive lock.
  ChangeFocus(window);
  return old;
}

HWND GetFocus() {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> g(s.lock);
  return s.focus;
}

HWND GetActiveWindow() {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> g(s.lock);
  return s.active;
}
