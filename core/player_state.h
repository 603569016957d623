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

extern HWND MainWindow;
// The hosted control's transport controls and the one media-info object, both made at start-up.
extern IWMPControls* WmpControls;
extern MusicInfo* MediaInfo;
extern int32_t MusicVolume;
extern BYTE RepeatMode;
extern std::atomic<BYTE> ShuffleMode;  // the shake thread may turn shuffle on
extern int32_t PlayPosition;
extern int32_t PlayDuration;
extern int32_t PendingSeekSeconds;
extern BYTE SeekPending;
extern BYTE LastPaused;
extern WCHAR LastMusicPath[LAST_MUSIC_CHARS];
extern BYTE NowPlayingAlpha;
extern BYTE PlayingSubList;
extern BYTE IsPlayingOnTheGo;
extern BYTE PlaylistsSubState;
extern BYTE ArtistsSubState;
extern BYTE AlbumsSubState;
extern BYTE OTGstate;
extern BYTE MenuState;
extern BYTE QueueListShown;
extern BYTE OptionsPanelShown;
extern BYTE PausedByCall;
extern std::atomic<BYTE> ScreenOff;  // written by the power thread, read by the shake thread
extern BYTE OnExternalPower;
extern BYTE LcdPowerSupported;
extern std::atomic<int32_t> IdleResetInterval;  // read by the power thread
extern uint32_t MinimiseTick;
extern BYTE ScreenOrientation;
extern BYTE NewScreenOrientation;
extern BYTE GSensorPresent;
extern BYTE PendingOrientation;
extern int32_t OsMinorVersion;
extern BYTE HiResShift;
extern WCHAR DataFolder[PLAYER_PATH_CHARS];
extern WCHAR LibraryRoot[PLAYER_PATH_CHARS];
extern WCHAR BrowseFolder[PLAYER_PATH_CHARS];
extern WCHAR BrowseStartFolder[PLAYER_PATH_CHARS];
extern WCHAR ScratchPath[SCRATCH_PATH_CHARS];
extern WCHAR TimeFormat[TIME_FORMAT_CHARS];
extern BYTE DebugOn;

// The remaining options.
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

// Sound state kept by SaveSystemVolume for the shutdown to give back.
extern DWORD SystemSoundType;
extern DWORD SystemWaveVolume;
