// The device's window directory and messages between processes: a child process owns a window and
// reports through a pipe every message that window receives.
#include "platform/window_directory.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/code_pages.h"
#include "platform/device.h"
#include "platform/window.h"
#include "support/device_fixture.h"
#include "support/message_pump.h"

extern char** environ;

namespace {

struct Report {
  UINT message;
  uint64_t wparam;
  int64_t lparam;
};

int report_fd = -1;

LRESULT CALLBACK ChildProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Report r{message, wparam, lparam};
  if (write(report_fd, &r, sizeof r) != sizeof r) _exit(3);
  if (message == WM_APP + 20) PostMessageW(reinterpret_cast<HWND>(wparam), WM_APP + 21, 5, 6);
  if (message == WM_APP + 22) {
    // Looks the window up by its names, as another program would, and answers it.
    HWND found = FindWindowW(u"Parent", u"Moving");
    if (found) PostMessageW(found, WM_APP + 23, reinterpret_cast<WPARAM>(found), 0);
  }
  if (message == WM_APP + 24) {
    Report numbers{RegisterWindowMessageW(u"Forward"), RegisterWindowMessageW(u"Stop"), 0};
    if (write(report_fd, &numbers, sizeof numbers) != sizeof numbers) _exit(3);
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wparam, lparam);
}

// A process of the device (this test program run again, so it starts with one thread and nothing of
// this process) with one top-level window of the given class and title.
class ChildWindow {
 public:
  ChildWindow(const char* class_name, const char* title) {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::string fd_env = "TARVO_CHILD_REPORT_FD=" + std::to_string(fds[1]);
    std::string class_env = std::string("TARVO_CHILD_CLASS=") + class_name;
    std::string title_env = std::string("TARVO_CHILD_TITLE=") + title;
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return;
    self[n] = 0;
    // The child is started with posix_spawn: a fork of this multi-threaded process can hang in the
    // child before it reaches exec (the sanitizers' fork handling takes locks other threads may hold).
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(fd_env.data());
    env.push_back(class_env.data());
    env.push_back(title_env.data());
    env.push_back(nullptr);
    char filter[] = "--gtest_filter=WindowChildProcess.Run";
    char* argv[] = {self, filter, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, self, &actions, nullptr, argv, env.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    fd_ = fds[0];
    Report ready;  // after the WM_CREATE report comes the handle
    while (Next(&ready, 10000))
      if (ready.message == 0) {
        hwnd = reinterpret_cast<HWND>(ready.wparam);
        break;
      }
  }
  ~ChildWindow() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }
  // The next message the child's window received, waiting at most timeout_ms.
  bool Next(Report* r, int timeout_ms) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) != 1) return false;
    return read(fd_, r, sizeof *r) == static_cast<ssize_t>(sizeof *r);
  }
  bool WaitFor(UINT message, Report* r, int timeout_ms = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end)
      if (Next(r, 50) && r->message == message) return true;
    return false;
  }
  // Ends the process at once, as a crash would.
  void Kill() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // Waits for the process to end by itself and returns its exit status.
  int Join() {
    int status = -1;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  pid_t pid() const { return pid_; }
  HWND hwnd = nullptr;

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
};

std::vector<Report> parent_seen;
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  parent_seen.push_back({message, wparam, lparam});
  return DefWindowProcW(window, message, wparam, lparam);
}

