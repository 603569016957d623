// Events, pulses, waits on the device clock, threads, critical sections and interlocked counters.
#include "platform/sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "support/device_fixture.h"

namespace {

// Waits (in real time, briefly) until `count` threads wait on the handle.
bool UntilWaiting(HANDLE h, DWORD count) {
  // Gives up after 2000 passes of 1 ms or a little more, so a thread that never comes to wait
  // fails the test instead of hanging it.
  for (int i = 0; i < 2000; ++i) {
    if (WaitingThreadCount(h) >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// A group of threads that each wait once on a handle. `woken` counts only waits ended by the
// signal, not those that timed out. The threads use this object through `this`, so Join must run
// before it goes out of scope; destroying a thread that was not joined would also end the program.
struct Waiters {
  std::vector<std::thread> threads;
  std::atomic<int> woken{0};
  void Start(HANDLE h, int n, DWORD timeout = INFINITE) {
    for (int i = 0; i < n; ++i)
      threads.emplace_back([this, h, timeout] {
        if (WaitForSingleObject(h, timeout) == WAIT_OBJECT_0) ++woken;
      });
  }
  void Join() {
    for (auto& t : threads) t.join();
    threads.clear();
  }
};

TEST(Events, ManualAndAutoReset) {
  HANDLE manual = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  HANDLE automatic = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);  // stays set
  EXPECT_TRUE(ResetEvent(manual));
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(EventModify(automatic, EVENT_SET));
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);  // the wait took the signal
  EXPECT_FALSE(EventModify(automatic, 99));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  // Setting an auto-reset event with two waiters releases exactly one.
  Waiters w;
  w.Start(automatic, 2, 10000);
  ASSERT_TRUE(UntilWaiting(automatic, 2));
  SetEvent(automatic);
  for (int i = 0; i < 2000 && w.woken < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(w.woken, 1);
  // The second thread is still counted as waiting, which shows that it was not released, rather
  // than just slow to count itself.
  EXPECT_EQ(WaitingThreadCount(automatic), 1u);
  SetEvent(automatic);
  w.Join();
  EXPECT_EQ(w.woken, 2);
  // Each of the two signals was used up by one waiter, so none is left for this wait.
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
  CloseHandle(manual);
  CloseHandle(automatic);
}

TEST(Events, PulseWakesOnlyThreadsWaitingNow) {
  // The same steps run for both kinds of event: with three waiters, a pulse releases all three on
  // a manual-reset event but only one on an auto-reset event.
  for (BOOL manual : {TRUE, FALSE}) {
    HANDLE e = CreateEventW(nullptr, manual, FALSE, nullptr);
    // Nobody waits: the pulse is lost.
    EXPECT_TRUE(PulseEvent(e));
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);

    Waiters w;
    w.Start(e, 3, 10000);
    ASSERT_TRUE(UntilWaiting(e, 3));
    EXPECT_TRUE(EventModify(e, EVENT_PULSE));
    // The released threads stop counting as waiting at the pulse, before they run again.
    EXPECT_EQ(WaitingThreadCount(e), manual ? 0u : 2u);
    if (manual) {
      w.Join();
      EXPECT_EQ(w.woken, 3);  // all of them
    } else {
      for (int i = 0; i < 2000 && w.woken < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      EXPECT_EQ(w.woken, 1);  // one of them
      EXPECT_EQ(WaitingThreadCount(e), 2u);
      // Two threads still wait and each pulse releases one. No pause is needed between the pulses,
      // because a released thread stops counting as a waiter at the pulse itself.
      PulseEvent(e);
      PulseEvent(e);
      w.Join();
      EXPECT_EQ(w.woken, 3);
    }
    // The event ends reset: a thread that comes to wait afterwards is not released.
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    CloseHandle(e);
  }
}

TEST(Events, NamedEventsAreSharedByName) {
  HANDLE a = CreateEventW(nullptr, TRUE, FALSE, u"tarvo quit");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  // This asks for an auto-reset event that starts set, but the name exists, so both arguments are
  // ignored. The event stays manual-reset, which is why one SetEvent below satisfies two waits on
  // b.
  HANDLE b = CreateEventW(nullptr, FALSE, TRUE, u"tarvo quit");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  HANDLE other = CreateEventW(nullptr, TRUE, FALSE, u"another");
  EXPECT_NE(a, b);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT);  // the first creation's state holds
  SetEvent(a);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(other, 0), WAIT_TIMEOUT);
  CloseHandle(a);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);  // alive while a handle is open
  CloseHandle(b);
  CloseHandle(other);
}

