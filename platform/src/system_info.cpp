// Memory status, the platform version, system error texts, local memory and time conversions.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/system.h"
#include "platform/wide_string.h"

namespace {

// Answers system queries from the host or with fixed values, and converts times. Memory figures
// pass from /proc/meminfo through ParseMemInfo and FieldValue as 64-bit bytes and are capped only
// when stored, so 8 GB reads as 0xFFFFFFFF instead of wrapping to 0. FormatMessageW looks its text
// up in a fixed table and can return it in a LocalAlloc block that the caller releases with
// LocalFree. Both time conversions count days from 1601 with the same leap-year rule.
DWORD Clamp32(uint64_t v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(v); }

// Reads the kB value of one "Name:   123 kB" line.
bool FieldValue(const std::string& text, const char* name, uint64_t* bytes) {
  size_t name_len = std::strlen(name);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    // The name must start the line and be followed at once by the colon, so a longer name with the
    // same beginning does not match.
    if (end - pos > name_len && text.compare(pos, name_len, name) == 0 && text[pos + name_len] == ':') {
      size_t i = pos + name_len + 1;
      while (i < end && text[i] == ' ') ++i;
      uint64_t value = 0;
      // At most 16 digits are taken: a value below 10^16 times 1024 still fits in 64 bits. A 17th
      // digit makes the line fail instead of being cut off.
      size_t digits = 0;
      for (; i < end && text[i] >= '0' && text[i] <= '9' && digits < 16; ++i, ++digits)
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
      if (digits == 0 || (i < end && text[i] >= '0' && text[i] <= '9')) return false;
      while (i < end && text[i] == ' ') ++i;
      // "16 kB" gives 16384; a number without the unit is taken as bytes.
      bool kb = end - i >= 2 && text.compare(i, 2, "kB") == 0;
      *bytes = kb ? value * 1024 : value;
      return true;
    }
    // For a last line without a newline this steps past the end and finishes the loop.
    pos = end + 1;
  }
  return false;
}

