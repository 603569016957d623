// Screen transitions.
#include "screens/transitions.h"

#include "core/player_state.h"
#include "core/timer_ids.h"
#include "platform/window.h"
#include "screens/kinetic_scroll.h"

// not built yet: slides from Now Playing back to the previous view.
void PM2Back() {}

void ScheduleExit() {
  PenIsDown = 0;
  SetTimer(MainWindow, TIMER_EXIT, 0, nullptr);
}
