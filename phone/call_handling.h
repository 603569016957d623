// Call handling: monitoring the phone's telephony lines so the player pauses for calls (faded out and
// minimised) and resumes 2.5 s after the last one ended, when ResumeAfterCall is on and the call paused it.
#pragma once

#include "platform/telephony.h"
#include "platform/types.h"

struct TapiSessionState {
  HLINEAPP app;
  DWORD devices;
  HLINE* lines;  // one slot per device, opened lines from the start
  HCALL firstCall;
  HCALL secondCall;
  BYTE inCall;
  BYTE offering;
  BYTE outgoing;
  BYTE secondCallFlag;  // an offering arrived while in a call
};
extern TapiSessionState TapiSession;

// Opens the lines under the application name: 0 or the telephony error.
LONG InitializeTapi(const WCHAR* name);
// Closes the lines and forgets every call (their handles released).
void ShutdownTapi();
void CALLBACK TapiLineCallback(DWORD device, DWORD message, DWORD_PTR instance, DWORD_PTR param1,
                               DWORD_PTR param2, DWORD_PTR param3);
BOOL IsVoiceCall(HCALL call);
// Timer 1039 (2500 ms) when ResumeAfterCall is on and the music was paused by the call.
void StartResumeAfterCallTimer();
// Timer 1039: resumes the music when the call paused it and it is still paused.
void ResumeAfterCall();
