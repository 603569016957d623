// A program over the player's library that does nothing itself: after every global object has been
// destroyed at exit it writes the recorded construction steps of the globals to stdout, one line of
// numbers (n built, -n destroyed).
#include <cstdio>

#include "core/globals.h"

namespace {
// Runs after the exit list, so it sees every destruction.
[[gnu::destructor]] void WriteSteps() {
  for (int32_t i = 0; i < GlobalSteps.count; ++i) std::printf("%d ", GlobalSteps.steps[i]);
  std::printf("\n");
  std::fflush(stdout);
}
}  // namespace

int main() { return 0; }
