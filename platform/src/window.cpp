// Windows of this process: creation, destruction, window longs, texts, rectangles and the search
// that also looks at other processes' windows through the device's window directory.
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/device.h"
#include "platform/wide_string.h"
#include "platform/window_directory.h"
#include "window_internal.h"

namespace {

// The queue of the calling thread. When the thread ends (the main thread too, at exit) its windows
// go away without further messages and leave the directory, its queue is closed and threads waiting
// for an answer from it are let go.
struct QueueHolder {
  // Empty until CurrentQueueLocked first runs on the thread; a thread that never needed a queue
  // has nothing to clean up.
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (!queue) return;
    // The ids are collected under the lock and used after it is released. The other functions here
    // also call the directory without holding s.lock.
    std::vector<uint64_t> unpublish;
    {
      WindowState& s = Windows();
      std::lock_guard<std::mutex> g(s.lock);
      for (auto it = s.windows.begin(); it != s.windows.end();) {
        if (it->second->queue != queue) {
          ++it;
          continue;
        }
        if (it->second->published) unpublish.push_back(it->first);
        if (s.focus == ToHandle(it->first)) s.focus = nullptr;
        if (s.active == ToHandle(it->first)) s.active = nullptr;
        it = s.windows.erase(it);
      }
      Close(s);
    }
    for (uint64_t id : unpublish) UnpublishWindow(id);
    // A second loop, so that none of these windows is still published when ForegroundGone runs.
    for (uint64_t id : unpublish) ForegroundGone(id);
  }
  // The caller holds s.lock.
  void Close(WindowState& s) {
    // Others may still hold a pointer to the queue; this flag tells them that it is closed, and
    // makes CurrentQueueLocked create a new one.
    queue->alive = false;
    for (auto& m : queue->sent) {
      // Marks the message as answered although no procedure ran; a sender still waiting would
      // otherwise go on waiting for a thread that has ended.
      m->done = true;
      if (m->sender) WakeQueueLocked(*m->sender);
    }
    queue->sent.clear();
    queue->posted.clear();
    queue->timers.clear();
    auto it = s.queues.find(queue->thread_id);
    // Erases the entry only if it is still this queue, because another queue may have been entered
    // under the same thread id.
    if (it != s.queues.end() && it->second == queue) s.queues.erase(it);
  }
};
thread_local QueueHolder current_queue;

// Holding the lock across the fork gives the child a consistent copy of the state. Only the
// forking thread lives on in the child, so a lock held by another thread could never be released
// there.
void ForkPrepare() { Windows().lock.lock(); }
void ForkParent() { Windows().lock.unlock(); }
// A forked child is a new process: it starts without windows, and only its own thread has a queue.
void ForkChild() {
  WindowState& s = Windows();
  // Clears only the child's copy. Nothing is unpublished, since the directory entries belong to
  // the parent's windows.
  s.windows.clear();
  s.focus = nullptr;
  s.active = nullptr;
  // Taken before the map is cleared, then entered again under the new thread id, as the child's
  // thread has a different one from the parent's.
  std::shared_ptr<ThreadQueue> mine = current_queue.queue;
  s.queues.clear();
  if (mine) {
    mine->thread_id = static_cast<DWORD>(syscall(SYS_gettid));
    mine->posted.clear();
    mine->sent.clear();
    mine->timers.clear();
    mine->quit = false;
    s.queues[mine->thread_id] = mine;
  }
  s.lock.unlock();
}

void DeviceChanged() { RepublishAllWindows(); }

// A missing procedure answers 0, which for WM_CREATE means that creation goes on.
LRESULT CallProcedure(WNDPROC procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return procedure ? procedure(window, message, wparam, lparam) : 0;
}

// A null name matches everything; otherwise the comparison is exact, including case.
bool MatchName(const std::u16string& have, LPCWSTR want) { return !want || have == want; }

}  // namespace

