// Window and thread timers. A timer is not a queued message: its WM_TIMER is made when the queue has
// nothing else to give, so it has the lowest priority and is never queued twice.
#include "platform/clock.h"
#include "window_internal.h"

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure) {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> g(s.lock);
  EnsureClockListenerLocked();
  std::shared_ptr<ThreadQueue> q;
  if (window) {
    auto w = FindLocalWindowLocked(window);
    if (!w || w->destroying) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);  // timers of other processes' windows cannot be set
      return 0;
    }
    q = w->queue;
  } else {
    q = CurrentQueueLocked();
  }
  uint64_t due = ClockNow() + elapse;
  for (auto& t : q->timers) {
    if (t.hwnd != window || t.id != id) continue;
    // Setting an existing timer again restarts it with the new period.
    t.elapse = elapse;
    t.procedure = procedure;
    t.due = due;
    t.order = ++s.timer_order;
    WakeQueueLocked(*q);
    return window ? (id ? id : 1) : id;
  }
  if (!window) {
    // A new thread timer gets an id of its own; the asked one is used only to find an existing timer.
    do {
      id = ++s.next_thread_timer;
      if (id == 0) id = s.next_thread_timer = 0x7F01;
    } while ([&] {
      for (auto& t : q->timers)
        if (!t.hwnd && t.id == id) return true;
      return false;
    }());
  }
  q->timers.push_back(TimerInfo{window, id, elapse, procedure, due, ++s.timer_order});
  WakeQueueLocked(*q);
  return window ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> g(s.lock);
  std::shared_ptr<ThreadQueue> q;
  if (window) {
    auto w = FindLocalWindowLocked(window);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    q = w->queue;
  } else {
    q = CurrentQueueLocked();
  }
  for (auto it = q->timers.begin(); it != q->timers.end(); ++it) {
    if (it->hwnd != window || it->id != id) continue;
    q->timers.erase(it);
    WakeQueueLocked(*q);
    return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}
