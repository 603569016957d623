// The device's system volume and sound state: the wave output volume (waveOutGetVolume/
// waveOutSetVolume, left channel in the low word, right in the high word) and the sound type of the
// phone's events (SndGetSound/SndSetSound: on, vibrate or silent). On the simulated device both live in
// its registry under HKEY_CURRENT_USER "ControlPanel\Volume" ("Volume", "SoundType"), so other programs
// and tarvo-device see and change them.
#pragma once

#include "platform/types.h"

typedef UINT MMRESULT;
typedef HANDLE HWAVEOUT;
#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR 1
#define MMSYSERR_INVALPARAM 11

MMRESULT waveOutGetVolume(HWAVEOUT device, DWORD* volume);
MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume);

enum SND_EVENT { SND_EVENT_ALL = 0, SND_EVENT_CALL, SND_EVENT_REMINDER, SND_EVENT_NOTIFICATION };
enum SND_SOUNDTYPE { SND_SOUNDTYPE_ON = 0, SND_SOUNDTYPE_FILE, SND_SOUNDTYPE_VIBRATE, SND_SOUNDTYPE_NONE };

struct SNDFILEINFO {
  WCHAR szPathName[MAX_PATH];
  WCHAR szDisplayName[MAX_PATH];
  SND_SOUNDTYPE sstType;
};

HRESULT SndGetSound(SND_EVENT event, SNDFILEINFO* info);
HRESULT SndSetSound(SND_EVENT event, const SNDFILEINFO* info, BOOL suppress_ui);

// The system's alert sound of a message-box type. The simulated device has no speaker for it: the beeps
// are counted (MessageBeepCount). TRUE.
BOOL MessageBeep(UINT type);
DWORD MessageBeepCount();