WindowState& Windows() {
  // Made once on first use and never deleted, because QueueHolder destructors still use it while
  // the process exits. The fork handlers and the device reset hook are registered in the same
  // step, so they are registered only once.
  static WindowState* state = [] {
    auto* s = new WindowState;
    pthread_atfork(ForkPrepare, ForkParent, ForkChild);
    AddDeviceResetHook(DeviceChanged);
    return s;
  }();
  return *state;
}

DWORD CurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }

// Needs s.lock held. Makes the calling thread's queue on first need, or again when the old one is
// closed, and enters it under the thread id.
std::shared_ptr<ThreadQueue> CurrentQueueLocked() {
  if (!current_queue.queue || !current_queue.queue->alive) {
    auto q = std::make_shared<ThreadQueue>();
    q->thread_id = CurrentThreadId();
    current_queue.queue = q;
    Windows().queues[q->thread_id] = q;
  }
  return current_queue.queue;
}

// Needs s.lock held. The returned pointer keeps the WindowInfo alive after the window leaves the
// map, but its fields can still change once the lock is released.
std::shared_ptr<WindowInfo> FindLocalWindowLocked(HWND window) {
  WindowState& s = Windows();
  auto it = s.windows.find(ToId(window));
  if (it == s.windows.end()) return nullptr;
  return it->second;
}

// Takes s.lock itself. The mutex is not recursive, so code that already holds it must call
// FindLocalWindowLocked.
std::shared_ptr<WindowInfo> FindLocalWindow(HWND window) {
  if (!window) return nullptr;
  WindowState& s = Windows();
  std::lock_guard<std::mutex> g(s.lock);
  return FindLocalWindowLocked(window);
}

// Checks class and parent, enters the window in the map, publishes it if it has no parent, and
// only then sends WM_CREATE. The calling thread becomes the owner through its queue.
HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  WindowClassInfo c;
  if (!class_name || !LookUpWindowClass(class_name, &c)) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return nullptr;
  }
  // A parent must be a window of this process.
  if (parent && !FindLocalWindow(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // The default for x also replaces y, and the default for width also replaces height, whatever
  // the caller passed for them.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) {
    width = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);
  }
  auto w = std::make_shared<WindowInfo>();
  w->id = AllocateWindowId();
  w->class_name = c.name;
  w->title = title ? title : u"";
  w->procedure = c.procedure;
  w->style = style;
  w->ex_style = ex_style;
  w->user_data = 0;
  w->control_id = reinterpret_cast<LONG_PTR>(menu);
  w->instance = instance;
  w->parent = parent;
  w->rect = RECT{x, y, x + width, y + height};
  w->invalid = true;
  // The whole area starts out invalid, in window coordinates, so the origin is 0,0 and not x,y.
  w->invalid_rect = RECT{0, 0, width, height};
  w->destroying = false;
  // Only windows without a parent go into the device's directory; children stay unknown to other
  // processes.
  w->published = !parent;
  w->extra.assign(static_cast<size_t>(c.window_extra), 0);
  HWND handle = ToHandle(w->id);
  {
    // The window must be in the map before WM_CREATE, so that its procedure can already use the
    // handle with the functions here.
    WindowState& s = Windows();
    std::lock_guard<std::mutex> g(s.lock);
    w->queue = CurrentQueueLocked();
    s.windows[w->id] = w;
  }
  if (w->published) {
    PublishWindow(*w);
    StartMessageReceiver();
  }
  CREATESTRUCTW create{};
  create.lpCreateParams = param;
  create.hInstance = instance;
  create.hMenu = menu;
  create.hwndParent = parent;
  create.cx = width;
  create.cy = height;
  create.x = x;
  create.y = y;
  create.style = static_cast<LONG>(style);
  create.lpszName = title;
  create.lpszClass = class_name;
  create.dwExStyle = ex_style;
  // Called without the lock, as the procedure may call back into functions that take it. An answer
  // of -1 refuses the window.
  if (CallProcedure(w->procedure, handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(handle);
    // Set after DestroyWindow, which runs the window's procedure and could leave another error
    // behind.
    SetLastError(ERROR_INVALID_FUNCTION);
    return nullptr;
  }
  return handle;
}

