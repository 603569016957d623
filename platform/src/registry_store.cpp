// The registry's database: one connection per process to the device folder's SQLite file, opened on
// first use and dropped when the process moves to another device folder (or forks: a child never
// uses its parent's connection). Every call runs one transaction under the process's lock.
#include "registry_store.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>

#include "platform/code_pages.h"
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
std::string g_problem;            // why the database cannot be used now (empty when it can)
std::string g_recovery;           // the damaged database this process set aside
std::set<std::string> g_printed;  // lines already printed on stderr (each is printed once)

// Prints a line on stderr once per process.
void PrintOnce(const std::string& line) {
  if (g_printed.insert(line).second) std::fprintf(stderr, "%s\n", line.c_str());
}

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
  // What was said about the database was said about this device's.
  g_printed.clear();
  g_problem.clear();
  g_recovery.clear();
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

// Why a connection failed: a file that is not our database at all (to be set aside) or anything else.
enum class OpenResult { kOk, kDamaged, kFailed };

// Our tables with every column we use: a database that lacks them is a foreign one.
const char* const kTableChecks[] = {
    "SELECT id, parent, name, fold, path, class, written FROM keys LIMIT 0",
    "SELECT key, fold, name, type, data FROM vals LIMIT 0",
    "SELECT id, path, value, window, message, user_data, has_cond, cond, mask, target_dw, target_sz, pid, "
    "started FROM watches LIMIT 0",
};

bool IsDamage(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
      return true;
    default:
      return false;
  }
}

// The cause of a failure to open or write, naming the folder: the system's text for the error behind
// it (read-only folder, full disk, no permission) where there is one.
std::string OpenProblem(sqlite3* handle, int rc, const std::string& path) {
  if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
    return "registry: " + path + ": the database stays locked by another process";
  const int system_error = handle ? sqlite3_system_errno(handle) : 0;
  std::string cause = system_error                     ? std::strerror(system_error)
                      : (rc & 0xFF) == SQLITE_FULL     ? std::strerror(ENOSPC)
                      : (rc & 0xFF) == SQLITE_READONLY ? std::strerror(EROFS)
                                                       : sqlite3_errstr(rc);
  const size_t slash = path.find_last_of('/');
  return "registry: cannot use the device folder " + path.substr(0, slash) + ": " + cause;
}

