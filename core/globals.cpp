// The player's global objects in their construction order. The run time builds them in the order of
// this file before the program's entry and destroys them in reverse at exit: the substitute core's
// factory and media first, then the module (which ends COM), the screens' widgets, the log's last line
// "quit", the control's transport controls, the images, the display context and the lists.
//
//  1  HiResShift                      from the screen's logical DPI, read once
//  3  the six music lists             PlayQueue, LibrarySongList, CurrentFolderList, PlayListFileList,
//                                     DisplayList, AlbumFlowSongList
//  4  the album records               AlbumTable, emptied at exit
//  5  base metrics                    list row heights, pixel units, cover row, soft-key bar
//  6  the display context             closed at exit
//  7  pictures                        skin pictures and rendered texts, then the row ring's surfaces,
//                                     then the song bar's, the status bar's and the cover's surfaces;
//                                     each empty, their buffers freed at exit
//  8  five brushes                    kind brush, colour 0 (the skin colours them)
//  9  three more pictures             the album flow's caption lines
// 10  the five tab buttons            their label images
// 11  the transport controls' release
// 12  the log's closing line "quit"
// 13  the eight list views
// 14  the main header and the folder header
// 15  the pop-up menu                 its buffers freed at exit
// 16  the about page
// 17  the application module          COM for the process, the control's interfaces
// 18  the substitute current media    handed to the plug-ins by the substitute core
// 19  the substitute core's factory   "dummy.WMPCore", never registered
//
// The strings are values, so no shared empty string is needed before the lists (step 2).
#include "core/globals.h"

#include <initializer_list>
#include <vector>

#include "core/debug_log.h"
#include "core/entry_list.h"
#include "core/player_module.h"
#include "core/player_state.h"
#include "gfx/brush.h"
#include "phone/substitute_core.h"
#include "platform/gdi.h"
#include "platform/media_player.h"
#include "screens/about_view.h"
#include "screens/album_flow.h"
#include "screens/album_flow_view.h"
#include "screens/button_menu.h"
#include "screens/header_bar.h"
#include "screens/language.h"
#include "screens/library_lists.h"
#include "screens/now_playing.h"
#include "screens/row_ring.h"
#include "screens/skin.h"
#include "screens/song_bar.h"
#include "screens/status_bar.h"
#include "screens/tab_buttons.h"
#include "screens/views.h"

BYTE HiResShiftForDpi(int dpi) { return dpi >= 192 ? 1 : 0; }

BaseMetrics ComputeBaseMetrics(BYTE s) {
  return BaseMetrics{
      .listRowHeight = 28 << s,
      .ringRowHeight = 28 << s,
      .pixelX = 1 << s,
      .pixelY = 1 << s,
      .bottomCoverRowHeight = 50 << s,
      .softKeyBarHeight = 16 << s,
  };
}

// Constant-initialised and never destroyed, so it records every step's start and end.
GlobalStepRecord GlobalSteps = {};

namespace {

void RecordStep(int8_t step) {
  if (GlobalSteps.count < GLOBAL_STEP_RECORD_SIZE) GlobalSteps.steps[GlobalSteps.count++] = step;
}

// Placed after a step's objects: records the step when it is built and again (negated) just before
// its objects are destroyed.
struct StepDone {
  explicit StepDone(int8_t done) : step(done) { RecordStep(step); }
  ~StepDone() { RecordStep(static_cast<int8_t>(-step)); }
  int8_t step;
};

// Pictures that start empty and give their buffers back at exit.
class PictureLifetime {
 public:
  explicit PictureLifetime(std::initializer_list<GfxImage*> images) : images_(images) {
    for (GfxImage* image : images_) InitImage(image);
  }
  ~PictureLifetime() {
    for (GfxImage* image : images_) DestroyImage(image);
  }

 private:
  std::vector<GfxImage*> images_;
};

BYTE ScreenHiResShift() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return HiResShiftForDpi(dpi);
}

}  // namespace

// 1
BYTE HiResShift = ScreenHiResShift();
namespace {
StepDone step_1(1);
}  // namespace

