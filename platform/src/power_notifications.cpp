// Power notifications of the simulated device: a thread of the layer with a hidden window watches the
// power manager's announcement in the device registry and writes each event into the queues of the
// requests made in this process.
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/handles.h"
#include "platform/power.h"
#include "platform/registry.h"
#include "platform/sync.h"
#include "platform/wide_string.h"
#include "platform/window.h"

namespace {

// Turns power events announced in the registry into records on message queues. The first request
// starts a watcher thread whose window gets a message when the sequence number changes, and the
// window procedure then announces each event it has not handled yet. Every announcement goes to
// the requests whose mask matches. Stopping the last request ends the thread, and a later request
// starts another.
constexpr UINT kAnnounced = WM_USER + 0x7A2;

// Holds its own write end of the caller's queue, closed in StopPowerNotifications, and a bit mask
// of the wanted messages.
struct Request : KernelObject {
  Request() : KernelObject(HandleKind::PowerNotification) {}
  HANDLE writer = nullptr;
  DWORD kinds = 0;
};

std::mutex lock;
std::vector<std::shared_ptr<Request>> requests;  // guarded by lock
std::thread watcher;
DWORD watcher_id = 0;
HANDLE watcher_ready = nullptr;

DWORD ReadDword(const WCHAR* key, const WCHAR* name, DWORD missing) {
  DWORD v = missing;
  return SUCCEEDED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, key, name, &v)) ? v : missing;
}

DWORD last_sequence = 0;  // the watcher thread's

void Announce(DWORD n) {
  // Layout: message at byte 0, flags at 4, payload length at 8, payload from 12. Zeroing keeps
  // unset bytes defined.
  BYTE record[POWER_BROADCAST_BYTES] = {};
  WCHAR name[24];
  StringCchPrintfW(name, 24, u"Message%u", n);
  const DWORD message = ReadDword(POWER_STATE_KEY, name, 0);
  StringCchPrintfW(name, 24, u"Flags%u", n);
  const DWORD flags = ReadDword(POWER_STATE_KEY, name, 0);
  DWORD length = 0;
  if (message == PBT_POWERINFOCHANGE) {
    SYSTEM_POWER_STATUS_EX status;
    GetSystemPowerStatusEx(&status, TRUE);
    POWER_BROADCAST_POWER_INFO info = {};
    info.dwNumLevels = 1;
    info.dwBatteryLifeTime = info.dwBatteryFullLifeTime = 0xFFFFFFFF;
    info.bACLineStatus = status.ACLineStatus;
    info.bBatteryFlag = status.BatteryFlag;
    info.bBatteryLifePercent = status.BatteryLifePercent;
    info.bBackupBatteryFlag = info.bBackupBatteryLifePercent = 255;
    length = sizeof info;
    std::memcpy(record + 12, &info, sizeof info);
  } else if (message == PBT_TRANSITION) {
    const char16_t name[] = u"on";
    // Counts the terminator: three 16-bit characters make 6 bytes, so the whole record is 18
    // bytes.
    length = sizeof name;
    std::memcpy(record + 12, name, sizeof name);
  } else {
    // An unknown or missing message sends nothing, yet its number counts as handled.
    return;
  }
  std::memcpy(record, &message, 4);
  std::memcpy(record + 4, &flags, 4);
  std::memcpy(record + 8, &length, 4);
  std::lock_guard<std::mutex> g(lock);
  // The zero time-out means a full queue loses this record instead of holding up the other
  // requests.
  for (const auto& r : requests)
    if (r->kinds & message) WriteMsgQueue(r->writer, record, 12 + length, 0, 0);
}

LRESULT CALLBACK WatcherProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kAnnounced) {
    // One window message may stand for several events. With last_sequence at 3 and Sequence at 5,
    // events 4 and 5 are announced in order.
    const DWORD sequence = ReadDword(POWER_STATE_KEY, u"Sequence", 0);
    while (last_sequence < sequence) Announce(++last_sequence);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void Watch() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = WatcherProc;
  wc.lpszClassName = u"PowerManagerEvents";
  RegisterClassW(&wc);
  HWND window =
      CreateWindowExW(0, u"PowerManagerEvents", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  HREGNOTIFY notify = nullptr;
  // Sets the starting point, so events from before the watcher started are not replayed.
  last_sequence = ReadDword(POWER_STATE_KEY, u"Sequence", 0);
  if (window)
    RegistryNotifyWindow(HKEY_LOCAL_MACHINE, POWER_STATE_KEY, u"Sequence", window, kAnnounced, 0, nullptr,
                         &notify);
  // Must be stored before the event is set, because StopPowerNotifications posts WM_QUIT to this
  // id.
  watcher_id = GetCurrentThreadId();
  SetEvent(watcher_ready);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  if (notify) RegistryCloseNotification(notify);
  if (window) DestroyWindow(window);
}

}  // namespace

HANDLE RequestPowerNotifications(HANDLE queue, DWORD kinds) {
  if (!queue || !kinds) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // FALSE asks for a write end. The queue keeps the limits it was created with.
  MSGQUEUEOPTIONS options = {sizeof(MSGQUEUEOPTIONS), 0, 0, POWER_BROADCAST_BYTES, FALSE};
  auto request = std::make_shared<Request>();
  request->writer = OpenMsgQueue(nullptr, queue, &options);
  request->kinds = kinds;
  if (!request->writer) return nullptr;
  std::lock_guard<std::mutex> g(lock);
  if (!watcher.joinable()) {
    watcher_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    watcher = std::thread(Watch);
    // Waits while holding the lock. This works because Watch signals before entering its message
    // loop, and Announce, which needs the lock, runs from there.
    WaitForSingleObject(watcher_ready, INFINITE);
  }
  requests.push_back(request);
  return AddHandle(request);
}

BOOL StopPowerNotifications(HANDLE handle) {
  auto request = FindHandleAs<Request>(handle, HandleKind::PowerNotification);
  if (!request) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  RemoveHandle(handle, HandleKind::PowerNotification);
  std::thread ending;
  {
    std::lock_guard<std::mutex> g(lock);
    std::erase(requests, request);
    // Announce writes under the same lock, so no write can be under way on this handle when it
    // closes.
    CloseMsgQueue(request->writer);
    if (requests.empty() && watcher.joinable()) {
      PostThreadMessageW(watcher_id, WM_QUIT, 0, 0);
      // Moved out so the join happens after the lock is released; the watcher may be waiting for
      // that lock in Announce, and joining under it would deadlock. The move also leaves watcher
      // not joinable, which makes the next request start a new thread.
      ending = std::move(watcher);
    }
  }
  if (ending.joinable()) {
    ending.join();
    CloseHandle(watcher_ready);
    watcher_ready = nullptr;
  }
  return TRUE;
}

int PowerNotificationRequests() {
  std::lock_guard<std::mutex> g(lock);
  return static_cast<int>(requests.size());
}