// One attempt at a connection: open, WAL, version, our tables, a quick check, and on a new database the
// tables and the seed. Called with g_lock held.
OpenResult Connect(const std::string& path, sqlite3** out, std::string* problem) {
  *out = nullptr;
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return OpenResult::kDamaged;
  sqlite3* handle = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](int code) {
    OpenResult r = IsDamage(code) ? OpenResult::kDamaged : OpenResult::kFailed;
    if (r == OpenResult::kFailed) *problem = OpenProblem(handle, code, path);
    sqlite3_close_v2(handle);
    return r;
  };
  if (rc != SQLITE_OK) {
    if (!handle) {
      *problem = "registry: out of memory";
      return OpenResult::kFailed;
    }
    return fail(rc);
  }
  sqlite3_extended_result_codes(handle, 0);
  sqlite3_busy_timeout(handle, g_busy_ms);
  auto step = [&](const char* sql, int64_t* value) -> int {
    sqlite3_stmt* stmt = nullptr;
    int r = sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr);
    if (r == SQLITE_OK) {
      r = sqlite3_step(stmt);
      if (r == SQLITE_ROW && value) *value = sqlite3_column_int64(stmt, 0);
      if (r == SQLITE_ROW || r == SQLITE_DONE) r = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return r;
  };
  auto damaged = [&]() {
    sqlite3_close_v2(handle);
    return OpenResult::kDamaged;
  };
  auto busy = [](int code) { return (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED; };
  // Everything is looked at before anything is written, so a foreign file is set aside untouched.
  int64_t version = 0, tables = 0;
  if ((rc = step("PRAGMA user_version", &version)) != SQLITE_OK) return fail(rc);
  if (version == 0) {
    // Version 0 is a new, empty database; one that holds tables is another program's.
    if ((rc = step("SELECT count(*) FROM sqlite_master", &tables)) != SQLITE_OK) return fail(rc);
    if (tables > 0) return damaged();
  } else if (version != kSchemaVersion) {
    return damaged();
  } else {
    for (const char* check : kTableChecks)
      if ((rc = step(check, nullptr)) != SQLITE_OK) return busy(rc) ? fail(rc) : damaged();
    // A truncated or scribbled file often keeps a readable first page: the quick check reads them all.
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(handle, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
    const bool ok = rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW &&
                    std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok") == 0;
    rc = rc == SQLITE_OK ? sqlite3_errcode(handle) : rc;
    sqlite3_finalize(stmt);
    if (!ok) return busy(rc) ? fail(rc) : damaged();
  }
  if ((rc = step("PRAGMA journal_mode = WAL", nullptr)) != SQLITE_OK) return fail(rc);
  if ((rc = sqlite3_exec(handle, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
    return fail(rc);
  if (version == 0) {
    // A new database: made inside a write transaction, looking again once the lock is held in case
    // another process of the device made it first.
    Db maker{handle, true};
    if ((rc = sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)) != SQLITE_OK)
      return fail(rc);
    rc = step("PRAGMA user_version", &version);
    LONG made = rc == SQLITE_OK ? ERROR_SUCCESS : ERROR_CANTWRITE;
    if (made == ERROR_SUCCESS && version == 0) made = CreateSchema(maker);
    if (made == ERROR_SUCCESS) made = Exec(maker, "COMMIT");
    if (made != ERROR_SUCCESS) {
      int code = sqlite3_errcode(handle);
      sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
      return fail(code == SQLITE_OK ? SQLITE_CANTOPEN : code);
    }
  }
  *out = handle;
  return OpenResult::kOk;
}

// A free name beside the database that says what it holds: "registry.db.damaged-YYYYMMDD-HHMMSS".
std::string AsideName(const std::string& path) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string base = path + ".damaged-" + stamp;
  std::string name = base;
  struct stat st;
  for (int n = 2; lstat(name.c_str(), &st) == 0; ++n) name = base + "-" + std::to_string(n);
  return name;
}

// Moves a damaged database (and its write-ahead log) aside, under a lock of the device so that two
// processes never both move: the second finds the new database in place and keeps it.
bool SetAside(const std::string& path, std::string* problem) {
  int lock = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock >= 0) flock(lock, LOCK_EX);
  sqlite3* again = nullptr;
  std::string ignored;
  bool moved = false;
  if (Connect(path, &again, &ignored) == OpenResult::kDamaged) {
    const std::string aside = AsideName(path);
    if (rename(path.c_str(), aside.c_str()) == 0) {
      rename((path + "-wal").c_str(), (aside + "-wal").c_str());
      unlink((path + "-shm").c_str());
      g_recovery = "registry: " + path + " was damaged; it was kept as " + aside + " and a new one was made";
      PrintOnce(g_recovery);
      moved = true;
    } else {
      *problem = "registry: cannot move the damaged " + path + " aside: " + std::strerror(errno);
    }
  } else {
    moved = true;  // another process has already put a new database in place
  }
  if (again) sqlite3_close_v2(again);
  if (lock >= 0) close(lock);
  return moved;
}

// Opens (and on first use creates) the device's database; a damaged one is set aside and a new one made.
// Called with g_lock held.
LONG OpenDatabase(bool write) {
  std::call_once(g_hooks_once, [] {
    AddDeviceResetHook(ResetForDevice);
    pthread_atfork(ForkPrepare, ForkParent, ForkChild);
  });
  std::string path = DeviceFolder() + "/" REGISTRY_DATABASE_FILE;
  if (g_db && g_path == path) return ERROR_SUCCESS;
  DropConnection();
  g_path = path;
  std::string problem;
  sqlite3* handle = nullptr;
  OpenResult r = Connect(path, &handle, &problem);
  if (r == OpenResult::kDamaged && SetAside(path, &problem)) r = Connect(path, &handle, &problem);
  if (r != OpenResult::kOk) {
    if (problem.empty()) problem = "registry: " + path + ": the database is corrupt or not a registry";
    g_problem = problem;
    PrintOnce(problem);
    g_path.clear();
    return r == OpenResult::kDamaged ? ERROR_REGISTRY_CORRUPT : (write ? ERROR_CANTWRITE : ERROR_CANTREAD);
  }
  g_problem.clear();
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
  PrintOnce("registry: " + g_path + ": " + what + " (" +
            (handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc)) + ")");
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

std::u16string RegistryProblem() {
  std::lock_guard<std::mutex> g(registry::g_lock);
  return Utf8ToWide(registry::g_problem);
}

std::u16string RegistryRecovery() {
  std::lock_guard<std::mutex> g(registry::g_lock);
  return Utf8ToWide(registry::g_recovery);
}

void SetRegistryBusyTimeout(DWORD milliseconds) {
  std::lock_guard<std::mutex> g(registry::g_lock);
  registry::g_busy_ms = milliseconds > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(milliseconds);
  if (registry::g_db) sqlite3_busy_timeout(registry::g_db, registry::g_busy_ms);
}
