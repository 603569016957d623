// The registry's keys and values as rows: name encodings, finding and making keys, reading, writing
// and removing values and whole keys. Every change of a value is handed to the notifications.
#include <chrono>
#include <cstring>

#include "platform/wide_string.h"
#include "registry_store.h"

namespace registry {
namespace {

// Counts the parts of one subkey string, not the depth of the tree: the depth of the base key is
// not added in.
constexpr size_t kMaxKeyDepth = 512;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Stamps this key alone; its parents keep their times. An UPDATE that matches no row still
// succeeds, so the callers run CheckKey first.
LONG Touch(Db& db, int64_t key_id) {
  Stmt s(db, "UPDATE keys SET written = ? WHERE id = ?");
  return s.Bind(1, NowMs()).Bind(2, key_id).Run();
}

}  // namespace

// Copies the units in the machine's own byte order, unlike a fold, so these bytes serve to give
// the spelling back and not to compare or sort.
std::string NameBytes(const std::u16string& name) {
  return std::string(reinterpret_cast<const char*>(name.data()), name.size() * sizeof(char16_t));
}

std::u16string NameFromBytes(const std::string& bytes) {
  std::u16string name(bytes.size() / 2, u'\0');
  if (!name.empty()) std::memcpy(name.data(), bytes.data(), name.size() * 2);
  return name;
}

// Works unit by unit, high byte first: "Ab" becomes 00 61 00 62. Names that differ only in case
// get the same fold, which is what makes them the same key or value in the tables.
std::string FoldName(const std::u16string& name) {
  std::string fold;
  fold.reserve(name.size() * 2);
  for (char16_t c : name) {
    char16_t l = WideToLower(c);
    fold.push_back(static_cast<char>(l >> 8));
    fold.push_back(static_cast<char>(l & 0xFF));
  }
  return fold;
}

// The separator is a backslash written as a fold writes it, 00 5C, so "a" and "b" join to 00 61 00
// 5C 00 62. Parts from SplitKeyPath hold no backslash and are never empty, so two different lists
// of parts cannot give one path.
std::string JoinPath(const std::string& path_fold, const std::string& part_fold) {
  std::string p = path_fold;
  p.push_back('\0');
  p.push_back('\\');
  p += part_fold;
  return p;
}

LONG SplitKeyPath(const WCHAR* sub_key, std::vector<std::u16string>* parts) {
  parts->clear();
  if (!sub_key) return ERROR_SUCCESS;
  std::u16string part;
  for (const WCHAR* p = sub_key;; ++p) {
    // The terminator takes the same branch as a separator, so the last part is stored before the
    // loop ends. "\a\\b\" gives "a" and "b".
    if (*p == u'\\' || *p == 0) {
      if (!part.empty()) {
        if (parts->size() >= kMaxKeyDepth) return ERROR_INVALID_PARAMETER;
        parts->push_back(part);
        part.clear();
      }
      if (*p == 0) break;
    } else {
      if (part.size() >= REG_MAX_KEY_NAME) return ERROR_INVALID_PARAMETER;
      part.push_back(*p);
    }
  }
  return ERROR_SUCCESS;
}

LONG ValueName(const WCHAR* value_name, std::u16string* name) {
  name->clear();
  if (!value_name) return ERROR_SUCCESS;
  // Looks at most one unit past the limit, enough to tell a name of exactly the limit from a
  // longer one.
  size_t n = wcsnlen(value_name, REG_MAX_VALUE_NAME + 1);
  if (n > REG_MAX_VALUE_NAME) return ERROR_INVALID_PARAMETER;
  name->assign(value_name, n);
  return ERROR_SUCCESS;
}

// The ids are AUTOINCREMENT, so a removed key's id is not handed out again and a stale reference
// cannot land on a newer key.
LONG CheckKey(Db& db, int64_t id) {
  Stmt s(db, "SELECT 1 FROM keys WHERE id = ?");
  int rc = s.Bind(1, id).Step();
  if (rc == SQLITE_ROW) return ERROR_SUCCESS;
  if (rc == SQLITE_DONE) return ERROR_KEY_DELETED;
  return db.Fail(s.rc());
}

// One lookup of the joined path replaces a walk through the levels. This relies on MakeKey
// creating every level above a key and RemoveKey taking whole subtrees. An empty list of parts
// finds the base itself.
LONG FindKey(Db& db, const KeyRef& base, const std::vector<std::u16string>& parts, KeyRef* found) {
  LONG r = CheckKey(db, base.id);
  if (r != ERROR_SUCCESS) return r;
  if (parts.empty()) {
    *found = base;
    return ERROR_SUCCESS;
  }
  std::string path = base.path;
  for (const auto& part : parts) path = JoinPath(path, FoldName(part));
  Stmt s(db, "SELECT id FROM keys WHERE path = ?");
  int rc = s.Bind(1, path).Step();
  if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
  if (rc != SQLITE_ROW) return db.Fail(s.rc());
  found->id = s.Int(0);
  found->path = path;
  return ERROR_SUCCESS;
}

// Goes level by level because each new row needs its parent's id. If a later level fails, those
// already added vanish with the transaction's rollback. With no parts the result is the base and
// nothing is created.
LONG MakeKey(Db& db, const KeyRef& base, const std::vector<std::u16string>& parts,
             const std::u16string& key_class, KeyRef* made, bool* created) {
  LONG r = CheckKey(db, base.id);
  if (r != ERROR_SUCCESS) return r;
  KeyRef at = base;
  *created = false;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string fold = FoldName(parts[i]);
    std::string path = JoinPath(at.path, fold);
    Stmt find(db, "SELECT id FROM keys WHERE path = ?");
    int rc = find.Bind(1, path).Step();
    if (rc == SQLITE_ROW) {
      at.id = find.Int(0);
      at.path = path;
      *created = false;
      continue;
    }
    if (rc != SQLITE_DONE) return db.Fail(find.rc());
    // Only the last part gets the class; levels made on the way get an empty one, and a key that
    // already exists keeps its own.
    bool last = i + 1 == parts.size();
    Stmt add(db, "INSERT INTO keys(parent, name, fold, path, class, written) VALUES(?, ?, ?, ?, ?, ?)");
    add.Bind(1, at.id).Bind(2, NameBytes(parts[i])).Bind(3, fold).Bind(4, path);
    add.Bind(5, last ? NameBytes(key_class) : std::string()).Bind(6, NowMs());
    if ((r = add.Run()) != ERROR_SUCCESS) return r;
    // The id column is the rowid, so this is the new key's id. It must be read before another
    // insert on this connection.
    at.id = sqlite3_last_insert_rowid(db.handle);
    at.path = path;
    *created = true;
  }
  *made = at;
  return ERROR_SUCCESS;
}

