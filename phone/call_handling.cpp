// Call handling over the telephony lines.
#include "phone/call_handling.h"

#include <cstdlib>
#include <cstring>

#include "core/debug_log.h"
#include "core/globals.h"
#include "core/playback.h"
#include "core/player_state.h"
#include "core/timer_ids.h"
#include "phone/power.h"
#include "platform/clock.h"
#include "platform/window.h"

TapiSessionState TapiSession = {};

namespace {
constexpr DWORD kCallInfoBytes = 1328;

// Releases the call's handle unless a remembered call still uses it.
void ReleaseCall(HCALL call) {
  if (call && call != TapiSession.firstCall && call != TapiSession.secondCall) lineDeallocateCall(call);
}

// A call while the music is still paused by the last one (a second offering, or a call within the
// 2.5 s before the resume) keeps that pause: the resume comes after this call instead.
void PauseUnlessPausedByCall() {
  KillTimer(MainWindow, TIMER_RESUME_AFTER_CALL);
  if (PausedByCall && PlayerState.Paused)
    MinimizePlayer();
  else
    PauseForCall();
}

void OnDisconnected(HCALL call) {
  if (!IsVoiceCall(call)) {
    ReleaseCall(call);
    SetTimer(MainWindow, TIMER_CALL_MONITOR_RESTART, 0, nullptr);
    return;
  }
  if (TapiSession.outgoing) {
    TapiSession.outgoing = 0;
    StartResumeAfterCallTimer();
  } else if (call == TapiSession.firstCall) {
    TapiSession.firstCall = 0;
    if (!TapiSession.secondCall) {
      TapiSession.inCall = 0;
      StartResumeAfterCallTimer();
    }
  } else if (call == TapiSession.secondCall) {
    TapiSession.secondCall = 0;
    if (!TapiSession.firstCall) {
      TapiSession.inCall = 0;
      StartResumeAfterCallTimer();
    }
  } else if (TapiSession.offering) {
    TapiSession.offering = 0;
    if (!TapiSession.firstCall && !TapiSession.secondCall) StartResumeAfterCallTimer();
  }
  ReleaseCall(call);
}
}  // namespace

LONG InitializeTapi(const WCHAR* name) {
  const DWORD start = GetTickCount();
  LINEINITIALIZEEXPARAMS params = {};
  params.dwTotalSize = 24;
  params.dwOptions = LINEINITIALIZEEXOPTION_USEHIDDENWINDOW;
  DWORD version = 0x00020000;
  LONG result;
  while ((result = lineInitializeEx(&TapiSession.app, nullptr, TapiLineCallback, name, &TapiSession.devices,
                                    &version, &params)) == static_cast<LONG>(LINEERR_REINIT)) {
    if (GetTickCount() - start > 5000) break;
    Sleep(100);
  }
  if (result) {
    TapiSession.app = nullptr;
    if (DebugOn) Log(u"TAPI: Initialize Fails 0x%0X", static_cast<unsigned>(result));
    return result;
  }
  if (TapiSession.devices == 0) {
    Log(u"TAPI: There are no devices available");
    return static_cast<LONG>(LINEERR_NODEVICE);
  }
  TapiSession.lines = static_cast<HLINE*>(std::calloc(TapiSession.devices, sizeof(HLINE)));
  if (!TapiSession.lines) {
    Log(u"TAPI: Out of Memory");
    return static_cast<LONG>(LINEERR_NOMEM);
  }
  Log(u"TAPI: Initialized version 0x%0X", static_cast<unsigned>(version));
  DWORD slot = 0;
  for (DWORD i = 0; i < TapiSession.devices; ++i) {
    DWORD negotiated = 0;
    LINEEXTENSIONID extension;
    if (lineNegotiateAPIVersion(TapiSession.app, i, 0x00010003, version, &negotiated, &extension)) continue;
    const LONG opened = lineOpen(TapiSession.app, i, &TapiSession.lines[slot], negotiated, 0, 0,
                                 LINECALLPRIVILEGE_MONITOR | LINECALLPRIVILEGE_OWNER,
                                 LINEMEDIAMODE_INTERACTIVEVOICE, nullptr);
    if (opened && DebugOn) Log(u"TAPI: Error 0x%0X", static_cast<unsigned>(opened));
    if (!opened) ++slot;
  }
  return 0;
}

