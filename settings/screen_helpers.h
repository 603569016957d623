// The settings program's screen metrics and orientation: the hi-res shift by which every pixel
// constant is scaled, the screen's capabilities, the orientation now in force, and the remapping of
// arrow keys and touch points after the device was turned since the program started.
#pragma once

#include <cstdint>

#include "platform/types.h"

// 1 when the screen's logical DPI is at least 192, else 0; set once by InitScaleShift.
extern int HiResShift;
void InitScaleShift();
// pixels << HiResShift.
inline int32_t ScaleValue(int32_t pixels) { return pixels << HiResShift; }

// Screen size and orientation when the program started, and the orientation applied last; the
// remapping below turns input of the current orientation into the start orientation's terms.
extern int32_t StartScreenWidth, StartScreenHeight;
extern BYTE StartOrientation, CurrentOrientation;

// A device capability of the screen, -1 without a screen DC; LOGPIXELSX, read once.
int GetScreenDeviceCaps(int index);
int GetScreenLogPixels();
// The orientation code now in force (0, 1, 2, 4).
BYTE GetScreenAngle();

// Quarter turns (0..3) from the start orientation to the current one.
int RotationSinceStart();
// An arrow key of the current orientation as the start orientation's key; other keys pass unchanged.
UINT RotateKey(UINT key);
void RemapTouchPoint(int32_t* x, int32_t* y);
