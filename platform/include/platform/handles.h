// Kernel handles of the platform layer. Files, find searches, events, threads, message queues,
// processes and process snapshots all live in one table, so that CloseHandle works for every kind and
// a handle of one kind given to a call for another fails with ERROR_INVALID_HANDLE. The table is safe
// to use from any thread; an object stays alive while a call is using it, even if another thread
// closes its handle meanwhile.
#pragma once

#include <memory>

#include "platform/types.h"

enum class HandleKind { File, Find, Event, Thread, MsgQueue, Process, Snapshot, PowerRequirement, PowerNotification };

// The base of every object behind a handle. Each piece of the layer derives its own record; records
// of the waitable kinds (Event, Thread, MsgQueue, Process) derive from the layer's waitable record, as
// the waits rely on it.
struct KernelObject {
  explicit KernelObject(HandleKind k) : kind(k) {}
  virtual ~KernelObject() = default;
  // Called each time a handle to the object is closed (the record itself is freed when the last
  // handle and the last call using it let go of it).
  virtual void OnClose() {}
  const HandleKind kind;
};

// Puts an object in the table and returns its new handle (never NULL or INVALID_HANDLE_VALUE).
HANDLE AddHandle(std::shared_ptr<KernelObject> object);

// The object behind a handle, when the handle is open and of the kind asked; otherwise nullptr and
// ERROR_INVALID_HANDLE.
std::shared_ptr<KernelObject> FindHandle(HANDLE handle, HandleKind kind);
// The object behind an open handle of any kind (nullptr and ERROR_INVALID_HANDLE otherwise).
std::shared_ptr<KernelObject> FindAnyHandle(HANDLE handle);

// Typed lookup: the object behind the handle as its own record type.
template <typename T>
std::shared_ptr<T> FindHandleAs(HANDLE handle, HandleKind kind) {
  return std::static_pointer_cast<T>(FindHandle(handle, kind));
}

// Removes the handle from the table without checking its kind; used by the typed closers
// (FindClose, CloseMsgQueue, CloseToolhelp32Snapshot). FALSE with ERROR_INVALID_HANDLE when unknown.
BOOL RemoveHandle(HANDLE handle, HandleKind kind);

// Closes a handle of any kind. FALSE with ERROR_INVALID_HANDLE for NULL, INVALID_HANDLE_VALUE and
// handles not open.
BOOL CloseHandle(HANDLE handle);

// How many handles are open (for tests that look for leaks).
size_t OpenHandleCount();
