// Playback control: the thin layer between the play queue and the hosted media player control. It
// starts a file, pauses and resumes, applies a pending seek, steps the position, reads the playing
// item's duration and titles from the control, and saves the last song for the next start. Every
// operation runs on the main window thread.
#pragma once

#include "platform/types.h"

// Written by playback (and, for the seek-key fields, by the main window's key and command handling).
extern BYTE TitlesFromControl;  // the file's own tags could not be read: ReadMediaInfo takes the control's
extern BYTE SkipNextStopEvent;  // set by PlayFile; the next "stopped" code of the control is ignored
extern DWORD PlayStartTick;     // GetTickCount() when the last file was started
extern int32_t SeekStepCount;   // steps taken while a seek key is held
extern BYTE SeekForward;        // StepSeek's direction: forward
extern BYTE SeekBackward;       // a backward seek key or command is held
extern DWORD LastPressTick;     // tick of the last seek press (the repeat timing of held keys reads it)
// The system's wave volume and sound type while the player played (saved at shutdown).
extern DWORD PlayWaveVolume;
extern DWORD PlaySoundType;
extern BYTE PlayVolumeRecorded;  // a file was started since "SaveLastSystemVolume" was read

// Hands the file to the control and starts it at `start` seconds (paused when `paused` is set; the
// caller has put the start into PendingSeekSeconds): 1 when the control took it, -1 when it refused,
// which is logged and changes nothing else.
int PlayFile(const WCHAR* path, int32_t start, BYTE paused);
// Puts PendingSeekSeconds into the control when a seek is pending.
void ApplySeek();
void SetPlayPosition(int32_t seconds);
// The control's position in whole seconds, and its volume (0 to 100).
int GetPlayPosition();
int GetPlayerVolume();
// Sets the control's volume and MusicVolume, both kept within 0..100.
void SetPlayerVolume(int32_t volume);
// One seek step of FastForwardSecond in the direction of SeekForward, kept within 0..PlayDuration.
void StepSeek();
// The target of a seek step from `position`.
int32_t SeekTarget(int32_t position, int32_t duration, int32_t step, bool forward);
// The duration and, when TitlesFromControl is set, the titles of the control's current item.
void ReadMediaInfo();
// Toggles between playing and paused; with nothing loaded starts a shuffled play of the whole library
// (nothing at all when the library is empty).
void PauseMusic();
// Minimises the player for a phone call and pauses it when it plays.
void PauseForCall();
// Writes "LastMusic", "LastPaused", "LastDuration" (the position) and "LastPlayIdentity" when
// "SaveLastMusic" is on.
void SaveLastMusicFile();
