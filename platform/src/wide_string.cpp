// UTF-16 string functions and the wide printf family.
#include "platform/wide_string.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/code_pages.h"

size_t wcslen(const WCHAR* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// Never reads s[max], so the text may lack a closing zero; the result is then max.
size_t wcsnlen(const WCHAR* s, size_t max) {
  size_t n = 0;
  while (n < max && s[n]) ++n;
  return n;
}

WCHAR* wcscpy(WCHAR* dst, const WCHAR* src) {
  WCHAR* d = dst;
  while ((*d++ = *src++)) {
  }
  return dst;
}

// Fills the rest of the n units with zeros. When src has n or more units, dst gets no closing
// zero.
WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, size_t n) {
  size_t i = 0;
  for (; i < n && src[i]; ++i) dst[i] = src[i];
  for (; i < n; ++i) dst[i] = 0;
  return dst;
}

WCHAR* wcscat(WCHAR* dst, const WCHAR* src) {
  wcscpy(dst + wcslen(dst), src);
  return dst;
}

// Orders by the value of the UTF-16 units, without regard to language. The difference fits in an
// int, since both units are 16 bits wide.
int wcscmp(const WCHAR* a, const WCHAR* b) {
  while (*a && *a == *b) ++a, ++b;
  return static_cast<int>(*a) - static_cast<int>(*b);
}

int wcsncmp(const WCHAR* a, const WCHAR* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    // Equal strings end the loop at their common zero, so nothing behind it is read.
    if (a[i] != b[i] || !a[i]) return static_cast<int>(a[i]) - static_cast<int>(b[i]);
  }
  return 0;
}

// Maps one unit to one unit by fixed ranges of Latin, Greek and Cyrillic; units outside them come
// back unchanged. The case-blind comparisons below rest on it.
WCHAR WideToLower(WCHAR c) {
  if (c >= u'A' && c <= u'Z') return c + 32;
  if (c < 0xC0) return c;
  // 0xD7 is the multiplication sign, which stands among the capitals but has no lower case.
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  // The units left out here have no case partner next to them, so the pair rule would turn them
  // into unrelated letters.
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
    // Latin Extended-A pairs: even upper, odd lower, except the run 0x139..0x148 and 0x179..0x17E.
    bool odd_upper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // In the odd-upper runs 0x139 becomes 0x13A; elsewhere 0x100 becomes 0x101. A unit that is
    // already lower case stays.
    if (odd_upper) return (c & 1) ? c + 1 : c;
    return (c & 1) ? c : c + 1;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;  // Greek
  if (c >= 0x410 && c <= 0x42F) return c + 32;                 // Cyrillic
  // This row lies 80 below its small letters, not 32: 0x401 becomes 0x451.
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

WCHAR WideToUpper(WCHAR c) {
  if (c >= u'a' && c <= u'z') return c - 32;
  if (c < 0xE0) return c;
  // 0xF7 is the division sign, the counterpart of 0xD7 above.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
    bool odd_upper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (odd_upper) return (c & 1) ? c : c - 1;
    return (c & 1) ? c - 1 : c;
  }
  // 0x3C2 is the final sigma. Subtracting 32 would give 0x3A2, which is unassigned, so it stays as
  // it is.
  if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return c - 32;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

// Both sides are lowered before comparing, which also settles the order: '_' (0x5F) sorts before
// letters of either case, as 'A' counts as 0x61.
int _wcsicmp(const WCHAR* a, const WCHAR* b) {
  for (;; ++a, ++b) {
    WCHAR x = WideToLower(*a), y = WideToLower(*b);
    if (x != y || !x) return static_cast<int>(x) - static_cast<int>(y);
  }
}

int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    WCHAR x = WideToLower(a[i]), y = WideToLower(b[i]);
    if (x != y || !x) return static_cast<int>(x) - static_cast<int>(y);
  }
  return 0;
}

const WCHAR* wcschr(const WCHAR* s, WCHAR c) {
  for (;; ++s) {
    // Tested before the end check, so a search for zero finds the terminator instead of returning
    // null.
    if (*s == c) return s;
    if (!*s) return nullptr;
  }
}
WCHAR* wcschr(WCHAR* s, WCHAR c) { return const_cast<WCHAR*>(wcschr(const_cast<const WCHAR*>(s), c)); }