// Marks the window, sends WM_DESTROY, destroys the children, sends WM_NCDESTROY and only then
// removes it from the map. The handle therefore works in both messages, and the children go while
// their parent still exists.
BOOL DestroyWindow(HWND window) {
  std::shared_ptr<WindowInfo> w;
  std::vector<HWND> children;
  if (!FindLocalWindow(window)) {
    // Another process's window cannot be destroyed from here.
    WindowDirectoryEntry e;
    SetLastError(window && ReadDirectoryEntry(ToId(window), &e) ? ERROR_ACCESS_DENIED
                                                                : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  {
    WindowState& s = Windows();
    std::lock_guard<std::mutex> g(s.lock);
    // Looked up again, because the lock was free since the first check and the window may have
    // gone meanwhile.
    w = FindLocalWindowLocked(window);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (w->queue->thread_id != CurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);  // only the owner thread destroys its windows
      return FALSE;
    }
    // A call from inside the window's own WM_DESTROY ends here, so the messages are not sent twice
    // and the calls do not recurse.
    if (w->destroying) return TRUE;
    w->destroying = true;
    if (s.focus == window) s.focus = nullptr;
    if (s.active == window) s.active = nullptr;
    // Collected now and destroyed later, since DestroyWindow takes the lock and changes this map.
    // A child that the WM_DESTROY handler has already destroyed just fails the lookup.
    for (auto& [id, other] : s.windows)
      if (other->parent == window) children.push_back(ToHandle(id));
  }
  CallProcedure(w->procedure, window, WM_DESTROY, 0, 0);
  for (HWND child : children) DestroyWindow(child);
  CallProcedure(w->procedure, window, WM_NCDESTROY, 0, 0);
  {
    WindowState& s = Windows();
    std::lock_guard<std::mutex> g(s.lock);
    s.windows.erase(w->id);
    ForgetWindowMessagesLocked(window);
  }
  if (w->published) {
    UnpublishWindow(w->id);
    ForegroundGone(w->id);
  }
  return TRUE;
}

BOOL IsWindow(HWND window) {
  if (!window) return FALSE;
  // Stays TRUE during destruction, until the window leaves the map after WM_NCDESTROY.
  if (FindLocalWindow(window)) return TRUE;
  WindowDirectoryEntry e;
  return ReadDirectoryEntry(ToId(window), &e) ? TRUE : FALSE;
}

HWND GetParent(HWND window) {
  auto w = FindLocalWindow(window);
  // Null stands for a window without a parent, another process's window and an unknown handle
  // alike, and no error is set.
  return w ? w->parent : nullptr;
}

LONG_PTR GetWindowLongW(HWND window, int index) {
  WindowState& s = Windows();
  std::unique_lock<std::mutex> g(s.lock);
  auto w = FindLocalWindowLocked(window);
  if (!w) {
    // Released before the directory is read; nothing below in this branch needs the local state.
    g.unlock();
    WindowDirectoryEntry e;
    if (window && ReadDirectoryEntry(ToId(window), &e)) {
      // For another process's window only the style can be read. It is rebuilt from two directory
      // flags, so bits other than WS_VISIBLE and WS_DISABLED are missing.
      if (index == GWL_STYLE)
        return static_cast<LONG_PTR>((e.visible ? WS_VISIBLE : 0) | (e.enabled ? 0 : WS_DISABLED));
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->procedure);
    case GWL_USERDATA:
      return w->user_data;
    case GWL_STYLE:
      return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(w->ex_style);
    case GWL_ID:
      return w->control_id;
    case GWL_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
  }
  // A non-negative index is a byte offset into the extra bytes, and the whole value must fit: with
  // 16 extra bytes and an 8-byte LONG_PTR, 8 is the last valid offset.
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    LONG_PTR v;
    // Copied bytewise because the offset need not be aligned for a LONG_PTR.
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

LONG_PTR SetWindowLongW(HWND window, int index, LONG_PTR value) {
  WindowState& s = Windows();
  std::unique_lock<std::mutex> g(s.lock);
  auto w = FindLocalWindowLocked(window);
  if (!w) {
    g.unlock();
    WindowDirectoryEntry e;
    // Another process's window: its procedure and data cannot be reached from here.
    SetLastError(window && ReadDirectoryEntry(ToId(window), &e) ? ERROR_ACCESS_DENIED
                                                                : ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Returning 0 can mean failure or an old value of 0. Clearing the error first lets the caller
  // tell them apart with GetLastError.
  SetLastError(ERROR_SUCCESS);
  LONG_PTR old = 0;
  switch (index) {
    case GWL_WNDPROC:
      if (!value) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      old = reinterpret_cast<LONG_PTR>(w->procedure);
      w->procedure = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWL_USERDATA:
      old = w->user_data;
      w->user_data = value;
      return old;
    case GWL_ID:
      old = w->control_id;
      w->control_id = value;
      return old;
    case GWL_EXSTYLE:
      old = static_cast<LONG_PTR>(w->ex_style);
      w->ex_style = static_cast<DWORD>(value);
      return old;
    case GWL_STYLE: {
      old = static_cast<LONG_PTR>(w->style);
      w->style = static_cast<DWORD>(value);
      // The XOR leaves the bits that changed. Only a change of visibility or of the disabled state
      // is published, since the other style bits are not read from the directory.
      bool republish = w->published && ((static_cast<DWORD>(old) ^ w->style) & (WS_VISIBLE | WS_DISABLED));
      // The copy is taken under the lock, so PublishWindow can work on a consistent state after
      // the lock is released.
      WindowInfo copy = *w;
      g.unlock();
      if (republish) PublishWindow(copy);
      return old;
    }
  }
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return CallProcedure(procedure, window, message, wparam, lparam);
}

// Handles the messages a procedure passes on. The functions it calls take the lock themselves, so
// it must be called without s.lock.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_PAINT:
      // Marks the window as painted; otherwise the invalid area would keep asking for WM_PAINT.
      ValidateRect(window, nullptr);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETTEXT:
      return SetWindowTextW(window, reinterpret_cast<LPCWSTR>(lparam));
    case WM_GETTEXT:
      // wparam carries the buffer size in characters, closing zero included.
      return GetWindowTextW(window, reinterpret_cast<LPWSTR>(lparam), static_cast<int>(wparam));
    case WM_FORWARDMSG:
    default:
      return 0;
  }
}

// Works only for windows of this process. A null text becomes an empty title.
BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  WindowState& s = Windows();
  std::unique_lock<std::mutex> g(s.lock);
  auto w = FindLocalWindowLocked(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  w->title = text ? text : u"";
  WindowInfo copy = *w;
  g.unlock();
  if (copy.published) PublishWindow(copy);
  return TRUE;
}

namespace {
// Cuts the text to size - 1 characters and closes it: "Notes" with a size of 4 gives "Not" and
// returns 3.
int CopyOut(const std::u16string& text, LPWSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), buffer);
  buffer[n] = 0;
  return static_cast<int>(n);
}

bool LocalOrRemoteNames(HWND window, std::u16string* class_name, std::u16string* title) {
  if (auto w = FindLocalWindow(window)) {
    // FindLocalWindow has released the lock, so it is taken again to copy the strings; w keeps the
    // info alive in between.
    std::lock_guard<std::mutex> g(Windows().lock);
    *class_name = w->class_name;
    *title = w->title;
    return true;
  }
  WindowDirectoryEntry e;
  if (!window || !ReadDirectoryEntry(ToId(window), &e)) return false;
  *class_name = e.class_name;
  *title = e.title;
  return true;
}
}  // namespace

