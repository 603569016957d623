// Change notifications: watches stored in the device's database, matched by every process's writes,
// answered by posting the watcher's message to its window (across processes through the window
// directory). A watch remembers its process's id and start time, so a watch left behind by a process
// that ended is never served and is removed when a write meets it.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/registry.h"
#include "platform/wide_string.h"
#include "platform/window.h"
#include "registry_store.h"

namespace registry {
namespace {

bool IsDword(const StoredValue& v) {
  return v.exists && v.type == REG_DWORD && v.data.size() == sizeof(DWORD);
}

DWORD AsDword(const StoredValue& v) {
  DWORD d = 0;
  if (IsDword(v)) std::memcpy(&d, v.data.data(), sizeof d);
  return d;
}

bool IsText(const StoredValue& v) { return v.exists && (v.type == REG_SZ || v.type == REG_EXPAND_SZ); }

// The text of a string value up to its first terminator, lower-cased.
std::u16string FoldedText(const std::string& bytes) {
  std::u16string text = NameFromBytes(bytes);
  size_t end = text.find(u'\0');
  if (end != std::u16string::npos) text.resize(end);
  for (auto& c : text) c = WideToLower(c);
  return text;
}

struct Watch {
  int64_t id = 0;
  int64_t window = 0;
  uint32_t message = 0;
  uint32_t user_data = 0;
  bool has_condition = false;
  int condition = REG_CT_ANYCHANGE;
  DWORD mask = 0;
  DWORD target = 0;
  std::u16string target_text;  // lower-cased
  int64_t pid = 0;
  int64_t started = 0;
};

bool NumericHolds(int condition, DWORD value, DWORD target) {
  switch (condition) {
    case REG_CT_ANYCHANGE:
      return true;
    case REG_CT_EQUAL:
      return value == target;
    case REG_CT_NOT_EQUAL:
      return value != target;
    case REG_CT_GREATER:
      return value > target;
    case REG_CT_GREATER_OR_EQUAL:
      return value >= target;
    case REG_CT_LESS:
      return value < target;
    case REG_CT_LESS_OR_EQUAL:
      return value <= target;
    default:
      return false;
  }
}

bool IsTextCondition(int condition) {
  return condition == REG_CT_CONTAINS || condition == REG_CT_STARTS_WITH || condition == REG_CT_ENDS_WITH;
}

// Does this change earn the watch's message?
bool ChangeCounts(const Watch& w, const StoredValue& before, const StoredValue& after) {
  bool changed = before.exists != after.exists || before.type != after.type || before.data != after.data;
  if (!w.has_condition) return changed;
  if (IsTextCondition(w.condition)) {
    if (!changed || !IsText(after)) return false;
    std::u16string text = FoldedText(after.data);
    const std::u16string& t = w.target_text;
    if (w.condition == REG_CT_CONTAINS) return text.find(t) != std::u16string::npos;
    if (t.size() > text.size()) return false;
    if (w.condition == REG_CT_STARTS_WITH) return text.compare(0, t.size(), t) == 0;
    return text.compare(text.size() - t.size(), t.size(), t) == 0;
  }
  if (IsDword(before) || IsDword(after)) {
    DWORD mask = w.mask ? w.mask : 0xFFFFFFFFu;
    DWORD old_value = AsDword(before) & mask, new_value = AsDword(after) & mask;
    return old_value != new_value && NumericHolds(w.condition, new_value, w.target);
  }
  return changed && w.condition == REG_CT_ANYCHANGE;
}

void OwnIdentity(int64_t* pid, int64_t* started) {
  *pid = getpid();
  *started = ProcessStartTime(*pid);
}

}  // namespace

int64_t ProcessStartTime(int64_t pid) {
  if (pid <= 0) return -1;
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%lld/stat", static_cast<long long>(pid));
  FILE* f = std::fopen(path, "r");
  if (!f) return -1;
  char buf[1024];
  size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  buf[n] = 0;
  // The name is in parentheses and may itself hold ") "; the fields follow the last ')'.
  const char* p = std::strrchr(buf, ')');
  if (!p) return -1;
  ++p;
  // Field 3 is the state, field 22 the start time.
  char state = 0;
  unsigned long long start = 0;
  int field = 2;
  const char* token = p;
  while (*token) {
    while (*token == ' ') ++token;
    if (!*token) break;
    ++field;
    if (field == 3) state = *token;
    if (field == 22) {
      start = std::strtoull(token, nullptr, 10);
      break;
    }
    while (*token && *token != ' ') ++token;
  }
  if (field != 22 || state == 'Z' || state == 'X') return -1;
  return static_cast<int64_t>(start);
}

LONG NoteValueChange(Db& db, const ValueChange& change) {
  std::vector<Watch> watches;
  {
    Stmt s(db,
           "SELECT id, window, message, user_data, has_cond, cond, mask, target_dw, target_sz, pid, started "
           "FROM watches WHERE path = ? AND value = ?");
    s.Bind(1, change.key_path).Bind(2, change.name_fold);
    int rc;
    while ((rc = s.Step()) == SQLITE_ROW) {
      Watch w;
      w.id = s.Int(0);
      w.window = s.Int(1);
      w.message = static_cast<uint32_t>(s.Int(2));
      w.user_data = static_cast<uint32_t>(s.Int(3));
      w.has_condition = s.Int(4) != 0;
      w.condition = static_cast<int>(s.Int(5));
      w.mask = static_cast<DWORD>(s.Int(6));
      w.target = static_cast<DWORD>(s.Int(7));
      w.target_text = FoldedText(s.Bytes(8));
      w.pid = s.Int(9);
      w.started = s.Int(10);
      watches.push_back(std::move(w));
    }
    if (rc != SQLITE_DONE) return db.Fail(s.rc());
  }
  for (const auto& w : watches) {
    if (ProcessStartTime(w.pid) != w.started) {
      Stmt gone(db, "DELETE FROM watches WHERE id = ?");
      LONG r = gone.Bind(1, w.id).Run();
      if (r != ERROR_SUCCESS) return r;
      continue;
    }
    if (!ChangeCounts(w, change.before, change.after)) continue;
    PendingPost post;
    post.window = w.window;
    post.message = w.message;
    post.wparam = AsDword(change.after);
    post.lparam = static_cast<int64_t>(w.user_data);
    NotedPosts().push_back(post);
  }
  return ERROR_SUCCESS;
}

void SendPosts(const std::vector<PendingPost>& posts) {
  for (const auto& p : posts)
    PostMessageW(reinterpret_cast<HWND>(static_cast<intptr_t>(p.window)), p.message,
                 static_cast<WPARAM>(p.wparam), static_cast<LPARAM>(p.lparam));
}

}  // namespace registry

