// Message costs: a post taken and dispatched on the same thread, against a plain locked queue; a
// SendMessageW answered by another thread, against a mutex and condition variable ping-pong; and
// FindWindowW of a window of another process among 20 published windows, the lookup the programs do
// before every post to another program. Prints the time per operation and the ratios.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/device.h"
#include "platform/window.h"

namespace {

// Times window messages through the platform layer beside hand-written equivalents in standard
// C++. CountingProc is the procedure of every window made here, and the locked queue calls it
// directly, so both sides pay for the same handler. UseBenchDevice has to run before MakeWindow,
// because it registers the window class. Ratios stores each reported time in the shared map, and
// main divides pairs from it once all runs are over.
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_APP) return static_cast<LRESULT>(wparam + 1);
  return DefWindowProcW(window, message, wparam, lparam);
}

void UseBenchDevice() {
  // The library may call a benchmark function several times, so a static initializer does the
  // setup once per process. The process id keeps the folders of simultaneous runs apart.
  static bool done = [] {
    std::string folder = "/tmp/tarvo-bench-messages-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    SetDeviceFolder(folder);
    WNDCLASSW wc{};
    wc.lpfnWndProc = CountingProc;
    wc.lpszClassName = u"Bench";
    RegisterClassW(&wc);
    return true;
  }();
  (void)done;
}

HWND MakeWindow(LPCWSTR title) {
  return CreateWindowExW(0, u"Bench", title, 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
}

void PostAndDispatch(benchmark::State& state) {
  UseBenchDevice();
  HWND w = MakeWindow(u"Post");
  MSG msg;
  for (auto _ : state) {
    PostMessageW(w, WM_APP, 1, 2);
    PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
    benchmark::DoNotOptimize(DispatchMessageW(&msg));
  }
  DestroyWindow(w);
}
BENCHMARK(PostAndDispatch);

void LockedQueueReference(benchmark::State& state) {
  std::mutex lock;
  std::deque<MSG> queue;
  WNDPROC proc = CountingProc;
  // Hides the pointer's value from the compiler, so the call in the loop stays indirect like a
  // window procedure's.
  benchmark::DoNotOptimize(proc);
  for (auto _ : state) {
    {
      std::lock_guard<std::mutex> g(lock);
      queue.push_back(MSG{nullptr, WM_APP, 1, 2, 0, {0, 0}});
    }
    MSG m;
    {
      std::lock_guard<std::mutex> g(lock);
      m = queue.front();
      queue.pop_front();
    }
    benchmark::DoNotOptimize(proc(m.hwnd, m.message, m.wParam, m.lParam));
  }
}
BENCHMARK(LockedQueueReference);

void SendAcrossThreads(benchmark::State& state) {
  UseBenchDevice();
  // Atomic because the owner thread stores the window while this one polls for it. The window must
  // be created, served and destroyed on the owner thread, or the send would not cross threads.
  std::atomic<HWND> w{nullptr};
  std::atomic<bool> stop{false};
  std::thread owner([&] {
    w = MakeWindow(u"Owner");
    MSG msg;
    while (!stop && GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
    DestroyWindow(w);
  });
  while (!w) std::this_thread::yield();
  for (auto _ : state) benchmark::DoNotOptimize(SendMessageW(w, WM_APP, 1, 0));
  stop = true;
  // GetMessageW sleeps until a message is posted, so this wakes the owner to see the flag. With
  // the post before the flag, the owner could go back to sleep and join would hang.
  PostMessageW(w, WM_NULL, 0, 0);
  owner.join();
}
// Real time counts the wait for the other thread, and adds "/real_time" to the name that main
// looks up.
BENCHMARK(SendAcrossThreads)->UseRealTime();

void PingPongReference(benchmark::State& state) {
  std::mutex lock;
  std::condition_variable cv;
  int turn = 0;  // 1: request waiting, 2: answer ready
  bool stop = false;
  std::thread other([&] {
    std::unique_lock<std::mutex> g(lock);
    while (true) {
      cv.wait(g, [&] { return turn == 1 || stop; });
      if (stop) return;
      turn = 2;
      cv.notify_all();
    }
  });
  for (auto _ : state) {
    std::unique_lock<std::mutex> g(lock);
    turn = 1;
    cv.notify_all();
    cv.wait(g, [&] { return turn == 2; });
    turn = 0;
  }
  {
    // Changing the flag under the lock keeps it from falling between the other thread's test and
    // its sleep, where the wake-up would be lost.
    std::lock_guard<std::mutex> g(lock);
    stop = true;
  }
  cv.notify_all();
  other.join();
}
BENCHMARK(PingPongReference)->UseRealTime();

void FindWindowOfAnotherProcess(benchmark::State& state) {
  UseBenchDevice();
  // The child writes one byte when its windows exist; the parent's read blocks until then, so no
  // lookup is timed too early.
  int ready[2];
  if (pipe(ready) != 0) return;
  pid_t child = fork();
  if (child == 0) {
    // The other program: 20 windows, the one looked for made last.
    for (int i = 0; i < 19; ++i) MakeWindow(u"Listener");
    MakeWindow(u"Target");
    char c = 1;
    if (write(ready[1], &c, 1) != 1) _exit(1);
    pause();
    // _exit skips the exit handlers and buffered output copied from the parent.
    _exit(0);
  }
  char c;
  if (read(ready[0], &c, 1) != 1) return;
  for (auto _ : state) benchmark::DoNotOptimize(FindWindowW(u"Bench", u"Target"));
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
}
BENCHMARK(FindWindowOfAnotherProcess);

// Real time per operation in nanoseconds, by benchmark name.
std::map<std::string, double> times;

class Ratios : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

void PrintRatio(const char* what, const std::string& measured, const std::string& reference) {
  // A benchmark left out by a filter has no entry, and its ratio is not printed. Times of 3000 and
  // 1500 print 2.00.
  auto a = times.find(measured), b = times.find(reference);
  if (a != times.end() && b != times.end() && b->second > 0)
    std::printf("%s: %.2f\n", what, a->second / b->second);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Ratios reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio("post and dispatch / locked queue", "PostAndDispatch", "LockedQueueReference");
  PrintRatio("send across threads / condition variable ping-pong", "SendAcrossThreads/real_time",
             "PingPongReference/real_time");
  std::error_code ec;
  std::filesystem::remove_all("/tmp/tarvo-bench-messages-" + std::to_string(getpid()), ec);
  benchmark::Shutdown();
  return 0;
}
