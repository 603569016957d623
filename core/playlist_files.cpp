// Playlist readers, entry resolution and the On-The-Go playlist.
#include "core/playlist_files.h"

#include <cstring>
#include <unordered_map>

#include "core/debug_log.h"
#include "core/path_helpers.h"
#include "core/player_state.h"
#include "core/whole_file.h"
#include "platform/code_pages.h"
#include "platform/files.h"
#include "platform/wide_string.h"

namespace {

constexpr size_t kLineBuffer = 520;     // M3U and ASX lines: at most 519 bytes
constexpr size_t kIniLineBuffer = 260;  // PLS lines: at most 259 bytes
constexpr size_t kTextChars = PLAYER_PATH_CHARS;

// Splits a file's bytes into lines as the text-mode reads of the device see them: each line keeps its
// "\n" (a "\r\n" reads as "\n") and ends at an embedded NUL. A line of more than buffer - 1 bytes before its
// "\n" is skipped whole rather than split into pieces that would read as further lines.
template <typename Visit>
void ForEachLine(const std::string& bytes, size_t buffer, Visit visit) {
  size_t pos = 0;
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
  std::string line;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    size_t next = end == std::string::npos ? bytes.size() : end + 1;
    line.assign(bytes, pos, next - pos);
    pos = next;
    if (line.size() >= 2 && line[line.size() - 2] == '\r' && line.back() == '\n')
      line.erase(line.size() - 2, 1);
    const size_t content = line.size() - (!line.empty() && line.back() == '\n' ? 1 : 0);
    if (content > buffer - 1) continue;
    size_t nul = line.find('\0');
    if (nul != std::string::npos) line.resize(nul);
    if (!visit(line)) return;
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

void TrimLine(std::string* line) {
  if (!line->empty() && line->back() == '\n') line->pop_back();
  while (!line->empty() && IsBlank(line->back())) line->pop_back();
}

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Converts bytes of the code page into out (kTextChars with the terminator). A path that does not fit is
// refused; a title is cut.
bool ConvertText(UINT code_page, const std::string& text, bool cut, WCHAR* out) {
  out[0] = 0;
  if (text.empty()) return true;
  WCHAR wide[kLineBuffer];
  int n =
      MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), wide, kLineBuffer - 1);
  if (n <= 0) return false;
  if (static_cast<size_t>(n) >= kTextChars) {
    if (!cut) return false;
    n = kTextChars - 1;
  }
  std::memcpy(out, wide, n * sizeof(WCHAR));
  out[n] = 0;
  return true;
}

// The playlist's folder: its path cut at the last backslash (empty when there is none).
std::u16string PlaylistFolder(const WCHAR* path) {
  const WCHAR* last = wcsrchr(path, u'\\');
  return last ? std::u16string(path, last - path) : std::u16string();
}

bool ReadPlaylistBytes(const WCHAR* path, std::string* bytes) {
  return ReadFileWhole(path, PLAYLIST_MAX_BYTES, bytes);
}

// The key-value lines of the first section named section, first occurrence of each key kept.
std::unordered_map<std::string, std::string> ReadIniSection(const std::string& text, const char* section) {
  std::unordered_map<std::string, std::string> values;
  const std::string header = std::string("[") + section;
  bool inside = false;
  ForEachLine(text, kIniLineBuffer, [&](const std::string& line) {
    if (!inside) {
      if (line.empty() || line[0] != '[') return true;
      inside = line.substr(0, line.find(']')) == header;
      return true;
    }
    if (!line.empty() && line[0] == '[') return false;
    if (!line.empty() && line[0] == ';') return true;
    size_t eq = line.find('=');
    if (eq == std::string::npos) return true;
    std::string value = line.substr(eq + 1);
    TrimLine(&value);
    values.emplace(line.substr(0, eq), value);
    return true;
  });
  return values;
}

}  // namespace

void TrimAsxLine(std::string* line) {
  TrimLine(line);
  if (line->empty() || line->back() != '>') return;
  line->pop_back();
  if (line->empty()) return;
  if (line->back() == '/') line->pop_back();
  if (line->empty()) return;
  if (line->back() == '"') line->pop_back();
}

bool ReadIniValue(const std::string& text, const char* section, const char* key, std::string* value) {
  auto values = ReadIniSection(text, section);
  auto it = values.find(key);
  value->clear();
  if (it == values.end()) return false;
  *value = it->second;
  return true;
}

void AddPlayListEntry(const WCHAR* folder, const WCHAR* entry, const WCHAR* title, StringList* titles,
                      StringList* paths) {
  std::u16string path = entry;
  // Only an entry from the root is tried as written: a relative one would otherwise be looked up in the
  // player's working folder, which has nothing to do with the playlist.
  const bool from_root = entry[0] == u'\\' || entry[0] == u'/';
  if (!from_root || !FileExists(entry)) {
    const std::u16string combined = std::u16string(folder) + u"\\" + entry;
    if (combined.size() < kTextChars && FileExists(combined.c_str())) {
      path = combined;
    } else {
      WCHAR component[kTextChars];
      CopyUntilChar(u'\\', combined.substr(0, kTextChars - 1).c_str(), component, kTextChars);
      path = std::u16string(component) + u"\\" + entry;
    }
  }
  if (path.size() >= kTextChars) return;
  paths->push_back(path);
  if (title && title[0]) {
    titles->push_back(title);
  } else {
    WCHAR name[kTextChars];
    GetFileName(entry, name, kTextChars);
    titles->push_back(name);
  }
}