// An absent value is a success with exists false; PutValue then inserts, while RemoveValue reports
// ERROR_FILE_NOT_FOUND.
LONG GetValue(Db& db, int64_t key_id, const std::string& name_fold, StoredValue* value) {
  *value = StoredValue();
  Stmt s(db, "SELECT type, data FROM vals WHERE key = ? AND fold = ?");
  int rc = s.Bind(1, key_id).Bind(2, name_fold).Step();
  if (rc == SQLITE_DONE) return ERROR_SUCCESS;
  if (rc != SQLITE_ROW) return db.Fail(s.rc());
  value->exists = true;
  value->type = static_cast<DWORD>(s.Int(0));
  value->data = s.Bytes(1);
  return ERROR_SUCCESS;
}

LONG PutValue(Db& db, const KeyRef& key, const std::u16string& name, DWORD type, const std::string& data) {
  LONG r = CheckKey(db, key.id);
  if (r != ERROR_SUCCESS) return r;
  ValueChange change;
  change.key_path = key.path;
  change.name_fold = FoldName(name);
  // Read before the write, since the old content is needed for the notification and also chooses
  // between UPDATE and INSERT.
  if ((r = GetValue(db, key.id, change.name_fold, &change.before)) != ERROR_SUCCESS) return r;
  if (change.before.exists) {
    Stmt s(db, "UPDATE vals SET type = ?, data = ? WHERE key = ? AND fold = ?");
    r = s.Bind(1, type).Bind(2, data).Bind(3, key.id).Bind(4, change.name_fold).Run();
  } else {
    Stmt s(db, "INSERT INTO vals(key, fold, name, type, data) VALUES(?, ?, ?, ?, ?)");
    r = s.Bind(1, key.id)
            .Bind(2, change.name_fold)
            .Bind(3, NameBytes(name))
            .Bind(4, type)
            .Bind(5, data)
            .Run();
  }
  if (r != ERROR_SUCCESS) return r;
  if ((r = Touch(db, key.id)) != ERROR_SUCCESS) return r;
  change.after.exists = true;
  change.after.type = type;
  change.after.data = data;
  return NoteValueChange(db, change);
}

