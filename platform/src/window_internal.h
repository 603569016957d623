// Shared state of the window pieces: windows, classes, per-thread queues and timers, all guarded by
// one lock. Window procedures are never called with the lock held.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/window.h"

struct ThreadQueue;

struct WindowClassInfo {
  std::u16string name;
  WNDPROC procedure;
  UINT style;
  int window_extra;
  HINSTANCE instance;
  HBRUSH background;
  ATOM atom;
};

struct WindowInfo {
  uint64_t id;
  std::u16string class_name;
  std::u16string title;
  WNDPROC procedure;
  DWORD style;
  DWORD ex_style;
  LONG_PTR user_data;
  LONG_PTR control_id;
  HINSTANCE instance;
  HWND parent;
  std::shared_ptr<ThreadQueue> queue;  // the owner thread's queue
  RECT rect;
  bool invalid;
  RECT invalid_rect;  // bounds of the invalid part, in client coordinates
  bool destroying;
  bool published;
  std::vector<uint8_t> extra;
};

// A message sent from another thread, waiting to run on the owner's thread.
struct SentMessage {
  HWND hwnd;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  LRESULT result;
  bool done;
  bool notify;  // nobody waits for the answer
  std::shared_ptr<ThreadQueue> sender;
};

struct TimerInfo {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC procedure;
  uint64_t due;
  uint64_t order;  // when it last fired (or was set), to take equal deadlines in turn
};

struct ThreadQueue {
  DWORD thread_id;
  bool alive = true;
  std::condition_variable wake;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  bool quit = false;
  int quit_code = 0;
  std::vector<TimerInfo> timers;
  DWORD message_time = 0;
};

struct WindowState {
  std::mutex lock;
  std::map<uint64_t, std::shared_ptr<WindowInfo>> windows;
  std::vector<WindowClassInfo> classes;
  std::map<DWORD, std::shared_ptr<ThreadQueue>> queues;
  ATOM next_atom = 0xC000;
  uint64_t highest_id = 0;
  uint64_t timer_order = 0;
  UINT_PTR next_thread_timer = 0x7F00;
  HWND focus = nullptr;
  HWND active = nullptr;  // this process's active window
  bool clock_listener = false;
  bool clock_manual = false;     // the clock the timers' deadlines are counted on
  uint64_t last_manual_now = 0;  // the manual clock when it last moved
};

// The one state of the process (never destroyed, so threads that outlive main stay safe).
WindowState& Windows();

DWORD CurrentThreadId();
bool LookUpWindowClass(LPCWSTR class_name, WindowClassInfo* out);
// The calling thread's queue, made on first use. Call with the lock held.
std::shared_ptr<ThreadQueue> CurrentQueueLocked();
// A live local window, or null. Call with the lock held.
std::shared_ptr<WindowInfo> FindLocalWindowLocked(HWND window);
// A live local window, taking the lock.
std::shared_ptr<WindowInfo> FindLocalWindow(HWND window);

inline HWND ToHandle(uint64_t id) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(id)); }
inline uint64_t ToId(HWND window) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(window)); }

// Runs a message on the window's owner thread without waiting: a direct call on that thread, else
// queued as a sent message that the owner runs on its next GetMessageW/PeekMessageW.
void NotifyWindow(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Window directory (window_directory.cpp).
uint64_t AllocateWindowId();
void PublishWindow(const WindowInfo& window);
void UnpublishWindow(uint64_t id);
bool ReadDirectoryEntry(uint64_t id, struct WindowDirectoryEntry* entry);
uint64_t ReadForegroundId();
void WriteForegroundId(uint64_t id);
// The published window `id` was hidden or went away: when it was the device's foreground window, the
// newest visible window of the device becomes the foreground one (none when no window is shown).
void ForegroundGone(uint64_t id);
// Republishes every published window of this process (after the device folder changed).
void RepublishAllWindows();

// Datagrams to other processes (message_socket.cpp).
bool SendWindowDatagram(int32_t pid, uint32_t kind, uint64_t hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                        uint32_t reserved = 0);
// The layer's own marker posted behind a message that wants a reply: wParam the reply window, lParam
// the pid of its process. DispatchMessageW sends the reply instead of calling a window procedure.
UINT ReplyMarkerMessage();
// Makes sure this process listens for datagrams on the current device folder's socket.
void StartMessageReceiver();
// Moves a running receiver to the current device folder's socket.
void RefreshMessageReceiver();

// Screen input, rotation and screenshots asked for by another process (screen_input.cpp).
void HandleScreenDatagram(uint32_t kind, uint64_t wparam, int64_t lparam);

// Focus and activation (window_focus.cpp): activation or deactivation of a window of this process,
// delivering WM_ACTIVATE, WM_SETFOCUS and WM_KILLFOCUS where they change.
void ActivateLocalWindow(HWND window);
void DeactivateLocalWindow(HWND window);
// Applies a ShowWindow command to a window of this process; returns whether it was visible.
bool ShowLocalWindow(HWND window, int command);
void MoveLocalWindow(HWND window, int x, int y, int width, int height);
bool EnableLocalWindow(HWND window, bool enable);

// Makes sure queues wake and timers follow when the clock moves or changes. Call with the lock held.
void EnsureClockListenerLocked();

// Wakes the thread that owns the queue. Call with the lock held.
inline void WakeQueueLocked(ThreadQueue& queue) { queue.wake.notify_all(); }
// Drops everything queued for a window that goes away. Call with the lock held.
void ForgetWindowMessagesLocked(HWND window);
