// The substitute media-player core handed to the Bluetooth remote-control plug-ins.
#pragma once

// Loads the A2DP and AVRCP UI plug-ins registered under HKLM "Software\Microsoft\MediaPlayer\UIPlugins"
// and hands them the substitute core.
void LoadWmpPlugins();
// Releases the plug-ins, destroys the substitute core and ends COM for them, when they were loaded.
void ReleasePlugins();
