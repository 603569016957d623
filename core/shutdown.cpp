// Shutdown of the player: its steps in order, each skipping what was never made.
#include "core/shutdown.h"

#include "core/debug_log.h"
#include "core/globals.h"
#include "core/library_cache.h"
#include "core/main_window.h"
#include "core/media_host.h"
#include "core/playback.h"
#include "core/player_control.h"
#include "core/player_module.h"
#include "core/player_settings.h"
#include "core/player_state.h"
#include "gfx/display.h"
#include "gfx/fade.h"
#include "musicinfo/music_info.h"
#include "phone/call_handling.h"
#include "phone/gsensor.h"
#include "phone/power.h"
#include "phone/remote_windows.h"
#include "phone/state_notifications.h"
#include "phone/substitute_core.h"
#include "platform/gdi.h"
#include "platform/handles.h"
#include "platform/power.h"
#include "platform/sound.h"
#include "platform/sync.h"
#include "platform/window.h"
#include "screens/cover_threads.h"
#include "screens/library_lists.h"
#include "screens/now_playing.h"

void (*ShutdownStepObserver)(const char* step) = nullptr;

namespace {

bool shut_down = false;

void DebugLog(const WCHAR* text) {
  if (DebugOn) Log(u"%s", text);
}

void NoteFailure(const WCHAR* what, LONG r) {
  if (r != ERROR_SUCCESS) Log(u"%s (error %d)", what, static_cast<int>(r));
}

void CloseHandleOnce(HANDLE* handle) {
  if (*handle) CloseHandle(*handle);
  *handle = nullptr;
}

void StopTimers() {
  DebugLog(u"Unlock");
  KillAllTimer();
}

// Only what the start loaded is saved: after a start that failed early the stored values stay.
void SaveFolderAndSong() {
  if (StartLoaded.libraryRootSet)
    NoteFailure(u"SaveLastFolder: cannot write \"LastFolder\"", SaveLastFolder());
  if (StartLoaded.settingsLoaded && StartLoaded.libraryLoaded) SaveLastMusicFile();
}

void StopPlayback() {
  if (!PlayerState.Paused) StopControl();
}

void SaveOptionsPanel() {
  if (StartLoaded.settingsLoaded)
    NoteFailure(u"SetRegByte: cannot write \"LastShowSlide\"",
                SetRegByte(u"LastShowSlide", OptionsPanelShown));
}

// The player keeps its own system volume for the next run and gives the system back its own. A run
// that played nothing has no volume of its own to keep.
void HandBackSystemVolume() {
  if (!SaveLastSystemVolume) return;
  DWORD now = 0;
  waveOutGetVolume(nullptr, &now);
  if (DebugOn)
    Log(u"LastSystemVolume %0X(%0X) P=%0X", static_cast<unsigned>(now), static_cast<unsigned>(PlayWaveVolume),
        static_cast<unsigned>(SystemWaveVolume));
  if (PlayVolumeRecorded) {
    SetRegDword(u"LastSystemVolume", PlayWaveVolume);
    SetRegDword(u"LastSystemVolumeState", PlaySoundType);
  }
  waveOutSetVolume(nullptr, SystemWaveVolume);
  SNDFILEINFO sound = {};
  SndGetSound(SND_EVENT_ALL, &sound);
  sound.sstType = static_cast<SND_SOUNDTYPE>(SystemSoundType);
  SndSetSound(SND_EVENT_ALL, &sound, TRUE);
}

void ClearPublishedSong() {
  ClearNowPlaying();
  DebugLog(u"Closing 1");
}

void TellLockScreen() {
  HWND lock_screen = FindWindowW(LOCK_SCREEN_WINDOW, LOCK_SCREEN_WINDOW);
  if (lock_screen) PostMessageW(lock_screen, LOCK_SCREEN_UNREGISTER, reinterpret_cast<WPARAM>(MainWindow), 0);
}

void CloseSettingsProgram() {
  HWND settings = FindWindowW(SETTINGS_WINDOW, SETTINGS_WINDOW);
  if (settings) PostMessageW(settings, WM_CLOSE, 0, 0);
}

// The subclassed remote windows are put back with or without a G-sensor; the shake thread is woken by
// its quit event (the start event would only start its polling).
void StopSensorsAndRemoteWindows() {
  RestoreMediaPlayerWindows();
  if (!GSensorPresent) {
    CloseAvrcpWindow();
    return;
  }
  if (ShakeStartEvent) {
    ShakeStop = 1;
    if (ShakeQuitEvent) EventModify(ShakeQuitEvent, EVENT_SET);
    if (ShakeThreadHandle) WaitForSingleObject(ShakeThreadHandle, INFINITE);
    CloseHandleOnce(&ShakeThreadHandle);
    CloseHandleOnce(&ShakeStartEvent);
    CloseHandleOnce(&ShakeQuitEvent);
  }
  const int notification = CloseRotationNotification();
  const int sensor = CloseSensorLibrary();
  Log(u"Close GSensor %d %d", notification, sensor);
}

void DisconnectSink() {
  DisconnectEventSink();
  DebugLog(u"Closing 2");
}

void CloseThePlayerControl() {
  CloseControl();
  DebugLog(u"Closing 3");
  TarvoModule.host.controlHostWindow = nullptr;
  DebugLog(u"Closing 4");
}

void EndUnattendedMode() {
  if (PowerTweak) PowerPolicyNotify(PPN_UNATTENDEDMODE, FALSE);
}

void ReleaseAudioDevice() {
  ReleaseWav();
  DebugLog(u"Closing 5");
}

void StopPowerThread() {
  if (PowerStopEvent) SetEvent(PowerStopEvent);
  if (PowerThreadHandle) WaitForSingleObject(PowerThreadHandle, INFINITE);
  CloseHandleOnce(&PowerThreadHandle);
  CloseHandleOnce(&PowerStopEvent);
  DebugLog(u"Closing 6");
}

void StopCalls() {
  ShutdownTapi();
  DebugLog(u"Closing 7");
}

// The cover threads use the media-info object: they stop first.
void StopCovers() { StopCoverThreads(); }

void CloseMediaInfo() {
  if (MediaInfo) MediaInfo->Close();
  DebugLog(u"Closing 8");
}

void RestoreLibraryFiles() {
  RestoreWmpLibrary();
  DebugLog(u"Closing 9");
}

void DeleteFonts() {
  for (HFONT* font : {&SongInfoFont, &TitleFont, &SmallFont}) {
    if (*font) DeleteObject(*font);
    *font = nullptr;
  }
}

void CloseScreen() {
  FadeOutScreen(&Display, 6);
  ShutdownDisplay(&Display);
  ShowWindow(MainWindow, SW_MINIMIZE);
}

void WriteLibraryFiles() {
  if (StartLoaded.libraryLoaded) {
    WriteCaches();
    SaveOnTheGoList();
  }
  DebugLog(u"Closing 10");
}

struct Step {
  const char* name;
  void (*run)();
};

const Step kSteps[] = {
    {"timers", StopTimers},
    {"last folder and song", SaveFolderAndSong},
    {"stop", StopPlayback},
    {"options panel", SaveOptionsPanel},
    {"system volume", HandBackSystemVolume},
    {"published song", ClearPublishedSong},
    {"lock screen", TellLockScreen},
    {"state notifications", CloseStateNotifications},
    {"audio manager", RestoreAudioManager},
    {"settings program", CloseSettingsProgram},
    {"sensors and remote windows", StopSensorsAndRemoteWindows},
    {"plug-ins", ReleasePlugins},
    {"event sink", DisconnectSink},
    {"player control", CloseThePlayerControl},
    {"unattended mode", EndUnattendedMode},
    {"audio device", ReleaseAudioDevice},
    {"power thread", StopPowerThread},
    {"call monitoring", StopCalls},
    {"cover threads", StopCovers},
    {"media-info", CloseMediaInfo},
    {"library files", RestoreLibraryFiles},
    {"fonts", DeleteFonts},
    {"screen", CloseScreen},
    {"caches", WriteLibraryFiles},
};

}  // namespace

void ShutdownPlayer() {
  // WM_CLOSE and WM_DESTROY both lead here; the state is saved and handed back once.
  if (shut_down) return;
  shut_down = true;
  for (const Step& step : kSteps) {
    if (ShutdownStepObserver) ShutdownStepObserver(step.name);
    step.run();
  }
}