// 3
EntryList PlayQueue;
StringList LibrarySongList;
StringList CurrentFolderList;
StringList PlayListFileList;
EntryList DisplayList;
StringList AlbumFlowSongList;
namespace {
StepDone step_3(3);
}  // namespace

// 4
std::vector<std::unique_ptr<AlbumEntry>> AlbumTable;
namespace {
StepDone step_4(4);
}  // namespace

// 5
BaseMetrics Metrics = ComputeBaseMetrics(HiResShift);
namespace {
StepDone step_5(5);
}  // namespace

// 6
namespace {
struct DisplayContext {
  DisplayContext() { InitDisplay(&Display); }
  ~DisplayContext() { CloseDisplay(&Display); }
};
}  // namespace
GfxDisplay Display;
namespace {
DisplayContext display_context;
StepDone step_6(6);
}  // namespace

ScreenLayout Layout = {};
HFONT SongInfoFont = nullptr;
HFONT TitleFont = nullptr;
HFONT SmallFont = nullptr;

// 7
GfxImage StatusIcons, TopBarPicture, BottomBarBackground, TabBarBackground, PlayButtonPicture,
    PauseButtonPicture, NextButtonPicture, PreviousButtonPicture, PressGlowPicture, RepeatPicture,
    ShufflePicture, VolumeKnobPicture, SeekKnobPicture, PlayingMarkerPicture, ShuffleRowIcon,
    ShuffleAlbumsRowIcon, UpButton, PlaylistsBackButton, ArtistsBackButton, AlbumsBackButton,
    NowPlayingButton, SongBarButtons, DefaultCover, DefaultThumbnail, SmallDefaultCover, QueuePlayMarker,
    QueuePauseMarker, VolumeBarOn, VolumeBarOff, SeekBarOn, SeekBarOff, FlowPlayPicture, FlowPausePicture,
    FlowInfoPicture, SearchBackground, SubFolderPicture, DataConnectionIcons, RowArrowPicture, AddMarkPicture,
    DeletePicture, MoveGripPicture, AddButtonPicture, OnTheGoButtonPicture, FolderIconPicture,
    CreditLineImage, HeaderHintImage;
GfxImage PButtonPicture, DoneButton;
GfxImage AlbumPicture, SmallAlbumPicture, AlbumReflection;
namespace {
PictureLifetime skin_pictures{&StatusIcons,
                              &TopBarPicture,
                              &BottomBarBackground,
                              &TabBarBackground,
                              &PlayButtonPicture,
                              &PauseButtonPicture,
                              &NextButtonPicture,
                              &PreviousButtonPicture,
                              &PressGlowPicture,
                              &RepeatPicture,
                              &ShufflePicture,
                              &VolumeKnobPicture,
                              &SeekKnobPicture,
                              &PlayingMarkerPicture,
                              &ShuffleRowIcon,
                              &ShuffleAlbumsRowIcon,
                              &UpButton,
                              &PlaylistsBackButton,
                              &ArtistsBackButton,
                              &AlbumsBackButton,
                              &NowPlayingButton,
                              &SongBarButtons,
                              &DefaultCover,
                              &DefaultThumbnail,
                              &SmallDefaultCover,
                              &QueuePlayMarker,
                              &QueuePauseMarker,
                              &VolumeBarOn,
                              &VolumeBarOff,
                              &SeekBarOn,
                              &SeekBarOff,
                              &FlowPlayPicture,
                              &FlowPausePicture,
                              &FlowInfoPicture,
                              &SearchBackground,
                              &SubFolderPicture,
                              &DataConnectionIcons,
                              &RowArrowPicture,
                              &AddMarkPicture,
                              &DeletePicture,
                              &MoveGripPicture,
                              &AddButtonPicture,
                              &OnTheGoButtonPicture,
                              &FolderIconPicture,
                              &CreditLineImage,
                              &HeaderHintImage,
                              &PButtonPicture,
                              &DoneButton,
                              &AlbumPicture,
                              &SmallAlbumPicture,
                              &AlbumReflection};
}  // namespace

