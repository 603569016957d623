// The device's screen settings: the "screen" file of the device folder and TARVO_SCREEN.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/screen.h"
#include "regular_file.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::string text;
  std::FILE* f = OpenRegularStream(path.c_str(), "rb");
  if (!f) return text;
  char buf[4096];
  size_t n;
  // A settings file is a few lines; anything beyond 64 KB is not read.
  while (text.size() < 65536 && (n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n' || c == ';' || c == '\r') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  lines.push_back(line);
  return lines;
}

// A whole-word integer within [low, high].
bool Number(const std::string& word, int low, int high, int* out) {
  if (word.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(word.c_str(), &end, 10);
  if (*end || v < low || v > high) return false;
  *out = static_cast<int>(v);
  return true;
}

void ApplyLine(const std::string& line, bool first, bool take_orientation, DeviceScreenSettings* s) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  if (words.empty()) return;
  int a, b, c;
  const std::string& key = words[0];
  // The older form of the file: "W H [DPI]" on the first line.
  if (first && (words.size() == 2 || words.size() == 3) && Number(words[0], 1, 8192, &a) &&
      Number(words[1], 1, 8192, &b)) {
    s->width = a;
    s->height = b;
    if (words.size() == 3 && Number(words[2], 48, 960, &c)) s->dpi = c;
    return;
  }
  if (key == "model" && words.size() == 2) {
    if (words[1] == "480x800") {
      s->width = 480, s->height = 800, s->dpi = 192, s->oem = "Tarvo Phone 480";
    } else if (words[1] == "240x320") {
      s->width = 240, s->height = 320, s->dpi = 96, s->oem = "Tarvo Phone 240";
    }
  } else if (key == "size" && words.size() == 3 && Number(words[1], 1, 8192, &a) &&
             Number(words[2], 1, 8192, &b)) {
    s->width = a;
    s->height = b;
  } else if (key == "dpi" && words.size() == 2 && Number(words[1], 48, 960, &a)) {
    s->dpi = a;
  } else if (key == "format" && words.size() == 2 && (words[1] == "565" || words[1] == "555")) {
    s->format = words[1] == "565" ? 565 : 555;
  } else if (key == "oem") {
    size_t start = line.find("oem") + 3;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
    std::string text = line.substr(start);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    if (text.size() < 256) s->oem = text;
  } else if (key == "orientation" && words.size() == 2 && Number(words[1], 0, 270, &a)) {
    if (take_orientation && OrientationCode(a) >= 0) s->orientation = OrientationCode(a);
  } else if (key == "padding" && words.size() == 2 && Number(words[1], 0, 4096, &a) && a % 2 == 0) {
    s->padding = a;
  } else if (key == "zoom" && words.size() == 2 && Number(words[1], 1, 8, &a)) {
    s->zoom = a;
  } else if (key == "without") {
    for (size_t i = 1; i < words.size(); ++i) {
      if (words[i] == "raw") s->has_raw = false;
      if (words[i] == "ddraw") s->has_ddraw = false;
      if (words[i] == "gx") s->has_gx = false;
    }
  }
}

std::string SettingsPath() { return DeviceFolder() + "/screen"; }

}  // namespace

int OrientationDegrees(int code) {
  switch (code) {
    case DMDO_0:
      return 0;
    case DMDO_90:
      return 90;
    case DMDO_180:
      return 180;
    case DMDO_270:
      return 270;
  }
  return -1;
}

int OrientationCode(int degrees) {
  switch (degrees) {
    case 0:
      return DMDO_0;
    case 90:
      return DMDO_90;
    case 180:
      return DMDO_180;
    case 270:
      return DMDO_270;
  }
  return -1;
}

void ParseScreenSettings(const std::string& text, bool take_orientation, DeviceScreenSettings* settings) {
  bool first = true;
  for (const std::string& line : Lines(text)) {
    ApplyLine(line, first, take_orientation, settings);
    if (line.find_first_not_of(" \t") != std::string::npos) first = false;
  }
}

DeviceScreenSettings ReadScreenSettings() {
  // Read again only when the file or the environment changed since the last time.
  // Never destroyed: the window front end's thread reads the settings until the process is gone.
  struct Cache {
    std::mutex lock;
    std::string key;
    DeviceScreenSettings settings;
  };
  static Cache* cache = new Cache();
  const std::string path = SettingsPath();
  const char* env = std::getenv("TARVO_SCREEN");
  struct stat st;
  std::string key = path + '\n' + (env ? env : "-") + '\n';
  if (stat(path.c_str(), &st) == 0)
    key += std::to_string(st.st_ino) + ' ' + std::to_string(st.st_size) + ' ' +
           std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec);
  std::lock_guard<std::mutex> g(cache->lock);
  if (key == cache->key) return cache->settings;
  DeviceScreenSettings s;
  std::string file = ReadFile(path);
  // The environment gives the orientation only where the file has none, so that turning the
  // device (which writes the file) holds.
  if (env) ParseScreenSettings(env, true, &s);
  ParseScreenSettings(file, true, &s);
  if (env) ParseScreenSettings(env, false, &s);
  cache->key = key;
  cache->settings = s;
  return s;
}

bool WriteScreenOrientation(int orientation) {
  const int degrees = OrientationDegrees(orientation);
  if (degrees < 0) return false;
  std::string out;
  for (const std::string& line : Lines(ReadFile(SettingsPath()))) {
    std::istringstream in(line);
    std::string key;
    in >> key;
    if (key == "orientation" || line.empty()) continue;
    out += line + "\n";
  }
  out += "orientation " + std::to_string(degrees) + "\n";
  const std::string path = SettingsPath();
  const std::string temp = path + ".tmp" + std::to_string(static_cast<long>(getpid()));
  std::FILE* f = OpenRegularStream(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}
