// The in-process servers behind CoCreateInstance.
#pragma once

#include "platform/com.h"

// Looks the class up under HKCR "CLSID\{...}\InprocServer32", loads its shared object when it is safe
// to (see platform/com.h), and asks its class object for an instance with `iid`.
HRESULT CreateFromInprocServer(REFCLSID clsid, REFIID iid, void** object);
