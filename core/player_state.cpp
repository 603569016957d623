// The player's state with its load-time values.
#include "core/player_state.h"

PlayerStateBlock PlayerState = {
    .StatusIconWidths = {21, 18, 18, 18, 13, 21, 17, 18, 17, 17},
    .CurrentView = VIEW_SONGS,
    .StatusIconX = {0, 23, 45, 66, 89, 110, 152, 170, 188, 206},
    .SensorOrientation = 0xFF,
    .PreviousView = VIEW_SONGS,
    .PlayIdentityCounter = 1,
    .TabBarShown = 1,
    .StatusBarShown = 1,
    .FirstPaintPending = 1,
    .CreditScrollStep = 100.0,
    .Paused = 1,
    .PlaybackBarShown = 1,
    .OffLCD = 25,
    .SaveLastMusic = 1,
    .FolderCursor = -1,
    .ResumeAfterCall = 1,
    .FullScreenAlbum = 1,
    .FastAlbumPic = 1,
    .AlbumLayout = 2,
    .ShakeThreshold = 100,
    .DisplayMode = 2,
    .IgnoreScreenRotation = 1,
    .AlbumFlowLocked = 1,
    .PauseOnDisconnect = 1,
    .FastForwardSecond = 10,
};

HWND MainWindow = nullptr;
IWMPControls* WmpControls = nullptr;
MusicInfo* MediaInfo = nullptr;
int32_t MusicVolume = 80;
BYTE RepeatMode = 0;
std::atomic<BYTE> ShuffleMode{0};
int32_t PlayPosition = 0;
int32_t PlayDuration = 0;
int32_t PendingSeekSeconds = 0;
BYTE SeekPending = 0;
BYTE LastPaused = 0;
WCHAR LastMusicPath[LAST_MUSIC_CHARS] = {};
BYTE NowPlayingAlpha = 0;
BYTE PlayingSubList = 0;
BYTE IsPlayingOnTheGo = 0;
BYTE PlaylistsSubState = 0;
BYTE ArtistsSubState = 0;
BYTE AlbumsSubState = 0;
BYTE OTGstate = 0;
BYTE MenuState = 0;
BYTE QueueListShown = 0;
BYTE OptionsPanelShown = 0;
BYTE PausedByCall = 0;
std::atomic<BYTE> ScreenOff{0};
BYTE OnExternalPower = 0;
BYTE LcdPowerSupported = 0;
std::atomic<int32_t> IdleResetInterval{0};
uint32_t MinimiseTick = 0;
BYTE ScreenOrientation = 0;
BYTE NewScreenOrientation = 0;
BYTE GSensorPresent = 0;
BYTE PendingOrientation = 0;
int32_t OsMinorVersion = 0;
WCHAR DataFolder[PLAYER_PATH_CHARS] = {};
WCHAR LibraryRoot[PLAYER_PATH_CHARS] = {};
WCHAR BrowseFolder[PLAYER_PATH_CHARS] = {};
WCHAR BrowseStartFolder[PLAYER_PATH_CHARS] = {};
WCHAR ScratchPath[SCRATCH_PATH_CHARS] = {};
WCHAR TimeFormat[TIME_FORMAT_CHARS] = {};
BYTE DebugOn = 0;

BYTE ACOffLCD = 0;
BYTE AlwaysLoadEmbedAlbumPic = 0;
BYTE SafeMode = 0;
BYTE NoSoftKey = 0;
BYTE ShakeAction = 0;
BYTE PowerTweak = 0;
BYTE OverrideWMP = 0;
BYTE DigitalBattery = 0;
BYTE AlwaysResumeOnStart = 0;
BYTE SaveLastSystemVolume = 0;

DWORD SystemSoundType = 0;
DWORD SystemWaveVolume = 0;
