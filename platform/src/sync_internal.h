// Shared by the waitable objects of the layer: the one lock that guards every wait state, and the
// record of a waiting thread.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/handles.h"

struct Waiter;

// The state a wait looks at. All of it is guarded by SyncLock().
struct WaitState {
  virtual ~WaitState() = default;
  // Signalled now (called under SyncLock()).
  virtual bool Ready() const = 0;
  // Takes the signal for a satisfied wait (an auto-reset event resets).
  virtual void Acquire() {}
  // The state changes without telling its waiters (another process ending), so waits look again
  // every few milliseconds.
  virtual bool Polled() const { return false; }
  struct Registration {
    Waiter* waiter;
    DWORD index;
  };
  std::vector<Registration> waiters;
};

struct Waiter {
  std::condition_variable cv;
  bool wait_all = false;
  // Set when a pulse or a hand-over of an auto-reset signal satisfied this wait: WAIT_OBJECT_0 + index.
  DWORD woken = WAIT_FAILED_MARK;
  static constexpr DWORD WAIT_FAILED_MARK = 0xFFFFFFFFu;
};

// A kernel object that can be waited on.
struct WaitableObject : KernelObject {
  WaitableObject(HandleKind kind, std::shared_ptr<WaitState> s) : KernelObject(kind), state(std::move(s)) {}
  std::shared_ptr<WaitState> state;
};

std::mutex& SyncLock();
// Wakes every thread waiting on the state so it looks again (call under SyncLock()).
void NotifyWaiters(WaitState* state);
