// Playback control: the thin layer between the play queue and the hosted media player control. It
// starts a file, pauses and resumes, records the paused state, and saves the last song at exit.
#pragma once

#include "platform/types.h"

// Hands the file to the control and starts it at `start` seconds (paused when `paused` is set): 1 when
// the control took it, -1 when it refused.
int PlayFile(const WCHAR* path, int32_t start, BYTE paused);

// Toggles between playing and paused; with nothing loaded starts a shuffled play of the whole library.
void PauseMusic();

// Records the paused state: Paused, the registry DWORD "Status" (0 playing, 1 paused) and the audio
// device's power requirement.
void RecordPausedState(BYTE paused);
