// The handle table.
#include "platform/handles.h"

#include <mutex>
#include <unordered_map>

namespace {

// Maps handle values to shared kernel objects; one mutex guards both the map and next_handle. The
// Find functions return a shared_ptr copy, so an object stays alive for its user even if another
// thread closes the handle meanwhile. Closing goes through Take, which removes the entry under the
// lock, and OnClose runs after the lock is released.
std::mutex table_lock;
std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>>& Table() {
  // Allocated on first use and not deleted, so the table outlives the destructors of static
  // objects at exit.
  static auto* table = new std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>>();
  return *table;
}
// Handles are multiples of 4 from 0x1000 upwards, never reused, so a stale handle never names a newer
// object.
uintptr_t next_handle = 0x1000;

std::shared_ptr<KernelObject> Take(HANDLE handle, bool any_kind, HandleKind kind) {
  std::shared_ptr<KernelObject> object;
  {
    std::lock_guard<std::mutex> g(table_lock);
    auto it = Table().find(reinterpret_cast<uintptr_t>(handle));
    // A handle of the wrong kind fails like an unknown one and stays in the table.
    if (it == Table().end() || (!any_kind && it->second->kind != kind)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    object = std::move(it->second);
    Table().erase(it);
  }
  return object;
}

}  // namespace

HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
  std::lock_guard<std::mutex> g(table_lock);
  uintptr_t h = next_handle;
  next_handle += 4;
  Table().emplace(h, std::move(object));
  return reinterpret_cast<HANDLE>(h);
}

std::shared_ptr<KernelObject> FindHandle(HANDLE handle, HandleKind kind) {
  std::lock_guard<std::mutex> g(table_lock);
  auto it = Table().find(reinterpret_cast<uintptr_t>(handle));
  if (it == Table().end() || it->second->kind != kind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

std::shared_ptr<KernelObject> FindAnyHandle(HANDLE handle) {
  std::lock_guard<std::mutex> g(table_lock);
  auto it = Table().find(reinterpret_cast<uintptr_t>(handle));
  if (it == Table().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

BOOL RemoveHandle(HANDLE handle, HandleKind kind) {
  std::shared_ptr<KernelObject> object = Take(handle, false, kind);
  if (!object) return FALSE;
  // The mutex is not recursive, so running this unlocked lets OnClose use the handle functions
  // itself.
  object->OnClose();
  return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
  // The kind is ignored here because any_kind is true.
  std::shared_ptr<KernelObject> object = Take(handle, true, HandleKind::File);
  if (!object) return FALSE;
  object->OnClose();
  return TRUE;
}

size_t OpenHandleCount() {
  std::lock_guard<std::mutex> g(table_lock);
  return Table().size();
}
