// Screen transitions: slides, scrolls and flips between views.
#pragma once

// Leaves Now Playing to the previous view.
void PM2Back();
// Ends the followed press and sets the 0 ms exit timer, whose handler closes the main window.
void ScheduleExit();
