// Events: manual and auto reset, named within the process, set, reset and pulse.
#include <map>
#include <string>

#include "platform/sync.h"
#include "sync_internal.h"

namespace {

// Implements events as a signalled flag plus a list of waiters, with names that are shared inside
// the process. Handles lead to an EventObject, which holds the EventState that waits work on.
// EventModify makes each change under SyncLock, either by handing the signal to a waiter directly
// or by setting the flag and notifying the waiters. A separate lock guards the name table, which
// holds weak references, so a name does not keep its event alive.
struct EventState : WaitState {
  bool manual = false;
  bool signalled = false;
  bool Ready() const override { return signalled; }
  void Acquire() override {
    if (!manual) signalled = false;
  }
  // Hands the signal straight to one waiter that is waiting for any of its objects; true when one took
  // it.
  bool HandOver() {
    for (const Registration& r : waiters)
      if (!r.waiter->wait_all && r.waiter->woken == Waiter::WAIT_FAILED_MARK) {
        // Storing the index marks the waiter as served before its thread runs, so the next
        // HandOver passes it by.
        r.waiter->woken = r.index;
        r.waiter->cv.notify_all();
        return true;
      }
    return false;
  }
};

struct EventObject : WaitableObject {
  explicit EventObject(std::shared_ptr<EventState> s) : WaitableObject(HandleKind::Event, std::move(s)) {}
  EventState* event() { return static_cast<EventState*>(state.get()); }
};

std::mutex names_lock;
std::map<std::u16string, std::weak_ptr<EventObject>>& Names() {
  // Allocated once and not destroyed, so the table stays usable while static objects are torn down
  // at exit.
  static auto* names = new std::map<std::u16string, std::weak_ptr<EventObject>>();
  return *names;
}

}  // namespace

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manual_reset, BOOL initial_state, const WCHAR* name) {
  // Locked just for named events, and then held to the end of the function, so two threads
  // creating the same name cannot both miss it and make two events.
  std::unique_lock<std::mutex> names_guard(names_lock, std::defer_lock);
  if (name && *name) {
    names_guard.lock();
    auto it = Names().find(name);
    if (it != Names().end()) {
      // An entry whose event is gone fails to lock here; the code below then puts a new event
      // under the same name.
      if (std::shared_ptr<EventObject> existing = it->second.lock()) {
        // The existing event keeps its own reset mode and state; the arguments of this call are
        // ignored.
        HANDLE h = AddHandle(existing);
        // Set after AddHandle, so that this is the code the caller reads.
        SetLastError(ERROR_ALREADY_EXISTS);
        return h;
      }
    }
  }
  auto state = std::make_shared<EventState>();
  state->manual = manual_reset != FALSE;
  state->signalled = initial_state != FALSE;
  auto object = std::make_shared<EventObject>(state);
  if (name && *name) Names()[name] = object;
  HANDLE h = AddHandle(object);
  SetLastError(ERROR_SUCCESS);
  return h;
}

BOOL EventModify(HANDLE h, DWORD operation) {
  auto object = FindHandleAs<EventObject>(h, HandleKind::Event);
  if (!object) return FALSE;
  EventState* e = object->event();
  std::lock_guard<std::mutex> g(SyncLock());
  switch (operation) {
    case EVENT_SET:
      if (e->manual) {
        e->signalled = true;
        NotifyWaiters(e);
      } else if (!e->HandOver()) {
        e->signalled = true;
        NotifyWaiters(e);  // a wait-all waiter may now be satisfied
      }
      return TRUE;
    case EVENT_RESET:
      e->signalled = false;
      return TRUE;
    case EVENT_PULSE:
      if (e->manual) {
        // Ends when no unserved wait-any waiter is left, since each round marks one as served.
        while (e->HandOver()) {
        }
      } else {
        e->HandOver();
      }
      // A pulse leaves nothing behind: a thread that starts to wait afterwards does not see it.
      e->signalled = false;
      return TRUE;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}

BOOL SetEvent(HANDLE h) { return EventModify(h, EVENT_SET); }
BOOL ResetEvent(HANDLE h) { return EventModify(h, EVENT_RESET); }
BOOL PulseEvent(HANDLE h) { return EventModify(h, EVENT_PULSE); }
