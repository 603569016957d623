// Device paths and Linux paths, the case-insensitive lookup, the program's own path and the special
// folders.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "platform/code_pages.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/wide_string.h"
#include "regular_file.h"

namespace {

// Translates between device paths with backslashes and Linux paths, and finds the folders a
// program asks for. ResolveDevicePath is the way in for names from callers: it checks length,
// converts, and matches existing entries ignoring case when the exact name is absent. Results for
// callers go back through LinuxPathToDevice. User folders come from the environment, then the
// user-dirs config, then a default under the home folder.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Names equal ignoring case (compared as UTF-16, as the device does).
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  // Lengths are compared in UTF-16 units and letters one unit at a time, so names whose lower case
  // differs in length do not match.
  std::u16string wa = Utf8ToWide(a), wb = Utf8ToWide(b);
  if (wa.size() != wb.size()) return false;
  for (size_t i = 0; i < wa.size(); ++i)
    if (WideToLower(wa[i]) != WideToLower(wb[i])) return false;
  return true;
}

// The entry of `folder` whose name equals `name` ignoring case; the smallest in byte order when several
// do, so that the choice does not depend on the order of the directory.
bool FindIgnoringCase(const std::string& folder, const std::string& name, std::string* found) {
  DIR* dir = opendir(folder.empty() ? "/" : folder.c_str());
  if (!dir) return false;
  bool any = false;
  while (dirent* e = readdir(dir)) {
    std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    // The smaller name replaces an earlier match: with "MUSIC" and "Music" both present, "MUSIC"
    // is chosen, as 'U' sorts before 'u'.
    if (SameNameIgnoringCase(entry, name) && (!any || entry < *found)) {
      *found = entry;
      any = true;
    }
  }
  closedir(dir);
  return any;
}

// Guards the override path, which one thread may set while another asks for the module name.
std::mutex module_lock;
std::string module_override;

}  // namespace

