// Small text and number helpers of the settings program.
#pragma once

#include <cstdint>

#include "platform/types.h"

// FALSE for an empty path; otherwise whether the file or folder exists.
BOOL CheckFileExists(const WCHAR* path);
// Removes white space from both ends in place and returns the text (null stays null).
WCHAR* TrimSpaces(WCHAR* text);
inline int32_t AbsValue(int32_t n) { return n < 0 ? -n : n; }
// 7 when bit 6 is set, else 6 for bit 5, ... 1 for bit 0; 0 when none of bits 0 to 6 is set.
int HighestBitNumber(DWORD flags);
inline void SwapInts(int32_t* a, int32_t* b) {
  int32_t t = *a;
  *a = *b;
  *b = t;
}
