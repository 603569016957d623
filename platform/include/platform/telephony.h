// Telephony lines: the phone's line devices and the calls on them, with call-state notifications
// delivered to a line callback on the thread that initialised the lines (through a hidden window of
// that thread, so the thread must run its message loop).
//
// On the simulated device there is one line device. Its calls are kept in the device registry under
// HKEY_LOCAL_MACHINE "System\State\Telephony": every state change of a call is appended as value
// "Event<N>" = "ID STATE MEDIAMODE [NUMBER]" and then "Sequence" := N, so every process with an open
// line sees every change in order, none lost. tarvo-device call writes them.
#pragma once

#include "platform/types.h"
#include "platform/window.h"

struct HLINEAPP__;
typedef HLINEAPP__* HLINEAPP;
typedef DWORD HLINE;
typedef DWORD HCALL;
typedef void(CALLBACK* LINECALLBACK)(DWORD device, DWORD message, DWORD_PTR instance, DWORD_PTR param1,
                                     DWORD_PTR param2, DWORD_PTR param3);

#define TELEPHONY_STATE_KEY u"System\\State\\Telephony"

#define LINE_CALLSTATE 2u

#define LINECALLSTATE_IDLE 0x00000001u
#define LINECALLSTATE_OFFERING 0x00000002u
#define LINECALLSTATE_DIALING 0x00000010u
#define LINECALLSTATE_CONNECTED 0x00000100u
#define LINECALLSTATE_DISCONNECTED 0x00004000u

#define LINEMEDIAMODE_INTERACTIVEVOICE 0x00000004u
#define LINEMEDIAMODE_DATAMODEM 0x00000010u

#define LINECALLPRIVILEGE_NONE 0x00000001u
#define LINECALLPRIVILEGE_MONITOR 0x00000002u
#define LINECALLPRIVILEGE_OWNER 0x00000004u

#define LINEINITIALIZEEXOPTION_USEHIDDENWINDOW 0x00000001u

#define LINEERR_INVALAPPHANDLE 0x80000015
#define LINEERR_INVALCALLHANDLE 0x80000018
#define LINEERR_INVALLINEHANDLE 0x8000002B
#define LINEERR_INVALPOINTER 0x80000035
#define LINEERR_BADDEVICEID 0x80000002
#define LINEERR_INCOMPATIBLEAPIVERSION 0x8000000C
#define LINEERR_NODEVICE 0x80000042
#define LINEERR_NOMEM 0x80000044
#define LINEERR_REINIT 0x80000052
#define LINEERR_STRUCTURETOOSMALL 0x8000004D
#define LINEERR_OPERATIONUNAVAIL 0x80000049

struct LINEINITIALIZEEXPARAMS {
  DWORD dwTotalSize;
  DWORD dwNeededSize;
  DWORD dwUsedSize;
  DWORD dwOptions;
  union {
    HANDLE hEvent;
    HANDLE hCompletionPort;
  } Handles;
  DWORD dwCompletionKey;
};

struct LINEEXTENSIONID {
  DWORD dwExtensionID0, dwExtensionID1, dwExtensionID2, dwExtensionID3;
};

struct LINECALLPARAMS;

// The call's information: a fixed part, then variable data (the caller's number, UTF-16) that the
// offsets point into. dwNeededSize tells the size the whole block needs.
struct LINECALLINFO {
  DWORD dwTotalSize;
  DWORD dwNeededSize;
  DWORD dwUsedSize;
  HLINE hLine;
  DWORD dwLineDeviceID;
  DWORD dwAddressID;
  DWORD dwBearerMode;
  DWORD dwRate;
  DWORD dwMediaMode;
  DWORD dwAppSpecific;
  DWORD dwCallID;
  DWORD dwRelatedCallID;
  DWORD dwCallParamFlags;
  DWORD dwCallStates;
  DWORD dwMonitorDigitModes;
  DWORD dwMonitorMediaModes;
  DWORD dwOrigin;
  DWORD dwReason;
  DWORD dwCompletionID;
  DWORD dwNumOwners;
  DWORD dwNumMonitors;
  DWORD dwCountryCode;
  DWORD dwTrunk;
  DWORD dwCallerIDFlags;
  DWORD dwCallerIDSize;
  DWORD dwCallerIDOffset;
};

// Lines of this process. LINEERR_REINIT while the telephony service restarts (the simulated device:
// while HKEY_LOCAL_MACHINE "System\State\Telephony" DWORD "Restarting" is not 0).
LONG lineInitializeEx(HLINEAPP* app, HINSTANCE instance, LINECALLBACK callback, const WCHAR* app_name,
                      DWORD* num_devices, DWORD* api_version, LINEINITIALIZEEXPARAMS* params);
LONG lineNegotiateAPIVersion(HLINEAPP app, DWORD device, DWORD low_version, DWORD high_version,
                             DWORD* api_version, LINEEXTENSIONID* extension);
LONG lineOpen(HLINEAPP app, DWORD device, HLINE* line, DWORD api_version, DWORD ext_version,
              DWORD_PTR instance, DWORD privileges, DWORD media_modes, const LINECALLPARAMS* params);
// 0 with the block filled as far as dwTotalSize allows (dwNeededSize set); LINEERR_STRUCTURETOOSMALL
// when dwTotalSize is smaller than the fixed part.
LONG lineGetCallInfo(HCALL call, LINECALLINFO* info);
// Releases a call handle; later events of that call are not reported again.
LONG lineDeallocateCall(HCALL call);
LONG lineClose(HLINE line);
// Closes the app's lines and releases the call handles it was given.
LONG lineShutdown(HLINEAPP app);
// The call handles this process holds (released ones not counted).
int TelephonyCallHandlesHeld();