const WCHAR* wcsrchr(const WCHAR* s, WCHAR c) {
  const WCHAR* last = nullptr;
  for (;; ++s) {
    // As in wcschr, the terminator itself can match, so a search for zero returns the end of the
    // string.
    if (*s == c) last = s;
    if (!*s) return last;
  }
}
WCHAR* wcsrchr(WCHAR* s, WCHAR c) { return const_cast<WCHAR*>(wcsrchr(const_cast<const WCHAR*>(s), c)); }

const WCHAR* wcsstr(const WCHAR* s, const WCHAR* find) {
  size_t n = wcslen(find);
  // An empty search text matches at the start, even when s is empty too.
  if (!n) return s;
  for (; *s; ++s)
    if (*s == *find && wcsncmp(s, find, n) == 0) return s;
  return nullptr;
}
WCHAR* wcsstr(WCHAR* s, const WCHAR* find) {
  return const_cast<WCHAR*>(wcsstr(const_cast<const WCHAR*>(s), find));
}

// Parses blanks, a sign, an optional base prefix and digits, then clamps the result to the signed
// 32-bit range, also where long is wider.
long WideToLong(const WCHAR* s, WCHAR** end, int base) {
  const WCHAR* p = s;
  while (*p == u' ' || *p == u'\t' || *p == u'\n' || *p == u'\r') ++p;
  bool neg = false;
  if (*p == u'+' || *p == u'-') neg = (*p++ == u'-');
  if ((base == 0 || base == 16) && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X')) {
    p += 2;
    base = 16;
  } else if (base == 0) {
    // The leading 0 of an octal number is not skipped: it is read as a digit, so a plain "0"
    // counts as a number. "017" gives 15.
    base = (p[0] == u'0') ? 8 : 10;
  }
  unsigned long long v = 0;
  const WCHAR* digits = p;
  for (;; ++p) {
    int d;
    if (*p >= u'0' && *p <= u'9') d = *p - u'0';
    else if (*p >= u'a' && *p <= u'z') d = *p - u'a' + 10;
    else if (*p >= u'A' && *p <= u'Z') d = *p - u'A' + 10;
    else break;
    // Letters count from 10 to 35, so this check ends the number at the first digit the base does
    // not have, such as 'a' in base 10.
    if (d >= base) break;
    // Once v reaches 2^40 it stops growing, which keeps it from overflowing while it is still far
    // outside the 32-bit range. The digits are still consumed, so end points behind the whole
    // number.
    if (v < (1ULL << 40)) v = v * base + d;
  }
  // Without a digit, end goes back to the very start, before blanks and sign.
  if (end) *end = const_cast<WCHAR*>(p == digits ? s : p);
  long long r = neg ? -static_cast<long long>(v) : static_cast<long long>(v);
  // "9999999999" gives 2147483647, and with a minus sign -2147483648.
  if (r > 0x7FFFFFFFLL) r = 0x7FFFFFFFLL;
  if (r < -0x80000000LL) r = -0x80000000LL;
  return static_cast<long>(r);
}

int _wtoi(const WCHAR* s) { return static_cast<int>(WideToLong(s, nullptr, 10)); }

namespace {

// Output with a bound: keeps writing the count of characters asked for and stops storing at the bound.
struct Out {
  WCHAR* dst;
  size_t cch;
  // Counts only the characters stored, so it stays below cch and dst[n] is free for the closing
  // zero. This needs a cch of at least 1.
  size_t n = 0;
  bool cut = false;
  void Put(WCHAR c) {
    // With a cch of 4, three characters are stored and the fourth sets cut.
    if (n + 1 < cch) dst[n++] = c;
    else cut = true;
  }
  void Pad(WCHAR c, int count) {
    for (int i = 0; i < count; ++i) Put(c);
  }
};

// Pads with spaces to width, in front unless left is set. Text longer than width is written whole.
void PutText(Out& out, const WCHAR* s, size_t len, int width, bool left) {
  int pad = width > static_cast<int>(len) ? width - static_cast<int>(len) : 0;
  if (!left) out.Pad(u' ', pad);
  for (size_t i = 0; i < len; ++i) out.Put(s[i]);
  if (left) out.Pad(u' ', pad);
}

}  // namespace

