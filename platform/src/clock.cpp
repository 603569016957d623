// Real and manual clocks.
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// While set, the time functions read manual_now instead of the system clocks.
std::atomic<bool> manual{false};
std::atomic<uint64_t> manual_now{0};

struct Listener {
  int id;
  ClockListener fn;
  void* context;
};
std::mutex listeners_lock;
std::vector<Listener> listeners;
int next_listener_id = 1;

void NotifyListeners() {
  std::vector<Listener> copy;
  {
    // The lock covers only the copy. Callbacks then run unlocked and may add or remove listeners
    // themselves, but one removed meanwhile can still be called from the copy.
    std::lock_guard<std::mutex> g(listeners_lock);
    copy = listeners;
  }
  for (auto& l : copy) l.fn(l.context);
}

void FillTime(SYSTEMTIME* t, const std::tm& tm, int ms) {
  // std::tm counts years from 1900 and months from 0, while SYSTEMTIME holds the full year and
  // months from 1.
  t->wYear = static_cast<WORD>(tm.tm_year + 1900);
  t->wMonth = static_cast<WORD>(tm.tm_mon + 1);
  t->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  t->wDay = static_cast<WORD>(tm.tm_mday);
  t->wHour = static_cast<WORD>(tm.tm_hour);
  t->wMinute = static_cast<WORD>(tm.tm_min);
  t->wSecond = static_cast<WORD>(tm.tm_sec);
  t->wMilliseconds = static_cast<WORD>(ms);
}

void GetTime(SYSTEMTIME* t, bool local) {
  if (!t) return;
  if (manual) {
    // 2009-06-01 (a Monday) at midnight plus the manual clock.
    uint64_t ms = manual_now.load();
    uint64_t s = ms / 1000;
    std::tm tm{};
    tm.tm_year = 109;
    tm.tm_mon = 5;
    // The date stays within 1 to 28 June. After 30 days it is 1 + 30 % 28 = 3 and the weekday is
    // (1 + 30) % 7 = 3, a Wednesday; the two stay in step because 28 is a multiple of 7.
    tm.tm_mday = 1 + static_cast<int>(s / 86400 % 28);
    tm.tm_wday = static_cast<int>((1 + s / 86400) % 7);
    tm.tm_hour = static_cast<int>(s / 3600 % 24);
    tm.tm_min = static_cast<int>(s / 60 % 60);
    tm.tm_sec = static_cast<int>(s % 60);
    FillTime(t, tm, static_cast<int>(ms % 1000));
    return;
  }
  auto now = std::chrono::system_clock::now();
  std::time_t tt = std::chrono::system_clock::to_time_t(now);
  int ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  if (local) localtime_r(&tt, &tm);
  else gmtime_r(&tt, &tm);
  FillTime(t, tm, ms);
}

}  // namespace

uint64_t ClockNow() {
  if (manual) return manual_now.load();
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// Keeps the low 32 bits, so the count wraps to 0 after 2^32 ms, about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(ClockNow()); }

void Sleep(DWORD milliseconds) {
  if (manual) {
    // A manual sleep doesn't wait: it moves the shared clock forward for all threads and tells the
    // listeners.
    AdvanceManualClock(milliseconds);
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void GetLocalTime(SYSTEMTIME* time) { GetTime(time, true); }
void GetSystemTime(SYSTEMTIME* time) { GetTime(time, false); }

void InstallManualClock(uint64_t start) {
  // The start value is stored before the flag, so a thread that sees the manual clock on doesn't
  // read a time from before this call.
  manual_now = start;
  manual = true;
  NotifyListeners();
}

void UninstallManualClock() {
  manual = false;
  // ClockNow has just jumped to another time base, so listeners are told even though no time was
  // added.
  NotifyListeners();
}

bool ManualClockInstalled() { return manual; }

void AdvanceManualClock(uint64_t milliseconds) {
  manual_now += milliseconds;
  NotifyListeners();
}

int AddClockListener(ClockListener listener, void* context) {
  std::lock_guard<std::mutex> g(listeners_lock);
  // Ids count upwards and are not handed out again after a removal.
  int id = next_listener_id++;
  listeners.push_back({id, listener, context});
  return id;
}

void RemoveClockListener(int id) {
  std::lock_guard<std::mutex> g(listeners_lock);
  for (auto it = listeners.begin(); it != listeners.end(); ++it)
    if (it->id == id) {
      listeners.erase(it);
      return;
    }
}
