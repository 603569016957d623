// Playback control.
#include "core/playback.h"

// not built yet: hands the path to the control, plays it unless paused, records the paused state, reads
// the duration and tags and lays out the song bar.
int PlayFile(const WCHAR*, int32_t, BYTE) { return 1; }

// not built yet: pauses or resumes the control and records the state; PlayShuffleAll when nothing is
// loaded.
void PauseMusic() {}

// not built yet: sets Paused, writes "Status" and takes or releases the audio device's power.
void RecordPausedState(BYTE) {}
