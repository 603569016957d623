// Messages between processes of the device: one Unix datagram socket per process, in the abstract
// namespace under a name made from the device folder and the pid. A receiver thread checks each
// datagram (its size, its sender's user, that it names a published window of this process, and that
// the message carries no pointer) and hands it to the window's thread.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/device.h"
#include "platform/window_directory.h"
#include "window_internal.h"

namespace {

struct Receiver {
  std::mutex lock;
  int fd = -1;
  std::string name;
  std::vector<int> retired;  // sockets the receiver thread closes when it next wakes
  bool thread_started = false;
  int wake[2] = {-1, -1};
  int send_fd = -1;
};

void ForkPrepare();
void ForkParent();
void ForkChild();

Receiver& R() {
  static Receiver* r = [] {
    auto* made = new Receiver;
    pthread_atfork(ForkPrepare, ForkParent, ForkChild);
    return made;
  }();
  return *r;
}

void ForkPrepare() { R().lock.lock(); }
void ForkParent() { R().lock.unlock(); }
// The child has no receiver thread; it binds its own socket when it publishes a window.
void ForkChild() {
  Receiver& r = R();
  for (int fd : {r.fd, r.wake[0], r.wake[1], r.send_fd})
    if (fd >= 0) close(fd);
  for (int fd : r.retired) close(fd);
  r.retired.clear();
  r.fd = r.send_fd = -1;
  r.wake[0] = r.wake[1] = -1;
  r.name.clear();
  r.thread_started = false;
  r.lock.unlock();
}

}  // namespace

std::string WindowSocketName(int32_t pid) {
  uint64_t hash = 1469598103934665603ull;
  // The folder's real path, so that every spelling of the same folder gives the same name.
  std::string folder = DeviceFolder();
  if (char* real = realpath(folder.c_str(), nullptr)) {
    folder = real;
    std::free(real);
  }
  for (unsigned char c : folder) hash = (hash ^ c) * 1099511628211ull;
  char buf[64];
  std::snprintf(buf, sizeof buf, "tarvo-windows-%016llx-%d", static_cast<unsigned long long>(hash), pid);
  return buf;
}

namespace {

socklen_t MakeAddress(const std::string& name, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  size_t n = std::min(name.size(), sizeof address->sun_path - 1);
  std::memcpy(address->sun_path + 1, name.data(), n);  // sun_path[0] = 0: the abstract namespace
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
}

int BindSocket(const std::string& name) {
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on);
  sockaddr_un address;
  socklen_t length = MakeAddress(name, &address);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Messages whose parameters are addresses on the device mean nothing in another process, and would
// make this one read or call through a stranger's pointer: they do not cross.
bool CrossesProcesses(UINT message, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
    case 0x0081:  // WM_NCCREATE
    case WM_NCDESTROY:
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_WINDOWPOSCHANGED:
    case WM_FORWARDMSG:
      return false;
    case WM_TIMER:
      return lparam == 0;
  }
  return true;
}

void Deliver(const WindowDatagram& d, int32_t sender) {
  HWND window = ToHandle(d.hwnd);
  auto w = FindLocalWindow(window);
  if (!w) return;
  {
    std::lock_guard<std::mutex> g(Windows().lock);
    if (!w->published || w->destroying) return;
  }
  switch (d.kind) {
    case kDatagramPost:
    case kDatagramPostReply: {
      LPARAM lparam = d.message == WM_SETTINGCHANGE ? 0 : static_cast<LPARAM>(d.lparam);
      // The reply marker is the layer's own; another process cannot post it.
      if (!CrossesProcesses(d.message, lparam) || d.message == ReplyMarkerMessage()) break;
      PostMessageW(window, d.message, static_cast<WPARAM>(d.wparam), lparam);
      if (d.kind == kDatagramPostReply && sender > 0)
        PostMessageW(window, ReplyMarkerMessage(), d.reserved, sender);
      break;
    }
    case kDatagramShow:
      if (d.wparam <= SW_RESTORE) ShowLocalWindow(window, static_cast<int>(d.wparam));
      break;
    case kDatagramActivate:
      if (d.wparam == WA_INACTIVE)
        DeactivateLocalWindow(window);
      else
        ActivateLocalWindow(window);
      break;
    case kDatagramMove:
      MoveLocalWindow(window, static_cast<int32_t>(d.wparam >> 32), static_cast<int32_t>(d.wparam),
                      static_cast<int32_t>(static_cast<uint64_t>(d.lparam) >> 32),
                      static_cast<int32_t>(d.lparam));
      break;
    case kDatagramEnable:
      EnableLocalWindow(window, d.wparam != 0);
      break;
    case kDatagramPen:
    case kDatagramKey:
    case kDatagramScreen:
    case kDatagramScreenshot:
      HandleScreenDatagram(d.kind, d.wparam, d.lparam);
      break;
  }
}

