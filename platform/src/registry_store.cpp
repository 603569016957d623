// The registry's database: one connection per process to the device folder's SQLite file, opened on
// first use and dropped when the process moves to another device folder (or forks: a child never
// uses its parent's connection). Every call runs one transaction under the process's lock.
#include "registry_store.h"

#include <pthread.h>

#include <chrono>
#include <cstdio>
#include <mutex>

#include "platform/device.h"
#include "platform/wide_string.h"

namespace registry {
namespace {

std::mutex g_lock;  // serialises this process's transactions and guards the state below
sqlite3* g_db = nullptr;
std::string g_path;
int g_busy_ms = 5000;
std::vector<PendingPost> g_posts;
std::once_flag g_hooks_once;

constexpr int kSchemaVersion = 1;

const char kSchema[] =
    "CREATE TABLE keys(id INTEGER PRIMARY KEY AUTOINCREMENT, parent INTEGER NOT NULL, name BLOB NOT NULL,"
    " fold BLOB NOT NULL, path BLOB NOT NULL UNIQUE, class BLOB NOT NULL DEFAULT x'',"
    " written INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX keys_by_parent ON keys(parent, fold);"
    "CREATE TABLE vals(key INTEGER NOT NULL, fold BLOB NOT NULL, name BLOB NOT NULL, type INTEGER NOT NULL,"
    " data BLOB NOT NULL, PRIMARY KEY(key, fold)) WITHOUT ROWID;"
    "CREATE TABLE watches(id INTEGER PRIMARY KEY AUTOINCREMENT, path BLOB NOT NULL, value BLOB NOT NULL,"
    " window INTEGER NOT NULL, message INTEGER NOT NULL, user_data INTEGER NOT NULL, has_cond INTEGER NOT "
    "NULL,"
    " cond INTEGER NOT NULL, mask INTEGER NOT NULL, target_dw INTEGER NOT NULL, target_sz BLOB NOT NULL,"
    " pid INTEGER NOT NULL, started INTEGER NOT NULL);"
    "CREATE INDEX watches_by_value ON watches(path, value);";

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void DropConnection() {
  if (g_db) sqlite3_close_v2(g_db);
  g_db = nullptr;
  g_path.clear();
}

void ResetForDevice() {
  std::lock_guard<std::mutex> g(g_lock);
  DropConnection();
}

// fork: the connection is closed before the fork, so the child starts with none. A child must never
// use its parent's connection, and SQLite's per-process lock bookkeeping that a copied connection
// leaves behind would make a new connection in the child believe it holds locks it does not. (A
// spawned program starts afresh; this costs only a reopen in the parent after a plain fork.)
void ForkPrepare() {
  g_lock.lock();
  DropConnection();
}
void ForkParent() { g_lock.unlock(); }
void ForkChild() {
  g_posts.clear();
  g_lock.unlock();
}

LONG Exec(const Db& db, const char* sql) {
  int rc = sqlite3_exec(db.handle, sql, nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? ERROR_SUCCESS : db.Fail(rc);
}

const WCHAR* const kRootNames[] = {u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE"};

// Creates the tables, the roots and the seed in a database that has none (inside a write
// transaction).
LONG CreateSchema(Db& db) {
  LONG r = Exec(db, kSchema);
  if (r != ERROR_SUCCESS) return r;
  for (int i = 0; i < 3; ++i) {
    std::u16string name = kRootNames[i];
    Stmt s(db, "INSERT INTO keys(id, parent, name, fold, path, written) VALUES(?, 0, ?, ?, ?, ?)");
    s.Bind(1, i + 1)
        .Bind(2, NameBytes(name))
        .Bind(3, FoldName(name))
        .Bind(4, FoldName(name))
        .Bind(5, NowMs());
    if ((r = s.Run()) != ERROR_SUCCESS) return r;
  }
  if ((r = SeedRegistry(db)) != ERROR_SUCCESS) return r;
  char sql[64];
  std::snprintf(sql, sizeof sql, "PRAGMA user_version = %d", kSchemaVersion);
  return Exec(db, sql);
}

LONG ReadVersion(Db& db, int64_t* version) {
  Stmt s(db, "PRAGMA user_version");
  int rc = s.Step();
  if (rc != SQLITE_ROW) return db.Fail(s.rc());
  *version = s.Int(0);
  return ERROR_SUCCESS;
}

LONG CheckVersion(int64_t version) {
  if (version == kSchemaVersion) return ERROR_SUCCESS;
  std::fprintf(stderr, "registry: %s: unknown database version %lld\n", g_path.c_str(),
               static_cast<long long>(version));
  return ERROR_REGISTRY_CORRUPT;
}

// Opens (and on first use creates) the device's database. Called with g_lock held.
LONG OpenDatabase(bool write) {
  std::call_once(g_hooks_once, [] {
    AddDeviceResetHook(ResetForDevice);
    pthread_atfork(ForkPrepare, ForkParent, ForkChild);
  });
  std::string path = DeviceFolder() + "/" REGISTRY_DATABASE_FILE;
  if (g_db && g_path == path) return ERROR_SUCCESS;
  DropConnection();
  g_path = path;
  sqlite3* handle = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Db db{handle, write};
  if (rc != SQLITE_OK) {
    LONG r = handle ? db.Fail(rc) : ERROR_OUTOFMEMORY;
    sqlite3_close_v2(handle);
    return r;
  }
  sqlite3_extended_result_codes(handle, 0);
  sqlite3_busy_timeout(handle, g_busy_ms);
  LONG r = ERROR_SUCCESS;
  {
    Stmt wal(db, "PRAGMA journal_mode = WAL");
    if (wal.Step() != SQLITE_ROW) r = db.Fail(wal.rc());
  }
  if (r == ERROR_SUCCESS) r = Exec(db, "PRAGMA synchronous = NORMAL");
  int64_t version = 0;
  if (r == ERROR_SUCCESS) r = ReadVersion(db, &version);
  if (r == ERROR_SUCCESS && version == 0) {
    // A new database: make it inside a write transaction, looking again once the lock is held in case
    // another process of the device made it first.
    Db maker{handle, true};
    r = Exec(maker, "BEGIN IMMEDIATE");
    if (r == ERROR_SUCCESS) {
      r = ReadVersion(maker, &version);
      if (r == ERROR_SUCCESS && version == 0) r = CreateSchema(maker);
      if (r == ERROR_SUCCESS) r = Exec(maker, "COMMIT");
      if (r != ERROR_SUCCESS) sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
      if (r == ERROR_SUCCESS && version == 0) version = kSchemaVersion;
    }
  }
  if (r == ERROR_SUCCESS) r = CheckVersion(version);
  if (r != ERROR_SUCCESS) {
    sqlite3_close_v2(handle);
    g_path.clear();
    return r;
  }
  g_db = handle;
  return ERROR_SUCCESS;
}

}  // namespace

LONG Db::Fail(int rc) const {
  LONG code;
  const char* what;
  switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      code = write ? ERROR_CANTWRITE : ERROR_CANTREAD;
      what = "the database stays locked by another process";
      break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_MISMATCH:
    case SQLITE_ERROR:  // our statements are fixed: an error here means tables that are not ours
      code = ERROR_REGISTRY_CORRUPT;
      what = "the database is corrupt or not a registry";
      break;
    case SQLITE_NOMEM:
      code = ERROR_OUTOFMEMORY;
      what = "out of memory";
      break;
    default:
      code = write ? ERROR_CANTWRITE : ERROR_CANTREAD;
      what = write ? "cannot write the database" : "cannot read the database";
      break;
  }
  std::fprintf(stderr, "registry: %s: %s (%s)\n", g_path.c_str(), what,
               handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
  return code;
}

Stmt::Stmt(const Db& db, const char* sql) : db_(db) {
  rc_ = sqlite3_prepare_v2(db.handle, sql, -1, &stmt_, nullptr);
}

Stmt::~Stmt() { sqlite3_finalize(stmt_); }

Stmt& Stmt::Bind(int index, int64_t value) {
  if (rc_ == SQLITE_OK) rc_ = sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

Stmt& Stmt::Bind(int index, const std::string& bytes) {
  // A non-null pointer, so an empty string binds an empty blob rather than NULL.
  if (rc_ == SQLITE_OK) rc_ = sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
  return *this;
}

int Stmt::Step() {
  if (rc_ != SQLITE_OK) return rc_;
  int rc = sqlite3_step(stmt_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) rc_ = rc;
  return rc;
}

int64_t Stmt::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Stmt::Bytes(int column) const {
  const void* p = sqlite3_column_blob(stmt_, column);
  int n = sqlite3_column_bytes(stmt_, column);
  if (!p || n <= 0) return std::string();
  return std::string(static_cast<const char*>(p), static_cast<size_t>(n));
}

LONG Stmt::Run() {
  int rc;
  while ((rc = Step()) == SQLITE_ROW) {
  }
  return rc == SQLITE_DONE ? ERROR_SUCCESS : db_.Fail(rc_);
}

std::vector<PendingPost>& NotedPosts() { return g_posts; }

const WCHAR* RootName(int64_t id) { return id >= 1 && id <= 3 ? kRootNames[id - 1] : nullptr; }

LONG RegistryFlush() {
  std::lock_guard<std::mutex> g(g_lock);
  LONG r = OpenDatabase(true);
  if (r != ERROR_SUCCESS) return r;
  int rc = sqlite3_wal_checkpoint_v2(g_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  // A checkpoint that other readers hold back still leaves the log synced; only real failures count.
  if (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return ERROR_SUCCESS;
  return Db{g_db, true}.Fail(rc);
}

LONG RegistryTransaction(bool write, const std::function<LONG(Db&)>& body) {
  std::vector<PendingPost> posts;
  LONG r;
  {
    std::lock_guard<std::mutex> g(g_lock);
    r = OpenDatabase(write);
    if (r != ERROR_SUCCESS) return r;
    Db db{g_db, write};
    g_posts.clear();
    r = Exec(db, write ? "BEGIN IMMEDIATE" : "BEGIN");
    if (r != ERROR_SUCCESS) return r;
    r = body(db);
    if (r == ERROR_SUCCESS) r = Exec(db, "COMMIT");
    if (r != ERROR_SUCCESS) {
      sqlite3_exec(g_db, "ROLLBACK", nullptr, nullptr, nullptr);
      g_posts.clear();
      return r;
    }
    posts.swap(g_posts);
  }
  if (!posts.empty()) SendPosts(posts);
  return ERROR_SUCCESS;
}

}  // namespace registry

void SetRegistryBusyTimeout(DWORD milliseconds) {
  std::lock_guard<std::mutex> g(registry::g_lock);
  registry::g_busy_ms = milliseconds > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(milliseconds);
  if (registry::g_db) sqlite3_busy_timeout(registry::g_db, registry::g_busy_ms);
}