template <typename Predicate>
bool Eventually(Predicate condition, int timeout_ms = 3000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

class DirectoryTest : public DeviceTest {
 protected:
  void SetUp() override {
    parent_seen.clear();
    WNDCLASSW wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = u"Parent";
    RegisterClassW(&wc);
  }
  void TearDown() override {
    for (HWND w : made_) DestroyWindow(w);
  }
  HWND MakeParentWindow(LPCWSTR title) {
    HWND w = CreateWindowExW(0, u"Parent", title, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    made_.push_back(w);
    return w;
  }
  // The ids of the device's windows, in order.
  static std::vector<uint64_t> ListedIds() {
    std::vector<uint64_t> ids;
    for (auto& e : ListDeviceWindows()) ids.push_back(e.id);
    return ids;
  }
  static uint64_t Id(HWND w) { return reinterpret_cast<uint64_t>(w); }

 private:
  std::vector<HWND> made_;
};

TEST_F(DirectoryTest, MessagesTravelBothWaysBetweenProcesses) {
  HWND mine = MakeParentWindow(u"Mine");
  ChildWindow child("Pellox", "Pellox");
  ASSERT_NE(nullptr, child.hwnd);
  EXPECT_EQ(child.hwnd, FindWindowW(u"Pellox", u"Pellox"));
  EXPECT_EQ(child.hwnd, FindWindowW(nullptr, u"Pellox"));
  EXPECT_EQ(nullptr, FindWindowW(u"pellox", nullptr));
  EXPECT_TRUE(IsWindow(child.hwnd));
  WCHAR title[16];
  EXPECT_EQ(6, GetWindowTextW(child.hwnd, title, 16));
  EXPECT_NE(child.hwnd, mine);

  Report r;
  ASSERT_TRUE(PostMessageW(child.hwnd, 0x8032, 1234, 0));
  ASSERT_TRUE(child.WaitFor(0x8032, &r));
  EXPECT_EQ(1234u, r.wparam);
  // A send to another process is delivered like a post and answers 0.
  EXPECT_EQ(0, SendMessageW(child.hwnd, WM_APP + 5, 6, -7));
  ASSERT_TRUE(child.WaitFor(WM_APP + 5, &r));
  EXPECT_EQ(-7, r.lparam);
  // The child posts back to this process's window.
  PostMessageW(child.hwnd, WM_APP + 20, reinterpret_cast<WPARAM>(mine), 0);
  MSG msg;
  ASSERT_TRUE(WaitForPostedMessage(WM_APP + 21, 3000, &msg));
  EXPECT_EQ(mine, msg.hwnd);
  EXPECT_EQ(5u, msg.wParam);

  ASSERT_TRUE(PostMessageW(child.hwnd, WM_CLOSE, 0, 0));
  EXPECT_EQ(0, child.Join());
  EXPECT_EQ(nullptr, FindWindowW(u"Pellox", nullptr));
  EXPECT_FALSE(IsWindow(child.hwnd));
  EXPECT_FALSE(PostMessageW(child.hwnd, WM_APP, 0, 0));
}

TEST_F(DirectoryTest, ABurstOfPostsArrivesWholeAndInOrder) {
  ChildWindow child("Burst", "");
  ASSERT_NE(nullptr, child.hwnd);
  // While the child is stopped its socket fills up; posting waits for room instead of failing.
  kill(child.pid(), SIGSTOP);
  std::thread resume([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(child.pid(), SIGCONT);
  });
  for (WPARAM i = 0; i < 100; ++i) EXPECT_TRUE(PostMessageW(child.hwnd, WM_APP + 1, i, 0)) << i;
  resume.join();
  Report r;
  for (WPARAM i = 0; i < 100; ++i) {
    ASSERT_TRUE(child.WaitFor(WM_APP + 1, &r)) << i;
    EXPECT_EQ(i, r.wparam);
  }
}

void SendRaw(pid_t pid, const void* bytes, size_t size) {
  int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string name = WindowSocketName(pid);
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  sendto(fd, bytes, size, 0, reinterpret_cast<sockaddr*>(&address),
         static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size()));
  close(fd);
}

TEST_F(DirectoryTest, TheReceiverDropsMalformedForeignAndPointerMessages) {
  HWND mine = MakeParentWindow(u"Mine");
  ChildWindow child("Target", "");
  ASSERT_NE(nullptr, child.hwnd);
  WindowDatagram good{
      kWindowDatagramMagic, kDatagramPost, reinterpret_cast<uint64_t>(child.hwnd), WM_APP + 1, 0, 0, 0};
  WindowDatagram bad_magic = good, bad_kind = good, not_its_window = good, reserved = good;
  bad_magic.magic ^= 1;
  bad_kind.kind = 99;
  not_its_window.hwnd = reinterpret_cast<uint64_t>(mine);
  reserved.reserved = 1;
  for (auto* d : {&bad_magic, &bad_kind, &not_its_window, &reserved}) {
    d->message = WM_APP + 2;
    SendRaw(child.pid(), d, sizeof *d);
  }
  char longer[sizeof good + 8] = {};
  std::memcpy(longer, &good, sizeof good);
  reinterpret_cast<WindowDatagram*>(longer)->message = WM_APP + 2;
  SendRaw(child.pid(), longer, sizeof longer);
  SendRaw(child.pid(), &good, sizeof good - 1);
  // Messages whose parameters are pointers do not cross.
  PostMessageW(child.hwnd, WM_SETTEXT, 0, 0x1234);
  PostMessageW(child.hwnd, WM_TIMER, 1, 0x1234);
  PostMessageW(child.hwnd, WM_FORWARDMSG, 0, 0x1234);
  SendRaw(child.pid(), &good, sizeof good);
  Report r;
  ASSERT_TRUE(child.Next(&r, 3000));
  EXPECT_EQ(static_cast<UINT>(WM_APP + 1), r.message);
}

TEST_F(DirectoryTest, ForegroundVisibilityAndPlaceOfAnotherProcessesWindow) {
  HWND mine = MakeParentWindow(u"Mine");
  SetForegroundWindow(mine);
  ChildWindow child("Tarvo", "Tarvo");
  ASSERT_NE(nullptr, child.hwnd);
  parent_seen.clear();
  // As a second start does: the running window OR 1 comes to the front.
  ASSERT_TRUE(SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(child.hwnd) | 1)));
  EXPECT_EQ(child.hwnd, GetForegroundWindow());
  Report r;
  ASSERT_TRUE(child.WaitFor(WM_ACTIVATE, &r));
  EXPECT_EQ(static_cast<uint64_t>(WA_ACTIVE), r.wparam);
  ASSERT_TRUE(child.WaitFor(WM_SETFOCUS, &r));
  ASSERT_EQ(2u, parent_seen.size());
  EXPECT_EQ(static_cast<UINT>(WM_ACTIVATE), parent_seen[0].message);
  EXPECT_EQ(static_cast<uint64_t>(WA_INACTIVE), parent_seen[0].wparam);
  EXPECT_EQ(static_cast<UINT>(WM_KILLFOCUS), parent_seen[1].message);
  bool listed_in_front = false;
  for (auto& e : ListDeviceWindows())
    if (e.id == reinterpret_cast<uint64_t>(child.hwnd))
      listed_in_front = e.foreground && e.pid == child.pid();
  EXPECT_TRUE(listed_in_front);

  ShowWindow(child.hwnd, SW_SHOWNA);
  EXPECT_TRUE(Eventually([&] { return IsWindowVisible(child.hwnd); }));
  EXPECT_TRUE(ShowWindow(child.hwnd, SW_MINIMIZE));
  EXPECT_TRUE(Eventually([&] { return !IsWindowVisible(child.hwnd); }));
  EXPECT_TRUE(Eventually([&] { return GetForegroundWindow() == nullptr; }));
  ASSERT_TRUE(child.WaitFor(WM_ACTIVATE, &r));
  EXPECT_EQ(static_cast<uint64_t>(WA_INACTIVE), r.wparam);

  MoveWindow(child.hwnd, 0, -50, 480, 26, FALSE);
  RECT rect{};
  EXPECT_TRUE(
      Eventually([&] { return GetWindowRect(child.hwnd, &rect) && rect.top == -50 && rect.bottom == -24; }));
  EXPECT_TRUE(IsWindowEnabled(child.hwnd));
  EnableWindow(child.hwnd, FALSE);
  EXPECT_TRUE(Eventually([&] { return !IsWindowEnabled(child.hwnd); }));

  // Another process's procedure cannot be replaced, nor its window destroyed from here.
  EXPECT_EQ(0, SetWindowLongW(child.hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(ParentProc)));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
  EXPECT_FALSE(DestroyWindow(child.hwnd));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
  EXPECT_EQ(0u, SetTimer(child.hwnd, 1, 10, nullptr));
}

