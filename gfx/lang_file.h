// The "lang.ini" reader shared by both programs: each interface text is looked up by its key in the
// UTF-16 file of the program folder, with a built-in default when the file or the key is missing.
//
// The rule: the file is searched from its start, line by line; the first line that contains the key
// anywhere (case-sensitive) gives the text, which runs from after the key to the first carriage return
// or NUL, or to the end of the line as read (a file with bare line feeds thus yields texts that end
// with the line feed). Only the first LANG_LINE_CHARS - 1 characters of a line (line feed included)
// are read; the rest of a longer line is skipped, never taken for a line of its own.
#pragma once

#include <cstdio>

#include "platform/types.h"

#define LANG_LINE_CHARS 260

// Opens "<folder>\lang.ini" for reading ("rb"); null when it is missing or the path does not fit.
FILE* OpenLangFile(const WCHAR* folder);

// Fills `text` (room for `maximum` characters, terminator included) with the key's text: at most
// maximum - 1 characters. Without a file (null) or without a line holding the key, the default is
// copied, cut the same way. An empty remainder after the key gives an empty text.
void GetLangString(FILE* file, const WCHAR* key, WCHAR* text, const WCHAR* default_text, int maximum);
