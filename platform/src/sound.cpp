// System volume and sound state of the simulated device, kept in its registry.
#include "platform/sound.h"

#include <atomic>

#include "platform/registry.h"
#include "platform/wide_string.h"

namespace {
// Stores the volume and the sound type as two values under one registry key, so what the setters
// write the getters read back. Nothing is played: MessageBeep only raises a counter that
// MessageBeepCount reports.
const WCHAR kVolumeKey[] = u"ControlPanel\\Volume";
}

MMRESULT waveOutGetVolume(HWAVEOUT, DWORD* volume) {
  if (!volume) return MMSYSERR_INVALPARAM;
  // Without a stored volume the answer is 0xFFFFFFFF, full volume in both 16-bit channel halves.
  DWORD v = 0;
  *volume = SUCCEEDED(RegistryGetDWORD(HKEY_CURRENT_USER, kVolumeKey, u"Volume", &v)) ? v : 0xFFFFFFFFu;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT, DWORD volume) {
  return SUCCEEDED(RegistrySetDWORD(HKEY_CURRENT_USER, kVolumeKey, u"Volume", volume)) ? MMSYSERR_NOERROR
                                                                                       : MMSYSERR_ERROR;
}

HRESULT SndGetSound(SND_EVENT, SNDFILEINFO* info) {
  if (!info) return E_INVALIDARG;
  DWORD type = SND_SOUNDTYPE_ON;
  RegistryGetDWORD(HKEY_CURRENT_USER, kVolumeKey, u"SoundType", &type);
  info->szPathName[0] = 0;
  info->szDisplayName[0] = 0;
  // A stored number beyond the last known type reads as ON, so the cast stays within the range
  // SndSetSound accepts.
  info->sstType = type <= SND_SOUNDTYPE_NONE ? static_cast<SND_SOUNDTYPE>(type) : SND_SOUNDTYPE_ON;
  return S_OK;
}

HRESULT SndSetSound(SND_EVENT, const SNDFILEINFO* info, BOOL) {
  if (!info || info->sstType > SND_SOUNDTYPE_NONE) return E_INVALIDARG;
  return RegistrySetDWORD(HKEY_CURRENT_USER, kVolumeKey, u"SoundType", static_cast<DWORD>(info->sstType));
}

namespace {
std::atomic<DWORD> beeps{0};
}  // namespace

BOOL MessageBeep(UINT) {
  ++beeps;
  return TRUE;
}

DWORD MessageBeepCount() { return beeps.load(); }
