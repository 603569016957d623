// tarvo-device's stand-ins for the phone's other programs that the player talks to: the audio manager,
// the media player application, the media player control plug-in, and the Bluetooth stack's media
// player and AVRCP plug-ins. Each stand-in is a small process of the device with the window of its
// program (class and title as the phone has them); it answers WM_CLOSE by ending, and counts every button
// message it receives in HKLM "System\StandIns\<NAME>": "Received" (DWORD) and "Last" (the registered
// button's name, or "0x5F4 N" / "0x8001 N" for the stack's messages).
//   start NAME      starts the stand-in detached and prints its process id once its window is there
//   install NAME    puts the program on the device as "\windows\NAME.exe" (the player looks there; a
//                   link to tarvo-device, which runs as the stand-in when started under that name)
//   standin NAME    runs the stand-in in the foreground
// NAME: audiomanager, audiomanager_eng, wmplayer (installable programs), wmp-plugin, broadcom, avrcp.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "device_commands.h"
#include "platform/clock.h"
#include "platform/code_pages.h"
#include "platform/device.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "platform/window_directory.h"

extern char** environ;

namespace {

struct StandIn {
  const char* name;
  const WCHAR* window_class;
  const WCHAR* title;
  bool visible;
  bool installable;         // a program "\windows\NAME.exe"
  const WCHAR* status_key;  // the audio manager's "information" key, or null
};

const StandIn kStandIns[] = {
    {"audiomanager", u"AUDIO_MANAGER", u"AudioManager", false, true,
     u"Software\\HTC\\AudioManager\\information"},
    {"audiomanager_eng", u"AUDIO_MANAGER_ENG", u"AudioManager_Eng", false, true,
     u"Software\\HTC\\AudioManager_Eng\\information"},
    {"wmplayer", u"WMP for Mobile Devices", u"Windows Media", true, true, nullptr},
    {"wmp-plugin", u"HTC WMP Control Plug-in", u"", false, false, nullptr},
    {"broadcom", u"BROADCOM_BT_WMP_PLUGIN", u"Media Player", false, false, nullptr},
    {"avrcp", u"MPPlugin_AVRCP_CW_ClassName", u"MPPlugin_AVRCP_CW_WindowName", false, false, nullptr},
};

constexpr const WCHAR* kButtonNames[] = {u"Play Pause", u"Forward",      u"Backward",      u"Vol Up",
                                         u"Vol Down",   u"Fast Forward", u"Fast Backward", u"Stop"};

const StandIn* running = nullptr;
UINT button_messages[8] = {};

const StandIn* Find(const char* name) {
  for (const StandIn& s : kStandIns)
    if (name && std::strcmp(name, s.name) == 0) return &s;
  return nullptr;
}

void Record(const std::u16string& what) {
  const std::u16string key = u"System\\StandIns\\" + Utf8ToWide(running->name);
  DWORD received = 0;
  RegistryGetDWORD(HKEY_LOCAL_MACHINE, key.c_str(), u"Received", &received);
  RegistrySetString(HKEY_LOCAL_MACHINE, key.c_str(), u"Last", what.c_str());
  RegistrySetDWORD(HKEY_LOCAL_MACHINE, key.c_str(), u"Received", received + 1);
}

LRESULT CALLBACK StandInProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case 0x5F4:
    case 0x8001: {
      char text[32];
      std::snprintf(text, sizeof text, "0x%X %u", message, static_cast<unsigned>(wparam));
      Record(Utf8ToWide(text));
      return message == 0x5F4 ? 1 : 0;
    }
    default:
      break;
  }
  for (int i = 0; i < 8; ++i) {
    if (button_messages[i] && message == button_messages[i]) {
      Record(kButtonNames[i]);
      return 1;
    }
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

int RunStandIn(const StandIn& s) {
  running = &s;
  for (int i = 0; i < 8; ++i) button_messages[i] = RegisterWindowMessageW(kButtonNames[i]);
  if (s.status_key) RegistrySetDWORD(HKEY_LOCAL_MACHINE, s.status_key, u"status", 1);
  WNDCLASSW wc{};
  wc.lpfnWndProc = StandInProc;
  wc.lpszClassName = s.window_class;
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, s.window_class, s.title, s.visible ? WS_VISIBLE : WS_DISABLED, 0, 0, 0, 0,
                                nullptr, nullptr, nullptr, nullptr);
  if (!window) {
    std::fprintf(stderr, "tarvo-device: the %s stand-in could not make its window\n", s.name);
    return 1;
  }
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

std::string OwnProgram() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  path[n] = 0;
  return path;
}

int Usage(const char* command) {
  std::fprintf(stderr, "usage: tarvo-device %s audiomanager|audiomanager_eng|wmplayer%s\n", command,
               std::strcmp(command, "install") == 0 ? "" : "|wmp-plugin|broadcom|avrcp");
  return 2;
}

}  // namespace

int RunStandInCommand(int argc, char** argv) {
  const StandIn* s = argc == 1 ? Find(argv[0]) : nullptr;
  return s ? RunStandIn(*s) : Usage("standin");
}

int RunStartCommand(int argc, char** argv) {
  const StandIn* s = argc == 1 ? Find(argv[0]) : nullptr;
  if (!s) return Usage("start");
  const std::string program = OwnProgram();
  std::string words[] = {program, "standin", s->name};
  char* child_argv[] = {words[0].data(), words[1].data(), words[2].data(), nullptr};
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  // Detached: the stand-in keeps only stderr, so a caller reading this command's output is not held.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, program.c_str(), &actions, &attr, child_argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (error != 0) {
    std::fprintf(stderr, "tarvo-device start: %s\n", std::strerror(error));
    return 3;
  }
  // The stand-in is ready once its window is published (a minute at most).
  for (int waited = 0; waited < 60000; waited += 20) {
    for (const WindowDirectoryEntry& e : ListDeviceWindows()) {
      if (e.pid == pid && e.class_name == s->window_class) {
        std::printf("%d\n", static_cast<int>(pid));
        return 0;
      }
    }
    usleep(20000);
  }
  std::fprintf(stderr, "tarvo-device start: the %s stand-in did not come up\n", s->name);
  kill(pid, SIGTERM);
  return 3;
}

int RunInstallCommand(int argc, char** argv) {
  const StandIn* s = argc == 1 ? Find(argv[0]) : nullptr;
  if (!s || !s->installable) return Usage("install");
  const std::filesystem::path folder = std::filesystem::path(DeviceFolder()) / "windows";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::filesystem::path program = folder / (std::string(s->name) + ".exe");
  std::filesystem::remove(program, error);
  std::filesystem::create_symlink(OwnProgram(), program, error);
  if (error) {
    std::fprintf(stderr, "tarvo-device install: %s: %s\n", program.c_str(), error.message().c_str());
    return 3;
  }
  std::printf("\\windows\\%s.exe\n", s->name);
  return 0;
}

int RunAsInstalledProgram(const char* program_path) {
  std::string name = std::filesystem::path(program_path).filename().string();
  if (name.size() <= 4 || strcasecmp(name.c_str() + name.size() - 4, ".exe") != 0) return -1;
  name.resize(name.size() - 4);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const StandIn* s = Find(name.c_str());
  return s && s->installable ? RunStandIn(*s) : -1;
}
