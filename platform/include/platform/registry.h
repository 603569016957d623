// The device's registry: keys under three roots, typed values, the shell's one-call helpers, and
// change notifications posted to windows. One SQLite database in the device folder holds every key,
// value and watch, shared by all processes of the device (WAL mode, busy timeout), so a value one
// program writes is what every other program reads next, and a watch set by one process is served by
// a write from any other.
//
// Semantics the programs rely on, as on the device:
// - Key and value names compare without regard to case; a key keeps the spelling it was created with.
//   A subkey path is split at '\'; empty parts (a doubled, leading or closing '\') are skipped. A
//   null or empty value name is the key's default value.
// - Value data are raw bytes: a REG_SZ keeps exactly the bytes that were stored, with or without a
//   terminator; readers that want a string terminate it themselves.
// - RegQueryValueExW / RegEnumValueW: with a null data pointer and a size cell, the size is reported
//   and the result is ERROR_SUCCESS. When the buffer is too small the result is ERROR_MORE_DATA, the
//   size cell holds the size needed and the buffer is left untouched (so a caller that counts the
//   value as missing still holds its own bytes). A value smaller than the buffer fills only its own
//   bytes; the rest of the buffer is untouched. The type is reported whenever a type cell is given and
//   the value exists, also with ERROR_MORE_DATA. There is no type check: a value of another type and
//   the same width reads as its bytes.
// - RegDeleteKeyW removes the named subkey with all its subkeys and values (an empty subkey is refused
//   with ERROR_INVALID_PARAMETER: a root or the key of the handle itself is never removed). Handles
//   still open on a removed key fail with ERROR_KEY_DELETED, also after a key of the same name is made
//   again.
// - Writes are committed when the call returns (a process crash loses nothing that was reported
//   written); RegFlushKey also makes them durable against a power loss.
// - A file in the database's place that is not a sound registry database (not a database, truncated or
//   scribbled over, another program's database, not a regular file) is found when a process first
//   opens it: it is moved aside under a name that says so ("registry.db.damaged-YYYYMMDD-HHMMSS",
//   with its write-ahead log), and a new database with the seed takes its place. Nothing is deleted.
//   A database that cannot be opened at all (read-only or full device folder) fails every call with
//   ERROR_CANTREAD / ERROR_CANTWRITE; one that stays locked past the busy timeout likewise; damage met
//   later fails with ERROR_REGISTRY_CORRUPT. Each distinct failure prints one line on stderr once.
// - Access rights (REGSAM) and security attributes are accepted and not enforced: every program of
//   the device runs as the same user.
#pragma once

#include <string>

#include "platform/types.h"

// Error codes of the registry that types.h does not define.
#ifndef ERROR_INVALID_DATATYPE
#define ERROR_INVALID_DATATYPE 1804L
#endif

#ifndef HRESULT_FROM_WIN32
#define HRESULT_FROM_WIN32(x)                             \
  (static_cast<HRESULT>(x) <= 0 ? static_cast<HRESULT>(x) \
                                : static_cast<HRESULT>((static_cast<DWORD>(x) & 0x0000FFFFu) | 0x80070000u))
#endif

typedef DWORD REGSAM;
typedef HKEY* PHKEY;

// The predefined roots.
#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(0x80000000u))))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(0x80000001u))))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(0x80000002u))))

// Value types.
#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_MULTI_SZ 7u

// Options and dispositions of RegCreateKeyExW.
#define REG_OPTION_NON_VOLATILE 0x00000000u
#define REG_OPTION_VOLATILE 0x00000001u
#define REG_CREATED_NEW_KEY 0x00000001u
#define REG_OPENED_EXISTING_KEY 0x00000002u

// Access rights (accepted, not enforced).
#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_CREATE_LINK 0x0020u
#define KEY_READ 0x00020019u
#define KEY_WRITE 0x00020006u
#define KEY_EXECUTE KEY_READ
#define KEY_ALL_ACCESS 0x000F003Fu

// Limits: a key name part of at most 255 characters, a value name of at most 16383, value data of at
// most 1 MiB (ERROR_INVALID_PARAMETER beyond them).
#define REG_MAX_KEY_NAME 255u
#define REG_MAX_VALUE_NAME 16383u
#define REG_MAX_VALUE_DATA (1u << 20)

LONG RegCreateKeyExW(HKEY key, LPCWSTR sub_key, DWORD reserved, LPWSTR key_class, DWORD options, REGSAM sam,
                     LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
LONG RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD options, REGSAM sam, PHKEY result);
LONG RegCloseKey(HKEY key);
LONG RegQueryValueExW(HKEY key, LPCWSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD data_size);
LONG RegSetValueExW(HKEY key, LPCWSTR value_name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD data_size);
LONG RegDeleteValueW(HKEY key, LPCWSTR value_name);
LONG RegDeleteKeyW(HKEY key, LPCWSTR sub_key);
// Subkeys and values are enumerated in the order of their names compared without regard to case.
// name_size is in characters: on entry the buffer's room with the terminator, on success the name's
// length without it. A name that does not fit gives ERROR_MORE_DATA with the length needed (without
// the terminator) and writes nothing. Past the last entry: ERROR_NO_MORE_ITEMS.
LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD reserved, LPWSTR key_class,
                   LPDWORD class_size, FILETIME* last_write);
