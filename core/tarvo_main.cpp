// The player program.
#include "core/player_module.h"
#include "platform/process.h"

// Hands over the arguments before WinMain runs; its result becomes the exit status.
int main(int argc, char** argv) {
  SetCommandLineFromArgs(argc, argv);
  return WinMain();
}