std::string DevicePathToLinux(const std::u16string& path) {
  // The device's system folder "\windows" (any case) lies in the device folder.
  constexpr size_t kSystem = 8;
  // The character after the 8 of "\windows" must be a backslash or the end, so "\windowsold" is an
  // ordinary path.
  const bool system = path.size() >= kSystem && _wcsnicmp(path.c_str(), u"\\windows", kSystem) == 0 &&
                      (path.size() == kSystem || path[kSystem] == u'\\');
  // For "\Windows\fonts" just "\fonts" is kept here; the return line puts the device folder and
  // "/windows" in front of it.
  std::string out = WideToUtf8(system ? path.substr(kSystem) : path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return system ? DeviceFolder() + "/windows" + out : out;
}

std::string DevicePathToLinux(const WCHAR* path) {
  return DevicePathToLinux(std::u16string(path ? path : u""));
}

// Swaps the slashes and nothing else: a path inside the device folder is not turned back into
// "\windows".
std::u16string LinuxPathToDevice(const std::string& path) {
  std::u16string out = Utf8ToWide(path);
  for (char16_t& c : out)
    if (c == u'/') c = u'\\';
  return out;
}

// Succeeds for paths that do not exist too, so that callers can create files; it fails, with the
// last error set, for an empty or overlong path.
bool ResolveDevicePath(const WCHAR* path, std::string* linux_path) {
  if (!path || !*path) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  if (wcsnlen(path, MAX_PATH) >= MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  std::string plain = DevicePathToLinux(path);
  // An exact name wins over one that differs in case, and saves reading any folder.
  if (Exists(plain)) {
    *linux_path = plain;
    return true;
  }
  // Walk the components; the first that does not exist exactly is looked for ignoring case, and once
  // one is missing altogether the rest are kept as written.
  std::string out;
  size_t pos = 0;
  if (plain[0] == '/') {
    out = "/";
    pos = 1;
  }
  bool missing = false;
  // The last part sets pos to size + 1, which ends the loop; a path ending in a slash gives one
  // more, empty part.
  while (pos <= plain.size()) {
    size_t slash = plain.find('/', pos);
    if (slash == std::string::npos) slash = plain.size();
    std::string part = plain.substr(pos, slash - pos);
    pos = slash + 1;
    // Repeated slashes give empty parts, which are dropped.
    if (part.empty()) continue;
    // Taken before the slash is added; it is empty for the first part of a relative path, which is
    // then looked up in ".".
    std::string folder = out;
    if (!out.empty() && out.back() != '/') out += '/';
    // With "/data/music" on disk, "/data/Music/New.txt" becomes "/data/music/New.txt": the second
    // part is found ignoring case, the third is missing and stays as written.
    if (!missing && part != "." && part != ".." && !Exists(out + part)) {
      std::string found;
      if (FindIgnoringCase(folder.empty() ? "." : folder, part, &found))
        part = found;
      else
        missing = true;
    }
    out += part;
  }
  // The loop drops a trailing slash, so it is put back to keep the meaning of the path as given.
  if (!plain.empty() && plain.back() == '/' && (out.empty() || out.back() != '/')) out += '/';
  *linux_path = out;
  return true;
}

void SetModuleFileOverride(const std::string& linux_path) {
  std::lock_guard<std::mutex> g(module_lock);
  module_override = linux_path;
}

DWORD GetModuleFileNameW(HMODULE module, WCHAR* buffer, DWORD size) {
  // Null and this one handle value both stand for the running program; other handles are refused.
  if (module != nullptr && module != reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x10000))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  std::string exe;
  {
    std::lock_guard<std::mutex> g(module_lock);
    exe = module_override;
  }
  // An empty override means none is set, and the path comes from the running process.
  if (exe.empty()) {
    char link[4096];
    // readlink does not end the text with a zero, so one byte is held back for it.
    ssize_t n = readlink("/proc/self/exe", link, sizeof(link) - 1);
    if (n <= 0) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return 0;
    }
    link[n] = 0;
    exe = link;
  }
  // The suffix is added to an override as well: "/opt/app/player" becomes "\opt\app\player.exe".
  std::u16string device = LinuxPathToDevice(exe) + u".exe";
  // size includes the closing zero, so a path of 20 characters needs 21. A short buffer gets an
  // empty string, not a cut path.
  if (!buffer || device.size() >= size) {
    if (buffer && size > 0) buffer[0] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  device.copy(buffer, device.size());
  buffer[device.size()] = 0;
  return static_cast<DWORD>(device.size());
}

// Looks up one key in the text of a user-dirs config. Comments and other keys are passed over; the
// first line that assigns the key decides, and a malformed value there returns false without
// trying later lines.
bool FindUserDir(const std::string& config_text, const std::string& key, const std::string& home,
                 std::string* folder) {
  size_t pos = 0;
  while (pos < config_text.size()) {
    size_t end = config_text.find('\n', pos);
    if (end == std::string::npos) end = config_text.size();
    std::string line = config_text.substr(pos, end - pos);
    pos = end + 1;
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    if (line.compare(start, key.size(), key) != 0) continue;
    // The comparison above matches a prefix; requiring '=' next, after optional blanks, rejects
    // longer keys such as "XDG_MUSIC_DIR2".
    size_t eq = line.find_first_not_of(" \t", start + key.size());
    if (eq == std::string::npos || line[eq] != '=') continue;
    size_t open = line.find_first_not_of(" \t", eq + 1);
    if (open == std::string::npos || line[open] != '"') return false;
    // The value is in double quotes; a backslash escapes the next character.
    std::string value;
    bool closed = false;
    for (size_t i = open + 1; i < line.size(); ++i) {
      // A backslash at the very end of the line has nothing to escape and is taken as a plain
      // character.
      if (line[i] == '\\' && i + 1 < line.size()) {
        value += line[++i];
      } else if (line[i] == '"') {
        closed = true;
        break;
      } else {
        value += line[i];
      }
    }
    if (!closed) return false;
    // "$HOME/Music" with home "/home/user" gives "/home/user/Music". "$HOMES/x" is refused, since
    // the sixth character must be a slash, and so are relative paths.
    if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
      value = home + value.substr(5);
    else if (value.empty() || value[0] != '/')
      return false;
    *folder = value;
    return true;
  }
  return false;
}

namespace {

std::string HomeFolder() {
  const char* home = getenv("HOME");
  return home && *home ? home : "/";
}

// Returns an empty text when the file cannot be opened, which the caller treats like a config
// without the key. Reading stops once 1 MiB is held.
std::string ReadSmallFile(const std::string& path) {
  std::string text;
  FILE* f = OpenRegularStream(path.c_str(), "rb");
  if (!f) return text;
  char chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof(chunk), f)) > 0 && text.size() < (1u << 20)) text.append(chunk, n);
  fclose(f);
  return text;
}