// When the program in front hides its window or closes it, the newest window still shown comes to the
// front in its place (as the player does when the settings program it started closes); a window that
// is not shown never does.
TEST_F(DirectoryTest, TheNewestShownWindowComesToTheFrontWhenTheOneInFrontGoes) {
  HWND mine = MakeParentWindow(u"Mine");
  ShowWindow(mine, SW_SHOW);
  MakeParentWindow(u"Later");  // newer, but never shown
  ChildWindow child("Settings", "Settings");
  ASSERT_NE(nullptr, child.hwnd);
  auto back_in_front = [&] {
    return Eventually([&] { return GetForegroundWindow() == mine && GetActiveWindow() == mine; });
  };

  ASSERT_TRUE(SetForegroundWindow(child.hwnd));
  EXPECT_TRUE(Eventually([&] { return GetActiveWindow() == nullptr; }));
  ShowWindow(child.hwnd, SW_SHOWNA);
  EXPECT_TRUE(Eventually([&] { return IsWindowVisible(child.hwnd); }));
  EXPECT_TRUE(ShowWindow(child.hwnd, SW_MINIMIZE));
  EXPECT_TRUE(back_in_front()) << "after the window in front was hidden";

  ShowWindow(child.hwnd, SW_SHOW);
  EXPECT_TRUE(
      Eventually([&] { return GetForegroundWindow() == child.hwnd && GetActiveWindow() == nullptr; }));
  ASSERT_TRUE(PostMessageW(child.hwnd, WM_CLOSE, 0, 0));
  EXPECT_EQ(0, child.Join());
  EXPECT_TRUE(back_in_front()) << "after the window in front was closed";

  // The last shown window hidden: nothing comes to the front.
  ShowWindow(mine, SW_HIDE);
  EXPECT_EQ(nullptr, GetForegroundWindow());
}

