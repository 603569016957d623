// Whole-screen fades, run as short blocking loops on the interface thread and paced by the clock: one
// frame every 50 ms, each presented.
#pragma once

#include <cstdint>

struct GfxDisplay;

// Darkens the screen frame by frame from level 31 in steps of `step` (below 1 counts as 1), each frame
// darkening the already darkened buffer, then presents a black frame. Returns 1 (0 without a back buffer).
int FadeOutScreen(GfxDisplay* display, int32_t step);
// Brings the current back buffer up from level 8 to 32 in steps of `step` (below 1 counts as 1), each
// frame the picture itself darkened. Returns 1, or 0 when no memory was available for the working copy.
int FadeInScreen(GfxDisplay* display, int32_t step);