HRESULT RegistryNotifyWindow(HKEY key, LPCWSTR sub_key, LPCWSTR value_name, HWND window, UINT message,
                             DWORD user_data, NOTIFICATIONCONDITION* condition, HREGNOTIFY* notify) {
  if (!window || !notify) return E_INVALIDARG;
  *notify = nullptr;
  registry::KeyRef base;
  LONG r = registry::LookUpKey(key, &base);
  if (r != ERROR_SUCCESS) return HRESULT_FROM_WIN32(r);
  std::vector<std::u16string> parts;
  std::u16string name;
  if ((r = registry::SplitKeyPath(sub_key, &parts)) != ERROR_SUCCESS ||
      (r = registry::ValueName(value_name, &name)) != ERROR_SUCCESS)
    return HRESULT_FROM_WIN32(r);
  std::string path = base.path;
  for (const auto& part : parts) path = registry::JoinPath(path, registry::FoldName(part));
  int cond = REG_CT_ANYCHANGE;
  std::u16string target_text;
  if (condition) {
    cond = static_cast<int>(condition->ctComparisonType);
    if (cond < REG_CT_ANYCHANGE || cond > REG_CT_ENDS_WITH) return E_INVALIDARG;
    if (registry::IsTextCondition(cond)) {
      if (!condition->TargetValue.psz) return E_INVALIDARG;
      if ((r = registry::ValueName(condition->TargetValue.psz, &target_text)) != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(r);
    }
  }
  int64_t pid = 0, started = 0;
  registry::OwnIdentity(&pid, &started);
  int64_t id = 0;
  r = registry::RegistryTransaction(true, [&](registry::Db& db) {
    registry::Stmt s(db,
                     "INSERT INTO watches(path, value, window, message, user_data, has_cond, cond, mask, "
                     "target_dw, target_sz, pid, started) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    s.Bind(1, path)
        .Bind(2, registry::FoldName(name))
        .Bind(3, static_cast<int64_t>(reinterpret_cast<intptr_t>(window)));
    s.Bind(4, static_cast<int64_t>(message)).Bind(5, static_cast<int64_t>(user_data));
    s.Bind(6, condition ? 1 : 0).Bind(7, cond).Bind(8, condition ? condition->dwMask : 0);
    s.Bind(9, condition && !registry::IsTextCondition(cond) ? condition->TargetValue.dw : 0);
    s.Bind(10, registry::NameBytes(target_text)).Bind(11, pid).Bind(12, started);
    LONG e = s.Run();
    if (e == ERROR_SUCCESS) id = sqlite3_last_insert_rowid(db.handle);
    return e;
  });
  if (r != ERROR_SUCCESS) return HRESULT_FROM_WIN32(r);
  *notify = reinterpret_cast<HREGNOTIFY>(static_cast<intptr_t>(id));
  return S_OK;
}

HRESULT RegistryCloseNotification(HREGNOTIFY notify) {
  if (!notify) return E_INVALIDARG;
  int64_t pid = 0, started = 0;
  registry::OwnIdentity(&pid, &started);
  int64_t id = static_cast<int64_t>(reinterpret_cast<intptr_t>(notify));
  bool removed = false;
  LONG r = registry::RegistryTransaction(true, [&](registry::Db& db) {
    registry::Stmt s(db, "DELETE FROM watches WHERE id = ? AND pid = ? AND started = ?");
    LONG e = s.Bind(1, id).Bind(2, pid).Bind(3, started).Run();
    if (e == ERROR_SUCCESS) removed = sqlite3_changes(db.handle) > 0;
    return e;
  });
  if (r != ERROR_SUCCESS) return HRESULT_FROM_WIN32(r);
  return removed ? S_OK : HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE);
}