// An XDG user folder: its environment variable, then the user-dirs config, then ~/<fallback>.
std::string UserFolder(const char* key, const char* fallback) {
  const char* env = getenv(key);
  // A relative value is ignored and the next source is tried.
  if (env && env[0] == '/') return env;
  std::string home = HomeFolder();
  const char* config_home = getenv("XDG_CONFIG_HOME");
  std::string config = (config_home && config_home[0] == '/') ? std::string(config_home) : home + "/.config";
  std::string folder;
  if (FindUserDir(ReadSmallFile(config + "/user-dirs.dirs"), key, home, &folder)) return folder;
  // A home of "/" is handled apart, so that the result does not start with two slashes.
  return home == "/" ? std::string("/") + fallback : home + "/" + fallback;
}

}  // namespace

BOOL SHGetSpecialFolderPath(HWND, WCHAR* path, int csidl, BOOL create) {
  std::string folder;
  switch (csidl) {
    case CSIDL_MYMUSIC:
      folder = UserFolder("XDG_MUSIC_DIR", "Music");
      break;
    case CSIDL_PERSONAL:
      folder = UserFolder("XDG_DOCUMENTS_DIR", "Documents");
      break;
    case CSIDL_MYPICTURES:
      folder = UserFolder("XDG_PICTURES_DIR", "Pictures");
      break;
    case CSIDL_MYVIDEO:
      folder = UserFolder("XDG_VIDEOS_DIR", "Videos");
      break;
    case CSIDL_DESKTOPDIRECTORY:
      folder = UserFolder("XDG_DESKTOP_DIR", "Desktop");
      break;
    case CSIDL_APPDATA: {
      const char* config_home = getenv("XDG_CONFIG_HOME");
      folder = (config_home && config_home[0] == '/') ? std::string(config_home) : HomeFolder() + "/.config";
      break;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::u16string device = LinuxPathToDevice(folder);
  // The caller gives no size, so the buffer must hold MAX_PATH characters; longer paths are
  // refused before anything is created.
  if (!path || device.size() >= MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return FALSE;
  }
  if (create) {
    std::string made;
    // Makes each parent in turn: "/a/b" tries "/a", then "/a/b". Starting at 1 skips the leading
    // slash, and parts that exist already are accepted.
    for (size_t i = 1; i <= folder.size(); ++i) {
      if (i == folder.size() || folder[i] == '/') {
        made = folder.substr(0, i);
        if (mkdir(made.c_str(), 0755) != 0 && errno != EEXIST) {
          SetLastError(ERROR_PATH_NOT_FOUND);
          return FALSE;
        }
      }
    }
  }
  device.copy(path, device.size());
  path[device.size()] = 0;
  return TRUE;
}

DWORD GetTempPathW(DWORD size, WCHAR* buffer) {
  const char* tmp = getenv("TMPDIR");
  std::string folder = (tmp && tmp[0] == '/') ? tmp : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::u16string device = LinuxPathToDevice(folder);
  // The result ends in a backslash, so a file name can be added directly; the root has one
  // already.
  if (device != u"\\") device += u'\\';
  // The size needed, with the closing zero. "\tmp\" has 5 characters: a buffer of 6 is filled and
  // 5 returned, while a buffer of 5 is left alone and 6 returned.
  if (!buffer || device.size() >= size) return static_cast<DWORD>(device.size() + 1);
  device.copy(buffer, device.size());
  buffer[device.size()] = 0;
  return static_cast<DWORD>(device.size());
}

// A FILETIME counts steps of 100 nanoseconds. Second 0 with 250 nanoseconds gives
// 116444736000000000 + 2, the odd 50 nanoseconds being dropped; the 64-bit count is then split
// into two halves.
FILETIME UnixTimeToFileTime(int64_t seconds, int64_t nanoseconds) {
  // 1601-01-01 to 1970-01-01 is 11644473600 seconds.
  uint64_t t =
      static_cast<uint64_t>(seconds + 11644473600LL) * 10000000ull + static_cast<uint64_t>(nanoseconds / 100);
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(t);
  ft.dwHighDateTime = static_cast<DWORD>(t >> 32);
  return ft;
}
