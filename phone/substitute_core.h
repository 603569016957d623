// The substitute media-player core handed to the Bluetooth remote-control plug-ins.
#pragma once

// Releases the plug-ins, destroys the substitute core and ends COM for them, when they were loaded.
void ReleasePlugins();
