/*
 * Checks formatting, bounded copying, comparison, search and number parsing on 16-bit strings, and
 * their conversion to and from UTF-8 and the ANSI code page. Most formatting cases go through one
 * variadic helper that returns a string. The bounds cases work on a six-unit buffer directly, so
 * both the cut text and the return code can be compared. The decoder cases come from a table that
 * gives, for one byte sequence, what the lenient decoder reports and whether the strict checks
 * accept it.
 */
#include "platform/wide_string.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/code_pages.h"

namespace {

// The result of FormatWideV is dropped, so an expected text has to fit in 255 units plus the
// terminator.
std::u16string Fmt(const WCHAR* fmt, ...) {
  WCHAR buf[256];
  va_list a;
  va_start(a, fmt);
  FormatWideV(buf, 256, fmt, a);
  va_end(a);
  return buf;
}

TEST(WideFormat, Conversions) {
  EXPECT_EQ(Fmt(u"%02d:%02d:%02d \t%d \t%s\r\n", 7, 5, 3, -12, u"quit"), u"07:05:03 \t-12 \tquit\r\n");
  EXPECT_EQ(Fmt(u"%0X|%x|%#x|%08X", 0xABCu, 255u, 16u, 0xBEEFu), u"ABC|ff|0x10|0000BEEF");
  EXPECT_EQ(Fmt(u"%-5d|%5d|%+d|%u", 42, 42, 42, 4000000000u), u"42   |   42|+42|4000000000");
  EXPECT_EQ(Fmt(u"%S and %s", "näme", u"wide"), u"näme and wide");
  EXPECT_EQ(Fmt(u"%.3s|%c|%%|%I64d", u"abcdef", u'Z', static_cast<long long>(1) << 40),
            u"abc|Z|%|1099511627776");
  EXPECT_EQ(Fmt(u"%s", static_cast<const WCHAR*>(nullptr)), u"(null)");
  // 2.25 is exact in binary, so this is a true tie, and it goes to the even digit: 2.2, not 2.3.
  EXPECT_EQ(Fmt(u"%.1f", 2.25), u"2.2");
}

TEST(WideFormat, CutsAtTheBoundAndSaysSo) {
  WCHAR buf[6];
  EXPECT_EQ(_snwprintf(buf, 6, u"%s", u"abcdefgh"), -1);
  EXPECT_EQ(std::u16string(buf), u"abcde");
  EXPECT_EQ(StringCchPrintfW(buf, 6, u"%d", 123456), STRSAFE_E_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(buf), u"12345");
  EXPECT_EQ(StringCchCopyW(buf, 6, u"abc"), S_OK);
  // "abc" leaves room for two more units and the terminator, so "de" is appended and "f" is lost.
  EXPECT_EQ(StringCchCatW(buf, 6, u"def"), STRSAFE_E_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(buf), u"abcde");
}

TEST(WideString, CompareAndSearch) {
  EXPECT_EQ(_wcsicmp(u"Tarvo", u"tARVO"), 0);
  EXPECT_EQ(_wcsicmp(u"ÄÖ", u"äö"), 0);
  EXPECT_LT(wcscmp(u"abc", u"abd"), 0);
  EXPECT_EQ(_wcsnicmp(u"RegServerX", u"regserver", 9), 0);
  const WCHAR* p = u"\\a\\b.mp3";
  EXPECT_EQ(wcsrchr(p, u'\\'), p + 2);
  EXPECT_EQ(wcsstr(p, u"b.m"), p + 3);
  EXPECT_EQ(wcschr(p, u'z'), nullptr);
  EXPECT_EQ(_wtoi(u"  -42x"), -42);
  EXPECT_EQ(WideToLong(u"0x1F", nullptr, 0), 31);
}

TEST(CodePages, Utf8AndAnsi) {
  std::u16string s = u"Björk – 𝄞";
  std::string u8 = WideToUtf8(s);
  EXPECT_EQ(Utf8ToWide(u8), s);
  // Bytes that are not UTF-8 read as Windows-1252.
  const char latin[] = "caf\xE9 \x80";
  WCHAR out[16];
  // A length of -1 includes the terminator in the count: six characters and the zero give 7.
  int n = MultiByteToWideChar(CP_ACP, 0, latin, -1, out, 16);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(std::u16string(out), u"café €");
  // Size query, then a destination that is too small.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"é", -1, nullptr, 0, nullptr, nullptr), 3);
  char small[2];
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"é", -1, small, 2, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

}  // namespace

TEST(Utf8DecoderTest, OneCharacterAtATime) {
  // cp counts only for UTF8_CHAR rows. A failed sequence has length 1, so a caller can step on by
  // one byte. In the 5-byte row, 0x88 carries the payload 8, and 8 << 18 is 0x200000.
  struct Case {
    std::string bytes;
    Utf8Status status;
    uint32_t cp;
    size_t length;
    bool strict;
  } cases[] = {
      {"A", UTF8_CHAR, 'A', 1, true},
      {"\xC3\xA9", UTF8_CHAR, 0xE9, 2, true},
      {"\xE2\x82\xAC", UTF8_CHAR, 0x20AC, 3, true},
      {"\xF0\x9F\x8E\xB5", UTF8_CHAR, 0x1F3B5, 4, true},
      {"\xC0\x80", UTF8_CHAR, 0, 2, false},                     // overlong
      {"\xED\xA0\x80", UTF8_CHAR, 0xD800, 3, false},            // a surrogate
      {"\xF8\x88\x80\x80\x80", UTF8_CHAR, 0x200000, 5, false},  // a 5-byte form
      {"\x80", UTF8_STRAY, 0, 1, false},
      {"\xFE", UTF8_STRAY, 0, 1, false},
      {"\xE2\x82", UTF8_CUT, 0, 1, false},
      {"\xE2\x41\x41", UTF8_BROKEN, 0, 1, false},
  };
  for (const Case& c : cases) {
    uint32_t cp = 0;
    size_t length = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(c.bytes.data());
    EXPECT_EQ(DecodeUtf8Char(s, c.bytes.size(), &cp, &length), c.status) << c.bytes;
    EXPECT_EQ(length, c.length) << c.bytes;
    if (c.status == UTF8_CHAR) {
      EXPECT_EQ(cp, c.cp) << c.bytes;
      EXPECT_EQ(IsStrictUtf8Char(cp, length), c.strict) << c.bytes;
    }
    EXPECT_EQ(IsValidUtf8(c.bytes.data(), c.bytes.size()), c.strict) << c.bytes;
  }
}
