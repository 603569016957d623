// Telephony lines of the simulated device: the call events in the device registry, watched through a
// registry notification posted to a hidden window of the initialising thread, handed to the line
// callback in order.
#include "platform/telephony.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/code_pages.h"
#include "platform/registry.h"
#include "platform/wide_string.h"
#include "platform/window.h"

namespace {

// Turns events in the device registry into line callbacks and answers questions about the calls.
// lineInitializeEx makes an App with a hidden window, to which the registry posts kEventMessage
// when Sequence changes; the window procedure finds the App, and Deliver reads each new event,
// gives its call a handle and runs the callback. An app hears of events only while it has a line
// open. The mutex guards the shared maps and the line sets, and is released before a callback
// runs.
constexpr UINT kEventMessage = WM_USER + 0x7A1;
constexpr DWORD kDevices = 1;
constexpr DWORD kApiVersion = 0x00020000;

// Each new event of a call replaces its whole record, so app names the last app told and number is
// empty if that event had none.
struct Call {
  DWORD id = 0;
  DWORD state = 0;
  DWORD media = 0;
  std::u16string number;
  const void* app = nullptr;  // the lines that were told of it
};

// Its address serves as the HLINEAPP; it lives from lineInitializeEx until lineShutdown deletes
// it.
struct App {
  LINECALLBACK callback = nullptr;
  HWND window = nullptr;
  HREGNOTIFY notify = nullptr;
  // The last event number looked at, including events that were skipped.
  DWORD last_sequence = 0;
  std::set<HLINE> lines;
};

std::mutex lock;
std::map<HLINEAPP, App*> apps;
HLINE next_line = 1;
std::map<HCALL, Call> calls;      // handle -> the call's last reported state
std::map<DWORD, HCALL> call_ids;  // the device's call id -> handle
// Ids stay here for the life of the process, so a late event cannot bring a released call back
// under a new handle.
std::set<DWORD> released_ids;     // calls whose handle was released
HCALL next_call = 0x100;

DWORD ReadSequence() {
  DWORD sequence = 0;
  RegistryGetDWORD(HKEY_LOCAL_MACHINE, TELEPHONY_STATE_KEY, u"Sequence", &sequence);
  return sequence;
}

// One event "ID STATE MEDIAMODE [NUMBER]"; false when missing or malformed.
bool ReadEvent(DWORD n, Call* call) {
  WCHAR name[24], text[128] = {};
  StringCchPrintfW(name, 24, u"Event%u", n);
  if (FAILED(RegistryGetString(HKEY_LOCAL_MACHINE, TELEPHONY_STATE_KEY, name, text, 128))) return false;
  const std::string line = WideToUtf8(text);
  unsigned id = 0, state = 0, media = 0;
  char number[64] = {};
  // State and media are hexadecimal and the number is optional: "7 10 4 555" gives id 7, state
  // 0x10, media 4. The width 63 leaves room for the terminator.
  const int got = std::sscanf(line.c_str(), "%u %x %x %63s", &id, &state, &media, number);
  if (got < 3 || id == 0) return false;
  call->id = id;
  call->state = state;
  call->media = media;
  call->number = Utf8ToWide(number);
  return true;
}

// Delivers every event after the app's last one to its callback (on the window's thread).
void Deliver(App* app) {
  // With last_sequence 3 and Sequence 5, Event4 and Event5 are handled, in that order.
  const DWORD sequence = ReadSequence();
  while (app->last_sequence < sequence) {
    Call event;
    // The count moves on before the event is read, so a malformed one is skipped and not tried
    // again.
    const DWORD n = ++app->last_sequence;
    if (!ReadEvent(n, &event)) continue;
    HCALL handle = 0;
    {
      std::lock_guard<std::mutex> g(lock);
      // An event that arrives while no line is open is passed over for good; opening a line later
      // does not replay it.
      if (app->lines.empty() || released_ids.count(event.id)) continue;
      auto found = call_ids.find(event.id);
      if (found == call_ids.end()) {
        handle = next_call++;
        call_ids[event.id] = handle;
      } else {
        handle = found->second;
      }
      event.app = app;
      calls[handle] = event;
    }
    // The lock is released by now: a callback that asks lineGetCallInfo about the call takes the
    // same mutex and would otherwise deadlock.
    app->callback(handle, LINE_CALLSTATE, 0, event.state, 0, 0);
  }
}

LRESULT CALLBACK EventWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != kEventMessage) return DefWindowProcW(window, message, wparam, lparam);
  App* app = nullptr;
  {
    // Held for the search only, since Deliver takes the lock itself.
    std::lock_guard<std::mutex> g(lock);
    for (auto& [handle, a] : apps)
      if (a->window == window) app = a;
  }
  if (app) Deliver(app);
  return 0;
}

