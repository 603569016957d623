// A device-wide claim on a name, held until the process ends: the safe form of "is another instance
// running?". Two processes that start together cannot both win, which a window search alone cannot
// promise. Backed by an advisory lock on a file in the device folder, so a process that dies gives its
// claim up at once.
#pragma once

#include "platform/types.h"

// TRUE when this process now holds the name (or already held it); FALSE when another live process holds
// it. A device folder that cannot be used gives TRUE, so a broken device never stops a program.
BOOL ClaimDeviceWideName(const WCHAR* name);
