// The ActiveX host window class "AtlAxWin80": a window of this class whose title is a class identity
// text ("{6BF52A52-394A-11D3-B153-00C04F79FAA6}") creates that control inside itself when it is made,
// keeps one reference on it and releases it when the window is destroyed. Creation fails (the window is
// not made) when the control cannot be created.
//
// The COM run time offers no way to add a built-in class, so the host creates the controls it knows
// itself: the media player control (CreateMediaPlayerControl) for its class identity, compared without
// regard to case. Any other class identity fails.
#pragma once

#include <string>

#include "platform/com.h"
#include "platform/types.h"
#include "platform/window.h"

#define ACTIVEX_HOST_CLASS u"AtlAxWin80"

// Registers the host window class; TRUE when it is available (also when registered before).
BOOL AtlAxWinInit();

// The control of a host window, with a reference for the caller. E_POINTER without `control`,
// E_FAIL for a window that is not a host or holds no control.
HRESULT AtlAxGetControl(HWND window, IUnknown** control);

// Test harness: makes the host create controls through `factory` instead (null restores the built-in
// controls). The factory gets the title and the host window; it answers like CreateMediaPlayerControl.
typedef HRESULT (*ActiveXControlFactory)(const WCHAR* class_id_text, HWND host, IUnknown** control);
void SetActiveXControlFactory(ActiveXControlFactory factory);
