// tarvo-device reg: reads and writes the same registry the programs use, with the exit codes scripts
// rely on.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "support/device_fixture.h"

// Starts the tarvo-device program as a separate process and checks its exit code, its output and
// its effect on the registry. RunTool connects two pipes to the child's output streams, reads both
// to their end through ReadAll, then collects the exit status. The tests run a table of commands
// in order, exchange values between the tool and the registry functions called in this process,
// and start the tool on a damaged database. The child inherits this process's environment through
// the variable declared here.
extern char** environ;

namespace {

// A code of -1 means that the tool did not start or did not exit normally; it cannot be mistaken
// for an exit status, which is never negative.
struct Result {
  int code = -1;
  std::string out, err;
};

// Reads until end of file or an error and then closes the descriptor, so the caller must not use
// it again. End of file comes only when every write end of the pipe is closed.
std::string ReadAll(int fd) {
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(fd);
  return text;
}

// Runs tarvo-device with the words given (no shell), in the test's device folder.
Result RunTool(const std::vector<std::string>& words) {
  std::string tool = TARVO_PROGRAM_DIR "/tarvo-device";
  int pipe_fds[2], err_fds[2];
  Result r;
  if (access(tool.c_str(), X_OK) != 0 || pipe(pipe_fds) != 0 || pipe(err_fds) != 0) {
    ADD_FAILURE() << "tarvo-device is not built: " << tool;
    return r;
  }
  // posix_spawn, not fork: a fork of a multi-threaded test process can hang in the child under the
  // sanitizers before it reaches exec.
  std::vector<char*> argv{const_cast<char*>(tool.c_str())};
  // The array points into the caller's strings without copying them, so they must stay unchanged
  // until the spawn is done.
  for (const auto& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_fds[1], 2);
  // File actions run in the order they were added: the duplicates onto 1 and 2 come first, then
  // the original descriptors are closed. The child then holds the pipes only as its standard
  // output and error.
  for (int fd : {pipe_fds[0], pipe_fds[1], err_fds[0], err_fds[1]})
    posix_spawn_file_actions_addclose(&actions, fd);
  pid_t child = -1;
  // The child id is not reliable after a failed spawn, so it is set back to -1. The check before
  // waitpid matters because waitpid(-1) would wait for any child.
  if (posix_spawn(&child, tool.c_str(), &actions, nullptr, argv.data(), environ) != 0) child = -1;
  posix_spawn_file_actions_destroy(&actions);
  // Without closing these write ends here, ReadAll would wait forever for an end of file.
  close(pipe_fds[1]);
  close(err_fds[1]);
  r.out = ReadAll(pipe_fds[0]);  // the messages are short: stderr cannot fill its pipe meanwhile
  r.err = ReadAll(err_fds[0]);
  int status = 0;
  // Waiting comes after reading, since a child blocked on a full pipe would never exit.
  if (child > 0) waitpid(child, &status, 0);
  r.code = child > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class RegistryToolTest : public DeviceTest {};

TEST_F(RegistryToolTest, CommandsAndExitCodes) {
  const std::string tarvo = "HKCU\\Software\\Brenlo\\Tarvo";
  // The rows run in sequence on one registry and depend on each other: OffLCD is set, listed,
  // deleted, and then missing. Code 0 is success, 1 means that the key or value is not there, and
  // 2 is a usage error. Among the refused values, 4294967296 is one more than a dword holds, and
  // "123" has an odd number of hex digits.
  struct Case {
    std::vector<std::string> words;
    int code;
    std::string out;
  } cases[] = {
      {{"reg", "set", tarvo, "MusicVolume", "dword", "80"}, 0, ""},
      {{"reg", "set", "HKCU/Software/Brenlo/Tarvo", "OffLCD", "binary", "19"}, 0, ""},
      {{"reg", "set", tarvo, "LastFolder", "sz", "\\home\\me\\Müsic"}, 0, ""},
      {{"reg", "set", tarvo, "ShakeThreshold", "binary", "64 00 00 00"}, 0, ""},
      {{"reg", "get", "hkcu/software/brenlo/tarvo", "musicvolume"}, 0, "80\n"},
      {{"reg", "get", tarvo, "LastFolder"}, 0, "\\home\\me\\Müsic\n"},
      {{"reg", "list", tarvo},
       0,
       "LastFolder\tsz\t\\home\\me\\Müsic\nMusicVolume\tdword\t80\nOffLCD\tbinary\t19\n"
       "ShakeThreshold\tbinary\t64 00 00 00\n"},
      {{"reg", "list", "HKCU\\Software\\Brenlo"}, 0, "Tarvo\\\n"},
      {{"reg", "list"}, 0, "HKCR\\\nHKCU\\\nHKLM\\\n"},
      {{"reg", "get", tarvo, "Nope"}, 1, ""},
      {{"reg", "get", "HKCU\\Software\\Nope", "x"}, 1, ""},
      {{"reg", "delete", tarvo, "OffLCD"}, 0, ""},
      {{"reg", "get", tarvo, "OffLCD"}, 1, ""},
      {{"reg", "delete", tarvo, "OffLCD"}, 1, ""},
      {{"reg", "delete", "HKCU\\Software\\Nope"}, 1, ""},
      // Usage errors.
      {{"reg"}, 2, ""},
      {{"reg", "frob"}, 2, ""},
      {{"reg", "get"}, 2, ""},
      {{"reg", "get", "HKXX\\Software", "x"}, 2, ""},
      {{"reg", "set", tarvo, "V", "qword", "1"}, 2, ""},
      {{"reg", "set", tarvo, "V", "dword", "-1"}, 2, ""},
      {{"reg", "set", tarvo, "V", "dword", "4294967296"}, 2, ""},
      {{"reg", "set", tarvo, "V", "binary", "0g"}, 2, ""},
      {{"reg", "set", tarvo, "V", "binary", "123"}, 2, ""},
      {{"reg", "delete", "HKCU"}, 2, ""},
      {{"reg", "delete", "HKCU\\Software\\Brenlo"}, 0, ""},
      {{"reg", "list", tarvo}, 1, ""},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& w : c.words) line += w + " ";
    SCOPED_TRACE(line);
    Result r = RunTool(c.words);
    EXPECT_EQ(c.code, r.code);
    EXPECT_EQ(c.out, r.out);
    EXPECT_EQ(c.code != 0, !r.err.empty()) << r.err;  // every failure says why
  }
}

TEST_F(RegistryToolTest, ToolAndProgramsShareTheRegistry) {
  // The tool accepts hexadecimal for a dword, so 0x10 is read back as 16.
  ASSERT_EQ(0, RunTool({"reg", "set", "HKLM\\System\\State\\Hardware", "Headset", "dword", "0x10"}).code);
  DWORD d = 0;
  EXPECT_EQ(S_OK, RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", u"Headset", &d));
  EXPECT_EQ(16u, d);
  // A REG_SZ the program stored without a terminator reads whole.
  HKEY k = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Brenlo\\Tarvo", 0, nullptr, 0, 0,
                                           nullptr, &k, nullptr));
  // Eight bytes are the four UTF-16 units of "Song", leaving the terminator out.
  ASSERT_EQ(ERROR_SUCCESS,
            RegSetValueExW(k, u"CurrentTitle", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"Song"), 8));
  BYTE one = 2;
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(k, u"AlbumLayout", 0, REG_DWORD, &one, 1));  // a dword of one byte
  RegCloseKey(k);
  EXPECT_EQ("Song\n", RunTool({"reg", "get", "HKCU\\Software\\Brenlo\\Tarvo", "CurrentTitle"}).out);
  // A dword value that is not four bytes long is printed as its bytes, hence "02" and not "2".
  EXPECT_EQ("02\n", RunTool({"reg", "get", "HKCU\\Software\\Brenlo\\Tarvo", "AlbumLayout"}).out);
}

// A damaged registry is kept aside by the first command that meets it, which then works on a new one.
TEST_F(RegistryToolTest, ADamagedRegistryIsKeptAsideAndTheToolWorks) {
  WriteWholeFile(device.folder() + "/" REGISTRY_DATABASE_FILE, std::string(2048, 'x'));
  Result r = RunTool({"reg", "set", "HKCU\\Software", "x", "dword", "1"});
  EXPECT_EQ(0, r.code);
  // The command succeeds and still writes to stderr, unlike the successful commands in the table
  // above.
  EXPECT_NE(std::string::npos, r.err.find("was damaged; it was kept as")) << r.err;
  EXPECT_EQ("1\n", RunTool({"reg", "get", "HKCU\\Software", "x"}).out);
  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(device.folder()))
    if (entry.path().filename().string().rfind(REGISTRY_DATABASE_FILE ".damaged-", 0) == 0) {
      ++aside;
      EXPECT_EQ(std::string(2048, 'x'), ReadWholeFile(entry.path().string()));
    }
  // Exactly one file was set aside after two commands, so the second accepted the database that
  // the first had made.
  EXPECT_EQ(1, aside);
}

}  // namespace