// The caller must hold the lock.
App* FindApp(HLINEAPP handle) {
  auto found = apps.find(handle);
  return found == apps.end() ? nullptr : found->second;
}

}  // namespace

LONG lineInitializeEx(HLINEAPP* app_out, HINSTANCE, LINECALLBACK callback, const WCHAR*, DWORD* num_devices,
                      DWORD* api_version, LINEINITIALIZEEXPARAMS* params) {
  if (!app_out || !callback || !num_devices || !api_version || !params) return LINEERR_INVALPOINTER;
  if (!(params->dwOptions & LINEINITIALIZEEXOPTION_USEHIDDENWINDOW)) return LINEERR_OPERATIONUNAVAIL;
  DWORD restarting = 0;
  RegistryGetDWORD(HKEY_LOCAL_MACHINE, TELEPHONY_STATE_KEY, u"Restarting", &restarting);
  if (restarting) return LINEERR_REINIT;

  // A static initialiser runs once, so the window class is registered a single time however many
  // apps initialise.
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = EventWindowProc;
    wc.lpszClassName = u"TelephonyEvents";
    return RegisterClassW(&wc) != 0;
  }();
  (void)registered;
  auto* app = new App;
  app->callback = callback;
  // Messages for the window go to the calling thread, which must run a message loop for callbacks
  // to arrive.
  app->window =
      CreateWindowExW(0, u"TelephonyEvents", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (!app->window) {
    delete app;
    return LINEERR_NOMEM;
  }
  app->last_sequence = ReadSequence();  // only what happens from now on
  // A failed request does not fail the call; the null notify tells lineShutdown that there is
  // nothing to close.
  if (FAILED(RegistryNotifyWindow(HKEY_LOCAL_MACHINE, TELEPHONY_STATE_KEY, u"Sequence", app->window,
                                  kEventMessage, 0, nullptr, &app->notify)))
    app->notify = nullptr;
  const auto handle = reinterpret_cast<HLINEAPP>(app);
  {
    std::lock_guard<std::mutex> g(lock);
    apps[handle] = app;
  }
  *app_out = handle;
  *num_devices = kDevices;
  *api_version = kApiVersion;
  params->dwNeededSize = params->dwUsedSize = sizeof(LINEINITIALIZEEXPARAMS);
  return 0;
}

LONG lineNegotiateAPIVersion(HLINEAPP app, DWORD device, DWORD low, DWORD high, DWORD* version,
                             LINEEXTENSIONID* extension) {
  std::lock_guard<std::mutex> g(lock);
  if (!FindApp(app)) return LINEERR_INVALAPPHANDLE;
  if (device >= kDevices) return LINEERR_BADDEVICEID;
  if (!version) return LINEERR_INVALPOINTER;
  // The caller's range must overlap 0x00010003 to 0x00020000. The lower of the two upper ends is
  // chosen: a high of 0x00030000 yields 0x00020000.
  if (low > kApiVersion || high < 0x00010003) return LINEERR_INCOMPATIBLEAPIVERSION;
  *version = high < kApiVersion ? high : kApiVersion;
  if (extension) *extension = {};
  return 0;
}

