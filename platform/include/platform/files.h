// Files of the device. A device path is the Linux path with '\' for '/' ("\home\me\Music" is
// "/home/me/Music"), except the device's system folder "\windows", which is the folder "windows" in the
// device folder; a component that does not exist exactly as written is looked up again ignoring
// case, as on the device's file systems. Names on disk are UTF-8. A path of MAX_PATH characters or more
// is refused with ERROR_FILENAME_EXCED_RANGE, never cut.
//
// Sharing: a file opened by CreateFileW without a sharing flag cannot be opened again (by CreateFileW
// or _wfopen) in a way that flag would forbid, nor deleted or moved while open, within this process.
//
// Searches (FindFirstFileW) never return "." or "..", give entries in byte order of their names, mark
// names starting with '.' hidden and leave out links to folders, so a walk never loops.
#pragma once

#include <cstdio>
#include <string>

#include "platform/handles.h"
#include "platform/types.h"

// Access, sharing and creation.
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

// Attributes (and CreateFileW flags, which are accepted and ignored).
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u

// SetFilePointer.
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

struct OVERLAPPED;

#ifndef ERROR_DIRECTORY
#define ERROR_DIRECTORY 267L  // RemoveDirectoryW on something that is not a folder
#endif

HANDLE CreateFileW(const WCHAR* path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                   DWORD creation, DWORD flags, HANDLE template_file);
BOOL ReadFile(HANDLE file, void* buffer, DWORD to_read, DWORD* read, OVERLAPPED* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD to_write, DWORD* written, OVERLAPPED* overlapped);
// Moves the file pointer; `high` (may be null) carries and receives the upper 32 bits of the 64-bit
// distance and position. Returns the low 32 bits of the new position, or INVALID_SET_FILE_POINTER with
// the last error set (a position of that value is told apart by GetLastError() == NO_ERROR).
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* high, DWORD method);
DWORD GetFileSize(HANDLE file, DWORD* high);
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* access, FILETIME* write);

BOOL DeleteFileW(const WCHAR* path);
// Fails with ERROR_ALREADY_EXISTS when the new name exists (as on the device).
BOOL MoveFileW(const WCHAR* from, const WCHAR* to);
// MoveFileExW with MOVEFILE_REPLACE_EXISTING replaces a file of the new name in one step (a reader sees
// the old file or the new one, never none); without it, it is MoveFileW. A folder is never replaced.
#define MOVEFILE_REPLACE_EXISTING 0x00000001u
BOOL MoveFileExW(const WCHAR* from, const WCHAR* to, DWORD flags);
// With fail_if_exists, fails with ERROR_FILE_EXISTS when `to` exists. The copy is written to a
// temporary name beside `to` and renamed into place, so a failed copy never leaves half a file.
BOOL CopyFileW(const WCHAR* from, const WCHAR* to, BOOL fail_if_exists);
BOOL CreateDirectoryW(const WCHAR* path, LPSECURITY_ATTRIBUTES security);
BOOL RemoveDirectoryW(const WCHAR* path);
DWORD GetFileAttributesW(const WCHAR* path);

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwOID;
  WCHAR cFileName[MAX_PATH];
};
typedef WIN32_FIND_DATAW* LPWIN32_FIND_DATAW;

// The pattern's last component is "*", "*.ext", any pattern of '*' and '?', or an exact name, matched
// ignoring case ("*.*" matches every name). Names of MAX_PATH characters or more are left out.
// No match: INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND (ERROR_PATH_NOT_FOUND when the folder
// does not exist).
HANDLE FindFirstFileW(const WCHAR* pattern, WIN32_FIND_DATAW* data);

// The same search with an information level and flags. With FIND_FIRST_EX_NAMES_AND_TYPES (this layer's
// flag) an entry carries only its name and the attributes its folder listing gives: the folder bit and
// the hidden bit of a dot-name; sizes, times and the read-only bit are 0, and no entry is looked at on
// its own unless the listing does not tell its type (a link, or a file system without types). Links to
// folders are left out as in FindFirstFileW. Other levels and flags search as FindFirstFileW does.
enum FINDEX_INFO_LEVELS { FindExInfoStandard = 0, FindExInfoBasic = 1 };
enum FINDEX_SEARCH_OPS { FindExSearchNameMatch = 0, FindExSearchLimitToDirectories = 1 };
#define FIND_FIRST_EX_NAMES_AND_TYPES 0x80000000u
HANDLE FindFirstFileExW(const WCHAR* pattern, FINDEX_INFO_LEVELS level, void* data, FINDEX_SEARCH_OPS search,
                        void* filter, DWORD flags);
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);  // FALSE with ERROR_NO_MORE_FILES at the end
BOOL FindClose(HANDLE find);