void ParseM3u(const std::string& bytes, const WCHAR* folder, StringList* titles, StringList* paths) {
  WCHAR title[kTextChars] = {0};
  ForEachLine(bytes, kLineBuffer, [&](std::string line) {
    TrimLine(&line);
    if (line.empty()) return true;
    if (line[0] == '#') {
      size_t comma = line.find(',');
      if (StartsWith(line, "#EXTINF") && comma != std::string::npos) {
        size_t start = line.find_first_not_of(" \t", comma + 1);
        if (start != std::string::npos) ConvertText(CP_ACP, line.substr(start), true, title);
      }
      return true;
    }
    WCHAR path[kTextChars];
    if (ConvertText(CP_ACP, line, false, path) && path[0])
      AddPlayListEntry(folder, path, title, titles, paths);
    title[0] = 0;
    return true;
  });
}

void ParsePls(const std::string& bytes, const WCHAR* folder, StringList* titles, StringList* paths) {
  const auto values = ReadIniSection(bytes, "playlist");
  for (unsigned n = 1;; ++n) {
    auto file = values.find("File" + std::to_string(n));
    if (file == values.end()) break;
    auto title_text = values.find("Title" + std::to_string(n));
    WCHAR path[kTextChars];
    WCHAR title[kTextChars] = {0};
    if (title_text != values.end()) ConvertText(CP_ACP, title_text->second, true, title);
    if (ConvertText(CP_ACP, file->second, false, path) && path[0])
      AddPlayListEntry(folder, path, title, titles, paths);
  }
}

void ParseAsx(const std::string& bytes, const WCHAR* folder, StringList* titles, StringList* paths) {
  ForEachLine(bytes, kLineBuffer, [&](std::string line) {
    TrimAsxLine(&line);
    if (!StartsWith(line, "<Ref href")) return true;
    size_t quote = line.find('"');
    if (quote == std::string::npos) return true;
    WCHAR path[kTextChars];
    if (ConvertText(CP_UTF8, line.substr(quote + 1), false, path) && path[0])
      AddPlayListEntry(folder, path, u"", titles, paths);
    return true;
  });
}

void ReadM3u(const WCHAR* path, StringList* titles, StringList* paths) {
  std::string bytes;
  if (ReadPlaylistBytes(path, &bytes)) ParseM3u(bytes, PlaylistFolder(path).c_str(), titles, paths);
}

void ReadPls(const WCHAR* path, StringList* titles, StringList* paths) {
  std::string bytes;
  if (ReadPlaylistBytes(path, &bytes)) ParsePls(bytes, PlaylistFolder(path).c_str(), titles, paths);
}

void ReadAsx(const WCHAR* path, StringList* titles, StringList* paths) {
  std::string bytes;
  if (ReadPlaylistBytes(path, &bytes)) ParseAsx(bytes, PlaylistFolder(path).c_str(), titles, paths);
}

void ReadPlayListFile(const WCHAR* path, StringList* titles, StringList* paths) {
  const WCHAR* dot = wcsrchr(path, u'.');
  if (!dot) return;
  char ext[4] = {0};
  for (int i = 0; i < 3 && dot[i + 1]; ++i) {
    WCHAR c = WideToLower(dot[i + 1]);
    ext[i] = c < 0x80 ? static_cast<char>(c) : '?';
  }
  titles->clear();
  paths->clear();
  if (std::strcmp(ext, "m3u") == 0)
    ReadM3u(path, titles, paths);
  else if (std::strcmp(ext, "pls") == 0)
    ReadPls(path, titles, paths);
  else if (std::strcmp(ext, "asx") == 0)
    ReadAsx(path, titles, paths);
}

void KeepExistingEntries(StringList* titles, StringList* paths) {
  StringList kept_titles, kept_paths;
  for (size_t i = 0; i < paths->size() && i < titles->size(); ++i) {
    if (!FileExists((*paths)[i].c_str())) continue;
    kept_titles.push_back((*titles)[i]);
    kept_paths.push_back((*paths)[i]);
  }
  *titles = std::move(kept_titles);
  *paths = std::move(kept_paths);
}

bool OnTheGoPath(WCHAR* dest, size_t dest_size) {
  if (DataFolder[0] && StringCchPrintfW(dest, dest_size, u"%s\\%s", DataFolder, ON_THE_GO_NAME) == S_OK)
    return true;
  dest[0] = 0;
  return false;
}

void LoadOnTheGo(StringList* titles, StringList* paths) {
  titles->clear();
  paths->clear();
  WCHAR path[kTextChars];
  if (!OnTheGoPath(path, kTextChars) || !FileExists(path)) return;
  ReadPlayListFile(path, titles, paths);
  KeepExistingEntries(titles, paths);
}

bool SaveM3uPlayList(const StringList& keys) {
  WCHAR path[kTextChars];
  if (!OnTheGoPath(path, kTextChars)) return false;
  if (DebugOn) {
    Log(u"SaveM3uPlayList %s", path);
    Log(u"SaveM3uPlayList %d", static_cast<int>(keys.size()));
  }
  if (keys.empty()) {
    DeleteFileW(path);
    return true;
  }
  std::string text;
  // Each line must fit the reader's line buffer.
  char line[kLineBuffer - 1];
  for (const std::u16string& key : keys) {
    if (key.size() > 500) continue;
    int n = WideCharToMultiByte(CP_ACP, 0, key.data(), static_cast<int>(key.size()), line, sizeof(line),
                                nullptr, nullptr);
    if (n <= 0 && !key.empty()) continue;
    text.append(line, n > 0 ? n : 0);
    text.push_back('\n');
  }
  if (WriteFileWhole(path, text)) return true;
  if (DebugOn) Log(u"SaveM3uPlayList failed.");
  return false;
}
