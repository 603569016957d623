// The substitute media-player core and the plug-ins.
#include "phone/substitute_core.h"

// not built yet: releases each loaded plug-in, destroys the substitute core, CoUninitialize.
void ReleasePlugins() {}
