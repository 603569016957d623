// Per-thread message queues: posting, sending across threads, retrieval in the device's order
// (sent, posted, quit, paint, timer), translation, dispatch and painting state.
#include <unistd.h>

#include <chrono>

#include "platform/clock.h"
#include "platform/window_directory.h"
#include "window_internal.h"

namespace {

// A queue holds at most this many posted messages; posting to a full queue fails.
constexpr size_t kMaxPosted = 10000;

// The pair 0, 0 means no filter; otherwise both ends are included.
bool InRange(UINT message, UINT first, UINT last) {
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

// A null window accepts messages for every window as well as thread messages, whose window is
// null. A given window shuts thread messages out.
bool Matches(HWND msg_window, UINT message, HWND window, UINT first, UINT last) {
  return (!window || msg_window == window) && InRange(message, first, last);
}

uint64_t RealNow() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// Wakes every queue when the manual clock moves. When the clock in use changes (the manual clock put
// in or taken out), running timers keep the time they had left, counted on the new clock.
void ClockMoved(void*) {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> g(s.lock);
  bool manual = ManualClockInstalled();
  uint64_t now = ClockNow();
  if (manual != s.clock_manual) {
    // The time left must be measured on the old clock. A manual clock that was taken out can no
    // longer be asked, so its last known time is used. With before at 4200, a timer due at 5000
    // has 800 left; if the new clock reads 100, it becomes due at 900. An overdue timer becomes
    // due at once.
    uint64_t before = s.clock_manual ? s.last_manual_now : RealNow();
    for (auto& [id, q] : s.queues)
      for (auto& t : q->timers) t.due = now + (t.due > before ? t.due - before : 0);
    s.clock_manual = manual;
  }
  if (manual) s.last_manual_now = now;
  for (auto& [id, q] : s.queues) WakeQueueLocked(*q);
}

}  // namespace

// Registers the listener once per process and records the clock in use, which ClockMoved needs for
// its first comparison. The caller holds the window state lock.
void EnsureClockListenerLocked() {
  WindowState& s = Windows();
  if (s.clock_listener) return;
  s.clock_listener = true;
  s.clock_manual = ManualClockInstalled();
  s.last_manual_now = ClockNow();
  AddClockListener(ClockMoved, nullptr);
}

namespace {

// Runs every message that other threads sent to this thread, without the lock.
void RunSentLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& q) {
  while (!q.sent.empty()) {
    std::shared_ptr<SentMessage> m = q.sent.front();
    // Removed before the lock is released, so that a procedure which itself retrieves messages
    // does not run the same one again.
    q.sent.pop_front();
    auto w = FindLocalWindowLocked(m->hwnd);
    // The window may have gone since the message was sent. The message is then still marked done,
    // with result 0, so that its sender stops waiting.
    WNDPROC procedure = w && !w->destroying ? w->procedure : nullptr;
    // Window procedures call back into functions that take this lock, which is not recursive.
    lock.unlock();
    LRESULT result = procedure ? procedure(m->hwnd, m->message, m->wparam, m->lparam) : 0;
    lock.lock();
    m->result = result;
    m->done = true;
    // Messages from NotifyWindow have no sender to wake.
    if (m->sender) WakeQueueLocked(*m->sender);
  }
}

MSG MakeMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  MSG m{};
  m.hwnd = window;
  m.message = message;
  m.wParam = wparam;
  m.lParam = lparam;
  m.time = GetTickCount();
  return m;
}

