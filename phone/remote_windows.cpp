// Remote-control windows.
#include "phone/remote_windows.h"

// not built yet: FindWindowW of the audio manager.
bool FindAudioManager() { return false; }
// not built yet: plug-ins, the AVRCP window, the own listener windows, timers 1046 and 1052.
void StartRemoteControl() {}
// not built yet: "status" := 1, its window procedure back, WM_CLOSE to "AUDIO_MANAGER_ENG".
void RestoreAudioManager() {}
// not built yet: puts back the AVRCP and media player windows' procedures and closes the latter.
void RestoreMediaPlayerWindows() {}
// not built yet: WM_CLOSE to the "MPPlugin_AVRCP_CW_ClassName" window.
void CloseAvrcpWindow() {}
// not built yet: subclasses and hides the media player's window.
void TakeOverMediaPlayerWindow() {}
// not built yet: hides the media player's window.
void HideMediaPlayerWindow() {}
// not built yet: subclasses the audio manager's window.
void SubclassAudioManager() {}
