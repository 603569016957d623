// The player's global objects that need construction, in their order: destroyed in reverse at exit, so
// the module (which ends COM) goes before the log writes its last line "quit".
#include "core/debug_log.h"
#include "core/player_module.h"

namespace {
struct LogCloser {
  ~LogCloser() { CloseLog(); }
};
LogCloser log_closer;
}  // namespace

CTarvoModule TarvoModule;
