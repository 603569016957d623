// Inside of the registry: the device's SQLite database, its statements, and the key and value
// operations the public calls, the seed and the notifications share. Every operation runs inside one
// transaction of RegistryTransaction and reports a registry error code.
//
// Tables: keys (id, parent, name as spelt, fold = folded full path from the root, class, time of last
// write), vals (key, fold of the name, name as spelt, type, data) and watches (one row per change
// notification). Names are stored as UTF-16 bytes; folds as big-endian UTF-16 of the lower-cased
// name, so byte order is character order, and paths joined with '\'.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace registry {

// The roots' key ids.
constexpr int64_t kClassesRootId = 1;
constexpr int64_t kCurrentUserId = 2;
constexpr int64_t kLocalMachineId = 3;

// One open database inside a transaction.
struct Db {
  sqlite3* handle = nullptr;
  bool write = false;
  // Maps a failed SQLite result to a registry error and prints the one line that says why.
  LONG Fail(int rc) const;
};

// A prepared statement bound to a Db; its result codes go through Db::Fail.
class Stmt {
 public:
  Stmt(const Db& db, const char* sql);
  ~Stmt();
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  bool ok() const { return rc_ == SQLITE_OK; }
  int rc() const { return rc_; }
  Stmt& Bind(int index, int64_t value);
  Stmt& Bind(int index, const std::string& bytes);
  // SQLITE_ROW, SQLITE_DONE or an error (kept in rc()).
  int Step();
  int64_t Int(int column) const;
  std::string Bytes(int column) const;
  // Step to the end; ERROR_SUCCESS or the mapped error.
  LONG Run();

 private:
  const Db& db_;
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

// Runs body inside a transaction on the current device's database (a write transaction takes the
// write lock at its start). The body's ERROR_SUCCESS commits; any other result rolls back and is
// returned.
LONG RegistryTransaction(bool write, const std::function<LONG(Db&)>& body);

// The root keys' names ("HKEY_CURRENT_USER", ...) by id; null for any other id.
const WCHAR* RootName(int64_t id);

// Makes the committed writes durable (a checkpoint of the write-ahead log).
LONG RegistryFlush();

// Name encodings.
std::string NameBytes(const std::u16string& name);
std::u16string NameFromBytes(const std::string& bytes);  // a closing odd byte is dropped
std::string FoldName(const std::u16string& name);
std::string JoinPath(const std::string& path_fold, const std::string& part_fold);

// Splits a subkey into its parts (empty parts skipped). ERROR_INVALID_PARAMETER for a part longer
// than REG_MAX_KEY_NAME or a path of more than 512 parts.
LONG SplitKeyPath(const WCHAR* sub_key, std::vector<std::u16string>* parts);
// A value name's text (null is the default value); ERROR_INVALID_PARAMETER when too long.
LONG ValueName(const WCHAR* value_name, std::u16string* name);

// A key as found in the database.
struct KeyRef {
  int64_t id = 0;
  std::string path;  // fold of the full path
};

// The key a handle of this process (or a root) stands for; ERROR_INVALID_HANDLE for any other.
LONG LookUpKey(HKEY key, KeyRef* ref);

// ERROR_SUCCESS when the key with this id still exists, else ERROR_KEY_DELETED.
LONG CheckKey(Db& db, int64_t id);
// Finds parts below base; ERROR_FILE_NOT_FOUND when one is missing.
LONG FindKey(Db& db, const KeyRef& base, const std::vector<std::u16string>& parts, KeyRef* found);
// Finds or creates parts below base (write transaction); *created tells whether the last part was new.
LONG MakeKey(Db& db, const KeyRef& base, const std::vector<std::u16string>& parts,
             const std::u16string& key_class, KeyRef* made, bool* created);

struct StoredValue {
  bool exists = false;
  DWORD type = REG_NONE;
  std::string data;
};

LONG GetValue(Db& db, int64_t key_id, const std::string& name_fold, StoredValue* value);
// Creates or replaces a value (keeping the spelling of an existing name) and notes the change for the
// watches of the value.
LONG PutValue(Db& db, const KeyRef& key, const std::u16string& name, DWORD type, const std::string& data);
// Removes a value; ERROR_FILE_NOT_FOUND when it is absent.
LONG RemoveValue(Db& db, const KeyRef& key, const std::string& name_fold);
// Removes a key with its subkeys and values.
LONG RemoveKey(Db& db, const KeyRef& key);

// Seed of the device's own values, written into a new database (registry_seed.cpp).
LONG SeedRegistry(Db& db);

// Notifications (registry_notify.cpp). A change of one value is matched against the watches of
// that value while its transaction runs; the messages it earns are collected in the transaction's
// post list and posted by RegistryTransaction once the transaction has committed.
struct ValueChange {
  std::string key_path;
  std::string name_fold;
  StoredValue before, after;
};
struct PendingPost {
  int64_t window = 0;
  uint32_t message = 0;
  uint64_t wparam = 0;
  int64_t lparam = 0;
};
LONG NoteValueChange(Db& db, const ValueChange& change);
// The post list of the running transaction (only touched inside RegistryTransaction's body).
std::vector<PendingPost>& NotedPosts();
void SendPosts(const std::vector<PendingPost>& posts);

// This process's identity for watches: pid and start time (clock ticks after boot).
int64_t ProcessStartTime(int64_t pid);  // -1 when the process does not exist

}  // namespace registry