struct ErrorText {
  DWORD code;
  const WCHAR* text;
};
// A code not listed here gets "Error N." from FormatMessageW.
const ErrorText kErrorTexts[] = {
    {ERROR_SUCCESS, u"The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, u"Incorrect function."},
    {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, u"The system cannot open the file."},
    {ERROR_ACCESS_DENIED, u"Access is denied."},
    {ERROR_INVALID_HANDLE, u"The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, u"Not enough storage is available to process this command."},
    {ERROR_OUTOFMEMORY, u"Not enough storage is available to complete this operation."},
    {ERROR_NO_MORE_FILES, u"There are no more files."},
    {ERROR_WRITE_FAULT, u"The system cannot write to the specified device."},
    {ERROR_READ_FAULT, u"The system cannot read from the specified device."},
    {ERROR_SHARING_VIOLATION,
     u"The process cannot access the file because it is being used by another process."},
    {ERROR_HANDLE_EOF, u"Reached the end of the file."},
    {ERROR_NOT_SUPPORTED, u"The request is not supported."},
    {ERROR_FILE_EXISTS, u"The file exists."},
    {ERROR_INVALID_PARAMETER, u"The parameter is incorrect."},
    {ERROR_BROKEN_PIPE, u"The pipe has been ended."},
    {ERROR_INSUFFICIENT_BUFFER, u"The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, u"The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_DIR_NOT_EMPTY, u"The directory is not empty."},
    {ERROR_ALREADY_EXISTS, u"Cannot create a file when that file already exists."},
    {ERROR_FILENAME_EXCED_RANGE, u"The filename or extension is too long."},
    {ERROR_MORE_DATA, u"More data is available."},
    {ERROR_NO_MORE_ITEMS, u"No more data is available."},
    {267, u"The directory name is invalid."},
    {1155, u"No application is associated with the specified file for this operation."},
    {ERROR_INVALID_WINDOW_HANDLE, u"Invalid window handle."},
    {ERROR_CLASS_ALREADY_EXISTS, u"Class already exists."},
    {ERROR_CLASS_DOES_NOT_EXIST, u"Class does not exist."},
    {ERROR_BADDB, u"The configuration registry database is corrupt."},
    {ERROR_BADKEY, u"The configuration registry key is invalid."},
    {ERROR_CANTOPEN, u"The configuration registry key could not be opened."},
    {ERROR_CANTREAD, u"The configuration registry key could not be read."},
    {ERROR_CANTWRITE, u"The configuration registry key could not be written."},
    {ERROR_REGISTRY_CORRUPT, u"The registry is corrupted."},
    {ERROR_KEY_DELETED, u"Illegal operation attempted on a registry key that has been marked for deletion."},
    {ERROR_TIMEOUT, u"This operation returned because the timeout period expired."},
};

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days from 1601-01-01 to the first of the given month.
int64_t DaysBefore(int year, int month) {
  static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int64_t y = year - 1601;
  // 1601 opens a 400-year cycle, so plain divisions count the leap days of the years before this
  // one. For 2001, y is 400: 146000 + 100 - 4 + 1 = 146097 days.
  int64_t days = y * 365 + y / 4 - y / 100 + y / 400;
  // The leap day is added once February has passed: March 2000 gets 31 + 28 + 1 = 60.
  for (int m = 1; m < month; ++m) days += kMonthDays[m - 1] + (m == 2 && IsLeap(year) ? 1 : 0);
  return days;
}

// The month must be 1 to 12, as it indexes the table unchecked.
int MonthLength(int year, int month) {
  static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kMonthDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
}

}  // namespace

// The total may already be written when the second field fails, so the outputs count only on true.
bool ParseMemInfo(const std::string& text, uint64_t* total_bytes, uint64_t* available_bytes) {
  return FieldValue(text, "MemTotal", total_bytes) && FieldValue(text, "MemAvailable", available_bytes);
}

void GlobalMemoryStatus(MEMORYSTATUS* status) {
  if (!status) return;
  uint64_t total = 0, available = 0;
  std::string text;
  if (FILE* f = std::fopen("/proc/meminfo", "rb")) {
    // Files under /proc do not report their length, so the text is read in chunks until the end,
    // or until it has reached 64 KB.
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0 && text.size() < 65536) text.append(chunk, n);
    std::fclose(f);
  }
  // Missing or contradictory figures become zero together; this also keeps the subtraction below
  // from wrapping.
  if (!ParseMemInfo(text, &total, &available) || available > total) total = available = 0;
  status->dwLength = sizeof(MEMORYSTATUS);
  // With 8000 in total and 2000 available the load is 75; a zero total skips the division.
  status->dwMemoryLoad = total ? static_cast<DWORD>((total - available) * 100 / total) : 0;
  status->dwTotalPhys = Clamp32(total);
  status->dwAvailPhys = Clamp32(available);
  status->dwTotalPageFile = 0;
  status->dwAvailPageFile = 0;
  // The device gave each program a 32-bit address space.
  status->dwTotalVirtual = 0x7FFFFFFFu;
  status->dwAvailVirtual = Clamp32(available) > 0x7FFFFFFFu ? 0x7FFFFFFFu : Clamp32(available);
}

BOOL GetVersionExW(OSVERSIONINFOW* info) {
  // The caller must fill in the size beforehand, and it must match exactly.
  if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  info->dwMajorVersion = 5;
  info->dwMinorVersion = 2;
  info->dwBuildNumber = 1;
  info->dwPlatformId = VER_PLATFORM_WIN32_CE;
  info->szCSDVersion[0] = 0;
  return TRUE;
}

