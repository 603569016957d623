// UTF-16 string functions of the device's C library and of its safe-string header: length, copy,
// compare, search, and a printf family whose %s takes a wide string (%S a narrow UTF-8 one), as on the
// device. Every function that writes takes or implies a bound; none writes past it.
#pragma once

#include <cstdarg>

#include "platform/types.h"

size_t wcslen(const WCHAR* s);
size_t wcsnlen(const WCHAR* s, size_t max);
WCHAR* wcscpy(WCHAR* dst, const WCHAR* src);
WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, size_t n);
WCHAR* wcscat(WCHAR* dst, const WCHAR* src);
int wcscmp(const WCHAR* a, const WCHAR* b);
int wcsncmp(const WCHAR* a, const WCHAR* b, size_t n);
int _wcsicmp(const WCHAR* a, const WCHAR* b);
int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t n);
const WCHAR* wcschr(const WCHAR* s, WCHAR c);
WCHAR* wcschr(WCHAR* s, WCHAR c);
const WCHAR* wcsrchr(const WCHAR* s, WCHAR c);
WCHAR* wcsrchr(WCHAR* s, WCHAR c);
const WCHAR* wcsstr(const WCHAR* s, const WCHAR* find);
WCHAR* wcsstr(WCHAR* s, const WCHAR* find);
// strtol over a wide string (the C library name cannot be overloaded here: the C++ library takes its address).
long WideToLong(const WCHAR* s, WCHAR** end, int base);
int _wtoi(const WCHAR* s);

// Case mapping of one character: ASCII, Latin-1 and the other Latin, Greek and Cyrillic letters whose
// cases are a fixed distance apart.
WCHAR WideToLower(WCHAR c);
WCHAR WideToUpper(WCHAR c);

// printf family. Conversions: d i u x X o c s S p % with flags - + 0 space #, width and precision
// (numbers or *), lengths h l ll I64 z; e f g for doubles. %s and %ls take a wide string, %S and %hs a
// narrow UTF-8 string; a null string prints "(null)".
// The result is the number of characters written without the terminator, or -1 when the output was
// cut to fit (it is still terminated).
int FormatWideV(WCHAR* dst, size_t cch, const WCHAR* fmt, va_list args);
int _snwprintf(WCHAR* dst, size_t cch, const WCHAR* fmt, ...);
int _vsnwprintf(WCHAR* dst, size_t cch, const WCHAR* fmt, va_list args);
// The device's wsprintfW writes at most 1024 characters with the terminator.
int wsprintfW(WCHAR* dst, const WCHAR* fmt, ...);
int wvsprintfW(WCHAR* dst, const WCHAR* fmt, va_list args);
int swprintf(WCHAR* dst, size_t cch, const WCHAR* fmt, ...);

// Safe-string functions: the destination size is in characters; on a cut the destination holds the
// cut, terminated text and the result is STRSAFE_E_INSUFFICIENT_BUFFER.
HRESULT StringCchCopyW(WCHAR* dst, size_t cch, const WCHAR* src);
HRESULT StringCchCopyNW(WCHAR* dst, size_t cch, const WCHAR* src, size_t max_src);
HRESULT StringCchCatW(WCHAR* dst, size_t cch, const WCHAR* src);
HRESULT StringCchLengthW(const WCHAR* s, size_t max, size_t* length);
HRESULT StringCchPrintfW(WCHAR* dst, size_t cch, const WCHAR* fmt, ...);
HRESULT StringCchVPrintfW(WCHAR* dst, size_t cch, const WCHAR* fmt, va_list args);
