// The debug log.
#include "core/debug_log.h"

#include <cstdarg>
#include <cstdio>

#include "platform/clock.h"
#include "platform/code_pages.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/wide_string.h"

HANDLE LogFile = nullptr;

namespace {

// The line: time (9), memory (up to 11), two separators (4), the text and CR LF, and the terminator.
constexpr size_t kLineChars = 9 + 11 + 4 + LOG_TEXT_CHARS + 2 + 1;

}  // namespace

void OpenLog(HANDLE* cell, const WCHAR* name) {
  WCHAR path[MAX_PATH];
  size_t name_len = wcslen(name);
  const WCHAR* use = name;
  if (name_len >= 4 && name[1] != u':') {
    WCHAR module[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
    WCHAR* slash = (n > 0 && n < MAX_PATH) ? wcsrchr(module, u'\\') : nullptr;
    if (slash) {
      slash[1] = 0;
      if (SUCCEEDED(StringCchCopyW(path, MAX_PATH, module)) && SUCCEEDED(StringCchCatW(path, MAX_PATH, name)))
        use = path;
    }
  }
  *cell = CreateFileW(use, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (*cell == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "tarvo: cannot create the log \"%s\" (error %u); running without it\n",
                 WideToUtf8(use).c_str(), static_cast<unsigned>(GetLastError()));
    return;
  }
  static const BYTE kByteOrderMark[2] = {0xFF, 0xFE};
  DWORD written = 0;
  WriteFile(*cell, kByteOrderMark, 2, &written, nullptr);
}

void WriteLogLine(HANDLE* cell, const WCHAR* text) {
  if (!*cell) return;
  SYSTEMTIME t;
  GetLocalTime(&t);
  MEMORYSTATUS memory = {};
  memory.dwLength = 32;
  GlobalMemoryStatus(&memory);
  // More free memory than a signed 32-bit number holds is shown as the largest one, not as a negative.
  int free_memory = memory.dwAvailPhys > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(memory.dwAvailPhys);
  // The text is cut so that the line keeps its CR LF: two lines never run together.
  WCHAR line[kLineChars];
  _snwprintf(line, kLineChars, u"%02d:%02d:%02d \t%d \t%.*s\r\n", t.wHour, t.wMinute, t.wSecond, free_memory,
             LOG_TEXT_CHARS, text);
  DWORD written = 0;
  WriteFile(*cell, line, static_cast<DWORD>(wcslen(line) * sizeof(WCHAR)), &written, nullptr);
}

void Log(const WCHAR* format, ...) {
  WCHAR text[LOG_TEXT_CHARS + 1];
  va_list args;
  va_start(args, format);
  FormatWideV(text, LOG_TEXT_CHARS + 1, format, args);
  va_end(args);
  WriteLogLine(&LogFile, text);
}

void CloseLog() {
  if (!LogFile) return;
  WriteLogLine(&LogFile, u"quit");
  if (LogFile != INVALID_HANDLE_VALUE) {
    FlushFileBuffers(LogFile);
    CloseHandle(LogFile);
  }
  LogFile = nullptr;
}