TEST_F(DirectoryTest, EntriesOfEndedProcessesAreIgnoredAndSwept) {
  std::string folder = device.folder() + "/windows";
  HWND gone;
  {
    ChildWindow child("Crashes", "Crashes");
    ASSERT_NE(nullptr, child.hwnd);
    gone = child.hwnd;
    child.Kill();  // no chance to remove its entry
  }
  char name[32];
  std::snprintf(name, sizeof name, "/%llx.win",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(gone)));
  EXPECT_TRUE(std::filesystem::exists(folder + name));
  EXPECT_EQ(nullptr, FindWindowW(u"Crashes", nullptr));
  EXPECT_FALSE(IsWindow(gone));
  EXPECT_FALSE(PostMessageW(gone, WM_APP, 0, 0));
  EXPECT_FALSE(std::filesystem::exists(folder + name));

  // An entry naming this process with another start time belongs to an earlier process of that pid.
  WindowDirectoryEntry stale{};
  stale.id = 0x7770;
  stale.class_name = u"Stale";
  stale.pid = static_cast<int32_t>(getpid());
  stale.start_time = ProcessStartTime(getpid()) + 1;
  WriteWholeFile(folder + "/7770.win", FormatWindowDirectoryEntry(stale));
  // Files that are not entries, or not well-formed, are skipped.
  WriteWholeFile(folder + "/7774.win", "id=7774\npid=1\n");
  WriteWholeFile(folder + "/zz.win", "junk");
  WriteWholeFile(folder + "/7778.win", std::string(100000, 'x'));
  // A FIFO or a folder in place of an entry is skipped without waiting on it.
  ASSERT_EQ(mkfifo((folder + "/777c.win").c_str(), 0600), 0);
  std::filesystem::create_directories(folder + "/7780.win");
  EXPECT_EQ(nullptr, FindWindowW(u"Stale", nullptr));
  EXPECT_FALSE(std::filesystem::exists(folder + "/7770.win"));
  HWND mine = MakeParentWindow(u"Alive");
  EXPECT_EQ(std::vector<uint64_t>{Id(mine)}, ListedIds());
}

TEST_F(DirectoryTest, IdsAreUniqueOnTheDeviceAndDestroyedWindowsLeave) {
  HWND first = MakeParentWindow(u"One");
  ChildWindow child("Other", "Other");
  ASSERT_NE(nullptr, child.hwnd);
  HWND second = MakeParentWindow(u"Two");
  // A lost counter does not hand out the id of a window that is still published.
  std::remove((device.folder() + "/windows/next_id").c_str());
  ChildWindow later("Later", "Later");
  ASSERT_NE(nullptr, later.hwnd);
  EXPECT_LT(Id(first), Id(child.hwnd));
  EXPECT_LT(Id(child.hwnd), Id(second));
  EXPECT_LT(Id(second), Id(later.hwnd));
  for (HWND h : {first, second, child.hwnd, later.hwnd}) EXPECT_EQ(0u, Id(h) & 3);
  EXPECT_EQ((std::vector<uint64_t>{Id(first), Id(child.hwnd), Id(second), Id(later.hwnd)}), ListedIds());
  DestroyWindow(first);
  EXPECT_EQ((std::vector<uint64_t>{Id(child.hwnd), Id(second), Id(later.hwnd)}), ListedIds());
}

