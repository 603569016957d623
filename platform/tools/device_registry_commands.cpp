#include "device_commands.h"

#include <cstdio>

int RunRegCommand(int, char**) {
  std::fprintf(stderr, "tarvo-device reg: not available yet\n");
  return 1;
}
