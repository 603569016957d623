// Loadable modules of the device. The layer has two built in: "ddraw.dll" (DirectDrawCreate, see
// platform/ddraw.h) and the game API "GX.dll" (its input entries by their decorated names
// "?GXOpenInput@@YAHXZ" and "?GXCloseInput@@YAHXZ", which claim and give back the hardware keys, see
// platform/screen.h), and the G-sensor's library (platform/gsensor.h), present while the device has a
// G-sensor. Names compare without regard to case; a device without the part (its screen
// settings) or any other name fails with ERROR_MOD_NOT_FOUND. Each load is counted; the last
// FreeLibrary unloads.
#pragma once

#include "platform/types.h"

#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L

typedef void* FARPROC;

HMODULE LoadLibraryW(LPCWSTR name);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddressW(HMODULE module, LPCWSTR name);
