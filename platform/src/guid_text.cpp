// GUIDs as the registry writes them: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#include "platform/com.h"

namespace {

// Converts between GUIDs and their braced text of 38 characters. Parsing moves one cursor through
// the text: Expect and ReadHex advance it past what they accept and the first mismatch ends the
// call, so the groups have to be read in textual order. Formatting writes the same layout in upper
// case, while parsing takes both cases.
int HexDigit(WCHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Reads `digits` hex digits at `*text`; false at the first character that is not one.
bool ReadHex(const WCHAR*& text, int digits, uint64_t* value) {
  *value = 0;
  for (int i = 0; i < digits; ++i) {
    const int d = HexDigit(*text);
    if (d < 0) return false;
    *value = (*value << 4) | static_cast<uint64_t>(d);
    ++text;
  }
  return true;
}

bool Expect(const WCHAR*& text, WCHAR c) {
  if (*text != c) return false;
  ++text;
  return true;
}

}  // namespace

// The result is zeroed first and assigned only once the closing brace and the terminator have
// matched, so a failed parse leaves a null GUID and not a partial one.
HRESULT CLSIDFromString(LPCWSTR text, CLSID* clsid) {
  if (!clsid) return E_INVALIDARG;
  *clsid = GUID{};
  if (!text) return CO_E_CLASSSTRING;
  GUID g{};
  uint64_t v;
  const WCHAR* p = text;
  if (!Expect(p, u'{') || !ReadHex(p, 8, &v)) return CO_E_CLASSSTRING;
  g.Data1 = static_cast<DWORD>(v);
  if (!Expect(p, u'-') || !ReadHex(p, 4, &v)) return CO_E_CLASSSTRING;
  g.Data2 = static_cast<WORD>(v);
  if (!Expect(p, u'-') || !ReadHex(p, 4, &v)) return CO_E_CLASSSTRING;
  g.Data3 = static_cast<WORD>(v);
  if (!Expect(p, u'-')) return CO_E_CLASSSTRING;
  for (int i = 0; i < 8; ++i) {
    if (i == 2 && !Expect(p, u'-')) return CO_E_CLASSSTRING;
    if (!ReadHex(p, 2, &v)) return CO_E_CLASSSTRING;
    g.Data4[i] = static_cast<BYTE>(v);
  }
  if (!Expect(p, u'}') || *p != 0) return CO_E_CLASSSTRING;
  *clsid = g;
  return S_OK;
}

int StringFromGUID2(REFGUID guid, LPWSTR text, int size) {
  static const char kHex[] = "0123456789ABCDEF";
  constexpr int kLength = 38;
  // The size counts characters including the terminator, so 39 is the smallest that works.
  if (!text || size < kLength + 1) return 0;
  WCHAR* p = text;
  auto put = [&p](uint64_t value, int digits) {
    // Highest digit first: 0xAB with two digits is shifted by 4, then 0, giving "AB".
    for (int i = digits - 1; i >= 0; --i) *p++ = static_cast<WCHAR>(kHex[(value >> (4 * i)) & 0xF]);
  };
  *p++ = u'{';
  put(guid.Data1, 8);
  *p++ = u'-';
  put(guid.Data2, 4);
  *p++ = u'-';
  put(guid.Data3, 4);
  *p++ = u'-';
  for (int i = 0; i < 8; ++i) {
    if (i == 2) *p++ = u'-';
    put(guid.Data4[i], 2);
  }
  *p++ = u'}';
  *p = 0;
  return kLength + 1;
}