TEST_F(DirectoryTest, WindowsOfAnEndedThreadLeaveWithIt) {
  HWND made = nullptr;
  std::thread([&] {
    made = CreateWindowExW(0, u"Parent", u"Worker", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  }).join();
  ASSERT_NE(nullptr, made);
  EXPECT_FALSE(IsWindow(made));
  EXPECT_EQ(nullptr, FindWindowW(u"Parent", u"Worker"));
  EXPECT_TRUE(ListedIds().empty());
  EXPECT_FALSE(PostMessageW(made, WM_APP, 0, 0));
}

TEST_F(DirectoryTest, WindowsFollowTheProcessToANewDeviceFolder) {
  HWND mine = MakeParentWindow(u"Moving");
  std::string first_folder = device.folder();
  TempDevice other;  // switches this process to another device folder
  EXPECT_EQ(std::vector<uint64_t>{Id(mine)}, ListedIds());
  for (auto& f : std::filesystem::directory_iterator(first_folder + "/windows"))
    EXPECT_NE(".win", f.path().extension()) << "left on the first device: " << f.path();
  // A process of the new device finds the window there by its names and reaches it.
  ChildWindow child("Helper", "");
  ASSERT_NE(nullptr, child.hwnd);
  PostMessageW(child.hwnd, WM_APP + 22, 0, 0);
  MSG msg;
  ASSERT_TRUE(WaitForPostedMessage(WM_APP + 23, 5000, &msg));
  EXPECT_EQ(mine, reinterpret_cast<HWND>(msg.wParam));
}

TEST_F(DirectoryTest, RegisteredMessagesAreSharedByEveryProcessOfTheDevice) {
  UINT forward = RegisterWindowMessageW(u"Forward");
  ChildWindow child("Helper", "");
  ASSERT_NE(nullptr, child.hwnd);
  PostMessageW(child.hwnd, WM_APP + 24, 0, 0);
  Report numbers;
  ASSERT_TRUE(child.WaitFor(WM_APP + 24, &numbers));
  ASSERT_TRUE(child.Next(&numbers, 5000));
  EXPECT_EQ(forward, numbers.message);
  EXPECT_EQ(RegisterWindowMessageW(u"Stop"), static_cast<UINT>(numbers.wparam));
  EXPECT_NE(forward, static_cast<UINT>(numbers.wparam));
}

TEST(WindowDirectoryCodec, EntriesRoundTripAndHostileTextIsRefused) {
  WindowDirectoryEntry e{};
  e.id = 0x10004;
  e.class_name = u"HTC WMP Control Plug-in";
  e.title = u"50% \u00e9\tx\n";
  e.pid = 42;
  e.start_time = 12345;
  e.visible = true;
  e.rect = RECT{-1, 2, 480, 800};
  std::string text = FormatWindowDirectoryEntry(e);
  WindowDirectoryEntry back{};
  ASSERT_TRUE(ParseWindowDirectoryEntry(text, &back));
  EXPECT_EQ(e.id, back.id);
  EXPECT_EQ(e.class_name, back.class_name);
  EXPECT_EQ(e.title, back.title);
  EXPECT_EQ(42, back.pid);
  EXPECT_TRUE(back.visible);
  EXPECT_FALSE(back.enabled);
  EXPECT_EQ(-1, back.rect.left);

  // The longest names still fit, whatever their characters.
  WindowDirectoryEntry longest = e;
  longest.title = std::u16string(1024, u'\u00e9');
  longest.class_name = std::u16string(1024, u'%');
  ASSERT_TRUE(ParseWindowDirectoryEntry(FormatWindowDirectoryEntry(longest), &back));
  EXPECT_EQ(longest.title, back.title);

  auto with = [&](const std::string& from, const std::string& to) {
    std::string t = text;
    size_t at = t.find(from);
    return at == std::string::npos ? std::string("missing ") + from : t.replace(at, from.size(), to);
  };
  const std::string hostile[] = {
      "",
      text.substr(0, text.size() - 1),           // last line cut
      with("pid=42\n", ""),                      // a key missing
      text + "pid=42\n",                         // a key twice
      with("pid=42", "pid=-42"),                 // signs where none belong
      with("pid=42", "pid=99999999999"),         // out of range
      with("id=10004", "id=0"),                  // no window has id 0
      with("id=10004", "id=1ffffffffffffffff"),  // overflow
      with("visible=1", "visible=2"),
      with("rect=-1,2,480,800", "rect=1,2,3"),
      with("rect=-1,2,480,800", "rect=1,2,3,4,5"),
      with("rect=-1,2,480,800", "rect=3000000000,2,3,4"),
      with("class=", "class=%4"),  // escape cut short
      with("class=", "class=%ZZ"),
      with("class=", "class=%FF"),  // not UTF-8
      with("class=", "class=a b"),  // raw space
      with("class=", "class=" + std::string(1100, 'a')),
      with("title=", "color="),
      std::string(17000, 'x') + "\n",
  };
  for (auto& h : hostile) {
    WindowDirectoryEntry out{};
    EXPECT_FALSE(ParseWindowDirectoryEntry(h, &out)) << h;
  }
}

TEST(WindowDirectoryCodec, DatagramsMustBeExactlyOneWellFormedRecord) {
  WindowDatagram good{kWindowDatagramMagic, kDatagramPost, 0x10004, WM_CLOSE, 0, 1, 2};
  WindowDatagram out;
  EXPECT_TRUE(DecodeWindowDatagram(&good, sizeof good, &out));
  EXPECT_EQ(static_cast<UINT>(WM_CLOSE), out.message);
  EXPECT_FALSE(DecodeWindowDatagram(&good, sizeof good - 1, &out));
  EXPECT_FALSE(DecodeWindowDatagram(nullptr, sizeof good, &out));
  for (uint32_t kind : {0u, 11u, 0xFFFFFFFFu}) {
    WindowDatagram d = good;
    d.kind = kind;
    EXPECT_FALSE(DecodeWindowDatagram(&d, sizeof d, &out)) << kind;
  }
  // Only a post that wants a reply names its reply window, and it must name one.
  WindowDatagram reply = good;
  reply.kind = kDatagramPostReply;
  EXPECT_FALSE(DecodeWindowDatagram(&reply, sizeof reply, &out));
  reply.reserved = 0x10008;
  EXPECT_TRUE(DecodeWindowDatagram(&reply, sizeof reply, &out));
  WindowDatagram stray = good;
  stray.reserved = 0x10008;
  EXPECT_FALSE(DecodeWindowDatagram(&stray, sizeof stray, &out));
  WindowDatagram no_window = good;
  no_window.hwnd = 0;
  EXPECT_FALSE(DecodeWindowDatagram(&no_window, sizeof no_window, &out));
}

// The body of a ChildWindow process; skipped when the test program runs normally.
TEST(WindowChildProcess, Run) {
  const char* fd = std::getenv("TARVO_CHILD_REPORT_FD");
  if (!fd) GTEST_SKIP() << "runs only as the child of a directory test";
  report_fd = std::atoi(fd);
  std::u16string class_name = Utf8ToWide(std::getenv("TARVO_CHILD_CLASS"));
  std::u16string title = Utf8ToWide(std::getenv("TARVO_CHILD_TITLE"));
  WNDCLASSW wc{};
  wc.lpfnWndProc = ChildProc;
  wc.lpszClassName = class_name.c_str();
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(0, class_name.c_str(), title.c_str(), 0, 0, 0, 20, 20, nullptr, nullptr, nullptr,
                           nullptr);
  Report ready{0, reinterpret_cast<uint64_t>(w), 0};
  if (!w || write(report_fd, &ready, sizeof ready) != sizeof ready) _exit(2);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  _exit(0);
}

}  // namespace