LONG RemoveValue(Db& db, const KeyRef& key, const std::string& name_fold) {
  LONG r = CheckKey(db, key.id);
  if (r != ERROR_SUCCESS) return r;
  ValueChange change;
  change.key_path = key.path;
  change.name_fold = name_fold;
  if ((r = GetValue(db, key.id, name_fold, &change.before)) != ERROR_SUCCESS) return r;
  if (!change.before.exists) return ERROR_FILE_NOT_FOUND;
  Stmt s(db, "DELETE FROM vals WHERE key = ? AND fold = ?");
  if ((r = s.Bind(1, key.id).Bind(2, name_fold).Run()) != ERROR_SUCCESS) return r;
  if ((r = Touch(db, key.id)) != ERROR_SUCCESS) return r;
  // change.after keeps its default, exists false, which marks a removal.
  return NoteValueChange(db, change);
}

// The key and everything below it. UNION (not UNION ALL) ends the walk even in a database whose
// parent links form a loop.
#define SUBTREE \
  "WITH RECURSIVE sub(id) AS (SELECT ? UNION SELECT k.id FROM keys k JOIN sub ON k.parent = sub.id) "

LONG RemoveKey(Db& db, const KeyRef& key) {
  LONG r = CheckKey(db, key.id);
  if (r != ERROR_SUCCESS) return r;
  std::vector<ValueChange> changes;
  {
    // The old values are collected first, as the deletes below leave nothing to report.
    Stmt s(db, SUBTREE
           "SELECT k.path, v.fold, v.type, v.data FROM vals v JOIN keys k ON v.key = k.id "
           "WHERE k.id IN sub");
    s.Bind(1, key.id);
    int rc;
    while ((rc = s.Step()) == SQLITE_ROW) {
      ValueChange c;
      c.key_path = s.Bytes(0);
      c.name_fold = s.Bytes(1);
      c.before.exists = true;
      c.before.type = static_cast<DWORD>(s.Int(2));
      c.before.data = s.Bytes(3);
      changes.push_back(std::move(c));
    }
    if (rc != SQLITE_DONE) return db.Fail(s.rc());
  }
  {
    // Values go before keys: the walk follows rows of keys, so with those gone it would reach only
    // the starting id and leave the subkeys' values behind.
    Stmt s(db, SUBTREE "DELETE FROM vals WHERE key IN sub");
    if ((r = s.Bind(1, key.id).Run()) != ERROR_SUCCESS) return r;
  }
  {
    Stmt s(db, SUBTREE "DELETE FROM keys WHERE id IN sub");
    if ((r = s.Bind(1, key.id).Run()) != ERROR_SUCCESS) return r;
  }
  // Noted once the whole subtree is gone. Keys without values add nothing here.
  for (const auto& c : changes)
    if ((r = NoteValueChange(db, c)) != ERROR_SUCCESS) return r;
  return ERROR_SUCCESS;
}

}  // namespace registry
