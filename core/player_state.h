// The player's state: one initialised block, PlayerState, with the view numbers, screen flags and most
// option values, and the separate globals the rest of the player shares. They live for the whole run
// and are used directly, from the main thread unless noted; the shake and power threads read or write
// the few fields marked atomic.
#pragma once

#include <atomic>

#include "platform/types.h"

struct IWMPControls;
class MusicInfo;

struct PlayerStateBlock {
  BYTE StatusIconWidths[10];
  BYTE CurrentView;
  BYTE StatusIconX[10];
  BYTE SensorOrientation;
  BYTE PreviousView;
  int32_t PlayIdentityCounter;
  BYTE TabBarShown;
  BYTE StatusBarShown;
  BYTE FirstPaintPending;
  double CreditScrollStep;
  std::atomic<BYTE> Paused;  // read by the shake thread
  BYTE PlaybackBarShown;
  BYTE OffLCD;
  BYTE SaveLastMusic;
  int32_t FolderCursor;
  BYTE ResumeAfterCall;
  BYTE FullScreenAlbum;
  BYTE FastAlbumPic;
  BYTE AlbumLayout;
  std::atomic<int32_t> ShakeThreshold;  // read by the shake thread
  BYTE DisplayMode;
  BYTE IgnoreScreenRotation;
  BYTE AlbumFlowLocked;
  BYTE PauseOnDisconnect;
  int32_t FastForwardSecond;
};

extern PlayerStateBlock PlayerState;

// Views (CurrentView, PreviousView).
enum PlayerView : BYTE {
  VIEW_PLAYLISTS = 0,
  VIEW_SONGS = 1,
  VIEW_ARTISTS = 2,
  VIEW_ALBUMS = 3,
  VIEW_NOW_PLAYING = 4,
  VIEW_ALBUM_FLOW = 5,
  VIEW_FOLDER_CHOOSER = 6,
  VIEW_ABOUT = 7,
};

#define PLAYER_PATH_CHARS 260
#define LAST_MUSIC_CHARS 400
#define SCRATCH_PATH_CHARS 360
#define TIME_FORMAT_CHARS 20

// Start-up (main window creation and InitPlayer) writes; everything reads.
extern HWND MainWindow;
extern IWMPControls* WmpControls;  // the hosted control's transport controls
extern MusicInfo* MediaInfo;       // the one media-info object (the cover threads share it)
extern BYTE LcdPowerSupported;
extern std::atomic<int32_t> IdleResetInterval;  // read by the power thread
extern BYTE ScreenOrientation;
extern BYTE NewScreenOrientation;  // also the main window's settings change
extern BYTE GSensorPresent;
extern int32_t OsMinorVersion;
extern BYTE HiResShift;  // static initialisation (globals.cpp)
extern WCHAR DataFolder[PLAYER_PATH_CHARS];
extern WCHAR BrowseStartFolder[PLAYER_PATH_CHARS];

// Settings (LoadPlayerSettings) write at start; the player's operations named beside them write while
// it runs; the screens and playback read.
extern int32_t MusicVolume;             // also volume keys and commands, Now Playing
extern BYTE RepeatMode;                 // also Now Playing
extern std::atomic<BYTE> ShuffleMode;   // also Now Playing, the lists; the shake thread may turn it on
extern int32_t PendingSeekSeconds;      // also playback
extern BYTE LastPaused;
extern WCHAR LastMusicPath[LAST_MUSIC_CHARS];  // also SaveLastMusicFile
extern BYTE IsPlayingOnTheGo;           // also the play queue and the On-The-Go operations
extern BYTE OptionsPanelShown;          // also Now Playing and StepSeek
extern WCHAR LibraryRoot[PLAYER_PATH_CHARS];   // also the folder chooser
extern WCHAR BrowseFolder[PLAYER_PATH_CHARS];  // also the folder chooser
extern WCHAR TimeFormat[TIME_FORMAT_CHARS];    // read by the clock
extern BYTE DebugOn;                    // read by every log line
extern BYTE ACOffLCD;
extern BYTE AlwaysLoadEmbedAlbumPic;
extern BYTE SafeMode;
extern BYTE NoSoftKey;
extern BYTE ShakeAction;
extern BYTE PowerTweak;
extern BYTE OverrideWMP;
extern BYTE DigitalBattery;
extern BYTE AlwaysResumeOnStart;
extern BYTE SaveLastSystemVolume;
// Kept by SaveSystemVolume for the shutdown to give back.
extern DWORD SystemSoundType;
extern DWORD SystemWaveVolume;

// Playback and the play queue write; the screens and the main window read.
extern int32_t PlayPosition;  // also the position timer
extern int32_t PlayDuration;
extern BYTE SeekPending;
extern BYTE NowPlayingAlpha;  // 32 while a song is current; also start-up
extern BYTE PlayingSubList;

// The screens write; the main window, the queue operations and playback read.
extern BYTE PlaylistsSubState;
extern BYTE ArtistsSubState;
extern BYTE AlbumsSubState;
extern BYTE OTGstate;
extern BYTE MenuState;
extern BYTE QueueListShown;
extern WCHAR ScratchPath[SCRATCH_PATH_CHARS];  // any main-thread operation, for one operation

// The phone integration and the main window write; the timers and playback read.
extern BYTE PausedByCall;
extern std::atomic<BYTE> ScreenOff;  // the power thread writes, the shake thread reads
extern BYTE OnExternalPower;
extern uint32_t MinimiseTick;
extern BYTE PendingOrientation;
