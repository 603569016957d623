// The settings program's log and export file writers.
#include "settings/settings_log.h"

#include <cstdarg>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/wide_string.h"

// Writes UTF-16 text to the debug log and to the registry export file through one shared helper,
// WriteChars. Both resolve their names with SettingsFilePath and tell two states apart: a null
// handle means not open, an invalid one means opening failed. The log drops failed writes, while
// the export remembers them in `failed` so that CloseRegFile can decide whether the new file
// replaces the old one.
SettingsLog SettingsLogFile = {nullptr};

namespace {

bool Usable(HANDLE file) { return file && file != INVALID_HANDLE_VALUE; }

HANDLE CreateNew(const WCHAR* path) {
  // An existing file is emptied, and share mode 0 keeps others from opening it until it is closed.
  return CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool WriteChars(HANDLE file, const WCHAR* text, size_t count) {
  if (!Usable(file)) return false;
  DWORD bytes = static_cast<DWORD>(count * sizeof(WCHAR)), written = 0;
  // A write that stored fewer bytes than asked counts as failed too.
  return WriteFile(file, text, bytes, &written, nullptr) && written == bytes;
}

}  // namespace

BOOL SettingsFilePath(const WCHAR* name, WCHAR* path, size_t size) {
  if (!name) return FALSE;
  // "C:\a.reg" is used as it stands, while "a.reg" goes into the program's folder. The length is
  // tested first, so name[1] is read only in names of four characters or more.
  if (wcslen(name) < 4 || name[1] == u':') return SUCCEEDED(StringCchCopyW(path, size, name));
  WCHAR module[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
  // A length of MAX_PATH means the module path was cut, so it is not used.
  WCHAR* slash = n > 0 && n < MAX_PATH ? wcsrchr(module, u'\\') : nullptr;
  if (!slash) return FALSE;
  // Cuts after the backslash, which stays as the separator.
  slash[1] = 0;
  return SUCCEEDED(StringCchPrintfW(path, size, u"%s%s", module, name));
}

void OpenSettingsLog(SettingsLog* log, const WCHAR* name) {
  WCHAR path[MAX_PATH];
  log->file = SettingsFilePath(name, path, MAX_PATH) ? CreateNew(path) : INVALID_HANDLE_VALUE;
}

void WriteSettingsLogLine(SettingsLog* log, const WCHAR* text) {
  if (!log->file) return;
  SYSTEMTIME t;
  GetLocalTime(&t);
  // A text too long for the line is cut so that the line keeps its CR LF.
  WCHAR line[SETTINGS_LOG_LINE_CHARS];
  // The 13 is ten characters for the time, space and tab, two for CR LF and one for the
  // terminator, leaving 247 for the text.
  _snwprintf(line, SETTINGS_LOG_LINE_CHARS, u"%02d:%02d:%02d \t%.*s\r\n", t.wHour, t.wMinute, t.wSecond,
             SETTINGS_LOG_LINE_CHARS - 13, text ? text : u"");
  WriteChars(log->file, line, wcslen(line));
}

void LogPrint(const WCHAR* format, ...) {
  WCHAR text[SETTINGS_LOG_TEXT_CHARS + 1];
  va_list args;
  va_start(args, format);
  FormatWideV(text, SETTINGS_LOG_TEXT_CHARS + 1, format, args);
  va_end(args);
  WriteSettingsLogLine(&SettingsLogFile, text);
}

void CloseSettingsLog(SettingsLog* log) {
  if (!log->file) return;
  // Must come before the handle is cleared, since a null handle makes the line vanish.
  WriteSettingsLogLine(log, u"quit");
  if (Usable(log->file)) {
    FlushFileBuffers(log->file);
    CloseHandle(log->file);
  }
  log->file = nullptr;
}

void OpenRegFile(RegFile* file, const WCHAR* name) {
  // Failure is assumed until the byte-order mark is written, so an early return leaves a file that
  // CloseRegFile rejects.
  file->failed = TRUE;
  file->file = INVALID_HANDLE_VALUE;
  if (!SettingsFilePath(name, file->path, MAX_PATH) ||
      FAILED(StringCchPrintfW(file->temporary, MAX_PATH, u"%s.tmp", file->path)))
    return;
  file->file = CreateNew(file->temporary);
  static const WCHAR kByteOrderMark[1] = {0xFEFF};
  file->failed = !WriteChars(file->file, kByteOrderMark, 1);
}

void WriteRegText(RegFile* file, const WCHAR* text) {
  if (!file->file) return;
  // Once set, `failed` stays set; later successful lines do not clear it.
  if (!WriteChars(file->file, text, wcslen(text)) || !WriteChars(file->file, u"\r\n", 2)) file->failed = TRUE;
}

void WriteRegLine(RegFile* file, const WCHAR* format, ...) {
  WCHAR text[SETTINGS_LOG_TEXT_CHARS + 1];
  va_list args;
  va_start(args, format);
  FormatWideV(text, SETTINGS_LOG_TEXT_CHARS + 1, format, args);
  va_end(args);
  WriteRegText(file, text);
}

void WriteRegHex(RegFile* file, const WCHAR* name, DWORD value) {
  WriteRegLine(file, u"\"%s\"=hex:%02x", name, value & 0xFFu);
}

// Eight hexadecimal digits, zero-padded: 10 becomes dword:0000000a.
void WriteRegDword(RegFile* file, const WCHAR* name, DWORD value) {
  WriteRegLine(file, u"\"%s\"=dword:%08x", name, value);
}

BOOL CloseRegFile(RegFile* file) {
  if (!file->file) return FALSE;
  BOOL ok = !file->failed && Usable(file->file);
  if (Usable(file->file)) {
    if (!FlushFileBuffers(file->file)) ok = FALSE;
    if (!CloseHandle(file->file)) ok = FALSE;
    // The file has to be closed before it is renamed, because it was opened without sharing. If
    // anything failed, the temporary file is deleted and an earlier export stays untouched.
    if (ok) ok = MoveFileExW(file->temporary, file->path, MOVEFILE_REPLACE_EXISTING);
    if (!ok) DeleteFileW(file->temporary);
  }
  file->file = nullptr;
  return ok;
}