// The next message for this thread, without waiting. Sent messages are run on the way.
bool TakeMessageLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& q, MSG* out, HWND window, UINT first,
                       UINT last, bool remove) {
  // Runs before the queue is examined, because it releases the lock and the procedures may post or
  // remove messages. The window and range filters do not hold sent messages back.
  RunSentLocked(lock, q);
  WindowState& s = Windows();
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!Matches(it->hwnd, it->message, window, first, last)) continue;
    *out = *it;
    if (remove) q.posted.erase(it);
    q.message_time = out->time;
    return true;
  }
  // Quit is a flag rather than a queued message, and it waits until nothing is posted, including
  // messages that the filter skipped above. The window filter does not apply to it.
  if (q.quit && q.posted.empty() && InRange(WM_QUIT, first, last)) {
    *out = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(q.quit_code), 0);
    if (remove) q.quit = false;
    return true;
  }
  if (InRange(WM_PAINT, first, last)) {
    for (auto& [id, w] : s.windows) {
      // WM_PAINT is made from the window's state, and taking it does not clear that state. Until
      // ValidateRect clears the invalid mark, each retrieval that gets this far finds the window
      // again.
      if (w->queue.get() != &q || !w->invalid || w->destroying || !(w->style & WS_VISIBLE)) continue;
      if (window && ToHandle(id) != window) continue;
      *out = MakeMessage(ToHandle(id), WM_PAINT, 0, 0);
      return true;
    }
  }
  if (InRange(WM_TIMER, first, last)) {
    uint64_t now = ClockNow();
    TimerInfo* best = nullptr;
    for (auto& t : q.timers) {
      if (t.due > now || (window && t.hwnd != window)) continue;
      // The earliest deadline wins, and equal deadlines go to the lower order. Firing gives a
      // timer a new, higher order, so timers that fall due together take turns.
      if (!best || t.due < best->due || (t.due == best->due && t.order < best->order)) best = &t;
    }
    if (best) {
      *out = MakeMessage(best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->procedure));
      if (remove) {
        // Counted from now, not from the old deadline, so missed ticks merge into one. A 100 ms
        // timer due at 1000 and taken at 1350 fires once and is next due at 1450.
        best->due = now + best->elapse;
        best->order = ++s.timer_order;
      }
      q.message_time = out->time;
      return true;
    }
  }
  return false;
}

// The earliest timer deadline of the queue, or UINT64_MAX.
uint64_t NextDeadlineLocked(const ThreadQueue& q, HWND window) {
  uint64_t next = UINT64_MAX;
  for (auto& t : q.timers)
    if ((!window || t.hwnd == window) && t.due < next) next = t.due;
  return next;
}

void WaitLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& q, HWND window, UINT first, UINT last) {
  // When the range leaves out WM_TIMER, deadlines are ignored, since waking for them would yield
  // no message.
  uint64_t next = InRange(WM_TIMER, first, last) ? NextDeadlineLocked(q, window) : UINT64_MAX;
  if (next == UINT64_MAX || ManualClockInstalled()) {
    // With the manual clock nothing moves time but the clock itself, which wakes every queue.
    q.wake.wait(lock);
    return;
  }
  uint64_t now = ClockNow();
  // A deadline already reached returns at once and lets the caller look again. Waking early is
  // harmless for the same reason: GetMessageW retries in a loop.
  if (next > now) q.wake.wait_for(lock, std::chrono::milliseconds(next - now));
}

bool PostToQueueLocked(ThreadQueue& q, const MSG& m) {
  if (!q.alive || q.posted.size() >= kMaxPosted) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  q.posted.push_back(m);
  WakeQueueLocked(q);
  return true;
}

// Timer procedures named in a WM_TIMER's lParam are called only when a live timer of this process has
// that procedure; a posted WM_TIMER cannot make the dispatcher call an arbitrary address.
bool IsTimerProcedureLocked(TIMERPROC procedure) {
  for (auto& [id, q] : Windows().queues)
    for (auto& t : q->timers)
      if (t.procedure == procedure) return true;
  return false;
}

}  // namespace

// Clears posted messages and timers of the window from every queue; the caller holds the lock.
// Sent messages stay queued, and RunSentLocked answers them with 0 once the window cannot be
// found.
void ForgetWindowMessagesLocked(HWND window) {
  for (auto& [id, q] : Windows().queues) {
    for (auto it = q->posted.begin(); it != q->posted.end();)
      it = it->hwnd == window ? q->posted.erase(it) : it + 1;
    for (auto it = q->timers.begin(); it != q->timers.end();)
      it = it->hwnd == window ? q->timers.erase(it) : it + 1;
  }
}

