// Test harness: running the calling thread's message queue.
#pragma once

#include "platform/window.h"

// Dispatches everything queued for this thread (sent and posted messages, paints, due timers) without
// blocking, and returns how many messages it dispatched. A WM_QUIT is taken and counted, not dispatched.
// It stops after a bound of 100000 messages, so a window that never validates or a 0 ms timer that is
// never killed cannot hold a test for ever.
int PumpUntilIdle();

// With the manual clock: moves the clock forward by `milliseconds` in steps to each timer deadline that
// falls inside, pumping until idle at every step. With the real clock: pumps for that long. Returns
// the number of messages dispatched.
int PumpFor(uint64_t milliseconds);

// Waits in real time, at most timeout_ms, until a message numbered `message` (posted from another
// process or thread) is in this thread's queue, takes it into *msg and returns true. Other messages
// stay queued.
bool WaitForPostedMessage(UINT message, int timeout_ms, MSG* msg);