// As RegQueryValueExW for the data; the name is written only when it fits, the data only when they fit.
LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR value_name, LPDWORD value_name_size, LPDWORD reserved,
                   LPDWORD type, LPBYTE data, LPDWORD data_size);
// Counts and longest lengths (names in characters without terminator, data in bytes); every out cell
// may be null.
LONG RegQueryInfoKeyW(HKEY key, LPWSTR key_class, LPDWORD class_size, LPDWORD reserved, LPDWORD sub_keys,
                      LPDWORD max_sub_key_len, LPDWORD max_class_len, LPDWORD values,
                      LPDWORD max_value_name_len, LPDWORD max_value_len, LPDWORD security_descriptor,
                      FILETIME* last_write);
LONG RegFlushKey(HKEY key);

// The shell's helpers: each opens sub_key under key (the setters create it), does one thing and closes
// it; results are HRESULTs (HRESULT_FROM_WIN32 of the registry's error, S_OK on success).
// RegistryGetDWORD reads a REG_DWORD of exactly 4 bytes; another type or width fails with
// HRESULT_FROM_WIN32(ERROR_INVALID_DATATYPE) and leaves *data untouched.
HRESULT RegistryGetDWORD(HKEY key, LPCWSTR sub_key, LPCWSTR value_name, DWORD* data);
// RegistryGetString reads a REG_SZ (or REG_EXPAND_SZ) into data of room characters with the
// terminator (added when the stored bytes lack it; a closing odd byte is dropped). When it does not fit
// the result is HRESULT_FROM_WIN32(ERROR_MORE_DATA) and data holds the empty string.
HRESULT RegistryGetString(HKEY key, LPCWSTR sub_key, LPCWSTR value_name, LPWSTR data, UINT room);
HRESULT RegistrySetDWORD(HKEY key, LPCWSTR sub_key, LPCWSTR value_name, DWORD data);
// Stores the string with its terminator as REG_SZ.
HRESULT RegistrySetString(HKEY key, LPCWSTR sub_key, LPCWSTR value_name, LPCWSTR data);

// Change notifications. A watch names a value of a key (the key need not exist yet) and a window; a
// write by any process of the device that changes the value posts the window its message with
//   wParam = the new value when it is a REG_DWORD of 4 bytes, else 0 (also 0 when the value was
//            deleted);
//   lParam = the watch's user data.
// The condition decides which changes count; none: every change of type or bytes, also creating and
// deleting the value. With a condition, a REG_DWORD value of 4 bytes is first ANDed with dwMask (a
// mask of 0 means all bits; a missing value or one of another type counts as 0): REG_CT_ANYCHANGE
// counts every change of the masked value; EQUAL, NOT_EQUAL, GREATER, GREATER_OR_EQUAL, LESS and
// LESS_OR_EQUAL count a change of the masked value after which "masked value <op> TargetValue.dw"
// holds (unsigned). CONTAINS, STARTS_WITH and ENDS_WITH take TargetValue.psz (copied when the watch is
// made) and count a change of a REG_SZ value after which its text, compared without regard to case,
// contains, starts or ends with it. When neither the old nor the new value is a 4-byte REG_DWORD,
// ANYCHANGE counts every change of type or bytes and the numeric comparisons never hold.
// Watches belong to the process that made them: a watch whose process has ended is ignored (and
// removed); RegistryCloseNotification removes one of the calling process (any other handle gives
// HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE)).
struct HREGNOTIFY__;
typedef HREGNOTIFY__* HREGNOTIFY;

enum REG_COMPARISONTYPE {
  REG_CT_ANYCHANGE = 0,
  REG_CT_EQUAL,
  REG_CT_NOT_EQUAL,
  REG_CT_GREATER,
  REG_CT_GREATER_OR_EQUAL,
  REG_CT_LESS,
  REG_CT_LESS_OR_EQUAL,
  REG_CT_CONTAINS,
  REG_CT_STARTS_WITH,
  REG_CT_ENDS_WITH,
};

struct NOTIFICATIONCONDITION {
  REG_COMPARISONTYPE ctComparisonType;
  DWORD dwMask;
  union {
    LPCWSTR psz;
    DWORD dw;
  } TargetValue;
};

HRESULT RegistryNotifyWindow(HKEY key, LPCWSTR sub_key, LPCWSTR value_name, HWND window, UINT message,
                             DWORD user_data, NOTIFICATIONCONDITION* condition, HREGNOTIFY* notify);
HRESULT RegistryCloseNotification(HREGNOTIFY notify);

// Linux side: why the device's registry database cannot be used, as one line naming the folder and the
// cause (empty when it opened), and the line telling that this process set a damaged one aside (empty
// when it did not). Both are also printed on stderr once.
std::u16string RegistryProblem();
std::u16string RegistryRecovery();

// Linux side: how long a call waits for another process's write before it fails (default 5000 ms).
void SetRegistryBusyTimeout(DWORD milliseconds);
// Linux side: the database's file name inside the device folder.
#define REGISTRY_DATABASE_FILE "registry.db"
