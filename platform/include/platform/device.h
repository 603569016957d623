// The simulated device's folder: it holds the registry database, the window directory and the
// device's screen settings. It is $TARVO_DEVICE, else $XDG_STATE_HOME/tarvo-device, else
// ~/.local/state/tarvo-device, and is created on first use. Every process of one device uses the
// same folder; tests give each test its own.
#pragma once

#include <string>

// The folder's Linux path (created when missing), without a closing slash.
std::string DeviceFolder();

// Points this process at another device folder (sets $TARVO_DEVICE) and tells every piece of the layer
// that keeps per-device state (open database, window directory entries) to drop it.
void SetDeviceFolder(const std::string& folder);

// A piece of the layer that caches per-device state registers a hook that drops it.
typedef void (*DeviceResetHook)();
void AddDeviceResetHook(DeviceResetHook hook);
