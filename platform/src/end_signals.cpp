// The signals that ask a program to end, turned into a posted message: a self-pipe written by the
// handler and read by one thread of the layer.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>

#include "platform/process.h"
#include "platform/window.h"

namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> g_write_fd{-1};

void OnEndSignal(int number) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  const int fd = g_write_fd.load();
  // The write end does not block: a pipe already full of signals loses nothing that matters.
  if (fd >= 0 && write(fd, &byte, 1) < 0) {
  }
  errno = saved;
}

// The pipe and its reader; the reader ends when the program's static objects are destroyed.
class EndSignalWatcher {
 public:
  bool Start() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    read_fd_ = fds[0];
    write_fd_ = fds[1];
    try {
      reader_ = std::thread([this] { Run(); });
    } catch (...) {
      close(read_fd_);
      close(write_fd_);
      read_fd_ = write_fd_ = -1;
      return false;
    }
    g_write_fd = write_fd_;
    return true;
  }

  ~EndSignalWatcher() {
    if (!reader_.joinable()) return;
    g_write_fd = -1;
    const unsigned char stop = 0;
    while (write(write_fd_, &stop, 1) < 0 && errno == EINTR) {
    }
    reader_.join();
    close(read_fd_);
    close(write_fd_);
  }

  // A signal that came while there was no window is posted as soon as one is given.
  void Retarget(HWND window, UINT message) {
    std::lock_guard<std::mutex> guard(lock_);
    window_ = window;
    message_ = message;
    if (pending_ && window_) {
      pending_ = false;
      PostMessageW(window_, message_, 0, 0);
    }
  }

 private:
  void Run() {
    for (;;) {
      unsigned char byte = 0;
      ssize_t n = read(read_fd_, &byte, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || byte == 0) return;
      std::lock_guard<std::mutex> guard(lock_);
      if (window_)
        PostMessageW(window_, message_, 0, 0);
      else
        pending_ = true;
    }
  }

  std::mutex lock_;  // guards the target and the pending signal
  HWND window_ = nullptr;
  UINT message_ = 0;
  bool pending_ = false;
  int read_fd_ = -1;
  int write_fd_ = -1;
  std::thread reader_;
};

}  // namespace

BOOL PostMessageOnEndSignals(HWND window, UINT message) {
  static std::mutex lock;
  static EndSignalWatcher watcher;
  static bool started = false;
  std::lock_guard<std::mutex> guard(lock);
  watcher.Retarget(window, message);
  if (started) return TRUE;
  if (!watcher.Start()) return FALSE;
  struct sigaction action = {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : kEndSignals) sigaction(number, &action, nullptr);
  started = true;
  return TRUE;
}