LONG lineOpen(HLINEAPP app_handle, DWORD device, HLINE* line, DWORD, DWORD, DWORD_PTR, DWORD privileges,
              DWORD, const LINECALLPARAMS*) {
  std::lock_guard<std::mutex> g(lock);
  App* app = FindApp(app_handle);
  if (!app) return LINEERR_INVALAPPHANDLE;
  if (device >= kDevices) return LINEERR_BADDEVICEID;
  if (!line) return LINEERR_INVALPOINTER;
  if (!(privileges & (LINECALLPRIVILEGE_MONITOR | LINECALLPRIVILEGE_OWNER | LINECALLPRIVILEGE_NONE)))
    return LINEERR_OPERATIONUNAVAIL;
  *line = next_line++;
  app->lines.insert(*line);
  return 0;
}

LONG lineGetCallInfo(HCALL handle, LINECALLINFO* info) {
  if (!info) return LINEERR_INVALPOINTER;
  if (info->dwTotalSize < sizeof(LINECALLINFO)) return LINEERR_STRUCTURETOOSMALL;
  std::lock_guard<std::mutex> g(lock);
  auto found = calls.find(handle);
  if (found == calls.end()) return LINEERR_INVALCALLHANDLE;
  const Call& call = found->second;
  // Saved first because the memset below clears it along with the rest.
  const DWORD total = info->dwTotalSize;
  // Counts the terminator: a number of 7 digits takes 16 bytes.
  const DWORD number_bytes = static_cast<DWORD>((call.number.size() + 1) * sizeof(WCHAR));
  std::memset(static_cast<void*>(info), 0, sizeof(LINECALLINFO));
  info->dwTotalSize = total;
  info->dwNeededSize = sizeof(LINECALLINFO) + number_bytes;
  info->dwUsedSize = sizeof(LINECALLINFO);
  info->dwMediaMode = call.media;
  info->dwCallID = call.id;
  info->dwCallStates = call.state;
  info->dwNumOwners = 1;
  // The number goes right behind the fixed part. If it does not fit the call still succeeds
  // without it, and dwNeededSize tells the caller what to allocate for another try.
  if (info->dwNeededSize <= total && !call.number.empty()) {
    info->dwCallerIDSize = number_bytes;
    info->dwCallerIDOffset = sizeof(LINECALLINFO);
    std::memcpy(reinterpret_cast<BYTE*>(info) + sizeof(LINECALLINFO), call.number.c_str(), number_bytes);
    info->dwUsedSize = info->dwNeededSize;
  }
  return 0;
}

LONG lineDeallocateCall(HCALL handle) {
  std::lock_guard<std::mutex> g(lock);
  auto found = calls.find(handle);
  if (found == calls.end()) return LINEERR_INVALCALLHANDLE;
  // The id is read from the record here and below, so the record itself must be erased last.
  released_ids.insert(found->second.id);
  call_ids.erase(found->second.id);
  calls.erase(found);
  return 0;
}

// Line numbers come from one counter for all apps, so at most one app holds this line. Its call
// handles stay valid.
LONG lineClose(HLINE line) {
  std::lock_guard<std::mutex> g(lock);
  for (auto& [handle, app] : apps)
    if (app->lines.erase(line)) return 0;
  return LINEERR_INVALLINEHANDLE;
}

LONG lineShutdown(HLINEAPP handle) {
  App* app = nullptr;
  {
    std::lock_guard<std::mutex> g(lock);
    app = FindApp(handle);
    if (!app) return LINEERR_INVALAPPHANDLE;
    // Once out of the map the app can no longer be found by the window procedure; the notification
    // is then closed before its window is destroyed.
    apps.erase(handle);
    // The app's call handles go with it.
    for (auto it = calls.begin(); it != calls.end();) {
      if (it->second.app == app) {
        released_ids.insert(it->second.id);
        call_ids.erase(it->second.id);
        it = calls.erase(it);
      } else {
        ++it;
      }
    }
  }
  if (app->notify) RegistryCloseNotification(app->notify);
  DestroyWindow(app->window);
  delete app;
  return 0;
}

// Counts the calls of all apps that neither lineDeallocateCall nor lineShutdown has released.
int TelephonyCallHandlesHeld() {
  std::lock_guard<std::mutex> g(lock);
  return static_cast<int>(calls.size());
}
