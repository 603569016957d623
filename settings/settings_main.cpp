// The settings program.
#include "platform/process.h"
#include "platform/system.h"
#include "platform/window.h"
#include "settings/settings_app.h"

// Stores the arguments before GetCommandLineW reads them, then returns SettingsWinMain's result as
// the exit code.
int main(int argc, char** argv) {
  SetCommandLineFromArgs(argc, argv);
  return SettingsWinMain(reinterpret_cast<HINSTANCE>(GetModuleHandleW(nullptr)), nullptr,
                         SettingsArguments(GetCommandLineW()), SW_SHOW);
}
