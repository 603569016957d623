// The substitute media-player core and the plug-ins.
#include "phone/substitute_core.h"

// not built yet: opens the plug-in key, creates the core, CoCreateInstance of each A2DP or AVRCP
// plug-in (at most 10), Create with the main window and SetCore.
void LoadWmpPlugins() {}
// not built yet: releases each loaded plug-in, destroys the substitute core, CoUninitialize.
void ReleasePlugins() {}
