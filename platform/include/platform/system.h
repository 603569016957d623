// System information: memory status, the platform version, system error texts, local memory and the
// program's module handle.
#pragma once

#include <string>

#include "platform/types.h"

// The device's memory report; every field is 32 bits wide (dwLength 32), larger values are clamped.
struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;  // percent of physical memory in use
  DWORD dwTotalPhys;
  DWORD dwAvailPhys;  // MemAvailable of the kernel
  DWORD dwTotalPageFile;
  DWORD dwAvailPageFile;
  DWORD dwTotalVirtual;
  DWORD dwAvailVirtual;
};
typedef MEMORYSTATUS* LPMEMORYSTATUS;
void GlobalMemoryStatus(MEMORYSTATUS* status);

// Reads "MemTotal" and "MemAvailable" (in bytes) from the text of /proc/meminfo. False when either is
// missing or malformed.
bool ParseMemInfo(const std::string& text, uint64_t* total_bytes, uint64_t* available_bytes);

#define VER_PLATFORM_WIN32_CE 3
struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;  // must be sizeof(OSVERSIONINFOW), 276
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};
// The device reports the newer platform version, 5.2.
BOOL GetVersionExW(OSVERSIONINFOW* info);

// Local memory (LocalAlloc/LocalFree), as FormatMessageW allocates its text.
typedef void* HLOCAL;
#define LMEM_FIXED 0x0000u
#define LMEM_ZEROINIT 0x0040u
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
HLOCAL LocalAlloc(UINT flags, size_t bytes);
HLOCAL LocalFree(HLOCAL memory);  // NULL on success

// System error texts. Supported: FORMAT_MESSAGE_FROM_SYSTEM with FORMAT_MESSAGE_IGNORE_INSERTS, into
// the caller's buffer or, with FORMAT_MESSAGE_ALLOCATE_BUFFER, into one allocated with LocalAlloc whose
// address is stored through `buffer` (treated as WCHAR**). A code without a text of its own gets
// "Error <code>." Returns the length of the text, 0 on failure.
#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100u
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200u
#define FORMAT_MESSAGE_FROM_STRING 0x00000400u
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800u
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000u
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000u
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FFu
#define LANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define MAKELANGID(p, s) ((static_cast<WORD>(s) << 10) | static_cast<WORD>(p))
DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD message_id, DWORD language_id, WCHAR* buffer,
                     DWORD size, void* arguments);

// The program's own module (never NULL); GetModuleFileNameW takes it as well as NULL.
HMODULE GetModuleHandleW(const WCHAR* module_name);

// Conversions between SYSTEMTIME and FILETIME (100-ns intervals since 1601-01-01).
BOOL SystemTimeToFileTime(const SYSTEMTIME* system_time, FILETIME* file_time);
BOOL FileTimeToSystemTime(const FILETIME* file_time, SYSTEMTIME* system_time);

// Time of day as text. `format` uses the device's pictures: h/hh (12-hour), H/HH (24-hour), m/mm,
// s/ss, t/tt (A/AM or P/PM), text in single quotes ('' is a quote) and any other character as it is;
// NULL gives "H:mm:ss". TIME_NOSECONDS drops the seconds and the separator before them,
// TIME_NOMINUTESORSECONDS the minutes too, TIME_NOTIMEMARKER the marker, TIME_FORCE24HOURFORMAT makes
// h behave as H. `time` NULL is the local time. Returns the characters written with the terminator;
// with `size` 0, the size needed; too small: 0 and ERROR_INSUFFICIENT_BUFFER.
typedef DWORD LCID;
#define LOCALE_SYSTEM_DEFAULT 0x0800u
#define LOCALE_USER_DEFAULT 0x0400u
#define TIME_NOMINUTESORSECONDS 0x00000001u
#define TIME_NOSECONDS 0x00000002u
#define TIME_NOTIMEMARKER 0x00000004u
#define TIME_FORCE24HOURFORMAT 0x00000008u
int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, const WCHAR* format, WCHAR* buffer,
                   int size);
