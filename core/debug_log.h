// The player's debug log "tarvo.log" in the program folder, recreated at every start: UTF-16LE text
// with a byte-order mark, one line per call, "hh:mm:ss \t<free physical memory> \t<text>\r\n". Writing
// never fails visibly; the callers decide whether a line is written (most only while DebugOn is set).
#pragma once

#include "platform/types.h"

// The log's file handle: zero until the log is opened.
extern HANDLE LogFile;

// Longest text of one log line; a longer text is cut. A line always fits whole with its CR LF.
#define LOG_TEXT_CHARS 255

// Creates the file (a name of fewer than 4 characters or with ':' second is used as it is, else it goes
// beside the program) and writes the byte-order mark. The handle is stored even when creation failed.
void OpenLog(HANDLE* cell, const WCHAR* name);

// Writes one line to the log in *cell; does nothing before the log is opened.
void WriteLogLine(HANDLE* cell, const WCHAR* text);

// Formats a text printf-style (%s is a wide string) and writes it to LogFile.
void Log(const WCHAR* format, ...);

// Writes the line "quit", flushes and closes the log (at exit).
void CloseLog();