// The formatter behind the whole printf family here. It returns the number of characters without
// the closing zero, or -1 when the text did not fit; the part that fitted is then in dst, closed
// with a zero.
int FormatWideV(WCHAR* dst, size_t cch, const WCHAR* fmt, va_list args) {
  if (!dst || cch == 0) return -1;
  Out out{dst, cch};
  for (const WCHAR* p = fmt; *p; ++p) {
    if (*p != u'%') {
      out.Put(*p);
      continue;
    }
    ++p;
    bool left = false, plus = false, space = false, zero = false, alt = false;
    // Flags may come in any order and may repeat. A 0 is a flag only here; after another digit it
    // belongs to the width.
    for (;; ++p) {
      if (*p == u'-') left = true;
      else if (*p == u'+') plus = true;
      else if (*p == u' ') space = true;
      else if (*p == u'0') zero = true;
      else if (*p == u'#') alt = true;
      else break;
    }
    int width = 0;
    if (*p == u'*') {
      width = va_arg(args, int);
      // A negative width from the argument list means left alignment with the positive width.
      if (width < 0) left = true, width = -width;
      ++p;
    } else {
      while (*p >= u'0' && *p <= u'9') width = width * 10 + (*p++ - u'0');
    }
    int precision = -1;
    // A point without digits means precision 0. A negative precision from the argument list counts
    // as none, since later code tests for precision >= 0 or < 0.
    if (*p == u'.') {
      ++p;
      precision = 0;
      if (*p == u'*') {
        precision = va_arg(args, int);
        ++p;
      } else {
        while (*p >= u'0' && *p <= u'9') precision = precision * 10 + (*p++ - u'0');
      }
    }
    // These limits also bound the number buffer of the floating-point case below.
    if (width > 4096) width = 4096;
    if (precision > 4096) precision = 4096;
    int length = 0;  // 0 int, 1 long, 2 long long, -1 short, 3 size_t
    bool narrow = false, wide = false;
    for (;; ++p) {
      if (*p == u'h') {
        length = -1;
        narrow = true;
      } else if (*p == u'l') {
        // A second l turns long into long long.
        length = length == 1 ? 2 : 1;
        wide = true;
      } else if (*p == u'z') {
        length = 3;
      } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
        length = 2;
        // Skips two of the three characters; the loop's own step skips the third.
        p += 2;
      } else {
        break;
      }
    }
    WCHAR conv = *p;
    // The format ended inside a conversion. Leaving the outer loop here keeps its ++p from
    // stepping past the terminator.
    if (!conv) break;
    switch (conv) {
      case u'%':
        out.Put(u'%');
        break;
      case u'c':
      case u'C': {
        WCHAR c = static_cast<WCHAR>(va_arg(args, int));
        PutText(out, &c, 1, width, left);
        break;
      }
      case u's':
      case u'S': {
        // Plain %s takes wide text and plain %S narrow text; h makes %s narrow and l makes %S
        // wide.
        bool is_narrow = (conv == u'S' && !wide) || (conv == u's' && narrow);
        std::u16string tmp;
        const WCHAR* s;
        if (is_narrow) {
          const char* n = va_arg(args, const char*);
          // tmp is declared outside this block because s points into it until PutText is done.
          tmp = n ? Utf8ToWide(n) : std::u16string(u"(null)");
          s = tmp.c_str();
        } else {
          s = va_arg(args, const WCHAR*);
          if (!s) s = u"(null)";
        }
        // With a precision, wide text needs no closing zero within that many units. Narrow text
        // has already been converted whole.
        size_t len = precision >= 0 ? wcsnlen(s, static_cast<size_t>(precision)) : wcslen(s);
        PutText(out, s, len, width, left);
        break;
      }
      case u'd':
      case u'i':
      case u'u':
      case u'x':
      case u'X':
      case u'o':
      case u'p': {
        unsigned long long v;
        bool neg = false;
        bool is_signed = (conv == u'd' || conv == u'i');
        if (conv == u'p') {
          v = reinterpret_cast<uintptr_t>(va_arg(args, void*));
        } else if (is_signed) {
          long long s;
          if (length == 2) s = va_arg(args, long long);
          else if (length == 1) s = va_arg(args, long);
          else if (length == 3) s = static_cast<long long>(va_arg(args, size_t));
          else s = va_arg(args, int);
          // A short arrives promoted to int and is cut back here: 65535 with %hd prints -1.
          if (length == -1) s = static_cast<short>(s);
          neg = s < 0;
          // Negating in unsigned arithmetic also works for the lowest long long, whose positive
          // value does not fit the signed type.
          v = neg ? 0ULL - static_cast<unsigned long long>(s) : static_cast<unsigned long long>(s);
        } else {
          if (length == 2) v = va_arg(args, unsigned long long);
          else if (length == 1) v = va_arg(args, unsigned long);
          else if (length == 3) v = va_arg(args, size_t);
          else v = va_arg(args, unsigned int);
          if (length == -1) v = static_cast<unsigned short>(v);
        }
        unsigned base = (conv == u'x' || conv == u'X' || conv == u'p') ? 16 : conv == u'o' ? 8 : 10;
        const char* digits = conv == u'X' ? "0123456789ABCDEF" : "0123456789abcdef";
        WCHAR buf[72];
        int n = 0;
        // Digits come out lowest first and are written from the back of buf further down. The do
        // loop gives zero its one digit.
        do {
          buf[n++] = static_cast<WCHAR>(digits[v % base]);
          v /= base;
        } while (v);
        // Precision 0 prints the value zero without a digit.
        if (precision == 0 && n == 1 && buf[0] == u'0') n = 0;
        int digits_len = n;
        int min_digits = precision > digits_len ? precision : digits_len;
        WCHAR prefix[3] = {};
        int prefix_len = 0;
        if (neg) prefix[prefix_len++] = u'-';
        else if (is_signed && plus) prefix[prefix_len++] = u'+';
        else if (is_signed && space) prefix[prefix_len++] = u' ';
        // Prefix characters count towards the width, so "%#06x" with 255 gives "0x00ff": two for
        // the prefix, two for the digits and two zeros of padding.
        if (alt && base == 16 && digits_len) {
          prefix[prefix_len++] = u'0';
          prefix[prefix_len++] = conv == u'X' ? u'X' : u'x';
        }
        int total = prefix_len + min_digits;
        int pad = width > total ? width - total : 0;
        // Left alignment or a given precision switches zero padding off. "%+6.3d" with 42
        // therefore gives two spaces and then "+042".
        bool zero_pad = zero && !left && precision < 0;
        if (!left && !zero_pad) out.Pad(u' ', pad);
        for (int i = 0; i < prefix_len; ++i) out.Put(prefix[i]);
        if (zero_pad) out.Pad(u'0', pad);
        // Zeros demanded by the precision go between the prefix and the digits.
        out.Pad(u'0', min_digits - digits_len);
        while (n) out.Put(buf[--n]);
        if (left) out.Pad(u' ', pad);
        break;
      }
      case u'e':
      case u'E':
      case u'f':
      case u'F':
      case u'g':
      case u'G': {
        double d = va_arg(args, double);
        char conversion[32];
        char* q = conversion;
        *q++ = '%';
        if (left) *q++ = '-';
        if (plus) *q++ = '+';
        if (space) *q++ = ' ';
        if (zero) *q++ = '0';
        if (alt) *q++ = '#';
        // The conversion is rebuilt for the narrow snprintf with width and precision as plain
        // numbers, because any '*' arguments have already been taken from args.
        std::snprintf(q, sizeof(conversion) - (q - conversion), "%d.%d%c", width, precision < 0 ? 6 : precision,
                      static_cast<char>(conv));
        // The longest case is %f of a value near 1e308 with precision 4096: 309 digits, a point,
        // 4096 decimals and a sign, 4407 characters.
        char num[4200 + 350];
        std::snprintf(num, sizeof(num), conversion, d);
        for (char* c = num; *c; ++c) out.Put(static_cast<WCHAR>(static_cast<unsigned char>(*c)));
        break;
      }
      default:
        // Unknown conversion: written as it stands.
        out.Put(u'%');
        // The unknown letter takes no argument, so the conversions after it still get theirs.
        out.Put(conv);
        break;
    }
  }
  dst[out.n] = 0;
  return out.cut ? -1 : static_cast<int>(out.n);
}