// Returns -1 for a null msg, FALSE for WM_QUIT and TRUE for anything else, so a plain non-zero
// test also accepts the error.
BOOL GetMessageW(LPMSG msg, HWND window, UINT first, UINT last) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  WindowState& s = Windows();
  std::unique_lock<std::mutex> lock(s.lock);
  EnsureClockListenerLocked();
  // The shared pointer keeps the queue in existence while the lock is released for waiting or for
  // running procedures.
  std::shared_ptr<ThreadQueue> q = CurrentQueueLocked();
  // The lock is held from the failed look to the start of the wait, so a message posted in between
  // cannot be missed.
  while (!TakeMessageLocked(lock, *q, msg, window, first, last, true))
    WaitLocked(lock, *q, window, first, last);
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

// Does not wait for a message, but still runs those sent by other threads, even without PM_REMOVE.
BOOL PeekMessageW(LPMSG msg, HWND window, UINT first, UINT last, UINT remove) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  WindowState& s = Windows();
  std::unique_lock<std::mutex> lock(s.lock);
  std::shared_ptr<ThreadQueue> q = CurrentQueueLocked();
  return TakeMessageLocked(lock, *q, msg, window, first, last, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN) return FALSE;
  WPARAM key = msg->wParam;
  WCHAR c = 0;
  // Key codes for letters equal the capital letters, so key 0x41 becomes the character 0x61, a
  // small a. Keys not listed here produce no character and return FALSE.
  if (key >= 'A' && key <= 'Z')
    c = static_cast<WCHAR>(key - 'A' + 'a');
  else if (key >= '0' && key <= '9')
    c = static_cast<WCHAR>(key);
  else if (key == VK_SPACE || key == VK_RETURN || key == VK_BACK || key == VK_TAB || key == VK_ESCAPE)
    c = static_cast<WCHAR>(key);
  if (!c) return FALSE;
  WindowState& s = Windows();
  std::lock_guard<std::mutex> g(s.lock);
  std::shared_ptr<ThreadQueue> q = CurrentQueueLocked();
  // The character comes next, before anything posted later.
  q->posted.push_front(MakeMessage(msg->hwnd, WM_CHAR, c, msg->lParam));
  return TRUE;
}

UINT ReplyMarkerMessage() {
  // A static local registers the name once, on first use, even with several threads calling. The
  // number is 0 if registration failed.
  static const UINT number = RegisterWindowMessageW(u"TarvoLayerReplyMarker");
  return number;
}

UINT PostedMessageHandled() {
  static const UINT number = RegisterWindowMessageW(u"TarvoMessageHandled");
  return number;
}

namespace {

// The message ahead of the marker has been handled: tell the reply window, here or in its process.
void SendReply(const MSG* marker) {
  // In a marker, hwnd is the window that got the message, wParam the id of the reply window and
  // lParam the process that owns the reply window.
  const int32_t pid = static_cast<int32_t>(marker->lParam);
  const uint64_t target = ToId(marker->hwnd);
  if (pid == static_cast<int32_t>(getpid()))
    PostMessageW(ToHandle(marker->wParam), PostedMessageHandled(), static_cast<WPARAM>(target), 0);
  else
    SendWindowDatagram(pid, kDatagramPost, marker->wParam, PostedMessageHandled(),
                       static_cast<WPARAM>(target), 0);
}

}  // namespace