void ReceiveOne(int fd) {
  alignas(WindowDatagram) unsigned char buf[sizeof(WindowDatagram) + 1];
  alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(ucred))];
  iovec iov{buf, sizeof buf};
  msghdr header{};
  header.msg_iov = &iov;
  header.msg_iovlen = 1;
  header.msg_control = control;
  header.msg_controllen = sizeof control;
  ssize_t n = recvmsg(fd, &header, MSG_DONTWAIT);
  if (n < 0 || (header.msg_flags & (MSG_TRUNC | MSG_CTRUNC))) return;
  // Only processes of this user may send messages to this user's windows.
  bool same_user = false;
  int32_t sender = 0;
  for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_CREDENTIALS ||
        c->cmsg_len < CMSG_LEN(sizeof(ucred)))
      continue;
    ucred cred;
    std::memcpy(&cred, CMSG_DATA(c), sizeof cred);
    same_user = cred.uid == getuid();
    sender = cred.pid;
  }
  WindowDatagram d;
  if (same_user && DecodeWindowDatagram(buf, static_cast<size_t>(n), &d)) Deliver(d, sender);
}

void ReceiverLoop() {
  Receiver& r = R();
  int wake_fd;
  {
    std::lock_guard<std::mutex> g(r.lock);
    wake_fd = r.wake[0];
  }
  for (;;) {
    int fd;
    {
      std::lock_guard<std::mutex> g(r.lock);
      for (int old : r.retired) close(old);
      r.retired.clear();
      fd = r.fd;
    }
    pollfd polls[2] = {{wake_fd, POLLIN, 0}, {fd, POLLIN, 0}};
    int n = poll(polls, fd >= 0 ? 2 : 1, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (polls[0].revents & POLLIN) {
      char drain[64];
      while (read(wake_fd, drain, sizeof drain) > 0) {
      }
      continue;
    }
    if (fd >= 0 && (polls[1].revents & POLLIN)) ReceiveOne(fd);
  }
}

// Binds the current device folder's socket when the bound one has another name. Call with r.lock.
void RebindLocked(Receiver& r) {
  std::string name = WindowSocketName(static_cast<int32_t>(getpid()));
  if (r.fd >= 0 && r.name == name) return;
  int fd = BindSocket(name);
  if (r.fd >= 0) r.retired.push_back(r.fd);
  r.fd = fd;
  r.name = fd >= 0 ? name : std::string();
  if (r.wake[1] >= 0) {
    char c = 1;
    [[maybe_unused]] ssize_t ignored = write(r.wake[1], &c, 1);
  }
}

}  // namespace

void StartMessageReceiver() {
  Receiver& r = R();
  std::lock_guard<std::mutex> g(r.lock);
  if (!r.thread_started) {
    if (pipe2(r.wake, O_CLOEXEC | O_NONBLOCK) != 0) return;
    RebindLocked(r);
    r.thread_started = true;
    std::thread(ReceiverLoop).detach();
    return;
  }
  RebindLocked(r);
}

void RefreshMessageReceiver() {
  Receiver& r = R();
  std::lock_guard<std::mutex> g(r.lock);
  if (r.thread_started) RebindLocked(r);
}

bool SendWindowDatagram(int32_t pid, uint32_t kind, uint64_t hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                        uint32_t reserved) {
  if (pid <= 0) return false;
  WindowDatagram d{};
  d.reserved = reserved;
  d.magic = kWindowDatagramMagic;
  d.kind = kind;
  d.hwnd = hwnd;
  d.message = message;
  d.wparam = wparam;
  d.lparam = lparam;
  sockaddr_un address;
  socklen_t length = MakeAddress(WindowSocketName(pid), &address);
  Receiver& r = R();
  int fd;
  {
    std::lock_guard<std::mutex> g(r.lock);
    if (r.send_fd < 0) {
      r.send_fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      // A receiver's queue holds only a few datagrams: a burst waits for room, but not for ever.
      timeval limit{1, 0};
      if (r.send_fd >= 0) setsockopt(r.send_fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    }
    fd = r.send_fd;
  }
  if (fd < 0) return false;
  ssize_t n;
  do {
    n = sendto(fd, &d, sizeof d, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&address), length);
  } while (n < 0 && errno == EINTR);
  if (n != static_cast<ssize_t>(sizeof d)) {
    SetLastError(ERROR_BROKEN_PIPE);  // the other process does not listen, or its queue is full
    return false;
  }
  return true;
}
