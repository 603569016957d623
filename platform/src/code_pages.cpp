// UTF-8 and Windows-1252 conversion for the device's code-page functions.
#include "platform/code_pages.h"

#include <cstring>

#include "platform/wide_string.h"

namespace {

// Windows-1252 0x80..0x9F; the five undefined positions map to the C1 controls of the same value.
const char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Decodes one strict UTF-8 sequence at s (n bytes left). Returns its length, 0 when invalid.
int DecodeUtf8(const unsigned char* s, size_t n, uint32_t* cp) {
  size_t length = 0;
  // Two steps: DecodeUtf8Char checks the bit pattern, then IsStrictUtf8Char rejects overlong
  // forms, surrogates and values above 0x10FFFF.
  if (DecodeUtf8Char(s, n, cp, &length) != UTF8_CHAR || !IsStrictUtf8Char(*cp, length)) return 0;
  return static_cast<int>(length);
}

void AppendUtf16(std::u16string& out, uint32_t cp) {
  if (cp >= 0x10000) {
    // Characters above 0xFFFF become a surrogate pair. For U+1F600 the remainder is 0xF600, whose
    // upper bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

// The encoding is chosen for the whole input at once: valid UTF-8 is decoded as such, and
// otherwise one bad byte makes all of it Windows-1252, unless utf8_only is set. The invalid flag
// is optional and reports the check in either case.
std::u16string DecodeBytes(const char* s, size_t len, bool utf8_only, bool* invalid) {
  const auto* u = reinterpret_cast<const unsigned char*>(s);
  bool valid = IsValidUtf8(s, len);
  if (invalid) *invalid = !valid;
  std::u16string out;
  // One unit per input byte is enough, since even a four-byte sequence gives just two units.
  out.reserve(len);
  if (valid || utf8_only) {
    for (size_t i = 0; i < len;) {
      uint32_t cp;
      int n = DecodeUtf8(u + i, len - i, &cp);
      if (!n) {
        out.push_back(0xFFFD);
        // Skips a single byte, so decoding picks up again at the next good character. The bytes E2
        // 82 41 give two replacement characters and then "A".
        ++i;
        continue;
      }
      AppendUtf16(out, cp);
      i += n;
    }
  } else {
    for (size_t i = 0; i < len; ++i) {
      unsigned char c = u[i];
      // Outside 0x80 to 0x9F a Windows-1252 byte equals its Unicode value; inside, the table
      // decides, so 0x80 becomes 0x20AC.
      out.push_back(c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c);
    }
  }
  return out;
}

std::string EncodeUtf8(const WCHAR* s, size_t len) {
  std::string out;
  out.reserve(len);
  for (size_t i = 0; i < len; ++i) {
    uint32_t cp = s[i];
    // Joins a high surrogate with the low one after it: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10)
    // + 0x200 = 0x1F600. The bounds test comes before the look at the next unit.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < len && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // A surrogate without its partner has no UTF-8 form, so the replacement character is written
      // and the output stays valid.
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      // The lead byte carries the top bits and each following byte six more: U+00E9 gives 0xC0 | 3
      // = C3 and 0x80 | 0x29 = A9.
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace

// Decodes by bit pattern alone, so overlong and five- or six-byte forms also pass;
// IsStrictUtf8Char sorts those out. At least one byte must be present, because s[0] is read before
// n is looked at. The code point is written only for UTF8_CHAR, and the length is 1 for the other
// results.
Utf8Status DecodeUtf8Char(const unsigned char* s, size_t n, uint32_t* cp, size_t* length) {
  const unsigned char c = s[0];
  size_t ones = 0;
  while (ones < 7 && (c & (0x80u >> ones))) ++ones;
  *length = 1;
  if (ones == 0) {
    *cp = c;
    return UTF8_CHAR;
  }
  // A single leading one marks a continuation byte with no lead; seven stands for FE and FF, which
  // start no sequence.
  if (ones == 1 || ones == 7) return UTF8_STRAY;
  // Keeps the payload bits of the lead byte. For E2 82 AC the mask is 0x0F, and the value grows
  // from 2 to 0x82 to 0x20AC.
  uint32_t v = c & ((1u << (7 - ones)) - 1);
  for (size_t i = 1; i < ones; ++i) {
    // Reported only when the bytes present fit so far, which tells a sequence ended by the buffer
    // from one with a wrong byte.
    if (i >= n) return UTF8_CUT;
    if ((s[i] & 0xC0) != 0x80) return UTF8_BROKEN;
    v = (v << 6) | (s[i] & 0x3F);
  }
  *cp = v;
  *length = ones;
  return UTF8_CHAR;
}

bool IsStrictUtf8Char(uint32_t cp, size_t length) {
  // Smallest code point that needs each length. C0 80 decodes to 0 with length 2, below 0x80, and
  // is refused. The length test must come first, as it guards the index.
  static constexpr uint32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
  return length <= 4 && cp >= kMinimum[length] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

bool IsValidUtf8(const char* s, size_t len) {
  const auto* u = reinterpret_cast<const unsigned char*>(s);
  for (size_t i = 0; i < len;) {
    uint32_t cp;
    int n = DecodeUtf8(u + i, len - i, &cp);
    if (!n) return false;
    i += n;
  }
  return true;
}

std::string WideToUtf8(const WCHAR* s) { return s ? EncodeUtf8(s, wcslen(s)) : std::string(); }
std::string WideToUtf8(const std::u16string& s) { return EncodeUtf8(s.data(), s.size()); }
std::u16string Utf8ToWide(const char* s) { return s ? DecodeBytes(s, std::strlen(s), false, nullptr) : u""; }
std::u16string Utf8ToWide(const std::string& s) { return DecodeBytes(s.data(), s.size(), false, nullptr); }

int MultiByteToWideChar(UINT code_page, DWORD flags, const char* src, int src_len, WCHAR* dst, int dst_len) {
  if (!src || dst_len < 0 || (dst_len > 0 && !dst) || src_len < -1 || src_len == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // With -1 the terminating zero is converted and counted too; an explicit length converts just
  // that many bytes.
  size_t len = src_len == -1 ? std::strlen(src) + 1 : static_cast<size_t>(src_len);
  bool invalid = false;
  // For code pages other than CP_UTF8, input that is valid UTF-8 is still decoded as UTF-8, and
  // the rest as Windows-1252.
  std::u16string w = DecodeBytes(src, len, code_page == CP_UTF8, &invalid);
  if (code_page == CP_UTF8 && invalid && (flags & MB_ERR_INVALID_CHARS)) {
    SetLastError(1113);  // ERROR_NO_UNICODE_TRANSLATION
    return 0;
  }
  // A destination length of 0 asks for the size needed, in characters, and writes nothing.
  if (dst_len == 0) return static_cast<int>(w.size());
  // A result that doesn't fit is refused whole; the destination is left untouched.
  if (w.size() > static_cast<size_t>(dst_len)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, w.data(), w.size() * sizeof(WCHAR));
  return static_cast<int>(w.size());
}

int WideCharToMultiByte(UINT, DWORD, const WCHAR* src, int src_len, char* dst, int dst_len, const char*,
                        BOOL* used_default) {
  if (!src || dst_len < 0 || (dst_len > 0 && !dst) || src_len < -1 || src_len == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The output is UTF-8 whatever code page is passed, so no default character is ever substituted.
  if (used_default) *used_default = FALSE;
  size_t len = src_len == -1 ? wcslen(src) + 1 : static_cast<size_t>(src_len);
  std::string s = EncodeUtf8(src, len);
  if (dst_len == 0) return static_cast<int>(s.size());
  if (s.size() > static_cast<size_t>(dst_len)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, s.data(), s.size());
  return static_cast<int>(s.size());
}
