// Command lines, ShellExecuteExW, the toolhelp process list and process handles.
#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/code_pages.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/sync.h"
#include "platform/wide_string.h"
#include "support/device_fixture.h"
#include "support/message_pump.h"

namespace {

// Each text is split and compared, then its arguments are quoted, joined and split again. The
// second half ties QuoteArgument to SplitCommandLine: whatever one writes, the other has to read
// back unchanged.
TEST(CommandLine, SplitsAndQuotesAsTheDeviceDoes) {
  using V = std::vector<std::u16string>;
  struct Case {
    const WCHAR* text;
    V args;
  } cases[] = {
      {u"", V{}},
      {u"  -noprompt  ", V{u"-noprompt"}},
      {u"a \"b c\" d", V{u"a", u"b c", u"d"}},
      {u"\"\\opt\\tarvo\\tarvo settings.exe\" -x", V{u"\\opt\\tarvo\\tarvo settings.exe", u"-x"}},
      {u"a\\\\b \"c\\\\\" d", V{u"a\\\\b", u"c\\", u"d"}},
      {u"say \\\"hi\\\"", V{u"say", u"\"hi\""}},
      {u"\"\"", V{u""}},
      {u"\"unclosed arg", V{u"unclosed arg"}},
      {u"\"in \"\"quotes\"\"\"", V{u"in \"quotes\""}},
      {u"tab\there", V{u"tab", u"here"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitCommandLine(c.text), c.args) << WideToUtf8(c.text);
    // An empty argument has to be quoted as a pair of quotes here, or it would vanish among the
    // blanks. The blank after the last argument must not add another one.
    std::u16string joined;
    for (const auto& a : c.args) joined += QuoteArgument(a) + u" ";
    EXPECT_EQ(SplitCommandLine(joined.c_str()), c.args) << WideToUtf8(joined);
  }
  EXPECT_TRUE(SplitCommandLine(nullptr).empty());
}

TEST(CommandLine, IsTheQuotedProgramPathAndTheArguments) {
  const char* argv[] = {"platform_tests", "-noprompt", "two words", "/RegServer"};
  // The first entry does not reach the result: the full module path stands in its place, quoted.
  // Of the other arguments only the one with a blank gets quotes.
  SetCommandLineFromArgs(4, const_cast<char**>(argv));
  WCHAR module[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
  std::u16string expected = u"\"" + std::u16string(module, n) + u"\" -noprompt \"two words\" /RegServer";
  EXPECT_EQ(std::u16string(GetCommandLineW()), expected);
}

class ShellTest : public DeviceTest {
 protected:
  std::string root() const { return device.scratch(); }
  // Turns a path below the scratch folder into the device's form, as the calls under test expect
  // it.
  std::u16string D(const std::string& rel) const { return DevicePath(root() + "/" + rel); }
  // The script needs the execute bits as well as its first line, since it is started directly as a
  // program.
  void MakeScript(const std::string& rel, const std::string& body) {
    WriteWholeFile(root() + "/" + rel, "#!/bin/sh\n" + body);
    chmod((root() + "/" + rel).c_str(), 0755);
  }
  // The mask asks for the process handle, which the caller then has to close. The record starts
  // zeroed and its handle is copied out on failure too, so a failed start yields null.
  BOOL Run(const std::u16string& file, const WCHAR* params, HANDLE* process) {
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = file.c_str();
    info.lpParameters = params;
    info.nShow = SW_SHOWNORMAL;
    BOOL ok = ShellExecuteExW(&info);
    *process = info.hProcess;
    return ok;
  }
};

TEST_F(ShellTest, StartsAProgramByItsExeNameWithParameters) {
  // The script writes each parameter on a line of its own to "out" beside itself, then lists its
  // open descriptors in "fds".
  MakeScript("tarvo settings",
             "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/out\"\n"
             "ls -l /proc/$$/fd > \"$(dirname \"$0\")/fds\"\n");
  // Open files of the program that must not reach the child.
  HANDLE held = CreateFileW(D("held").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  FILE* stream = fopen((root() + "/stream").c_str(), "w");  // opened without close-on-exec
  HANDLE process = nullptr;
  // The file on disk is "tarvo settings", so the lookup has to ignore case and do without the
  // .EXE. The ;rm would be a command of its own if a shell saw it.
  ASSERT_TRUE(Run(D("TARVO SETTINGS.EXE"), u"-noprompt \"two words\" ;rm", &process));
  ASSERT_NE(process, nullptr);
  // Both output files are complete only after the script has ended, so the wait comes before
  // reading them.
  EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
  DWORD code = 1;
  EXPECT_TRUE(GetExitCodeProcess(process, &code));
  EXPECT_EQ(code, 0u);
  CloseHandle(process);
  // Each parameter arrives as it was split; nothing went through a shell.
  EXPECT_EQ(ReadWholeFile(root() + "/out"), "-noprompt\ntwo words\n;rm\n");
  // None of the program's files was open in the child.
  std::string fds = ReadWholeFile(root() + "/fds");
  // Proves that the listing has content. Without it an empty file would pass the two checks below.
  EXPECT_NE(fds.find("/fds"), std::string::npos) << fds;
  EXPECT_EQ(fds.find("/held"), std::string::npos) << fds;
  EXPECT_EQ(fds.find("/stream"), std::string::npos) << fds;
  fclose(stream);
  CloseHandle(held);
}

TEST_F(ShellTest, FailuresAreReported) {
  WriteWholeFile(root() + "/plain.exe", "not a program");
  // A start value other than null shows that the failed call really cleared the handle.
  HANDLE process = reinterpret_cast<HANDLE>(1);
  EXPECT_FALSE(Run(D("missing.exe"), nullptr, &process));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(process, nullptr);
  // This file exists, but it holds plain text and was not made executable.
  EXPECT_FALSE(Run(D("plain.exe"), nullptr, &process));
  EXPECT_FALSE(Run(u"\\windows\\wmplayer.exe", nullptr, &process));
  SHELLEXECUTEINFOW info = {};
  EXPECT_FALSE(ShellExecuteExW(&info));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(ShellTest, AddressesGoToXdgOpenOnly) {
  // Stands in for the desktop's opener and records its first argument. PATH is then cut down to
  // this one folder, so no installed opener can be started by the test.
  MakeScript("bin/xdg-open", "printf '%s' \"$1\" > '" + root() + "/opened'\n");
  setenv("PATH", (root() + "/bin").c_str(), 1);
  HANDLE process = nullptr;
  ASSERT_TRUE(Run(u"https://example.org/donate?a=1&b=2", nullptr, &process));
  // An address succeeds without a process handle, although one was asked for. There is nothing to
  // wait on, so the loop polls for the file, 500 times 10 ms or about 5 seconds at most.
  EXPECT_EQ(process, nullptr);
  for (int i = 0; i < 500 && ReadWholeFile(root() + "/opened").empty(); ++i) usleep(10000);
  EXPECT_EQ(ReadWholeFile(root() + "/opened"), "https://example.org/donate?a=1&b=2");
  // Other schemes are not handed to the opener.
  std::filesystem::remove(root() + "/opened");
  EXPECT_FALSE(Run(u"file:///etc/passwd", nullptr, &process));
  // A folder without an opener: the call itself has to report that nothing handles the address.
  setenv("PATH", (root() + "/empty").c_str(), 1);
  EXPECT_FALSE(Run(u"http://example.org/", nullptr, &process));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_ASSOCIATION));
  // Gives an opener started by mistake time to write its file before its absence is checked.
  usleep(50000);
  EXPECT_FALSE(std::filesystem::exists(root() + "/opened"));
}

// Finds a process by its file name; its pid, or 0.
DWORD FindProcess(const WCHAR* exe) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | TH32CS_SNAPNOHEAPS, 0);
  EXPECT_NE(snapshot, INVALID_HANDLE_VALUE);
  PROCESSENTRY32W entry = {};
  // The size has to be set before the first call, which refuses a record of the wrong size.
  entry.dwSize = sizeof(entry);
  DWORD found = 0;
  for (BOOL ok = Process32First(snapshot, &entry); ok && !found; ok = Process32Next(snapshot, &entry))
    if (_wcsicmp(entry.szExeFile, exe) == 0) found = entry.th32ProcessID;
  EXPECT_TRUE(CloseToolhelp32Snapshot(snapshot));
  return found;
}

TEST_F(ShellTest, ToolhelpFindsAChildByItsExeName) {
  std::filesystem::copy_file("/bin/sleep", root() + "/tarvo probe");
  chmod((root() + "/tarvo probe").c_str(), 0755);
  // A program of another simulated device is not a process of this one.
  std::string ours = getenv("TARVO_DEVICE");
  // The child takes its environment at the start, so the variable needs to differ only around this
  // one Run and is put back right after it.
  setenv("TARVO_DEVICE", (root() + "/other device").c_str(), 1);
  HANDLE foreign = nullptr;
  ASSERT_TRUE(Run(D("tarvo probe.exe"), u"30", &foreign));
  setenv("TARVO_DEVICE", ours.c_str(), 1);
  HANDLE process = nullptr;
  ASSERT_TRUE(Run(D("tarvo probe.exe"), u"30", &process));
  DWORD pid = 0;
  // The child may not show under its new name at once, so the search is repeated for up to about 5
  // seconds.
  for (int i = 0; i < 500 && !pid; ++i) {
    pid = FindProcess(u"TARVO PROBE.EXE");
    if (!pid) usleep(10000);
  }
  // The same program runs twice under one name. Getting the second one's pid shows that the
  // foreign one was passed over.
  EXPECT_EQ(pid, GetProcessId(process));
  EXPECT_EQ(FindProcess(u"platform_tests.exe") != 0, true);
  // A wait of 0 ms only asks for the state: a timeout means still running.
  EXPECT_EQ(WaitForSingleObject(process, 0), WAIT_TIMEOUT);
  HANDLE opened = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(TerminateProcess(opened, 1));
  EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
  // The second handle to the same process has to report the end too, after a wait on the first has
  // already seen it.
  EXPECT_EQ(WaitForSingleObject(opened, 0), WAIT_OBJECT_0);
  EXPECT_EQ(FindProcess(u"tarvo probe.exe"), 0u);  // the foreign one still runs, unseen
  EXPECT_EQ(WaitForSingleObject(foreign, 0), WAIT_TIMEOUT);
  // The list hides a foreign process, but opening it by pid still works. It is ended here so that
  // it does not sleep on for its 30 seconds.
  HANDLE foreign_opened = OpenProcess(PROCESS_ALL_ACCESS, FALSE, GetProcessId(foreign));
  EXPECT_TRUE(TerminateProcess(foreign_opened, 1));
  EXPECT_EQ(WaitForSingleObject(foreign, 10000), WAIT_OBJECT_0);
  CloseHandle(foreign_opened);
  CloseHandle(foreign);
  CloseHandle(opened);
  CloseHandle(process);
}

TEST(Toolhelp, ZombiesAreLeftOut) {
  // A plain fork, so that nothing waits for the child until waitpid below. _exit leaves without
  // running the exit handlers copied from the test program.
  pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  usleep(100000);  // now a zombie until reaped
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  bool seen = false, self = false;
  // Runs to the end of the list on purpose: the last error is that of the final call, and it is
  // read before closing the snapshot can change it.
  for (BOOL ok = Process32FirstW(snapshot, &entry); ok; ok = Process32NextW(snapshot, &entry)) {
    seen |= entry.th32ProcessID == static_cast<DWORD>(child);
    self |= entry.th32ProcessID == GetCurrentProcessId();
  }
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  CloseToolhelp32Snapshot(snapshot);
  EXPECT_FALSE(seen);
  // Finding the test program itself shows that the list was not simply empty.
  EXPECT_TRUE(self);
  waitpid(child, nullptr, 0);
  entry.dwSize = 4;  // a record the caller did not size
  snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  EXPECT_FALSE(Process32FirstW(snapshot, &entry));
  CloseToolhelp32Snapshot(snapshot);
  EXPECT_EQ(CreateToolhelp32Snapshot(0, 0), INVALID_HANDLE_VALUE);
}

}  // namespace

namespace {

// Each signal that asks a program to end arrives as the message, also one sent before any window was
// given.
TEST_F(DeviceTest, EndSignalsArriveAsPostedMessages) {
  // Without a window the signals are already caught, so the raise below does not end the test
  // program.
  ASSERT_TRUE(PostMessageOnEndSignals(nullptr, WM_CLOSE));
  raise(SIGTERM);  // before the window: kept
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"SignalTarget";
  ASSERT_TRUE(RegisterClassW(&wc));
  HWND window = CreateWindowExW(0, u"SignalTarget", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  const UINT kEnd = WM_APP + 7;
  // The kept signal arrives with the message given here, not with the WM_CLOSE of the first call.
  ASSERT_TRUE(PostMessageOnEndSignals(window, kEnd));
  MSG msg;
  ASSERT_TRUE(WaitForPostedMessage(kEnd, 10000, &msg));
  // Each signal is awaited before the next is raised, so every one has to produce its own message.
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    raise(number);
    ASSERT_TRUE(WaitForPostedMessage(kEnd, 10000, &msg)) << number;
    EXPECT_EQ(msg.hwnd, window);
  }
  DestroyWindow(window);
}

}  // namespace