RowRing SharedRowRing = {};
namespace {
struct RowRingSurfaces {
  RowRingSurfaces() {
    for (int i = 0; i < ROW_RING_SLOTS; ++i) {
      InitImage(&SharedRowRing.texts[i]);
      InitImage(&SharedRowRing.numbers[i]);
      InitImage(&SharedRowRing.times[i]);
    }
  }
  ~RowRingSurfaces() {
    for (int i = 0; i < ROW_RING_SLOTS; ++i) {
      DestroyImage(&SharedRowRing.texts[i]);
      DestroyImage(&SharedRowRing.numbers[i]);
      DestroyImage(&SharedRowRing.times[i]);
    }
  }
};
RowRingSurfaces row_ring_surfaces;
}  // namespace

GfxImage NowPlayingLineImages[3];
GfxImage SongBarBackground;
GfxImage TrackCounterImage, ElapsedTimeImage, RemainingTimeImage;
StatusText OperatorText, ClockText, BatteryText;
GfxImage CoverReflection;
namespace {
PictureLifetime surfaces{&NowPlayingLineImages[0], &NowPlayingLineImages[1], &NowPlayingLineImages[2],
                         &SongBarBackground,       &TrackCounterImage,       &ElapsedTimeImage,
                         &RemainingTimeImage,      &OperatorText.image,      &ClockText.image,
                         &BatteryText.image,       &CoverReflection};
StepDone step_7(7);
}  // namespace

// 8
GfxBrush BlackBrush, GreyBrush, LightGreyBrush, BlueBrush, StatusBrush;
namespace {
struct Brushes {
  Brushes() {
    for (GfxBrush* brush : {&BlackBrush, &GreyBrush, &LightGreyBrush, &BlueBrush, &StatusBrush})
      InitBrush(brush);
  }
};
Brushes brushes;
StepDone step_8(8);
}  // namespace

// 9
GfxImage FlowAlbumLine, FlowArtistLine, FlowTitleLine;
namespace {
PictureLifetime flow_lines{&FlowAlbumLine, &FlowArtistLine, &FlowTitleLine};
StepDone step_9(9);
}  // namespace

// 10
TabButton TabButtons[TAB_COUNT];
namespace {
StepDone step_10(10);

// 11
struct ControlsReleaser {
  ~ControlsReleaser() {
    if (WmpControls) WmpControls->Release();
    WmpControls = nullptr;
  }
};
ControlsReleaser controls_releaser;
StepDone step_11(11);

// 12
struct LogCloser {
  ~LogCloser() { CloseLog(); }
};
LogCloser log_closer;
StepDone step_12(12);
}  // namespace

// 13
ListView PlaylistsList;
ListView PlaylistSongsList;
ListView OnTheGoList;
ListView SongsList;
ListView ArtistsList;
ListView ArtistAlbumsList;
ListView AlbumsList;
ListView AlbumSongsList;
namespace {
StepDone step_13(13);
}  // namespace

// 14
HeaderBar MainHeader;
HeaderBar FolderHeader;
namespace {
StepDone step_14(14);
}  // namespace

// 15
ButtonMenu PopupMenu;
namespace {
struct MenuLifetime {
  MenuLifetime() { PopupMenu.Init(); }
  ~MenuLifetime() { PopupMenu.Destroy(); }
};
MenuLifetime menu_lifetime;
StepDone step_15(15);
}  // namespace

// 16
AboutView About;
namespace {
StepDone step_16(16);
}  // namespace

// 17
CTarvoModule TarvoModule;
namespace {
StepDone step_17(17);
}  // namespace

// 18
CDummyWMPMedia DummyCurrentMedia;
namespace {
StepDone step_18(18);
}  // namespace

// 19
COleObjectFactory DummyWMPCoreFactory(CLSID_DummyWMPCore, RUNTIME_CLASS(CDummyWMPCore), FALSE,
                                      u"dummy.WMPCore");
namespace {
StepDone step_19(19);
}  // namespace