HLOCAL LocalAlloc(UINT flags, size_t bytes) {
  // A request for 0 bytes takes 1, so a null result always means that memory ran out.
  void* p = (flags & LMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
  if (!p) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return p;
}

HLOCAL LocalFree(HLOCAL memory) {
  std::free(memory);
  return nullptr;
}

DWORD FormatMessageW(DWORD flags, LPCVOID, DWORD message_id, DWORD, WCHAR* buffer, DWORD size, void*) {
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) ||
      (flags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE)) || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The longest text, "Error 4294967295.", is 17 characters and fits with its terminator.
  WCHAR generic[32];
  const WCHAR* text = nullptr;
  for (const ErrorText& e : kErrorTexts)
    if (e.code == message_id) text = e.text;
  if (!text) {
    _snwprintf(generic, ARRAYSIZE(generic), u"Error %u.", static_cast<unsigned>(message_id));
    text = generic;
  }
  size_t len = wcslen(text);
  // With this flag buffer is really the address of a pointer that receives the new block, and size
  // is not looked at.
  if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    WCHAR* out = static_cast<WCHAR*>(LocalAlloc(LMEM_FIXED, (len + 1) * sizeof(WCHAR)));
    if (!out) return 0;
    std::memcpy(out, text, (len + 1) * sizeof(WCHAR));
    *reinterpret_cast<WCHAR**>(buffer) = out;
    return static_cast<DWORD>(len);
  }
  // The terminator needs room too: a text of 17 characters requires a size of 18. Nothing is
  // copied when it does not fit.
  if (len >= size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, text, (len + 1) * sizeof(WCHAR));
  return static_cast<DWORD>(len);
}

// Only the program itself has a handle, a fixed number that is not a loaded address.
HMODULE GetModuleHandleW(const WCHAR* module_name) {
  if (module_name) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x10000));
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft) {
  // The month is checked before MonthLength uses it as an index. The last year, 30827, keeps the
  // result below the 2^63 limit that FileTimeToSystemTime applies. wDayOfWeek is ignored.
  if (!st || !ft || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 ||
      st->wDay < 1 || st->wDay > MonthLength(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 ||
      st->wSecond > 59 || st->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t days = DaysBefore(st->wYear, st->wMonth) + st->wDay - 1;
  // A FILETIME counts 100 ns units, 10000 to the millisecond: 1601-01-02 00:00 is 86400000 ms, or
  // 864000000000 units.
  int64_t ms = ((days * 24 + st->wHour) * 60 + st->wMinute) * 60000 + st->wSecond * 1000 + st->wMilliseconds;
  uint64_t t = static_cast<uint64_t>(ms) * 10000;
  ft->dwLowDateTime = static_cast<DWORD>(t);
  ft->dwHighDateTime = static_cast<DWORD>(t >> 32);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* ft, SYSTEMTIME* st) {
  if (!ft || !st) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uint64_t t = (static_cast<uint64_t>(ft->dwHighDateTime) << 32) | ft->dwLowDateTime;
  if (t >= 0x8000000000000000ull) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Anything finer than a millisecond is dropped, so a round trip can lose up to 9999 units.
  uint64_t ms = t / 10000;
  int64_t days = static_cast<int64_t>(ms / 86400000);
  uint64_t rest = ms % 86400000;
  // Sunday is 0: day 134774, 1970-01-01, gives 134775 % 7 = 4, a Thursday.
  st->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  // Each 400 years have 146097 days. Taking whole cycles out first leaves the loop fewer than 400
  // years to step through, however late the date.
  int year = 1601 + static_cast<int>(days / 146097) * 400;
  days %= 146097;
  while (days >= (IsLeap(year) ? 366 : 365)) {
    days -= IsLeap(year) ? 366 : 365;
    ++year;
  }
  int month = 1;
  // days now counts from 0 within the year, and what is left after whole months is the day less
  // one.
  while (days >= MonthLength(year, month)) {
    days -= MonthLength(year, month);
    ++month;
  }
  st->wYear = static_cast<WORD>(year);
  st->wMonth = static_cast<WORD>(month);
  st->wDay = static_cast<WORD>(days + 1);
  st->wHour = static_cast<WORD>(rest / 3600000);
  st->wMinute = static_cast<WORD>(rest / 60000 % 60);
  st->wSecond = static_cast<WORD>(rest / 1000 % 60);
  st->wMilliseconds = static_cast<WORD>(rest % 1000);
  return TRUE;
}
