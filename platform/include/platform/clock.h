// The device's clock: tick count, sleeping and local time. Tests install a manual clock, in which the
// tick count moves only when told to, and Sleep advances it at once instead of waiting, so blocking
// animations and hold times run instantly and give the same result every time.
#pragma once

#include "platform/types.h"

DWORD GetTickCount();
void Sleep(DWORD milliseconds);
void GetLocalTime(SYSTEMTIME* time);
void GetSystemTime(SYSTEMTIME* time);

// Milliseconds of the clock in use (real monotonic time, or the manual clock), 64 bits wide so that
// deadlines never wrap. GetTickCount is its low 32 bits.
uint64_t ClockNow();

// The manual clock. While installed, ClockNow starts at `start` and moves only by Sleep and
// AdvanceManualClock; the local time is a fixed date whose time of day follows the clock.
void InstallManualClock(uint64_t start = 1000);
void UninstallManualClock();
bool ManualClockInstalled();
void AdvanceManualClock(uint64_t milliseconds);

// Called (from the thread that moved it) each time the manual clock moves, so that waits with a
// deadline can look at it again. Returns an id for RemoveClockListener.
typedef void (*ClockListener)(void* context);
int AddClockListener(ClockListener listener, void* context);
void RemoveClockListener(int id);
