// Text of the window directory files and of the registered message names, and the check of a
// received datagram. Everything read here comes from outside the process.
#include <cstdio>
#include <cstring>

#include "platform/code_pages.h"
#include "platform/window_directory.h"

namespace {

constexpr size_t kMaxNameChars = 1024;
constexpr size_t kMaxEntryBytes = 16384;

// UTF-8 with spaces, control bytes, '%' and DEL written as %XX, so a name is one word of a line.
std::string Escape(const std::u16string& text) {
  std::string utf8 = WideToUtf8(text);
  std::string out;
  static const char hex[] = "0123456789ABCDEF";
  for (unsigned char c : utf8) {
    if (c <= 0x20 || c == '%' || c == 0x7F) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool Unescape(const std::string& text, std::u16string* out) {
  std::string utf8;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c <= 0x20 || c == 0x7F) return false;
    if (c != '%') {
      utf8 += static_cast<char>(c);
      continue;
    }
    if (i + 2 >= text.size()) return false;
    int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    utf8 += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  if (!IsValidUtf8(utf8.data(), utf8.size())) return false;
  *out = Utf8ToWide(utf8);
  return out->size() <= kMaxNameChars;
}

// Unsigned number of the given base, the whole text, no sign, no overflow.
bool ParseUnsigned(const std::string& text, int base, uint64_t max, uint64_t* value) {
  if (text.empty() || text.size() > 20) return false;
  uint64_t v = 0;
  for (char c : text) {
    int d = HexDigit(c);
    if (d < 0 || d >= base) return false;
    if (v > (max - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) return false;
    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  *value = v;
  return true;
}

bool ParseSigned32(const std::string& text, LONG* value) {
  bool negative = !text.empty() && text[0] == '-';
  uint64_t v = 0;
  if (!ParseUnsigned(negative ? text.substr(1) : text, 10, negative ? 0x80000000ull : 0x7FFFFFFFull, &v))
    return false;
  *value = negative ? static_cast<LONG>(-static_cast<int64_t>(v)) : static_cast<LONG>(v);
  return true;
}

bool ParseRect(const std::string& text, RECT* rect) {
  LONG parts[4];
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    size_t comma = text.find(',', start);
    if ((i < 3) != (comma != std::string::npos)) return false;
    std::string part = text.substr(start, i < 3 ? comma - start : std::string::npos);
    if (!ParseSigned32(part, &parts[i])) return false;
    start = comma + 1;
  }
  *rect = RECT{parts[0], parts[1], parts[2], parts[3]};
  return true;
}

std::string Hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(v));
  return buf;
}

}  // namespace

std::string FormatWindowDirectoryEntry(const WindowDirectoryEntry& e) {
  std::string out;
  out += "id=" + Hex(e.id) + "\n";
  out += "pid=" + std::to_string(e.pid) + "\n";
  out += "start=" + std::to_string(e.start_time) + "\n";
  out += std::string("visible=") + (e.visible ? "1" : "0") + "\n";
  out += std::string("enabled=") + (e.enabled ? "1" : "0") + "\n";
  out += "rect=" + std::to_string(e.rect.left) + "," + std::to_string(e.rect.top) + "," +
         std::to_string(e.rect.right) + "," + std::to_string(e.rect.bottom) + "\n";
  out += "class=" + Escape(e.class_name) + "\n";
  out += "title=" + Escape(e.title) + "\n";
  return out;
}

bool ParseWindowDirectoryEntry(const std::string& text, WindowDirectoryEntry* entry) {
  if (text.size() > kMaxEntryBytes || text.empty() || text.back() != '\n') return false;
  static const char* const keys[] = {"id", "pid", "start", "visible", "enabled", "rect", "class", "title"};
  constexpr int kKeys = 8;
  bool seen[kKeys] = {};
  WindowDirectoryEntry e{};
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    int k = 0;
    while (k < kKeys && key != keys[k]) ++k;
    if (k == kKeys || seen[k]) return false;
    seen[k] = true;
    uint64_t v = 0;
    switch (k) {
      case 0:
        if (!ParseUnsigned(value, 16, UINT64_MAX, &e.id) || e.id == 0) return false;
        break;
      case 1:
        if (!ParseUnsigned(value, 10, 0x7FFFFFFF, &v) || v == 0) return false;
        e.pid = static_cast<int32_t>(v);
        break;
      case 2:
        if (!ParseUnsigned(value, 10, UINT64_MAX, &e.start_time)) return false;
        break;
      case 3:
      case 4:
        if (value != "0" && value != "1") return false;
        (k == 3 ? e.visible : e.enabled) = value == "1";
        break;
      case 5:
        if (!ParseRect(value, &e.rect)) return false;
        break;
      case 6:
        if (!Unescape(value, &e.class_name)) return false;
        break;
      case 7:
        if (!Unescape(value, &e.title)) return false;
        break;
    }
  }
  for (bool s : seen)
    if (!s) return false;
  *entry = e;
  return true;
}

bool DecodeWindowDatagram(const void* bytes, size_t size, WindowDatagram* datagram) {
  if (!bytes || size != sizeof(WindowDatagram)) return false;
  WindowDatagram d;
  std::memcpy(&d, bytes, sizeof d);
  if (d.magic != kWindowDatagramMagic || d.hwnd == 0) return false;
  if (d.kind < kDatagramPost || d.kind > kDatagramPostReply) return false;
  if ((d.reserved != 0) != (d.kind == kDatagramPostReply)) return false;
  *datagram = d;
  return true;
}

std::vector<RegisteredMessageName> ParseRegisteredMessageNames(const std::string& text) {
  std::vector<RegisteredMessageName> names;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) break;  // a line without its end was cut short: skipped
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    uint64_t number = 0;
    RegisteredMessageName name;
    if (!ParseUnsigned(line.substr(0, space), 16, 0xFFFF, &number) || number < 0xC000) continue;
    if (!Unescape(line.substr(space + 1), &name.name) || name.name.empty()) continue;
    name.number = static_cast<UINT>(number);
    names.push_back(name);
  }
  return names;
}

std::string FormatRegisteredMessageName(const RegisteredMessageName& name) {
  return Hex(name.number) + " " + Escape(name.name) + "\n";
}
