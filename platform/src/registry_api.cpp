// The registry calls of the device: key handles of this process and the Reg* functions over the
// shared database.
#include <pthread.h>

#include <cstring>
#include <map>
#include <mutex>

#include "platform/device.h"
#include "platform/registry.h"
#include "registry_store.h"

using registry::Db;
using registry::KeyRef;
using registry::Stmt;

namespace {

// Open key handles of this process. Handle numbers are never reused, so a closed handle stays invalid.
std::mutex g_handles_lock;
std::map<uintptr_t, KeyRef> g_handles;
uintptr_t g_next_handle = 0x10000;
std::once_flag g_handles_once;

void DropHandles() {
  std::lock_guard<std::mutex> g(g_handles_lock);
  g_handles.clear();
}
void HandlesForkPrepare() { g_handles_lock.lock(); }
void HandlesForkDone() { g_handles_lock.unlock(); }

void InitHandles() {
  std::call_once(g_handles_once, [] {
    AddDeviceResetHook(DropHandles);
    pthread_atfork(HandlesForkPrepare, HandlesForkDone, HandlesForkDone);
  });
}

int64_t RootId(HKEY key) {
  if (key == HKEY_CLASSES_ROOT) return registry::kClassesRootId;
  if (key == HKEY_CURRENT_USER) return registry::kCurrentUserId;
  if (key == HKEY_LOCAL_MACHINE) return registry::kLocalMachineId;
  return 0;
}

LONG LookUp(HKEY key, KeyRef* ref) {
  if (int64_t root = RootId(key)) {
    ref->id = root;
    ref->path = registry::FoldName(registry::RootName(root));
    return ERROR_SUCCESS;
  }
  InitHandles();
  std::lock_guard<std::mutex> g(g_handles_lock);
  auto it = g_handles.find(reinterpret_cast<uintptr_t>(key));
  if (it == g_handles.end()) return ERROR_INVALID_HANDLE;
  *ref = it->second;
  return ERROR_SUCCESS;
}

HKEY NewHandle(const KeyRef& ref) {
  InitHandles();
  std::lock_guard<std::mutex> g(g_handles_lock);
  uintptr_t n = g_next_handle;
  g_next_handle += 4;
  g_handles[n] = ref;
  return reinterpret_cast<HKEY>(n);
}

FILETIME ToFileTime(int64_t unix_ms) {
  // 100-nanosecond steps since 1601-01-01.
  uint64_t t = static_cast<uint64_t>(unix_ms) * 10000u + 116444736000000000ull;
  return FILETIME{static_cast<DWORD>(t & 0xFFFFFFFFu), static_cast<DWORD>(t >> 32)};
}

// Copies a name into a caller's buffer of *room characters; see RegEnumKeyExW.
LONG PutName(const std::u16string& name, LPWSTR out, LPDWORD room) {
  if (*room < name.size() + 1) {
    *room = static_cast<DWORD>(name.size());
    return ERROR_MORE_DATA;
  }
  if (!name.empty()) std::memcpy(out, name.data(), name.size() * sizeof(WCHAR));
  out[name.size()] = 0;
  *room = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// The data half of RegQueryValueExW and RegEnumValueW.
LONG PutData(const registry::StoredValue& v, LPDWORD type, LPBYTE data, LPDWORD data_size) {
  if (type) *type = v.type;
  DWORD need = static_cast<DWORD>(v.data.size());
  if (data) {
    if (*data_size < need) {
      *data_size = need;
      return ERROR_MORE_DATA;
    }
    if (need) std::memcpy(data, v.data.data(), need);
  }
  if (data_size) *data_size = need;
  return ERROR_SUCCESS;
}

}  // namespace

LONG registry::LookUpKey(HKEY key, KeyRef* ref) { return LookUp(key, ref); }

LONG RegCreateKeyExW(HKEY key, LPCWSTR sub_key, DWORD, LPWSTR key_class, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                     PHKEY result, LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  KeyRef base;
  LONG r = LookUp(key, &base);
  if (r != ERROR_SUCCESS) return r;
  std::vector<std::u16string> parts;
  if ((r = registry::SplitKeyPath(sub_key, &parts)) != ERROR_SUCCESS) return r;
  std::u16string cls;
  if (key_class && (r = registry::ValueName(key_class, &cls)) != ERROR_SUCCESS) return r;
  KeyRef found;
  bool created = false;
  // Look first without the write lock: opening an existing key works even while another process
  // holds the database for writing.
  r = registry::RegistryTransaction(false,
                                    [&](Db& db) { return registry::FindKey(db, base, parts, &found); });
  if (r == ERROR_FILE_NOT_FOUND) {
    r = registry::RegistryTransaction(
        true, [&](Db& db) { return registry::MakeKey(db, base, parts, cls, &found, &created); });
  }
  if (r != ERROR_SUCCESS) return r;
  *result = NewHandle(found);
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LONG RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD, REGSAM, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  KeyRef base;
  LONG r = LookUp(key, &base);
  if (r != ERROR_SUCCESS) return r;
  std::vector<std::u16string> parts;
  if ((r = registry::SplitKeyPath(sub_key, &parts)) != ERROR_SUCCESS) return r;
  KeyRef found;
  r = registry::RegistryTransaction(false,
                                    [&](Db& db) { return registry::FindKey(db, base, parts, &found); });
  if (r != ERROR_SUCCESS) return r;
  *result = NewHandle(found);
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  if (RootId(key)) return ERROR_SUCCESS;
  InitHandles();
  std::lock_guard<std::mutex> g(g_handles_lock);
  return g_handles.erase(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR value_name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD data_size) {
  if (data && !data_size) return ERROR_INVALID_PARAMETER;
  KeyRef ref;
  LONG r = LookUp(key, &ref);
  if (r != ERROR_SUCCESS) return r;
  std::u16string name;
  if ((r = registry::ValueName(value_name, &name)) != ERROR_SUCCESS) return r;
  registry::StoredValue v;
  r = registry::RegistryTransaction(false, [&](Db& db) {
    LONG e = registry::CheckKey(db, ref.id);
    return e != ERROR_SUCCESS ? e : registry::GetValue(db, ref.id, registry::FoldName(name), &v);
  });
  if (r != ERROR_SUCCESS) return r;
  if (!v.exists) return ERROR_FILE_NOT_FOUND;
  return PutData(v, type, data, data_size);
}

LONG RegSetValueExW(HKEY key, LPCWSTR value_name, DWORD, DWORD type, const BYTE* data, DWORD data_size) {
  if (data_size > REG_MAX_VALUE_DATA || (!data && data_size)) return ERROR_INVALID_PARAMETER;
  KeyRef ref;
  LONG r = LookUp(key, &ref);
  if (r != ERROR_SUCCESS) return r;
  std::u16string name;
  if ((r = registry::ValueName(value_name, &name)) != ERROR_SUCCESS) return r;
  std::string bytes(data_size ? reinterpret_cast<const char*>(data) : "", data_size);
  return registry::RegistryTransaction(
      true, [&](Db& db) { return registry::PutValue(db, ref, name, type, bytes); });
}

LONG RegDeleteValueW(HKEY key, LPCWSTR value_name) {
  KeyRef ref;
  LONG r = LookUp(key, &ref);
  if (r != ERROR_SUCCESS) return r;
  std::u16string name;
  if ((r = registry::ValueName(value_name, &name)) != ERROR_SUCCESS) return r;
  return registry::RegistryTransaction(
      true, [&](Db& db) { return registry::RemoveValue(db, ref, registry::FoldName(name)); });
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR sub_key) {
  KeyRef base;
  LONG r = LookUp(key, &base);
  if (r != ERROR_SUCCESS) return r;
  std::vector<std::u16string> parts;
  if ((r = registry::SplitKeyPath(sub_key, &parts)) != ERROR_SUCCESS) return r;
  // The key to remove must be named: an empty subkey never removes the key of the handle (or a root).
  if (parts.empty()) return ERROR_INVALID_PARAMETER;
  return registry::RegistryTransaction(true, [&](Db& db) {
    KeyRef doomed;
    LONG e = registry::FindKey(db, base, parts, &doomed);
    return e != ERROR_SUCCESS ? e : registry::RemoveKey(db, doomed);
  });
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD, LPWSTR key_class,
                   LPDWORD class_size, FILETIME* last_write) {
  if (!name || !name_size || (key_class && !class_size)) return ERROR_INVALID_PARAMETER;
  KeyRef ref;
  LONG r = LookUp(key, &ref);
  if (r != ERROR_SUCCESS) return r;
  bool found = false;
  std::u16string sub_name, sub_class;
  int64_t written = 0;
  r = registry::RegistryTransaction(false, [&](Db& db) {
    LONG e = registry::CheckKey(db, ref.id);
    if (e != ERROR_SUCCESS) return e;
    Stmt s(db,
           "SELECT name, class, written FROM keys WHERE parent = ? AND id <> parent ORDER BY fold LIMIT 1 "
           "OFFSET ?");
    int rc = s.Bind(1, ref.id).Bind(2, static_cast<int64_t>(index)).Step();
    if (rc == SQLITE_DONE) return static_cast<LONG>(ERROR_SUCCESS);
    if (rc != SQLITE_ROW) return db.Fail(s.rc());
    found = true;
    sub_name = registry::NameFromBytes(s.Bytes(0));
    sub_class = registry::NameFromBytes(s.Bytes(1));
    written = s.Int(2);
    return static_cast<LONG>(ERROR_SUCCESS);
  });
  if (r != ERROR_SUCCESS) return r;
  if (!found) return ERROR_NO_MORE_ITEMS;
  if (key_class && *class_size < sub_class.size() + 1) {
    *class_size = static_cast<DWORD>(sub_class.size());
    return ERROR_MORE_DATA;
  }
  if ((r = PutName(sub_name, name, name_size)) != ERROR_SUCCESS) return r;
  if (key_class) PutName(sub_class, key_class, class_size);
  if (last_write) *last_write = ToFileTime(written);
  return ERROR_SUCCESS;
}

LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR value_name, LPDWORD value_name_size, LPDWORD, LPDWORD type,
                   LPBYTE data, LPDWORD data_size) {
  if (!value_name || !value_name_size || (data && !data_size)) return ERROR_INVALID_PARAMETER;
  KeyRef ref;
  LONG r = LookUp(key, &ref);
  if (r != ERROR_SUCCESS) return r;
  registry::StoredValue v;
  std::u16string name;
  r = registry::RegistryTransaction(false, [&](Db& db) {
    LONG e = registry::CheckKey(db, ref.id);
    if (e != ERROR_SUCCESS) return e;
    Stmt s(db, "SELECT name, type, data FROM vals WHERE key = ? ORDER BY fold LIMIT 1 OFFSET ?");
    int rc = s.Bind(1, ref.id).Bind(2, static_cast<int64_t>(index)).Step();
    if (rc == SQLITE_DONE) return static_cast<LONG>(ERROR_SUCCESS);
    if (rc != SQLITE_ROW) return db.Fail(s.rc());
    v.exists = true;
    name = registry::NameFromBytes(s.Bytes(0));
    v.type = static_cast<DWORD>(s.Int(1));
    v.data = s.Bytes(2);
    return static_cast<LONG>(ERROR_SUCCESS);
  });
  if (r != ERROR_SUCCESS) return r;
  if (!v.exists) return ERROR_NO_MORE_ITEMS;
  if ((r = PutName(name, value_name, value_name_size)) != ERROR_SUCCESS) return r;
  return PutData(v, type, data, data_size);
}

LONG RegQueryInfoKeyW(HKEY key, LPWSTR key_class, LPDWORD class_size, LPDWORD, LPDWORD sub_keys,
                      LPDWORD max_sub_key_len, LPDWORD max_class_len, LPDWORD values,
                      LPDWORD max_value_name_len, LPDWORD max_value_len, LPDWORD security_descriptor,
                      FILETIME* last_write) {
  if (key_class && !class_size) return ERROR_INVALID_PARAMETER;
  KeyRef ref;
  LONG r = LookUp(key, &ref);
  if (r != ERROR_SUCCESS) return r;
  int64_t n_keys = 0, key_len = 0, class_len = 0, n_values = 0, name_len = 0, data_len = 0, written = 0;
  std::u16string own_class;
  r = registry::RegistryTransaction(false, [&](Db& db) {
    Stmt own(db, "SELECT class, written FROM keys WHERE id = ?");
    int rc = own.Bind(1, ref.id).Step();
    if (rc == SQLITE_DONE) return static_cast<LONG>(ERROR_KEY_DELETED);
    if (rc != SQLITE_ROW) return db.Fail(own.rc());
    own_class = registry::NameFromBytes(own.Bytes(0));
    written = own.Int(1);
    Stmt k(db,
           "SELECT count(*), coalesce(max(length(name)), 0), coalesce(max(length(class)), 0) FROM keys "
           "WHERE parent = ? AND id <> parent");
    if (k.Bind(1, ref.id).Step() != SQLITE_ROW) return db.Fail(k.rc());
    n_keys = k.Int(0), key_len = k.Int(1) / 2, class_len = k.Int(2) / 2;
    Stmt v(db,
           "SELECT count(*), coalesce(max(length(name)), 0), coalesce(max(length(data)), 0) FROM vals "
           "WHERE key = ?");
    if (v.Bind(1, ref.id).Step() != SQLITE_ROW) return db.Fail(v.rc());
    n_values = v.Int(0), name_len = v.Int(1) / 2, data_len = v.Int(2);
    return static_cast<LONG>(ERROR_SUCCESS);
  });
  if (r != ERROR_SUCCESS) return r;
  if (key_class && (r = PutName(own_class, key_class, class_size)) != ERROR_SUCCESS) return r;
  auto put = [](LPDWORD cell, int64_t v) {
    if (cell) *cell = static_cast<DWORD>(v);
  };
  put(sub_keys, n_keys);
  put(max_sub_key_len, key_len);
  put(max_class_len, class_len);
  put(values, n_values);
  put(max_value_name_len, name_len);
  put(max_value_len, data_len);
  put(security_descriptor, 0);
  if (last_write) *last_write = ToFileTime(written);
  return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY key) {
  KeyRef ref;
  LONG r = LookUp(key, &ref);
  if (r != ERROR_SUCCESS) return r;
  r = registry::RegistryTransaction(false, [&](Db& db) { return registry::CheckKey(db, ref.id); });
  return r != ERROR_SUCCESS ? r : registry::RegistryFlush();
}
