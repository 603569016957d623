// tarvo-device reg: reads and writes the simulated phone's registry.
//   reg get KEY [VALUE]            prints the value's data (no VALUE: the key's default value)
//   reg set KEY VALUE TYPE DATA    TYPE dword (decimal or 0x hex), sz (text), binary (hex bytes), in any case
//   reg list [KEY]                 values as "NAME<tab>TYPE<tab>DATA", then subkeys as "NAME\"
//   reg delete KEY [VALUE]         removes the value, or the key with everything below it
// KEY is ROOT\path with ROOT one of HKCU, HKLM, HKCR (or their long names); '/' may stand for '\'.
// The default value is named "@". Exit codes: 0 done, 1 key or value missing, 2 usage, 3 the registry
// cannot be read or written.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "device_commands.h"
#include "platform/code_pages.h"
#include "platform/registry.h"

namespace {

// kDone has to stay 0, because Get, List and Delete test OpenKey's result as a truth value and
// return early on anything else.
constexpr int kDone = 0, kMissing = 1, kUsage = 2, kFailed = 3;

int UsageError(const char* why) {
  std::fprintf(stderr, "tarvo-device reg: %s\n", why);
  std::fprintf(stderr,
               "usage: tarvo-device reg get KEY [VALUE] | set KEY VALUE dword|sz|binary DATA | list [KEY] | "
               "delete KEY [VALUE]\n");
  return kUsage;
}

// An empty path stands for the root itself, which is what both "HKLM" and "HKLM\" parse to.
struct KeyName {
  HKEY root = nullptr;
  std::u16string path;  // below the root, '\' separated
  std::string text;     // as given, for messages
};

// Splits KEY at its first separator and matches the part before it against the root names in any
// case. "hklm/Software/X" gives the HKLM root and the path "Software\X", while text keeps the
// spelling the user typed. On false, root is still null and the key must not be used.
bool ParseKey(const char* arg, KeyName* key) {
  static const struct {
    const char* short_name;
    const char* long_name;
    HKEY root;
  } kRoots[] = {{"HKCU", "HKEY_CURRENT_USER", HKEY_CURRENT_USER},
                {"HKLM", "HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
                {"HKCR", "HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT}};
  std::string s = arg;
  for (auto& c : s)
    if (c == '/') c = '\\';
  size_t cut = s.find('\\');
  std::string root = s.substr(0, cut);
  key->text = arg;
  for (const auto& r : kRoots) {
    if (strcasecmp(root.c_str(), r.short_name) == 0 || strcasecmp(root.c_str(), r.long_name) == 0) {
      key->root = r.root;
      // Without a separator cut is npos, and npos + 1 wraps to 0, so substr would hand back the
      // root's own name as the path. That case therefore gets an empty path.
      key->path = cut == std::string::npos ? std::u16string() : Utf8ToWide(s.substr(cut + 1));
      return true;
    }
  }
  return false;
}

// The registry names a key's default value with the empty string. "@" makes it possible to say
// that on a command line, and List prints the same sign.
std::u16string ValueArg(const char* arg) {
  return std::strcmp(arg, "@") == 0 ? std::u16string() : Utf8ToWide(arg);
}

// Null means the type has no short name here; FormatType then prints the number, so type 11 is
// shown as "type11".
const char* TypeName(DWORD type) {
  switch (type) {
    case REG_NONE:
      return "none";
    case REG_SZ:
      return "sz";
    case REG_EXPAND_SZ:
      return "expand_sz";
    case REG_BINARY:
      return "binary";
    case REG_DWORD:
      return "dword";
    case REG_MULTI_SZ:
      return "multi_sz";
    default:
      return nullptr;
  }
}

// The space goes before every byte but the first, so 1, 255 become "01 ff", a form that ParseHex
// reads back. The buffer just holds a space, two digits and the terminator.
std::string Hex(const std::vector<BYTE>& data) {
  std::string out;
  char b[4];
  for (size_t i = 0; i < data.size(); ++i) {
    std::snprintf(b, sizeof b, i ? " %02x" : "%02x", data[i]);
    out += b;
  }
  return out;
}

// Data that do not fit their type still get printed: a REG_DWORD that is not 4 bytes long falls
// through to hex, as do binary, multi_sz and unnamed types.
std::string FormatData(DWORD type, const std::vector<BYTE>& data) {
  if (type == REG_DWORD && data.size() == 4) {
    DWORD d;
    std::memcpy(&d, data.data(), 4);
    return std::to_string(d);
  }
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    // The halving drops an odd last byte, so 5 bytes give 2 characters and the copy stays inside
    // both buffers.
    std::u16string text(data.size() / 2, u'\0');
    if (!text.empty()) std::memcpy(text.data(), data.data(), text.size() * 2);
    // Stored text normally carries its terminator, which must not reach the output. Text stored
    // without one is kept whole.
    size_t end = text.find(u'\0');
    if (end != std::u16string::npos) text.resize(end);
    return WideToUtf8(text);
  }
  return Hex(data);
}

std::string FormatType(DWORD type) {
  const char* name = TypeName(type);
  return name ? name : "type" + std::to_string(type);
}

int Failed(const char* what, const KeyName& key, LONG r) {
  std::fprintf(stderr, "tarvo-device reg: cannot %s %s (error %ld)\n", what, key.text.c_str(),
               static_cast<long>(r));
  return kFailed;
}

// On kDone the caller owns *k and must close it. On any other result the message is already
// printed, so callers just pass the code on. A missing key is not created here, unlike in Set.
int OpenKey(const KeyName& key, HKEY* k) {
  LONG r = RegOpenKeyExW(key.root, key.path.c_str(), 0, KEY_ALL_ACCESS, k);
  if (r == ERROR_FILE_NOT_FOUND) {
    std::fprintf(stderr, "tarvo-device reg: no key %s\n", key.text.c_str());
    return kMissing;
  }
  return r == ERROR_SUCCESS ? kDone : Failed("open", key, r);
}

int Get(int argc, char** argv) {
  if (argc < 1 || argc > 2) return UsageError("get takes KEY [VALUE]");
  KeyName key;
  if (!ParseKey(argv[0], &key)) return UsageError("KEY must begin with HKCU, HKLM or HKCR");
  std::u16string name = argc > 1 ? ValueArg(argv[1]) : std::u16string();
  HKEY k;
  if (int e = OpenKey(key, &k)) return e;
  DWORD type = 0, size = 0;
  std::vector<BYTE> data;
  LONG r;
  // The first query asks for the size, the second for the data. If the value grows between the
  // two, the second reports ERROR_MORE_DATA and both are done again with the new size.
  do {
    r = RegQueryValueExW(k, name.c_str(), nullptr, &type, nullptr, &size);
    if (r != ERROR_SUCCESS) break;
    data.assign(size, 0);
    r = RegQueryValueExW(k, name.c_str(), nullptr, &type, data.data(), &size);
  } while (r == ERROR_MORE_DATA);
  RegCloseKey(k);
  if (r == ERROR_FILE_NOT_FOUND) {
    std::fprintf(stderr, "tarvo-device reg: no value \"%s\" in %s\n", argc > 1 ? argv[1] : "@",
                 key.text.c_str());
    return kMissing;
  }
  if (r != ERROR_SUCCESS) return Failed("read", key, r);
  // The value may also have shrunk between the two queries, so the buffer is cut to the size the
  // last one reported.
  data.resize(size);
  std::printf("%s\n", FormatData(type, data).c_str());
  return kDone;
}

bool ParseDword(const char* s, DWORD* out) {
  // strtoull would accept a sign and turn "-1" into a huge unsigned number, so signs are refused
  // first.
  if (!*s || *s == '-' || *s == '+') return false;
  char* end = nullptr;
  unsigned long long v = std::strtoull(s, &end, 0);
  // 4294967296 fails here, and so does a number too long for strtoull, which returns its largest
  // value for it.
  if (*end || v > 0xFFFFFFFFull) return false;
  *out = static_cast<DWORD>(v);
  return true;
}

// high holds the first digit of a pair, or -1 between pairs: "3a" sets it to 3, then stores 3 << 4
// | 10 = 0x3a. "01ff" and "01,ff" give the same two bytes, and an empty string gives none and
// succeeds. On failure, out may already hold the earlier bytes.
bool ParseHex(const char* s, std::vector<BYTE>* out) {
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  int high = -1;
  for (; *s; ++s) {
    if (*s == ' ' || *s == ',' || *s == ':') {
      if (high >= 0) return false;  // a lone digit between separators
      continue;
    }
    int d = digit(*s);
    if (d < 0) return false;
    if (high < 0) {
      high = d;
    } else {
      out->push_back(static_cast<BYTE>(high << 4 | d));
      high = -1;
    }
  }
  return high < 0;
}

int Set(int argc, char** argv) {
  if (argc != 4) return UsageError("set takes KEY VALUE TYPE DATA");
  KeyName key;
  if (!ParseKey(argv[0], &key)) return UsageError("KEY must begin with HKCU, HKLM or HKCR");
  std::u16string name = ValueArg(argv[1]);
  DWORD type;
  std::vector<BYTE> data;
  if (strcasecmp(argv[2], "dword") == 0) {
    DWORD d;
    if (!ParseDword(argv[3], &d)) return UsageError("a dword is a number from 0 to 4294967295 (or 0x hex)");
    type = REG_DWORD;
    data.resize(4);
    std::memcpy(data.data(), &d, 4);
  } else if (strcasecmp(argv[2], "sz") == 0) {
    if (!IsValidUtf8(argv[3], std::strlen(argv[3]))) return UsageError("sz data must be UTF-8 text");
    std::u16string text = Utf8ToWide(argv[3]);
    type = REG_SZ;
    // The terminator is stored with the text: "ab" takes (2 + 1) * 2 = 6 bytes.
    data.resize((text.size() + 1) * 2, 0);
    std::memcpy(data.data(), text.c_str(), data.size());
  } else if (strcasecmp(argv[2], "binary") == 0) {
    if (!ParseHex(argv[3], &data)) return UsageError("binary data are hex bytes, e.g. \"01 ff 3a\"");
    type = REG_BINARY;
  } else {
    return UsageError("TYPE is dword, sz or binary");
  }
  HKEY k;
  // All arguments have been checked by now, so a usage error never leaves a new key behind.
  LONG r = RegCreateKeyExW(key.root, key.path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                           nullptr, &k, nullptr);
  if (r != ERROR_SUCCESS) return Failed("create", key, r);
  r = RegSetValueExW(k, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
  if (r == ERROR_SUCCESS) r = RegFlushKey(k);
  RegCloseKey(k);
  return r == ERROR_SUCCESS ? kDone : Failed("write", key, r);
}

int ListRoots() {
  std::printf("HKCR\\\nHKCU\\\nHKLM\\\n");
  return kDone;
}

int List(int argc, char** argv) {
  if (argc > 1) return UsageError("list takes [KEY]");
  if (argc == 0) return ListRoots();
  KeyName key;
  if (!ParseKey(argv[0], &key)) return UsageError("KEY must begin with HKCU, HKLM or HKCR");
  HKEY k;
  if (int e = OpenKey(key, &k)) return e;
  std::vector<WCHAR> name(256);
  std::vector<BYTE> data(256);
  LONG r;
  // The index advances only after an entry is printed, so a retry with larger buffers asks for the
  // same one.
  for (DWORD i = 0;;) {
    // Both sizes are set anew in each round, since the call overwrites them with the entry's own
    // lengths.
    DWORD name_size = static_cast<DWORD>(name.size()), data_size = static_cast<DWORD>(data.size()), type = 0;
    r = RegEnumValueW(k, i, name.data(), &name_size, nullptr, &type, data.data(), &data_size);
    if (r == ERROR_MORE_DATA) {  // grow what was short and ask again for the same entry
      if (name_size + 1 > name.size()) name.resize(name_size + 1);
      if (data_size > data.size()) data.resize(data_size);
      continue;
    }
    if (r != ERROR_SUCCESS) break;
    std::string shown = name_size ? WideToUtf8(std::u16string(name.data(), name_size)) : "@";
    // The buffer can be longer than this entry and still hold bytes of an earlier one, so only
    // data_size bytes are formatted.
    std::vector<BYTE> bytes(data.begin(), data.begin() + data_size);
    std::printf("%s\t%s\t%s\n", shown.c_str(), FormatType(type).c_str(), FormatData(type, bytes).c_str());
    ++i;
  }
  // Runs only when the values were read to their end; another error skips the subkeys and is
  // reported below.
  for (DWORD i = 0; r == ERROR_NO_MORE_ITEMS;) {
    DWORD name_size = static_cast<DWORD>(name.size());
    LONG e = RegEnumKeyExW(k, i, name.data(), &name_size, nullptr, nullptr, nullptr, nullptr);
    if (e == ERROR_MORE_DATA) {  // grow and ask again for the same entry
      name.resize(name_size + 1);
    } else if (e == ERROR_SUCCESS) {
      std::printf("%s\\\n", WideToUtf8(std::u16string(name.data(), name_size)).c_str());
      ++i;
    } else {
      r = e;  // ERROR_NO_MORE_ITEMS ends the list as a success; anything else is a failure
      break;
    }
  }
  RegCloseKey(k);
  return r == ERROR_NO_MORE_ITEMS ? kDone : Failed("list", key, r);
}

int Delete(int argc, char** argv) {
  if (argc < 1 || argc > 2) return UsageError("delete takes KEY [VALUE]");
  KeyName key;
  if (!ParseKey(argv[0], &key)) return UsageError("KEY must begin with HKCU, HKLM or HKCR");
  LONG r;
  if (argc == 2) {
    HKEY k;
    if (int e = OpenKey(key, &k)) return e;
    r = RegDeleteValueW(k, ValueArg(argv[1]).c_str());
    if (r == ERROR_SUCCESS) r = RegFlushKey(k);
    RegCloseKey(k);
    if (r == ERROR_FILE_NOT_FOUND) {
      std::fprintf(stderr, "tarvo-device reg: no value \"%s\" in %s\n", argv[1], key.text.c_str());
      return kMissing;
    }
  } else {
    // A path of separators alone, as in "HKLM\\", still means the root, so testing for an empty
    // path would not be enough.
    bool named = key.path.find_first_not_of(u'\\') != std::u16string::npos;
    if (!named) return UsageError("a root cannot be deleted");
    r = RegDeleteKeyW(key.root, key.path.c_str());
    // The deleted key can no longer be opened, so the flush goes through its root.
    if (r == ERROR_SUCCESS) r = RegFlushKey(key.root);
    if (r == ERROR_FILE_NOT_FOUND) {
      std::fprintf(stderr, "tarvo-device reg: no key %s\n", key.text.c_str());
      return kMissing;
    }
  }
  return r == ERROR_SUCCESS ? kDone : Failed("delete in", key, r);
}

}  // namespace

// Each handler gets the arguments after the command word, so its argv[0] is KEY. Command words
// must be in lower case, unlike root and type names.
int RunRegCommand(int argc, char** argv) {
  if (argc < 1) return UsageError("which command: get, set, list or delete?");
  const char* what = argv[0];
  if (std::strcmp(what, "get") == 0) return Get(argc - 1, argv + 1);
  if (std::strcmp(what, "set") == 0) return Set(argc - 1, argv + 1);
  if (std::strcmp(what, "list") == 0) return List(argc - 1, argv + 1);
  if (std::strcmp(what, "delete") == 0) return Delete(argc - 1, argv + 1);
  return UsageError("unknown reg command");
}
