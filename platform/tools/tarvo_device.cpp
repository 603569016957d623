// tarvo-device: inspects and drives the simulated phone from a shell.
#include <cstdio>
#include <cstring>

#include "device_commands.h"

namespace {

struct Command {
  const char* name;
  int (*run)(int argc, char** argv);
  const char* usage;
};

const Command kCommands[] = {
    {"reg", RunRegCommand,
     "reg get KEY [VALUE] | reg set KEY VALUE TYPE DATA | reg list [KEY] | reg delete KEY [VALUE]"},
    {"windows", RunWindowsCommand, "windows"},
    {"post", RunPostCommand, "post WINDOW MESSAGE [WPARAM [LPARAM]]"},
    {"screenshot", RunScreenshotCommand, "screenshot FILE.png"},
    {"pen", RunPenCommand, "pen down|move|up X Y"},
    {"tap", RunTapCommand, "tap X Y"},
    {"drag", RunDragCommand, "drag X1 Y1 X2 Y2 MS"},
    {"key", RunKeyCommand, "key NAME"},
    {"rotate", RunRotateCommand, "rotate 0|90|180|270"},
};

int Usage() {
  std::fprintf(stderr, "usage: tarvo-device COMMAND ...\n");
  for (const auto& c : kCommands) std::fprintf(stderr, "  %s\n", c.usage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  for (const auto& c : kCommands)
    if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
  std::fprintf(stderr, "tarvo-device: unknown command \"%s\"\n", argv[1]);
  return Usage();
}