int GetWindowTextW(HWND window, LPWSTR buffer, int size) {
  std::u16string class_name, title;
  if (!LocalOrRemoteNames(window, &class_name, &title)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    // Leaves an empty string behind, so a caller that ignores the result does not read old buffer
    // contents.
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
  }
  return CopyOut(title, buffer, size);
}

int GetClassNameW(HWND window, LPWSTR buffer, int size) {
  std::u16string class_name, title;
  if (!LocalOrRemoteNames(window, &class_name, &title)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
  }
  return CopyOut(class_name, buffer, size);
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
  // A null rect fails without setting an error.
  if (!rect) return FALSE;
  if (auto w = FindLocalWindow(window)) {
    std::lock_guard<std::mutex> g(Windows().lock);
    *rect = w->rect;
    return TRUE;
  }
  WindowDirectoryEntry e;
  if (window && ReadDirectoryEntry(ToId(window), &e)) {
    *rect = e.rect;
    return TRUE;
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return FALSE;
}

// Windows have no frame here, so the client area is the window's full size moved to the origin:
// {10, 20, 110, 70} gives {0, 0, 100, 50}.
BOOL GetClientRect(HWND window, LPRECT rect) {
  RECT r;
  if (!rect || !GetWindowRect(window, &r)) return FALSE;
  *rect = RECT{0, 0, r.right - r.left, r.bottom - r.top};
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
  if (FindLocalWindow(window)) {
    MoveLocalWindow(window, x, y, width, height);
    return TRUE;
  }
  WindowDirectoryEntry e;
  if (window && ReadDirectoryEntry(ToId(window), &e)) {
    // Packs x into the upper and y into the lower 32 bits. The cast to uint32_t stops a negative y
    // from spreading its sign into x: 5 and -1 give 0x00000005FFFFFFFF.
    WPARAM position = (static_cast<WPARAM>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
    LPARAM size = static_cast<LPARAM>((static_cast<uint64_t>(static_cast<uint32_t>(width)) << 32) |
                                      static_cast<uint32_t>(height));
    // Another process's window is moved by its owner, so the result tells only how the sending
    // went, not that the window has moved.
    return SendWindowDatagram(e.pid, kDatagramMove, e.id, 0, position, size) ? TRUE : FALSE;
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return FALSE;
}

// The second parameter, the place in the window order, is ignored.
BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags) {
  RECT r;
  if (!GetWindowRect(window, &r)) return FALSE;
  // MoveWindow needs a full rectangle, so whichever part is to stay is filled in from the current
  // one. With both flags set, the move is skipped altogether.
  if (flags & SWP_NOMOVE) {
    x = r.left;
    y = r.top;
  }
  if (flags & SWP_NOSIZE) {
    width = r.right - r.left;
    height = r.bottom - r.top;
  }
  if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
    MoveWindow(window, x, y, width, height, TRUE);
  if (flags & SWP_SHOWWINDOW) ShowWindow(window, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
  return TRUE;
}

HWND FindWindowW(LPCWSTR class_name, LPCWSTR title) {
  {
    WindowState& s = Windows();
    std::lock_guard<std::mutex> g(s.lock);
    for (auto& [id, w] : s.windows)
      if (!w->parent && !w->destroying && MatchName(w->class_name, class_name) && MatchName(w->title, title))
        return ToHandle(id);
  }
  // The directory also holds this process's own windows. They were searched above, and skipping
  // them here keeps out one that is being destroyed but is still published.
  int32_t self = static_cast<int32_t>(getpid());
  for (const auto& e : ListDeviceWindows())
    if (e.pid != self && MatchName(e.class_name, class_name) && MatchName(e.title, title))
      return ToHandle(e.id);
  return nullptr;
}
