/*
 * Runs the calling thread's message queue for tests. PumpFor builds on PumpUntilIdle and
 * alternates it with steps of the manual clock, so timers fire in deadline order without real
 * waiting. WaitForPostedMessage instead waits in real time and does not touch the manual clock.
 */
#include "support/message_pump.h"

#include <chrono>
#include <thread>

#include "platform/clock.h"

namespace {
constexpr int kMaxMessages = 100000;
}

int PumpUntilIdle() {
  int count = 0;
  MSG msg;
  while (count < kMaxMessages && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ++count;
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return count;
}

int PumpFor(uint64_t milliseconds) {
  int count = PumpUntilIdle();
  if (!ManualClockInstalled()) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      count += PumpUntilIdle();
    }
    return count;
  }
  // With the clock at 1000 and timers due at 1030 and 1060, PumpFor(100) advances 30, 30 and then
  // 40, pumping after each step. A deadline exactly at the end still counts as inside.
  uint64_t end = ClockNow() + milliseconds;
  for (;;) {
    uint64_t now = ClockNow(), next = 0;
    if (!NextTimerDeadline(&next) || next > end) {
      if (end > now) AdvanceManualClock(end - now);
      return count + PumpUntilIdle();
    }
    if (next > now) AdvanceManualClock(next - now);
    int pumped = PumpUntilIdle();
    count += pumped;
    // A full batch means the queue may never empty, so the walk stops here even if the clock is
    // short of the end.
    if (pumped >= kMaxMessages) return count;
    // A timer due now that nothing took (filtered or killed meanwhile) must not stall the walk.
    if (!pumped && next <= now) {
      if (end > now)
        AdvanceManualClock(1);
      else
        return count;
    }
  }
}

bool WaitForPostedMessage(UINT message, int timeout_ms, MSG* msg) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // The queue is checked before the time, so a timeout of 0 still looks once.
    if (PeekMessageW(msg, nullptr, message, message, PM_REMOVE)) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
