// The shutdown's steps (ShutdownPlayer, declared in main_window.h) can be watched: each step's name is
// given to the observer, when one is set, just before the step runs.
#pragma once

extern void (*ShutdownStepObserver)(const char* step);
