// Waiting on objects: WaitForSingleObject and WaitForMultipleObjects over the shared wait states,
// with deadlines on the device's clock.
#include <algorithm>
#include <chrono>

#include "platform/clock.h"
#include "platform/sync.h"
#include "sync_internal.h"

namespace {

// Waiters with a deadline, so that a move of the manual clock wakes them to look at it again.
std::vector<Waiter*>& TimedWaiters() {
  static auto* waiters = new std::vector<Waiter*>();
  return *waiters;
}

void OnClockMoved(void*) {
  std::lock_guard<std::mutex> g(SyncLock());
  for (Waiter* w : TimedWaiters()) w->cv.notify_all();
}

void ListenToClock() {
  static std::once_flag once;
  std::call_once(once, [] { AddClockListener(OnClockMoved, nullptr); });
}

bool IsWaitable(HandleKind kind) {
  return kind == HandleKind::Event || kind == HandleKind::Thread || kind == HandleKind::MsgQueue ||
         kind == HandleKind::Process;
}

}  // namespace

std::mutex& SyncLock() {
  static auto* lock = new std::mutex();
  return *lock;
}

void NotifyWaiters(WaitState* state) {
  for (const WaitState::Registration& r : state->waiters) r.waiter->cv.notify_all();
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<KernelObject>> keep;
  std::vector<WaitState*> states;
  for (DWORD i = 0; i < count; ++i) {
    std::shared_ptr<KernelObject> object = FindAnyHandle(handles[i]);
    if (!object || !IsWaitable(object->kind)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    states.push_back(static_cast<WaitableObject*>(object.get())->state.get());
    keep.push_back(std::move(object));
  }
  bool timed = milliseconds != INFINITE;
  uint64_t deadline = timed ? ClockNow() + milliseconds : 0;
  if (timed && milliseconds > 0) ListenToClock();
  bool polled = std::any_of(states.begin(), states.end(), [](WaitState* s) { return s->Polled(); });

  Waiter waiter;
  waiter.wait_all = wait_all != FALSE;
  std::unique_lock<std::mutex> lock(SyncLock());
  bool registered = false;
  DWORD result = WAIT_TIMEOUT;
  for (;;) {
    if (waiter.woken != Waiter::WAIT_FAILED_MARK) {
      result = WAIT_OBJECT_0 + waiter.woken;
      break;
    }
    if (wait_all) {
      if (std::all_of(states.begin(), states.end(), [](WaitState* s) { return s->Ready(); })) {
        for (WaitState* s : states) s->Acquire();
        result = WAIT_OBJECT_0;
        break;
      }
    } else {
      DWORD ready = count;
      for (DWORD i = 0; i < count && ready == count; ++i)
        if (states[i]->Ready()) ready = i;
      if (ready < count) {
        states[ready]->Acquire();
        result = WAIT_OBJECT_0 + ready;
        break;
      }
    }
    uint64_t now = timed ? ClockNow() : 0;
    if (timed && now >= deadline) {
      result = WAIT_TIMEOUT;
      break;
    }
    if (!registered) {
      for (DWORD i = 0; i < count; ++i) states[i]->waiters.push_back({&waiter, i});
      if (timed) TimedWaiters().push_back(&waiter);
      registered = true;
    }
    // The manual clock moves only by calls, which notify; real time and polled states are looked at
    // again after a short real wait.
    auto step = std::chrono::milliseconds(polled ? 10 : 100);
    if (timed && !ManualClockInstalled())
      step = std::min<std::chrono::milliseconds>(step, std::chrono::milliseconds(deadline - now));
    if (!timed && !polled)
      waiter.cv.wait(lock);
    else
      waiter.cv.wait_for(lock, step);
  }
  if (registered) {
    for (WaitState* s : states) {
      auto& w = s->waiters;
      w.erase(std::remove_if(w.begin(), w.end(),
                             [&](const WaitState::Registration& r) { return r.waiter == &waiter; }),
              w.end());
    }
    if (timed) {
      auto& t = TimedWaiters();
      t.erase(std::remove(t.begin(), t.end(), &waiter), t.end());
    }
  }
  return result;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &object, FALSE, milliseconds);
}

DWORD WaitingThreadCount(HANDLE handle) {
  std::shared_ptr<KernelObject> object = FindAnyHandle(handle);
  if (!object || !IsWaitable(object->kind)) return 0;
  std::lock_guard<std::mutex> g(SyncLock());
  // A waiter that a pulse or a hand-over has released stays registered until its thread runs again;
  // it no longer waits, so it is not counted.
  const auto& waiters = static_cast<WaitableObject*>(object.get())->state->waiters;
  return static_cast<DWORD>(std::count_if(
      waiters.begin(), waiters.end(),
      [](const WaitState::Registration& r) { return r.waiter->woken == Waiter::WAIT_FAILED_MARK; }));
}
