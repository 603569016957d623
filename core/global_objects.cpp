// The player's global objects that need construction, in their order: destroyed in reverse at exit, so
// the module (which ends COM) goes before the log writes its last line "quit", and the control's
// transport controls go last.
#include "core/debug_log.h"
#include "core/player_module.h"
#include "core/player_state.h"
#include "platform/media_player.h"

namespace {
// The control's transport controls are released last but one, after the log's closing line.
struct ControlsReleaser {
  ~ControlsReleaser() {
    if (WmpControls) WmpControls->Release();
    WmpControls = nullptr;
  }
};
ControlsReleaser controls_releaser;

struct LogCloser {
  ~LogCloser() { CloseLog(); }
};
LogCloser log_closer;
}  // namespace

CTarvoModule TarvoModule;
