/*
 * Runs Xvfb as a child process and learns its display number through a pipe. Start sets the name
 * only once a number has arrived, and WindowTree needs that name to point xwininfo at the right
 * server. The child's pid is kept even when Start fails after the spawn, so the destructor still
 * ends that process.
 */
#include "support/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <sstream>
#include <vector>

extern char** environ;

std::string FindOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin");
  // The first executable match in PATH order wins; an unset PATH means /usr/bin alone.
  for (std::string folder; std::getline(folders, folder, ':');) {
    std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

bool VirtualDisplay::Start(std::string* why) {
  const std::string server = FindOnPath("Xvfb");
  if (server.empty()) {
    *why = "Xvfb is not installed";
    return false;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    *why = "no pipe";
    return false;
  }
  // The server picks a free display number and writes it to the pipe.
  std::vector<std::string> args = {
      server, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x1024x24", "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The child drops only the read end. It must inherit the write end under the same number, since
  // -displayfd names it in the arguments.
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  if (posix_spawn(&server_, server.c_str(), &actions, nullptr, argv.data(), environ) != 0) server_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's copy of the write end closed, a server that exits early causes end of file
  // on the pipe, and the loop below stops without waiting out its timeout.
  close(fds[1]);
  std::string number;
  pollfd p = {fds[0], POLLIN, 0};
  // The 20 s limit applies to each byte, not to the whole number. "99" and a newline give name_
  // ":99".
  while (server_ > 0 && poll(&p, 1, 20000) == 1) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    *why = "Xvfb did not start";
    return false;
  }
  name_ = ":" + number;
  return true;
}

VirtualDisplay::~VirtualDisplay() {
  if (server_ > 0) {
    kill(server_, SIGTERM);
    // Reaps the child so that no zombie remains; this blocks until the server has exited.
    waitpid(server_, nullptr, 0);
  }
}

std::string VirtualDisplay::WindowTree() const {
  const std::string program = FindOnPath("xwininfo");
  if (program.empty() || name_.empty()) return {};
  // mkstemp replaces the X's in place, so this must be a writable array; unlink later needs the
  // resulting path.
  char out[] = "/tmp/tarvo-xwininfo-XXXXXX";
  const int fd = mkstemp(out);
  if (fd < 0) return {};
  std::vector<std::string> args = {program, "-display", name_, "-root", "-tree"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd, 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0)
    waitpid(pid, nullptr, 0);
  posix_spawn_file_actions_destroy(&actions);
  std::string text;
  char buffer[4096];
  // The child wrote through a duplicate of this descriptor, which shares its file offset, so
  // reading must first go back to the start.
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(fd);
  unlink(out);
  return text;
}
