#include "device_commands.h"

#include <cstdio>

int RunWindowsCommand(int, char**) {
  std::fprintf(stderr, "tarvo-device windows: not available yet\n");
  return 1;
}

int RunPostCommand(int, char**) {
  std::fprintf(stderr, "tarvo-device post: not available yet\n");
  return 1;
}