BOOL PostMessageWithReply(HWND window, UINT message, WPARAM wparam, LPARAM lparam, HWND reply) {
  const uint64_t reply_id = ToId(reply);
  // The reply window must belong to this process, because the reply is routed by this process's
  // pid. Its id must fit in 32 bits, the width of the datagram field that carries it.
  if (!reply || reply_id > 0xFFFFFFFFu || !FindLocalWindow(reply)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The marker goes into the same queue behind the message, so a thread that takes messages in
  // order dispatches it only after taking the message itself.
  if (FindLocalWindow(window))
    return PostMessageW(window, message, wparam, lparam) &&
           PostMessageW(window, ReplyMarkerMessage(), static_cast<WPARAM>(reply_id), getpid());
  WindowDirectoryEntry e;
  if (!window || !ReadDirectoryEntry(ToId(window), &e)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SendWindowDatagram(e.pid, kDatagramPostReply, e.id, message, wparam, lparam,
                            static_cast<uint32_t>(reply_id));
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  // The zero test matters when registering the marker failed: both numbers would be 0, and an
  // ordinary message 0 would pass for a marker.
  if (msg->message == ReplyMarkerMessage() && msg->message != 0) {
    SendReply(msg);
    return 0;
  }
  if (msg->message == WM_TIMER && msg->lParam) {
    TIMERPROC procedure = reinterpret_cast<TIMERPROC>(msg->lParam);
    {
      // The lock covers only the check. The procedure runs without it, since it may set timers or
      // post messages.
      std::lock_guard<std::mutex> g(Windows().lock);
      if (!IsTimerProcedureLocked(procedure)) return 0;
    }
    procedure(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  auto w = FindLocalWindow(msg->hwnd);
  if (!w) return 0;
  WNDPROC procedure;
  {
    std::lock_guard<std::mutex> g(Windows().lock);
    if (w->destroying) return 0;
    procedure = w->procedure;
  }
  return procedure ? procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  WindowState& s = Windows();
  {
    std::lock_guard<std::mutex> g(s.lock);
    // Without a window the message goes to the calling thread's own queue.
    if (!window)
      return PostToQueueLocked(*CurrentQueueLocked(), MakeMessage(nullptr, message, wparam, lparam));
    if (auto w = FindLocalWindowLocked(window))
      return PostToQueueLocked(*w->queue, MakeMessage(window, message, wparam, lparam)) ? TRUE : FALSE;
  }
  // The lock is released by now: reading the directory and sending to another process can take
  // time, and a full receiver can hold the send for up to a second.
  WindowDirectoryEntry e;
  if (!ReadDirectoryEntry(ToId(window), &e)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SendWindowDatagram(e.pid, kDatagramPost, e.id, message, wparam, lparam) ? TRUE : FALSE;
}

BOOL PostThreadMessageW(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam) {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.queues.find(thread_id);
  if (it == s.queues.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);  // no such thread, or it never used its queue
    return FALSE;
  }
  // These messages carry a null window, so DispatchMessageW drops ordinary ones; the thread's own
  // loop must act on them before dispatching.
  return PostToQueueLocked(*it->second, MakeMessage(nullptr, message, wparam, lparam)) ? TRUE : FALSE;
}

// Takes one of three paths. A window of this thread is called directly, one of another thread gets
// a queued message and the caller waits for its result, and one of another process only gets a
// posted message, with 0 returned at once.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  WindowState& s = Windows();
  std::unique_lock<std::mutex> lock(s.lock);
  auto w = FindLocalWindowLocked(window);
  if (!w) {
    lock.unlock();
    WindowDirectoryEntry e;
    if (window && ReadDirectoryEntry(ToId(window), &e))
      SendWindowDatagram(e.pid, kDatagramPost, e.id, message, wparam, lparam);
    else
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  std::shared_ptr<ThreadQueue> me = CurrentQueueLocked();
  if (w->queue == me) {
    // A window being destroyed still receives WM_NCDESTROY on this path, but nothing else.
    WNDPROC procedure = w->destroying && message != WM_NCDESTROY ? nullptr : w->procedure;
    lock.unlock();
    return procedure ? procedure(window, message, wparam, lparam) : 0;
  }
  // A queue that is no longer alive would leave the sender waiting for an answer.
  if (!w->queue->alive) return 0;
  auto m = std::make_shared<SentMessage>();
  *m = SentMessage{window, message, wparam, lparam, 0, false, false, me};
  w->queue->sent.push_back(m);
  WakeQueueLocked(*w->queue);
  // While waiting, run what other threads send to this one, so two threads sending to each other
  // do not wait for ever.
  while (!m->done) {
    RunSentLocked(lock, *me);
    // Tested again because RunSentLocked releases the lock: the answer and its wake-up may have
    // come meanwhile, and waiting then could last for ever.
    if (!m->done) me->wake.wait(lock);
  }
  return m->result;
}

// Like SendMessageW for windows of this process, but without a result. On the window's own thread
// the procedure runs before this returns; for another thread the message is queued with no sender
// and the caller goes on. Other windows are ignored.
void NotifyWindow(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  WindowState& s = Windows();
  std::unique_lock<std::mutex> lock(s.lock);
  auto w = FindLocalWindowLocked(window);
  if (!w || w->destroying) return;
  if (w->queue->thread_id == CurrentThreadId()) {
    WNDPROC procedure = w->procedure;
    lock.unlock();
    if (procedure) procedure(window, message, wparam, lparam);
    return;
  }
  if (!w->queue->alive) return;
  auto m = std::make_shared<SentMessage>();
  *m = SentMessage{window, message, wparam, lparam, 0, false, true, nullptr};
  w->queue->sent.push_back(m);
  WakeQueueLocked(*w->queue);
}

void PostQuitMessage(int exit_code) {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> g(s.lock);
  std::shared_ptr<ThreadQueue> q = CurrentQueueLocked();
  // Calling this again before the quit is taken replaces the exit code and still yields a single
  // WM_QUIT.
  q->quit = true;
  q->quit_code = exit_code;
  WakeQueueLocked(*q);
}

DWORD GetMessageTime() {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> g(s.lock);
  return CurrentQueueLocked()->message_time;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL) {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> g(s.lock);
  auto invalidate = [rect](WindowInfo& w) {
    RECT all{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
    RECT r = rect ? *rect : all;
    if (!w.invalid) {
      w.invalid_rect = r;
    } else {
      // Grows the bounds to hold both rectangles: (0,0,10,10) and (20,20,30,30) become
      // (0,0,30,30), including the area between them.
      w.invalid_rect.left = std::min(w.invalid_rect.left, r.left);
      w.invalid_rect.top = std::min(w.invalid_rect.top, r.top);
      w.invalid_rect.right = std::max(w.invalid_rect.right, r.right);
      w.invalid_rect.bottom = std::max(w.invalid_rect.bottom, r.bottom);
    }
    w.invalid = true;
    // A thread waiting in GetMessageW has to look again to find the new WM_PAINT.
    WakeQueueLocked(*w.queue);
  };
  if (!window) {
    for (auto& [id, w] : s.windows) invalidate(*w);
    return TRUE;
  }
  auto w = FindLocalWindowLocked(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  invalidate(*w);
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> g(s.lock);
  auto w = FindLocalWindowLocked(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The invalid part is kept as its bounds: it becomes valid when the rectangle covers them.
  const RECT& r = w->invalid_rect;
  // A partial cover changes nothing: with bounds (0,0,30,30), validating (0,0,20,30) leaves the
  // whole area invalid. A null rectangle validates everything.
  if (!rect ||
      (rect->left <= r.left && rect->top <= r.top && rect->right >= r.right && rect->bottom >= r.bottom))
    w->invalid = false;
  return TRUE;
}

BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL) {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> g(s.lock);
  auto w = FindLocalWindowLocked(window);
  if (!w) return FALSE;
  // Reading the area does not validate it, so WM_PAINT stays due.
  if (rect) *rect = w->invalid ? w->invalid_rect : RECT{0, 0, 0, 0};
  return w->invalid ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
  bool paint;
  {
    WindowState& s = Windows();
    std::lock_guard<std::mutex> g(s.lock);
    auto w = FindLocalWindowLocked(window);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    paint = w->invalid && (w->style & WS_VISIBLE);
  }
  // Sent after the lock is released, because SendMessageW takes it again. This paints ahead of
  // messages already posted.
  if (paint) SendMessageW(window, WM_PAINT, 0, 0);
  return TRUE;
}

bool NextTimerDeadline(uint64_t* deadline) {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> g(s.lock);
  // Covers only the calling thread's timers, for all its windows. The result may already lie in
  // the past if a timer is overdue.
  uint64_t next = NextDeadlineLocked(*CurrentQueueLocked(), nullptr);
  if (next == UINT64_MAX) return false;
  if (deadline) *deadline = next;
  return true;
}
