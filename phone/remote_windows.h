// Remote control: the headset and Bluetooth listener windows, the phone's audio manager and the media
// player's own windows, which the player takes over while it runs and hands back at exit. Every button
// becomes a player command posted as WM_COMMAND to the main window "Tarvo".
#pragma once

#include "platform/types.h"
#include "platform/window.h"

// The audio manager's identity: "AudioManager_Eng" / "AUDIO_MANAGER_ENG", "AudioManager" /
// "AUDIO_MANAGER", or both empty.
extern WCHAR AudioManagerName[30];
extern WCHAR AudioManagerClass[30];

// The eight button names and their commands.
struct ButtonCommand {
  const WCHAR* name;
  WPARAM command;
};
extern const ButtonCommand kButtonCommands[8];

// Finds the audio manager's program (true when one exists).
bool FindAudioManager();
// The player's own listener windows (after closing any existing window of the class): 1 on success.
int CreateAudioManagerWindow(HINSTANCE instance);
int CreateWmpPluginWindow(HINSTANCE instance);
int CreateBroadcomPluginWindow(HINSTANCE instance);
LRESULT CALLBACK AudioManagerWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK WmpPluginWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK BroadcomPluginWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Writes 4 to the audio manager's "status" (the "_Eng" key when its value can be read, else the other).
void ReportAudioManagerStatus();
// Subclasses the AVRCP plug-in's window.
void SubclassAvrcpWindow(const WCHAR* window_class, const WCHAR* title);
// Sets up the remote-control windows at start-up by the phone's Bluetooth and headset state.
void StartRemoteControl();
// Puts back every subclassed window (audio manager, AVRCP, media player) and closes the own listener
// windows, as the shutdown does.
void RestoreAudioManager();
void RestoreMediaPlayerWindows();
void CloseAvrcpWindow();
// Timer ticks: take over the media player's window, hide it again after a command, subclass the
// audio manager's window.
void TakeOverMediaPlayerWindow();
void HideMediaPlayerWindow();
void SubclassAudioManager();
