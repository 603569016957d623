// The shell's task bar window and the pointer cursor. The device's shell keeps its task bar, a window
// of class "HHTaskBar", across the top of the screen (the work area of SystemParametersInfoW lies below
// it, platform/screen.h); programs that want the whole screen move that window themselves. The
// program's cursor is shown over its window by the window front end; headless it is only kept.
#pragma once

#include "platform/types.h"
#include "platform/window.h"

#define TASK_BAR_CLASS u"HHTaskBar"

// Cursors: the two the programs use.
#define IDC_ARROW (reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(32512)))
#define IDC_WAIT (reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(32514)))
HCURSOR LoadCursorW(HINSTANCE instance, const WCHAR* name);
// Returns the cursor that was set before (null at first).
HCURSOR SetCursor(HCURSOR cursor);
// The cursor set last (null at first).
HCURSOR GetCursor();
