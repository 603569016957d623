// The main window's timers: every delay and periodic task of the interface runs as a timer of the main
// window (ids 1029 to 1052, see timer_ids.h), handled here on the main thread. Most one-shot timers
// kill themselves first thing in their tick.
#pragma once

#include "platform/types.h"

// Ticks of timer 1040 since the album flow was entered (its entering sets it back to 0).
extern int32_t AlbumFlowEnterTicks;

void OnPlayerTimer(UINT_PTR id);
