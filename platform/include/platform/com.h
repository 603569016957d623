// The COM run time as far as the programs use it: per-thread initialisation. CoInitializeEx answers as
// the device does: S_OK for the first call of a thread, S_FALSE for a further call in the same mode,
// RPC_E_CHANGED_MODE when the thread was initialised in the other mode; each successful call needs a
// CoUninitialize.
#pragma once

#include "platform/types.h"

#define COINIT_MULTITHREADED 0x0
#define COINIT_APARTMENTTHREADED 0x2

HRESULT CoInitializeEx(LPVOID reserved, DWORD co_init);
void CoUninitialize();
