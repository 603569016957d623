// tarvo-device: inspects and drives the simulated phone from a shell.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "device_commands.h"

namespace {

// Turns one shell command line into one call of a Run function and returns its result as the exit
// code. A single table drives both the lookup and the usage text, so a command is known to the two
// through the same row. Before any word is looked at, the name the program was started under
// decides whether it acts as an installed phone program instead.
struct Command {
  const char* name;
  int (*run)(int argc, char** argv);
  const char* usage;
};

// Names are matched whole and in exact case, and the usage prints the rows in this order. The
// second line of the phone row starts with eight spaces to line up behind the two-space indent and
// "phone ".
const Command kCommands[] = {
    {"reg", RunRegCommand,
     "reg get KEY [VALUE] | reg set KEY VALUE TYPE DATA | reg list [KEY] | reg delete KEY [VALUE]"},
    {"windows", RunWindowsCommand, "windows"},
    {"post", RunPostCommand, "post [--wait] WINDOW MESSAGE [WPARAM [LPARAM]]"},
    {"info", RunInfoCommand, "info"},
    {"screenshot", RunScreenshotCommand, "screenshot FILE.png"},
    {"pen", RunPenCommand, "pen down|move|up X Y"},
    {"tap", RunTapCommand, "tap X Y"},
    {"drag", RunDragCommand, "drag X1 Y1 X2 Y2 MS"},
    {"key", RunKeyCommand, "key NAME [down|up|hold MS]"},
    {"rotate", RunRotateCommand, "rotate 0|90|180|270"},
    {"phone", RunPhoneCommand,
     "phone operator NAME | flight on|off | signal 0..5 | cellular 0..7 | data N | battery PERCENT "
     "[charging] |\n"
     "        headset on|off | bluetooth on|off | bt-headset stereo|handsfree|off | wifi on|off | ring MODE"},
    {"power", RunPowerCommand, "power screen on|off | unattended | state FLAGS | ac on|off | status"},
    {"start", RunStartCommand, "start audiomanager|audiomanager_eng|wmplayer|wmp-plugin|broadcom|avrcp"},
    {"install", RunInstallCommand, "install audiomanager|audiomanager_eng|wmplayer"},
    {"standin", RunStandInCommand,
     "standin audiomanager|audiomanager_eng|wmplayer|wmp-plugin|broadcom|avrcp"},
    {"gsensor", RunGSensorCommand, "gsensor CODE | off"},
    {"shake", RunShakeCommand, "shake [READINGS [REST]]"},
    {"light", RunLightCommand, "light LEVEL"},
    {"tilt", RunTiltCommand, "tilt A B"},
    {"button", RunButtonCommand, "button play|next|prev|ff|rew|vol+|vol-|stop"},
    {"call", RunCallCommand, "call incoming [NUMBER] | outgoing [NUMBER] | data | answer [ID] | hangup [ID]"},
};

// The usage: on stdout with exit 0 when asked for, on stderr with exit 2 after a mistake.
int Usage(FILE* out, int code) {
  std::fprintf(out,
               "usage: tarvo-device COMMAND ...\n"
               "The simulated phone's control panel; the device folder is $TARVO_DEVICE (see \"info\").\n"
               "Message names (WM_CLOSE) and value types (dword, sz, binary) are taken in any case.\n");
  for (const auto& c : kCommands) std::fprintf(out, "  %s\n", c.usage);
  std::fprintf(out, "  help | -h | --help\n");
  return code;
}

}  // namespace

// A result of 0 or more from RunAsInstalledProgram ends the run with that code; a negative one
// means an ordinary start.
int main(int argc, char** argv) {
  // Started as one of the phone's programs that tarvo-device installed: that program's stand-in.
  if (const int code = RunAsInstalledProgram(argv[0]); code >= 0) return code;
  // Has to come before the loops below, which read argv[1].
  if (argc < 2) return Usage(stderr, 2);
  for (const char* ask : {"help", "-h", "--help"})
    if (std::strcmp(argv[1], ask) == 0) return Usage(stdout, 0);
  // The handler sees just its own arguments: "tap 10 20" arrives as argc 2 with argv[0] "10".
  for (const auto& c : kCommands)
    if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
  std::fprintf(stderr, "tarvo-device: unknown command \"%s\"\n", argv[1]);
  return Usage(stderr, 2);
}
