// In-process servers: the class's shared object found in the registry, checked before it is loaded,
// kept loaded while COM is in use, and asked for its class object.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "com_internal.h"
#include "platform/files.h"
#include "platform/registry.h"

namespace {

// One loaded shared object. Its function pointers are valid only until the handle is closed.
struct LoadedServer {
  std::string path;  // resolved
  void* handle;
  DllGetClassObjectFunction get_class_object;
  DllCanUnloadNowFunction can_unload_now;  // may be null: the server then stays loaded
};

std::mutex& Lock() {
  // Allocated once and not destroyed, so it remains usable while other static objects are torn
  // down at exit.
  static std::mutex* lock = new std::mutex();
  return *lock;
}

// Use only with the lock held. Adding or erasing an entry can move the others, so a LoadedServer
// pointer must not outlive the lock.
std::vector<LoadedServer>& Servers() {
  static std::vector<LoadedServer>* servers = new std::vector<LoadedServer>();
  return *servers;
}

void Refuse(const std::string& path, const char* why) {
  std::fprintf(stderr, "tarvo: in-process server \"%s\" refused: %s\n", path.c_str(), why);
}

// True when the owner is root or the user the process is running as.
bool OwnedSafely(const struct stat& st) { return st.st_uid == geteuid() || st.st_uid == 0; }

// The server's file, resolved, when it is safe to load; else the error, with the reason on stderr.
HRESULT CheckServerFile(const std::string& path, std::string* resolved) {
  // A relative path would be resolved against the current directory, so the file loaded would
  // depend on where the program was started.
  if (path.empty() || path[0] != '/') {
    Refuse(path, "not an absolute path");
    return E_ACCESSDENIED;
  }
  char real[PATH_MAX];
  // Resolves links and dot segments first, so the checks below and the later load concern the real
  // file and not a link to it.
  if (!realpath(path.c_str(), real)) {
    Refuse(path, "no such file");
    return CO_E_MODULE_NOT_FOUND;
  }
  struct stat st;
  if (stat(real, &st) != 0 || !S_ISREG(st.st_mode)) {
    Refuse(path, "not a regular file");
    return E_ACCESSDENIED;
  }
  // Write permission for the group or for others is enough to refuse: mode 0755 passes, 0775 does
  // not.
  if (!OwnedSafely(st) || (st.st_mode & (S_IWGRP | S_IWOTH))) {
    Refuse(path, "the file can be written by others");
    return E_ACCESSDENIED;
  }
  std::string folder(real);
  // "/usr/lib/a.so" leaves "/usr/lib", while "/a.so" leaves an empty string, which stands for the
  // root folder.
  folder.erase(folder.rfind('/'));
  if (folder.empty()) folder = "/";
  struct stat fs;
  // Whoever can write to the folder could swap the file for another. The sticky bit limits
  // renaming and deleting to the owners, so mode 1777 is accepted and 0777 is not.
  if (stat(folder.c_str(), &fs) != 0 || !OwnedSafely(fs) ||
      ((fs.st_mode & (S_IWGRP | S_IWOTH)) && !(fs.st_mode & S_ISVTX))) {
    Refuse(path, "its folder can be changed by others");
    return E_ACCESSDENIED;
  }
  *resolved = real;
  return S_OK;
}

// The server of `path` (device path), loaded once. Called with the lock held.
HRESULT LoadServer(const std::u16string& device_path, LoadedServer** server) {
  const std::string path = DevicePathToLinux(device_path);
  std::string resolved;
  // The check runs on each request, also when the server is already loaded, because its resolved
  // path is the key for the search below.
  HRESULT hr = CheckServerFile(path, &resolved);
  if (FAILED(hr)) return hr;
  for (LoadedServer& s : Servers()) {
    // Comparing resolved paths makes two links to one file share a single entry.
    if (s.path == resolved) {
      *server = &s;
      return S_OK;
    }
  }
  // RTLD_NOW makes missing symbols fail here instead of at a later call, and RTLD_LOCAL keeps the
  // server's symbols from resolving those of other libraries.
  void* handle = dlopen(resolved.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = dlerror();
    Refuse(path, error ? error : "it does not load");
    return CO_E_MODULE_NOT_FOUND;
  }
  auto get = reinterpret_cast<DllGetClassObjectFunction>(dlsym(handle, "DllGetClassObject"));
  if (!get) {
    Refuse(path, "it exports no DllGetClassObject");
    // No entry owns the handle yet, so it has to be closed here.
    dlclose(handle);
    return CO_E_ERRORINDLL;
  }
  auto can_unload = reinterpret_cast<DllCanUnloadNowFunction>(dlsym(handle, "DllCanUnloadNow"));
  Servers().push_back(LoadedServer{resolved, handle, get, can_unload});
  *server = &Servers().back();
  return S_OK;
}

// The default value of HKCR "CLSID\{...}\InprocServer32".
HRESULT ServerPath(REFCLSID clsid, std::u16string* path) {
  // A GUID in braces takes 38 characters, plus the terminator.
  WCHAR text[39];
  StringFromGUID2(clsid, text, 39);
  const std::u16string key_path = u"CLSID\\" + std::u16string(text) + u"\\InprocServer32";
  HKEY key;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key_path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return REGDB_E_CLASSNOTREG;
  WCHAR value[MAX_PATH + 1] = {};
  // The size is in bytes and leaves out the last element, which keeps room for the terminator set
  // below.
  DWORD size = sizeof value - sizeof(WCHAR);
  DWORD type = 0;
  const LONG r = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return REGDB_E_CLASSNOTREG;
  // Registry strings may be stored without a terminator, so one is written after the bytes
  // returned.
  value[size / sizeof(WCHAR)] = 0;
  *path = value;
  return path->empty() ? REGDB_E_CLASSNOTREG : S_OK;
}

}  // namespace