void ShutdownTapi() {
  if (TapiSession.lines)
    for (DWORD i = 0; i < TapiSession.devices; ++i)
      if (TapiSession.lines[i]) lineClose(TapiSession.lines[i]);
  const HCALL first = TapiSession.firstCall, second = TapiSession.secondCall;
  TapiSession.firstCall = TapiSession.secondCall = 0;
  if (first) lineDeallocateCall(first);
  if (second) lineDeallocateCall(second);
  if (TapiSession.app) lineShutdown(TapiSession.app);
  std::free(TapiSession.lines);
  TapiSession = {};
}

BOOL IsVoiceCall(HCALL call) {
  DWORD size = kCallInfoBytes;
  auto* info = static_cast<LINECALLINFO*>(std::calloc(1, size));
  if (!info) return FALSE;
  info->dwTotalSize = size;
  LONG result = lineGetCallInfo(call, info);
  if (result == 0 && info->dwNeededSize > info->dwTotalSize) {
    size = info->dwNeededSize;
    auto* grown = static_cast<LINECALLINFO*>(std::realloc(info, size));
    if (grown) {
      info = grown;
      std::memset(static_cast<void*>(info), 0, size);
      info->dwTotalSize = size;
      result = lineGetCallInfo(call, info);
    }
  }
  const DWORD media = result == 0 ? info->dwMediaMode : 0;
  const BOOL voice = media == LINEMEDIAMODE_INTERACTIVEVOICE;
  if (DebugOn) Log(u"TAPI: IsVoiceCall=0x%0X MediaMode=0x%0X", static_cast<unsigned>(voice), media);
  std::free(info);
  return voice;
}

void StartResumeAfterCallTimer() {
  if (PlayerState.ResumeAfterCall && PausedByCall)
    SetTimer(MainWindow, TIMER_RESUME_AFTER_CALL, 2500, nullptr);
}

void ResumeAfterCall() {
  KillTimer(MainWindow, TIMER_RESUME_AFTER_CALL);
  if (PausedByCall && PlayerState.Paused && !TapiSession.inCall && !TapiSession.offering) PauseMusic();
  PausedByCall = 0;
}

void CALLBACK TapiLineCallback(DWORD device, DWORD message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR,
                               DWORD_PTR) {
  if (message != LINE_CALLSTATE) return;
  const HCALL call = device;
  switch (param1) {
    case LINECALLSTATE_OFFERING:
      if (TapiSession.inCall) {
        TapiSession.secondCallFlag = 1;
      } else {
        TapiSession.secondCallFlag = 0;
        TapiSession.inCall = 0;
        PauseUnlessPausedByCall();
      }
      TapiSession.offering = 1;
      if (DebugOn) Log(u"prev play %d", PausedByCall);
      break;
    case LINECALLSTATE_DIALING:
      if (IsVoiceCall(call)) {
        PauseUnlessPausedByCall();
        TapiSession.outgoing = 1;
        TapiSession.inCall = 0;
        TapiSession.secondCallFlag = 0;
      }
      break;
    case LINECALLSTATE_CONNECTED:
      if (DebugOn)
        Log(u"Connected 0x%0X (0x%0X, 0x%0X)", call, TapiSession.firstCall, TapiSession.secondCall);
      if (IsVoiceCall(call)) {
        if (call != TapiSession.firstCall && call != TapiSession.secondCall) {
          if (TapiSession.firstCall)
            TapiSession.secondCall = call;
          else
            TapiSession.firstCall = call;
        }
        TapiSession.inCall = 1;
        TapiSession.offering = 0;
        TapiSession.outgoing = 0;
      }
      break;
    case LINECALLSTATE_DISCONNECTED:
      OnDisconnected(call);
      break;
    default:
      break;
  }
}