int _vsnwprintf(WCHAR* dst, size_t cch, const WCHAR* fmt, va_list args) { return FormatWideV(dst, cch, fmt, args); }

int _snwprintf(WCHAR* dst, size_t cch, const WCHAR* fmt, ...) {
  va_list a;
  va_start(a, fmt);
  int r = FormatWideV(dst, cch, fmt, a);
  va_end(a);
  return r;
}

int swprintf(WCHAR* dst, size_t cch, const WCHAR* fmt, ...) {
  va_list a;
  va_start(a, fmt);
  int r = FormatWideV(dst, cch, fmt, a);
  va_end(a);
  return r;
}

int wvsprintfW(WCHAR* dst, const WCHAR* fmt, va_list args) {
  // The caller gives no size, so dst must have room for 1024 units, closing zero included; longer
  // output is cut there.
  FormatWideV(dst, 1024, fmt, args);
  // Measured from dst because FormatWideV reports -1 for cut text, while this function returns the
  // length that was stored.
  return static_cast<int>(wcslen(dst));
}

int wsprintfW(WCHAR* dst, const WCHAR* fmt, ...) {
  va_list a;
  va_start(a, fmt);
  int r = wvsprintfW(dst, fmt, a);
  va_end(a);
  return r;
}

// Copies until dst is full, max_src units are taken or src ends, and always closes dst. "hello"
// with a cch of 4 leaves "hel" and reports an insufficient buffer; with a max_src of 3 the same
// result is S_OK.
HRESULT StringCchCopyNW(WCHAR* dst, size_t cch, const WCHAR* src, size_t max_src) {
  if (!dst || cch == 0) return STRSAFE_E_INVALID_PARAMETER;
  size_t i = 0;
  for (; i + 1 < cch && i < max_src && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  // max_src is tested first, so src is not read beyond the units the caller allowed.
  return (i < max_src && src[i]) ? STRSAFE_E_INSUFFICIENT_BUFFER : S_OK;
}

HRESULT StringCchCopyW(WCHAR* dst, size_t cch, const WCHAR* src) {
  return StringCchCopyNW(dst, cch, src, static_cast<size_t>(-1));
}

HRESULT StringCchCatW(WCHAR* dst, size_t cch, const WCHAR* src) {
  if (!dst || cch == 0) return STRSAFE_E_INVALID_PARAMETER;
  size_t len = wcsnlen(dst, cch);
  // No zero within cch means dst holds no string to append to. Past this check at least one unit
  // is left for the copy.
  if (len == cch) return STRSAFE_E_INVALID_PARAMETER;
  return StringCchCopyW(dst + len, cch - len, src);
}

HRESULT StringCchLengthW(const WCHAR* s, size_t max, size_t* length) {
  if (!s) return STRSAFE_E_INVALID_PARAMETER;
  size_t n = wcsnlen(s, max);
  // The closing zero must lie within max units, so a text of exactly max characters fails. On
  // failure length is not written.
  if (n == max) return STRSAFE_E_INVALID_PARAMETER;
  if (length) *length = n;
  return S_OK;
}

HRESULT StringCchVPrintfW(WCHAR* dst, size_t cch, const WCHAR* fmt, va_list args) {
  if (!dst || cch == 0) return STRSAFE_E_INVALID_PARAMETER;
  // The arguments FormatWideV would refuse are handled above, so a negative result here means that
  // the text was cut.
  return FormatWideV(dst, cch, fmt, args) < 0 ? STRSAFE_E_INSUFFICIENT_BUFFER : S_OK;
}

HRESULT StringCchPrintfW(WCHAR* dst, size_t cch, const WCHAR* fmt, ...) {
  va_list a;
  va_start(a, fmt);
  HRESULT r = StringCchVPrintfW(dst, cch, fmt, a);
  va_end(a);
  return r;
}