HRESULT CreateFromInprocServer(REFCLSID clsid, REFIID iid, void** object) {
  std::u16string path;
  HRESULT hr = ServerPath(clsid, &path);
  if (FAILED(hr)) return hr;
  DllGetClassObjectFunction get;
  {
    // The lock is held for the lookup only, and the function pointer is copied out. The server's
    // own code then runs unlocked and can create further in-process objects; with this
    // non-recursive mutex held, that would deadlock.
    std::lock_guard<std::mutex> g(Lock());
    LoadedServer* server = nullptr;
    if (FAILED(hr = LoadServer(path, &server))) return hr;
    get = server->get_class_object;
  }
  IClassFactory* factory = nullptr;
  hr = get(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  // A server that reports success but gives no factory is turned into an error, so the call below
  // has an object to work on.
  if (FAILED(hr) || !factory) return FAILED(hr) ? hr : CLASS_E_CLASSNOTAVAILABLE;
  hr = factory->CreateInstance(nullptr, iid, object);
  // The factory was needed for this one creation; its reference is dropped whether or not that
  // worked.
  factory->Release();
  if (FAILED(hr)) *object = nullptr;
  return hr;
}

// Asks each server whether it can go and closes those that answer S_OK. The question is put with
// the lock held, so DllCanUnloadNow must not call back into functions that take it.
void CoFreeUnusedLibraries() {
  std::lock_guard<std::mutex> g(Lock());
  std::vector<LoadedServer>& servers = Servers();
  for (size_t i = 0; i < servers.size();) {
    if (servers[i].can_unload_now && servers[i].can_unload_now() == S_OK) {
      dlclose(servers[i].handle);
      // The next entry moves into this position, so the index stays where it is.
      servers.erase(servers.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

int CoLoadedServerCount() {
  std::lock_guard<std::mutex> g(Lock());
  return static_cast<int>(Servers().size());
}
