// Code-page conversion between the programs' UTF-16 strings and byte strings. CP_UTF8 is UTF-8.
// CP_ACP, the device's ANSI code page, writes UTF-8, and reads UTF-8 when the bytes are valid UTF-8,
// else Windows-1252, so that no name is lost on a round trip and files written on a device still read.
#pragma once

#include <string>

#include "platform/types.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_UTF8 65001
#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008

// As on the device: a length of -1 means "up to and including the terminator"; a destination size of
// 0 asks for the size needed. The result is the number of units written (or needed), 0 on failure
// (ERROR_INSUFFICIENT_BUFFER when the destination is too small, ERROR_INVALID_PARAMETER).
int MultiByteToWideChar(UINT code_page, DWORD flags, const char* src, int src_len, WCHAR* dst, int dst_len);
int WideCharToMultiByte(UINT code_page, DWORD flags, const WCHAR* src, int src_len, char* dst, int dst_len,
                        const char* default_char, BOOL* used_default);

// Conversions at the layer's edges (file names, environment, library calls). Unpaired surrogates
// become U+FFFD; invalid UTF-8 bytes are read as Windows-1252.
std::string WideToUtf8(const WCHAR* s);
std::string WideToUtf8(const std::u16string& s);
std::u16string Utf8ToWide(const char* s);
std::u16string Utf8ToWide(const std::string& s);
bool IsValidUtf8(const char* s, size_t len);

// The one UTF-8 decoder under every conversion of the programs (the code pages, tag texts): one
// character at s, n > 0 bytes left, by the count of leading one bits of its first byte (forms of 1 to 6
// bytes). Each caller applies its own rule to what does not decode.
enum Utf8Status {
  UTF8_CHAR,    // *cp holds the value, *length the bytes it took
  UTF8_STRAY,   // a byte that cannot begin a character (10xxxxxx, 0xFE, 0xFF); *length 1
  UTF8_CUT,     // the input ends inside the character
  UTF8_BROKEN,  // a byte of the character is not of the form 10xxxxxx; *length 1
};
Utf8Status DecodeUtf8Char(const unsigned char* s, size_t n, uint32_t* cp, size_t* length);
// Whether a decoded character is valid UTF-8 in the strict sense: the shortest form, not a surrogate,
// at most U+10FFFF.
bool IsStrictUtf8Char(uint32_t cp, size_t length);
