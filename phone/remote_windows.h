// Remote control: the headset and Bluetooth listener windows, the phone's audio manager and the media
// player's own windows, which the player takes over while it runs and hands back at exit.
#pragma once

#include "platform/types.h"

// Finds the audio manager's window (true when one exists).
bool FindAudioManager();
// Sets up the remote-control windows at start-up by the phone's Bluetooth and headset state.
void StartRemoteControl();
// Puts back every subclassed window (audio manager, AVRCP, media player) and closes the borrowed
// windows, as the shutdown does (with or without a G-sensor).
void RestoreAudioManager();
void RestoreMediaPlayerWindows();
void CloseAvrcpWindow();
// Timer ticks: take over the media player's window, hide it again after a command, subclass the
// audio manager's window.
void TakeOverMediaPlayerWindow();
void HideMediaPlayerWindow();
void SubclassAudioManager();
