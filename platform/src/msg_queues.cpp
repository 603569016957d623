// Message queues: bounded FIFO queues of byte records, with read and write handles.
#include <cstring>
#include <deque>
#include <map>
#include <string>

#include "platform/clock.h"
#include "platform/sync.h"
#include "sync_internal.h"

namespace {

// Passes byte records between handles through a shared queue core that one or more read and write
// ends refer to. Creating or opening a queue adds an end, registers it by core and wraps it in a
// handle. Reading and writing wait on the end's condition, change the core under SyncLock() and
// then notify the ends registered for that core. Names refer to cores weakly, so a named queue
// lives only as long as something else holds it.
struct Message {
  std::vector<BYTE> bytes;
  DWORD flags;
};

struct QueueCore {
  DWORD max_messages = 0;
  DWORD max_size = 0;
  std::deque<Message> messages;
  // A limit of 0 means unbounded. With a limit of 2, the queue is full once two messages wait.
  bool Full() const { return max_messages != 0 && messages.size() >= max_messages; }
};

// The two ends look at the same queue: a read end is signalled while a message waits, a write end
// while there is room.
struct QueueEnd : WaitState {
  QueueEnd(std::shared_ptr<QueueCore> c, bool r) : core(std::move(c)), read(r) {}
  std::shared_ptr<QueueCore> core;
  bool read;
  bool Ready() const override { return read ? !core->messages.empty() : !core->Full(); }
};

struct QueueObject : WaitableObject {
  explicit QueueObject(std::shared_ptr<QueueEnd> s) : WaitableObject(HandleKind::MsgQueue, std::move(s)) {}
  QueueEnd* end() { return static_cast<QueueEnd*>(state.get()); }
};

// Every end of every queue, so that a change wakes the waiters of the other ends (under SyncLock()).
std::multimap<QueueCore*, QueueEnd*>& Ends() {
  // Allocated once and not destroyed, so an end that dies during program exit still finds the map.
  static auto* ends = new std::multimap<QueueCore*, QueueEnd*>();
  return *ends;
}

// Stores a raw pointer in Ends(). The pointer stays valid because ~TrackedEnd removes the entry
// before the end's memory goes away.
struct EndRegistration {
  explicit EndRegistration(QueueEnd* e) : end(e) {
    std::lock_guard<std::mutex> g(SyncLock());
    Ends().emplace(e->core.get(), e);
  }
  QueueEnd* end;
};

// The caller must hold SyncLock(). Both directions are notified, because a read can make room for
// writers and a write can give readers a message.
void NotifyQueue(QueueCore* core) {
  auto range = Ends().equal_range(core);
  for (auto it = range.first; it != range.second; ++it) NotifyWaiters(it->second);
}

struct TrackedEnd : QueueEnd {
  using QueueEnd::QueueEnd;
  // Takes SyncLock() itself, so the last reference to an end must not be dropped by a thread that
  // already holds that lock. The base member core is still alive here, since base members are
  // destroyed after this body.
  ~TrackedEnd() override {
    std::lock_guard<std::mutex> g(SyncLock());
    auto range = Ends().equal_range(core.get());
    for (auto it = range.first; it != range.second; ++it)
      if (it->second == this) {
        Ends().erase(it);
        break;
      }
  }
};

std::mutex names_lock;
std::map<std::u16string, std::weak_ptr<QueueCore>>& Names() {
  // Weak values keep a name from holding its queue alive. An expired entry stays until the name is
  // created again and overwrites it.
  static auto* names = new std::map<std::u16string, std::weak_ptr<QueueCore>>();
  return *names;
}

HANDLE NewEnd(std::shared_ptr<QueueCore> core, bool read) {
  auto end = std::make_shared<TrackedEnd>(std::move(core), read);
  EndRegistration registration(end.get());
  return AddHandle(std::make_shared<QueueObject>(end));
}

bool ValidOptions(const MSGQUEUEOPTIONS* options) {
  return options && options->dwSize == sizeof(MSGQUEUEOPTIONS) && options->cbMaxMessage != 0;
}

// Waits under `lock` until `ready` holds or the time-out passes on the device's clock.
template <typename Ready>
bool WaitOn(std::unique_lock<std::mutex>& lock, QueueEnd* end, DWORD milliseconds, Ready ready) {
  // The condition is tested before the time-out, so a time-out of 0 is a single poll that can
  // still succeed.
  if (ready()) return true;
  if (milliseconds == 0) return false;
  uint64_t deadline = milliseconds == INFINITE ? 0 : ClockNow() + milliseconds;
  Waiter waiter;
  waiter.wait_all = true;  // takes no hand-over: it only looks at the state
  end->waiters.push_back({&waiter, 0});
  bool ok = false;
  for (;;) {
    // Checked ahead of the deadline, so a change that arrives just as time runs out still counts
    // as success.
    if (ready()) {
      ok = true;
      break;
    }
    if (milliseconds != INFINITE && ClockNow() >= deadline) break;
    // Releases the lock while sleeping. The deadline is on the device's clock but this sleep runs
    // in real time, so it is cut into slices of 5 or 20 ms to look at that clock again.
    waiter.cv.wait_for(lock, std::chrono::milliseconds(ManualClockInstalled() ? 5 : 20));
  }
  // The waiter lives on this stack frame, so its pointer must leave the list before the function
  // returns.
  auto& w = end->waiters;
  for (auto it = w.begin(); it != w.end(); ++it)
    if (it->waiter == &waiter) {
      w.erase(it);
      break;
    }
  return ok;
}

}  // namespace

