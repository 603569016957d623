// The player's global objects in their construction order. The run time builds them in the order of
// this file before the program's entry and destroys them in reverse at exit, so the module (which ends
// COM) goes first, then the log writes its last line "quit", then the control's transport controls are
// released, and the lists go last.
//
//  1  HiResShift                      from the screen's logical DPI, read once
//  3  the six music lists             PlayQueue, LibrarySongList, CurrentFolderList, PlayListFileList,
//                                     DisplayList, AlbumFlowSongList (entry_list.cpp): empty vectors are
//                                     constant-initialised, so they exist before every object here
//                                     and are destroyed after all of them, as the order wants
//  5  base metrics                    list row heights, pixel units, cover row, soft-key bar
//  6  the display context             closed at exit
// 11  the transport controls' release
// 12  the log's closing line "quit"
// 17  the application module          COM for the process, the control's interfaces
//
// The screens' widgets and skin pictures are defined by their own modules.
#include "core/globals.h"

#include "core/debug_log.h"
#include "core/player_module.h"
#include "core/player_state.h"
#include "platform/gdi.h"
#include "platform/media_player.h"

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

namespace {
BYTE ScreenHiResShift() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return HiResShiftForDpi(dpi);
}
}  // namespace

// 1
BYTE HiResShift = ScreenHiResShift();

// 5
BaseMetrics Metrics = ComputeBaseMetrics(HiResShift);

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
}  // namespace

ScreenLayout Layout = {};
HFONT SongInfoFont = nullptr;
HFONT TitleFont = nullptr;
HFONT SmallFont = nullptr;

// 11
namespace {
struct ControlsReleaser {
  ~ControlsReleaser() {
    if (WmpControls) WmpControls->Release();
    WmpControls = nullptr;
  }
};
ControlsReleaser controls_releaser;

// 12
struct LogCloser {
  ~LogCloser() { CloseLog(); }
};
LogCloser log_closer;
}  // namespace

// 17
CTarvoModule TarvoModule;