// Stream files. _wfopen takes the C modes ("r", "rb", "w", "wb", "a", "r+b", ...) and returns a plain
// FILE* for fread/fwrite/fseek/ftell/fclose.
FILE* _wfopen(const WCHAR* path, const WCHAR* mode);
// Reads UTF-16LE text: 2-byte units until count - 1 units are read or a newline unit (kept) has been
// read; the text is terminated. NULL at the end of the file with nothing read (a lone last byte is
// ignored).
WCHAR* fgetws(WCHAR* buffer, int count, FILE* stream);
// Writes the string as UTF-16LE units; 0 on success, EOF on failure.
int fputws(const WCHAR* text, FILE* stream);

// The running program's device path, with ".exe" added to its name ("\opt\tarvo\tarvo.exe"). `module`
// must be NULL (or the value of GetModuleHandleW(NULL)). A buffer too small gives 0 and
// ERROR_INSUFFICIENT_BUFFER, never a cut path. Returns the length without the terminator.
DWORD GetModuleFileNameW(HMODULE module, WCHAR* buffer, DWORD size);
// Makes GetModuleFileNameW report another program file (Linux path; empty restores the real one), so
// a test can give a program a folder of its own.
void SetModuleFileOverride(const std::string& linux_path);

// Test hook for crash safety: the n-th call from now (1 = the next) of DeleteFileW, MoveFileW or
// MoveFileExW fails with ERROR_WRITE_FAULT before touching anything, or ends the process there at
// once (_exit with FILE_FAULT_EXIT_CODE, no clean-up). n = 0 removes the hook. FileMovesAndDeletes
// counts those calls since the process started, so a test can learn how many steps an operation takes.
enum FileFault { FILE_FAULT_FAIL, FILE_FAULT_EXIT };
#define FILE_FAULT_EXIT_CODE 86
void SetFileFault(unsigned nth, FileFault fault);
unsigned FileMovesAndDeletes();

// Special folders: the XDG user folders ($XDG_MUSIC_DIR, else the user-dirs config, else ~/Music).
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_PERSONAL 0x0005
#define CSIDL_MYMUSIC 0x000d
#define CSIDL_MYPICTURES 0x0027
#define CSIDL_MYVIDEO 0x000e
#define CSIDL_APPDATA 0x001a
// FALSE when the folder is unknown or its path does not fit MAX_PATH. The path is given as configured,
// existing or not; with `create` TRUE a missing folder is made first.
BOOL SHGetSpecialFolderPath(HWND owner, WCHAR* path, int csidl, BOOL create);
// The temporary folder ($TMPDIR or /tmp) with a closing '\'. Returns its length; when it does not fit,
// the size needed (with the terminator) and nothing written.
DWORD GetTempPathW(DWORD size, WCHAR* buffer);

// For the layer itself. A device path as a Linux path ('\' becomes '/'), without looking at the disk.
std::string DevicePathToLinux(const WCHAR* path);
std::string DevicePathToLinux(const std::u16string& path);
std::u16string LinuxPathToDevice(const std::string& path);
// The Linux path of a device path as found on disk: each component that does not exist exactly is
// looked up again ignoring case; a missing component is kept as written. FALSE (with the last error
// set) when the path is NULL, empty or too long.
bool ResolveDevicePath(const WCHAR* path, std::string* linux_path);
// The value of one XDG user folder (`key` such as "XDG_MUSIC_DIR") in the text of a user-dirs config;
// "$HOME" at the start is replaced by `home`. False when the key is absent or its line malformed.
bool FindUserDir(const std::string& config_text, const std::string& key, const std::string& home,
                 std::string* folder);

// 100-nanosecond intervals since 1601 from Unix seconds and nanoseconds, and back.
FILETIME UnixTimeToFileTime(int64_t seconds, int64_t nanoseconds);
