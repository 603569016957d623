// Small helpers on UTF-16 path texts and integers, shared by the library, queue, playlist and screen
// code. Every helper that writes takes the destination's size in characters and never writes past it;
// a result that does not fit is cut and terminated.
#pragma once

#include "platform/types.h"

void SwapInt(int32_t* a, int32_t* b);
int32_t AbsInt(int32_t value);

// True when the path is not empty and names an existing file or folder.
BOOL FileExists(const WCHAR* path);

// The path up to, not including, the last occurrence of its first character at index 2 or later (for an
// absolute path: the folder without its closing backslash); the first character alone when it occurs only
// at index 0 or 1 or the path is shorter than 3 characters; empty for an empty path.
void GetFolderOfPath(const WCHAR* path, WCHAR* dest, size_t dest_size);

// The source up to, not including, the first occurrence of ch after index 0 (index 0 is always copied);
// the whole text when ch does not occur.
void CopyUntilChar(WCHAR ch, const WCHAR* src, WCHAR* dest, size_t dest_size);

// The text after the last occurrence of ch (index 0 included in the search); the whole text when ch does
// not occur.
void CopyAfterLastChar(WCHAR ch, const WCHAR* src, WCHAR* dest, size_t dest_size);

// The text after the last backslash; a backslash at index 0 does not count.
void GetFileName(const WCHAR* path, WCHAR* dest, size_t dest_size);

// Extension tests on the last four characters (".m3u", ".pls", ".asx"; ".mp2", ".mp3", ".mp4", ".wma",
// ".wav", ".m4a", ".aac", ".3gp"); letters in either case, digits exactly.
BOOL IsPlayListFile(const WCHAR* path);
BOOL IsMusicFile(const WCHAR* path);