HANDLE CreateMsgQueue(const WCHAR* name, const MSGQUEUEOPTIONS* options) {
  if (!ValidOptions(options)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::shared_ptr<QueueCore> core;
  bool existed = false;
  if (name && *name) {
    std::lock_guard<std::mutex> g(names_lock);
    auto it = Names().find(name);
    // Locking an expired entry gives null, which leads to a fresh queue under the old name.
    if (it != Names().end()) core = it->second.lock();
    existed = core != nullptr;
    // Limits are taken from the options only for a new core. A later creator of the same name gets
    // the existing limits and chooses just its direction.
    if (!core) {
      core = std::make_shared<QueueCore>();
      core->max_messages = options->dwMaxMessages;
      core->max_size = options->cbMaxMessage;
      Names()[name] = core;
    }
  } else {
    core = std::make_shared<QueueCore>();
    core->max_messages = options->dwMaxMessages;
    core->max_size = options->cbMaxMessage;
  }
  HANDLE h = NewEnd(core, options->bReadAccess != FALSE);
  // Set last, so that calls made while adding the handle cannot overwrite the result the caller
  // checks.
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

// Uses only the size and direction from the options; the limits come from the queue behind the
// given handle.
HANDLE OpenMsgQueue(HANDLE, HANDLE queue, const MSGQUEUEOPTIONS* options) {
  if (!options || options->dwSize != sizeof(MSGQUEUEOPTIONS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto object = FindHandleAs<QueueObject>(queue, HandleKind::MsgQueue);
  if (!object) return nullptr;
  return NewEnd(object->end()->core, options->bReadAccess != FALSE);
}

BOOL ReadMsgQueue(HANDLE queue, LPVOID buffer, DWORD buffer_size, DWORD* bytes_read, DWORD milliseconds,
                  DWORD* flags) {
  // Cleared before any check, so each failure reports zero bytes.
  if (bytes_read) *bytes_read = 0;
  auto object = FindHandleAs<QueueObject>(queue, HandleKind::MsgQueue);
  if (!object) return FALSE;
  QueueEnd* end = object->end();
  if (!end->read) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!buffer || !bytes_read) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::unique_lock<std::mutex> lock(SyncLock());
  QueueCore* core = end->core.get();
  if (!WaitOn(lock, end, milliseconds, [core] { return !core->messages.empty(); })) {
    SetLastError(ERROR_TIMEOUT);
    return FALSE;
  }
  Message& m = core->messages.front();
  // The message stays at the front, so the caller can retry with a larger buffer.
  if (m.bytes.size() > buffer_size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  if (!m.bytes.empty()) std::memcpy(buffer, m.bytes.data(), m.bytes.size());
  *bytes_read = static_cast<DWORD>(m.bytes.size());
  if (flags) *flags = m.flags;
  // m refers to the front element, so it may be removed only after its bytes and flags are copied
  // out.
  core->messages.pop_front();
  NotifyQueue(core);
  return TRUE;
}

BOOL WriteMsgQueue(HANDLE queue, LPCVOID data, DWORD size, DWORD milliseconds, DWORD flags) {
  auto object = FindHandleAs<QueueObject>(queue, HandleKind::MsgQueue);
  if (!object) return FALSE;
  QueueEnd* end = object->end();
  if (end->read) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Null data with size 0 is accepted and queues an empty record.
  if ((!data && size > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  QueueCore* core = end->core.get();
  // The size limit is fixed when the core is created, so it is read before taking the lock.
  if (size > core->max_size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::unique_lock<std::mutex> lock(SyncLock());
  if (!WaitOn(lock, end, milliseconds, [core] { return !core->Full(); })) {
    SetLastError(ERROR_TIMEOUT);
    return FALSE;
  }
  Message m;
  m.bytes.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
  m.flags = flags;
  core->messages.push_back(std::move(m));
  NotifyQueue(core);
  return TRUE;
}

BOOL CloseMsgQueue(HANDLE queue) { return RemoveHandle(queue, HandleKind::MsgQueue); }
