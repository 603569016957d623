// The settings program's two text files in its folder: the debug log "tarvo Settings.log" (UTF-16LE
// without a byte-order mark, lines "hh:mm:ss \t<text>\r\n") and the writer of the registry export file
// (UTF-16LE with a byte-order mark, CR LF after each line; what it holds is written by the settings
// save). Writing never stops the program: a file that cannot be made leaves an invalid handle and every
// write to it fails quietly.
#pragma once

#include "platform/types.h"

// One open text file: the handle (0 while none is open). The export file also keeps the name it goes
// to and is written under a temporary name until it is closed, so a failed save never leaves half a
// file; `failed` notes a write that did not go through.
struct SettingsLog {
  HANDLE file;
};
struct RegFile {
  HANDLE file;
  BOOL failed;
  WCHAR path[MAX_PATH];
  WCHAR temporary[MAX_PATH];
};

// The program's log record.
extern SettingsLog SettingsLogFile;

// Longest text of a log line (a longer one is cut) and of a formatted export line.
#define SETTINGS_LOG_LINE_CHARS 260
#define SETTINGS_LOG_TEXT_CHARS 255

// The place of a file: a name of fewer than 4 characters, or with ':' as its second character, is used
// as it is; any other goes into the folder of the program file. FALSE when the path does not fit.
BOOL SettingsFilePath(const WCHAR* name, WCHAR* path, size_t size);

void OpenSettingsLog(SettingsLog* log, const WCHAR* name);
void WriteSettingsLogLine(SettingsLog* log, const WCHAR* text);
// Formats printf-style (%s a wide string) into at most 255 characters and writes it to the program's log.
void LogPrint(const WCHAR* format, ...);
// Writes "quit", flushes and closes the log.
void CloseSettingsLog(SettingsLog* log);

// The export file: created anew with the byte-order mark FF FE.
void OpenRegFile(RegFile* file, const WCHAR* name);
void WriteRegLine(RegFile* file, const WCHAR* format, ...);
void WriteRegText(RegFile* file, const WCHAR* text);
// "\"name\"=hex:xx" with the low byte of the value, and "\"name\"=dword:xxxxxxxx".
void WriteRegHex(RegFile* file, const WCHAR* name, DWORD value);
void WriteRegDword(RegFile* file, const WCHAR* name, DWORD value);
// Flushes, closes and puts the file in its place. TRUE when the whole file was written and placed.
BOOL CloseRegFile(RegFile* file);
