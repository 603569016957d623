// The device's window directory and the datagrams that carry messages between processes.
//
// The directory is a folder "windows" in the device folder with one file per published window,
// "<id in hex>.win", written whole (temporary name, then rename) by the process that owns the window.
// The window that is in front on the device is named by the file "foreground". Files whose process
// has ended (its pid is gone or runs a later process) are ignored and removed when the directory is read.
// Window ids come from the counter file "next_id", so a handle names the same window in every process.
//
// Registered window message names live in the device folder's "window_messages" file, one
// "<number in hex> <name>" line each, so the same name gets the same number in every process.
//
// Every file here and every datagram comes from outside the process: readers check every field and
// skip what does not parse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

struct WindowDirectoryEntry {
  uint64_t id;
  std::u16string class_name;
  std::u16string title;
  int32_t pid;
  uint64_t start_time;  // the process's start time in clock ticks since boot (/proc/<pid>/stat)
  bool visible;
  bool enabled;
  bool foreground;  // filled in by ListDeviceWindows from the "foreground" file
  RECT rect;
};

// The text of one directory file, and its reader; the reader returns false for anything that is
// not exactly one well-formed entry.
std::string FormatWindowDirectoryEntry(const WindowDirectoryEntry& entry);
bool ParseWindowDirectoryEntry(const std::string& text, WindowDirectoryEntry* entry);

// Every window published by a live process of the device, in the order of their ids.
std::vector<WindowDirectoryEntry> ListDeviceWindows();

// The start time of a live process, or 0 when it does not run.
uint64_t ProcessStartTime(int32_t pid);

// One message between processes. Every field has a fixed width; the datagram is exactly this size.
struct WindowDatagram {
  uint32_t magic;
  uint32_t kind;  // one of WindowDatagramKind
  uint64_t hwnd;
  uint32_t message;
  uint32_t reserved;  // 0, except the reply window of kDatagramPostReply
  uint64_t wparam;
  int64_t lparam;
};

enum WindowDatagramKind : uint32_t {
  kDatagramPost = 1,        // message, wparam, lparam are posted to the window
  kDatagramShow = 2,        // wparam is a ShowWindow command
  kDatagramActivate = 3,    // wparam is WA_ACTIVE or WA_INACTIVE
  kDatagramMove = 4,        // wparam packs x and y, lparam width and height, 32 bits each
  kDatagramEnable = 5,      // wparam is 1 to enable, 0 to disable
  kDatagramPen = 6,         // wparam a PenAction, lparam packs x and y, 32 bits each (platform/screen.h)
  kDatagramKey = 7,         // wparam a virtual key, lparam 1 pressed, 0 released
  kDatagramScreen = 8,      // the screen turned: wparam the new orientation code
  kDatagramScreenshot = 9,  // wparam names a request file of the device's "screenshots" folder
  kDatagramPostReply = 10,  // posted as kDatagramPost; reserved names the sender's window to tell
                            // once the message was handled (PostMessageWithReply)
};

constexpr uint32_t kWindowDatagramMagic = 0x54574D31;  // "TWM1"

// The abstract-namespace name (without its leading NUL) of the socket on which a process of this
// device receives its datagrams.
std::string WindowSocketName(int32_t pid);

// Checks the size, the magic and the kind of a received datagram and copies it out.
bool DecodeWindowDatagram(const void* bytes, size_t size, WindowDatagram* datagram);

// The "window_messages" file: reads every well-formed line (others are skipped).
struct RegisteredMessageName {
  UINT number;
  std::u16string name;
};
std::vector<RegisteredMessageName> ParseRegisteredMessageNames(const std::string& text);
std::string FormatRegisteredMessageName(const RegisteredMessageName& name);
