// Threads: CreateThread on std::thread, exit codes, recorded priorities, and the refusal to kill.
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/sync.h"
#include "sync_internal.h"

namespace {

// Shared by the handle object and the running thread. Once the thread is launched, the fields are
// read and written only under SyncLock(). finished never goes back to false, so the state stays
// ready after the end.
struct ThreadState : WaitState {
  bool finished = false;
  bool started = false;
  // Holds STILL_ACTIVE until the start routine returns, so GetExitCodeThread succeeds on a running
  // thread and reports that value.
  DWORD exit_code = STILL_ACTIVE;
  bool Ready() const override { return finished; }
};

struct ThreadObject : WaitableObject {
  explicit ThreadObject(std::shared_ptr<ThreadState> s) : WaitableObject(HandleKind::Thread, std::move(s)) {}
  // The cast holds because the constructor accepts only a ThreadState.
  ThreadState* thread() { return static_cast<ThreadState*>(state.get()); }
  std::condition_variable start_cv;  // a suspended thread waits on it, under SyncLock()
  std::atomic<int> priority{THREAD_PRIORITY_NORMAL};
  DWORD id = 0;
};

}  // namespace

DWORD GetCurrentThreadId() {
  thread_local DWORD id = static_cast<DWORD>(syscall(SYS_gettid));
  return id;
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, DWORD* thread_id) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto state = std::make_shared<ThreadState>();
  state->started = !(flags & CREATE_SUSPENDED);
  auto object = std::make_shared<ThreadObject>(state);
  // These three live on the creator's stack and the new thread refers to them. It touches them
  // only in its first block, and CreateThread does not leave before it has seen have_id under
  // id_lock.
  std::mutex id_lock;
  std::condition_variable id_cv;
  bool have_id = false;
  try {
    // The captured shared_ptr keeps the object and its state alive while the thread runs, whatever
    // happens to the handle.
    std::thread t([object, start, parameter, &id_lock, &id_cv, &have_id] {
      {
        std::lock_guard<std::mutex> g(id_lock);
        object->id = GetCurrentThreadId();
        have_id = true;
        id_cv.notify_all();
      }
      {
        // The id is given out before this wait, so CreateThread returns even when the thread is
        // created suspended.
        std::unique_lock<std::mutex> lock(SyncLock());
        object->start_cv.wait(lock, [&] { return object->thread()->started; });
      }
      // Runs without SyncLock(), so the routine can itself wait, resume threads or ask for exit
      // codes.
      DWORD code = start(parameter);
      // The code is stored before finished is set, in one locked step, so a waiter that finds the
      // thread ready also finds its exit code.
      std::lock_guard<std::mutex> g(SyncLock());
      object->thread()->exit_code = code;
      object->thread()->finished = true;
      NotifyWaiters(object->thread());
    });
    t.detach();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  {
    // The id is known before CreateThread returns, as the caller may hand it on at once.
    std::unique_lock<std::mutex> g(id_lock);
    id_cv.wait(g, [&] { return have_id; });
  }
  if (thread_id) *thread_id = object->id;
  return AddHandle(object);
}

DWORD ResumeThread(HANDLE h) {
  auto object = FindHandleAs<ThreadObject>(h, HandleKind::Thread);
  if (!object) return 0xFFFFFFFFu;
  std::lock_guard<std::mutex> g(SyncLock());
  // There is no suspend count beyond one: the first resume of a suspended thread returns 1, a
  // later one returns 0.
  DWORD previous = object->thread()->started ? 0 : 1;
  object->thread()->started = true;
  object->start_cv.notify_all();
  return previous;
}

BOOL GetExitCodeThread(HANDLE h, DWORD* exit_code) {
  auto object = FindHandleAs<ThreadObject>(h, HandleKind::Thread);
  if (!object) return FALSE;
  if (!exit_code) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(SyncLock());
  *exit_code = object->thread()->exit_code;
  return TRUE;
}

BOOL SetThreadPriority(HANDLE h, int priority) {
  auto object = FindHandleAs<ThreadObject>(h, HandleKind::Thread);
  if (!object) return FALSE;
  // TIME_CRITICAL is the smallest accepted number and IDLE the largest.
  if (priority < THREAD_PRIORITY_TIME_CRITICAL || priority > THREAD_PRIORITY_IDLE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Only recorded for GetThreadPriority; the scheduler is not told.
  object->priority = priority;
  return TRUE;
}

int GetThreadPriority(HANDLE h) {
  auto object = FindHandleAs<ThreadObject>(h, HandleKind::Thread);
  if (!object) return THREAD_PRIORITY_ERROR_RETURN;
  return object->priority;
}

BOOL TerminateThread(HANDLE h, DWORD) {
  if (!FindHandle(h, HandleKind::Thread)) return FALSE;
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}