TEST(Waits, MultipleObjectsGiveTheFirstSignalled) {
  HANDLE work = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE quit = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE pair[2] = {work, quit};
  EXPECT_EQ(WaitForMultipleObjects(2, pair, FALSE, 0), WAIT_TIMEOUT);
  SetEvent(quit);
  EXPECT_EQ(WaitForMultipleObjects(2, pair, FALSE, 0), WAIT_OBJECT_0 + 1);
  SetEvent(work);
  // Both events are set now, and the lower index wins.
  EXPECT_EQ(WaitForMultipleObjects(2, pair, FALSE, 0), WAIT_OBJECT_0);
  // With TRUE the wait needs both events at once; resetting one of them makes it time out.
  EXPECT_EQ(WaitForMultipleObjects(2, pair, TRUE, 0), WAIT_OBJECT_0);
  ResetEvent(work);
  EXPECT_EQ(WaitForMultipleObjects(2, pair, TRUE, 0), WAIT_TIMEOUT);

  // A pulse of the work event while the thread waits on the pair gives index 0.
  ResetEvent(quit);
  DWORD result = 0;
  std::thread t([&] { result = WaitForMultipleObjects(2, pair, FALSE, INFINITE); });
  // A pulse sent before the thread waits would be lost, and its wait without end would then block
  // the join.
  ASSERT_TRUE(UntilWaiting(work, 1));
  PulseEvent(work);
  t.join();
  EXPECT_EQ(result, WAIT_OBJECT_0);
  // Ending the wait takes the thread off both events, including the one that was not signalled.
  EXPECT_EQ(WaitingThreadCount(quit), 0u);

  std::string file_path = "/tmp/tarvo-sync-wait-" + std::to_string(GetCurrentThreadId());
  HANDLE file =
      CreateFileW(DevicePath(file_path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  // One handle that cannot be waited on, here an open file, fails the whole wait, though the other
  // is a valid event.
  HANDLE bad[2] = {work, file};
  EXPECT_EQ(WaitForMultipleObjects(2, bad, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  CloseHandle(file);
  DeleteFileW(DevicePath(file_path).c_str());
  HANDLE closed = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  CloseHandle(closed);
  EXPECT_EQ(WaitForSingleObject(closed, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // The count must lie between 1 and MAXIMUM_WAIT_OBJECTS; both neighbours of that range are
  // refused.
  EXPECT_EQ(WaitForMultipleObjects(0, pair, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS + 1, pair, FALSE, 0), WAIT_FAILED);
  CloseHandle(work);
  CloseHandle(quit);
}

TEST(Waits, TimeOutsFollowTheManualClock) {
  // While this object lives, the time-outs below count device time, which moves only when the test
  // moves it.
  ManualClock clock(5000);
  HANDLE e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<DWORD> result{0};
  std::atomic<bool> done{false};
  std::thread t([&] {
    result = WaitForSingleObject(e, 500);
    done = true;
  });
  // The waiter must be in place before the clock moves. Its deadline is 5000 + 500 = 5500:
  // advancing by 499 reaches 5499 and leaves it waiting, and 1 more ends it.
  ASSERT_TRUE(UntilWaiting(e, 1));
  std::this_thread::sleep_for(std::chrono::milliseconds(700));  // real time does not end the wait
  EXPECT_FALSE(done);
  AdvanceManualClock(499);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(done);
  AdvanceManualClock(1);
  t.join();
  EXPECT_EQ(result, WAIT_TIMEOUT);
  // Sleep on the manual clock moves it, which also ends waits.
  std::thread t2([&] { result = WaitForSingleObject(e, 100); });
  ASSERT_TRUE(UntilWaiting(e, 1));
  // The clock stands at 5500 and the second wait ends at 5600, which this Sleep reaches without
  // real time having to pass.
  Sleep(100);
  t2.join();
  EXPECT_EQ(result, WAIT_TIMEOUT);
  CloseHandle(e);
}

TEST(Waits, RealTimeOutsEnd) {
  HANDLE e = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  // Measured on the device's millisecond clock, which the deadline counts in: a wait that starts late
  // in one millisecond may end after 29.1 ms of real time, yet it waited 30 of the device's ticks.
  const DWORD start = GetTickCount();
  EXPECT_EQ(WaitForSingleObject(e, 30), WAIT_TIMEOUT);
  // The unsigned subtraction gives the right span even if the tick count wraps to zero in between.
  EXPECT_GE(GetTickCount() - start, 30u);
  CloseHandle(e);
}

// The pointer carries a plain number and is never dereferenced; it comes back as the thread's exit
// code.
DWORD ReturnParameter(LPVOID p) { return static_cast<DWORD>(reinterpret_cast<uintptr_t>(p)); }

// State shared by a test and its WorkerLoop thread. It lives on the test's stack, so the thread
// must have ended before the test returns and before `quit` is closed. `id` stays 0 until the loop
// has started, which shows whether a suspended thread has run.
struct Worker {
  HANDLE quit;
  std::atomic<DWORD> id{0};
  std::atomic<int> passes{0};
};

// Waits on `quit` for 1 ms at a time and counts a pass for each time-out. Any other result, a
// failed wait included, ends the loop with exit code 7.
DWORD WorkerLoop(LPVOID p) {
  auto* w = static_cast<Worker*>(p);
  w->id = GetCurrentThreadId();
  while (WaitForSingleObject(w->quit, 1) == WAIT_TIMEOUT) ++w->passes;
  return 7;
}

TEST(Threads, ExitCodesIdsAndCooperativeStop) {
  HANDLE t = CreateThread(nullptr, 0, ReturnParameter, reinterpret_cast<LPVOID>(uintptr_t{42}), 0, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_OBJECT_0);  // stays signalled
  CloseHandle(t);

  Worker w;
  w.quit = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD id = 0;
  t = CreateThread(nullptr, 0, WorkerLoop, &w, 0, &id);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(SetThreadPriority(t, THREAD_PRIORITY_LOWEST));
  EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_LOWEST);
  EXPECT_FALSE(SetThreadPriority(t, 99));
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  // The loop cannot end before `quit` is set, so the call succeeds but gives STILL_ACTIVE instead
  // of an exit code.
  EXPECT_EQ(code, STILL_ACTIVE);
  // Killing is refused and the thread runs on.
  EXPECT_FALSE(TerminateThread(t, static_cast<DWORD>(-1)));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  // The wait times out, which shows that the thread outlived the refused kill.
  EXPECT_EQ(WaitForSingleObject(t, 20), WAIT_TIMEOUT);
  SetEvent(w.quit);
  EXPECT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
  // CreateThread's id must match the one the thread read for itself; the thread has ended by now,
  // so `w.id` is surely filled in.
  EXPECT_EQ(w.id, id);
  EXPECT_NE(id, GetCurrentThreadId());
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 7u);
  CloseHandle(t);
  CloseHandle(w.quit);
}

TEST(Threads, SuspendedUntilResumed) {
  Worker w;
  // `quit` starts out set, so once resumed the loop ends at its first wait.
  w.quit = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  HANDLE t = CreateThread(nullptr, 0, WorkerLoop, &w, CREATE_SUSPENDED, nullptr);
  EXPECT_EQ(WaitForSingleObject(t, 30), WAIT_TIMEOUT);
  EXPECT_EQ(w.id, 0u);
  // ResumeThread returns the suspend count from before the call: 1 means that this call lets the
  // thread run.
  EXPECT_EQ(ResumeThread(t), 1u);
  EXPECT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
  EXPECT_NE(w.id, 0u);
  CloseHandle(t);
  CloseHandle(w.quit);
}

TEST(CriticalSections, RecursiveForTheOwnerExclusiveForOthers) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EXPECT_TRUE(TryEnterCriticalSection(&cs));  // the owner enters again
  std::atomic<bool> other_entered{true};
  // The try has to come from another thread, as the owner would be let in again. Joining at once
  // makes the result ready for the check.
  std::thread([&] { other_entered = TryEnterCriticalSection(&cs) != FALSE; }).join();
  EXPECT_FALSE(other_entered);
  // The section was entered twice, so it takes two leaves to free it for the threads below.
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);

  // `plain` is guarded only by the section and `counter` only by the interlocked call. Four
  // threads add 10000 each, so a lost update in either would leave its total below 40000.
  long plain = 0;
  LONG counter = 0;
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&] {
      for (int j = 0; j < 10000; ++j) {
        EnterCriticalSection(&cs);
        ++plain;
        LeaveCriticalSection(&cs);
        InterlockedIncrement(&counter);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(plain, 40000);
  EXPECT_EQ(counter, 40000);
  DeleteCriticalSection(&cs);

  LONG v = 5;
  // The old value is returned whether or not the exchange happens. Comparing with 4 leaves v at 5;
  // comparing with 5 stores 9.
  EXPECT_EQ(InterlockedCompareExchange(&v, 9, 4), 5);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(InterlockedCompareExchange(&v, 9, 5), 5);
  EXPECT_EQ(v, 9);
  EXPECT_EQ(InterlockedExchange(&v, 1), 9);
  // InterlockedExchangeAdd returns the value before the addition, 1, and leaves 4;
  // InterlockedDecrement returns the value after it, 3.
  EXPECT_EQ(InterlockedExchangeAdd(&v, 3), 1);
  EXPECT_EQ(InterlockedDecrement(&v), 3);
}

}  // namespace
