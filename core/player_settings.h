// The player's options and remembered playing state: the values of the registry key
// "Software\Brenlo\Tarvo" under HKEY_CURRENT_USER, read once at start-up into the player's globals,
// written back value by value while it runs; plus the default music folder and the save and restore of
// the system's volume and sound state.
#pragma once

#include "platform/registry.h"
#include "platform/types.h"

#define PLAYER_SETTINGS_KEY u"Software\\Brenlo\\Tarvo"
#define LOCK_SCREEN_SETTINGS_KEY u"Software\\Brenlo\\Dorvik"

// Shown in the first-run notice's caption, the log and the about page.
extern const WCHAR kVersionBanner[];

// Reads every value (start-up only); missing ones are written back with their built-in value. On the
// first run (no key yet) the two notices are shown, and only once both were answered is the key made
// and the full set written, so a player ended while a notice is up shows them again next time. False
// when the key could not be read or made (the globals keep their built-in values).
bool LoadPlayerSettings();

// Writes the full set with the current values into an open key, then flushes it. The result is
// ERROR_SUCCESS or the first error; every value is still tried.
LONG SavePlayerSettings(HKEY key);

// Open or create the key, set one value (REG_DWORD, or a 1-byte REG_BINARY), flush, close. The result is
// the first error of these steps, ERROR_SUCCESS when the value was stored.
LONG SetRegDword(const WCHAR* name, DWORD value);
LONG SetRegByte(const WCHAR* name, BYTE value);

// Writes LibraryRoot as "LastFolder" (shutdown).
LONG SaveLastFolder();

// Turns shuffle off and records it, when it is on.
void ShuffleOff();

// Sets MusicVolume, kept within 0..100.
void SetMusicVolume(int32_t volume);

// The root folder of the first storage card that holds anything, else the phone's music folder.
void GetDefaultMusicFolder(WCHAR* buffer, size_t size);

// Keep the system's sound type and wave volume (start-up), and give the system the player's own from the
// last run (timer tick).
void SaveSystemVolume();
void RestoreSystemVolume();
