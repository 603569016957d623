// tarvo-device button: a headset or Bluetooth button, delivered as the phone delivers it to whichever
// program owns the button windows: the audio manager's window (class "AUDIO_MANAGER_ENG" or
// "AUDIO_MANAGER") or the media player control plug-in's window ("HTC WMP Control Plug-in") get the
// registered message of the button; the Bluetooth stack's plug-in window ("BROADCOM_BT_WMP_PLUGIN",
// "Media Player") gets 0x5F4 with 1, 6 or 7 (play, next, previous only); the AVRCP plug-in's window
// ("MPPlugin_AVRCP_CW_ClassName") gets 0x8001 with 196, 203 or 204.
//   button play|next|prev|ff|rew|vol+|vol-|stop
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "device_commands.h"
#include "platform/window.h"

namespace {

struct Button {
  const char* word;
  const WCHAR* message_name;
  WPARAM broadcom;  // 0: the stack's plug-in has no such button
  WPARAM avrcp;
};
const Button kButtons[] = {
    {"play", u"Play Pause", 1, 196}, {"next", u"Forward", 6, 203},    {"prev", u"Backward", 7, 204},
    {"ff", u"Fast Forward", 0, 0},   {"rew", u"Fast Backward", 0, 0}, {"vol+", u"Vol Up", 0, 0},
    {"vol-", u"Vol Down", 0, 0},     {"stop", u"Stop", 0, 0},
};

}  // namespace

int RunButtonCommand(int argc, char** argv) {
  const Button* button = nullptr;
  for (const Button& b : kButtons)
    if (argc == 1 && std::strcmp(argv[0], b.word) == 0) button = &b;
  if (!button) {
    std::fprintf(stderr, "usage: tarvo-device button play|next|prev|ff|rew|vol+|vol-|stop\n");
    return 2;
  }
  for (const WCHAR* window_class : {u"AUDIO_MANAGER_ENG", u"AUDIO_MANAGER", u"HTC WMP Control Plug-in"}) {
    if (HWND window = FindWindowW(window_class, nullptr)) {
      const UINT message = RegisterWindowMessageW(button->message_name);
      return message && PostMessageW(window, message, 0, 0) ? 0 : 3;
    }
  }
  if (HWND window = FindWindowW(u"BROADCOM_BT_WMP_PLUGIN", u"Media Player")) {
    if (!button->broadcom) {
      std::fprintf(stderr, "tarvo-device button: the Bluetooth stack's plug-in has no \"%s\" button\n",
                   argv[0]);
      return 1;
    }
    return PostMessageW(window, 0x5F4, button->broadcom, 0) ? 0 : 3;
  }
  if (HWND window = FindWindowW(u"MPPlugin_AVRCP_CW_ClassName", nullptr)) {
    if (!button->avrcp) {
      std::fprintf(stderr, "tarvo-device button: the AVRCP plug-in has no \"%s\" button\n", argv[0]);
      return 1;
    }
    return PostMessageW(window, 0x8001, button->avrcp, 0) ? 0 : 3;
  }
  std::fprintf(stderr,
               "tarvo-device button: no program takes the buttons (no headset or Bluetooth window)\n");
  return 1;
}
