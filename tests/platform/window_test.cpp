// Windows of one process: creation and WM_CREATE, destruction, classes, subclassing, the default
// procedure, the search by class and title, focus and activation, and the screen metrics.
#include "platform/window.h"

#include <string>
#include <vector>

#include "support/device_fixture.h"
#include "support/message_pump.h"

namespace {

// Drives the window layer through one class whose procedure logs each message it receives, then
// compares that log with the calls made. The fixture empties the log and registers the class; Make
// creates windows and remembers their handles so that teardown can destroy them before the class
// goes. The log, the copied creation record and the planned answer to WM_CREATE are globals
// because a window procedure is a plain function with no link to the fixture. A test clears the
// log just before the step it studies, so that earlier messages do not count.
struct Seen {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};
std::vector<Seen> seen;
// What RecordingProc returns for WM_CREATE. A test sets it to -1 to refuse the window; SetUp puts
// it back to 0 so that a refusal does not carry over to the next test.
LRESULT create_answer = 0;
// A copy, because the record behind lparam is only valid while WM_CREATE is being handled and the
// tests read it after CreateWindowExW has returned.
CREATESTRUCTW create_copy;
BOOL window_alive_in_create = FALSE;

// Logs before handling, so messages sent from inside DefWindowProcW come after the one that caused
// them. WM_CREATE is answered here and does not reach the default procedure.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  seen.push_back({window, message, wparam, lparam});
  if (message == WM_CREATE) {
    create_copy = *reinterpret_cast<CREATESTRUCTW*>(lparam);
    window_alive_in_create = IsWindow(window);
    // Stored while creation is still running; reading 77 back later shows that creation does not
    // wipe the slot afterwards.
    SetWindowLongW(window, GWL_USERDATA, 77);
    return create_answer;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Keeps arrival order. A null window selects the messages of all windows.
std::vector<UINT> Messages(HWND window) {
  std::vector<UINT> out;
  for (auto& s : seen)
    if (!window || s.window == window) out.push_back(s.message);
  return out;
}

class WindowTest : public DeviceTest {
 protected:
  void SetUp() override {
    seen.clear();
    create_answer = 0;
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = u"Recorder";
    ASSERT_NE(0, RegisterClassW(&wc));
  }
  // The windows go first, since a class that still has a window cannot be unregistered. Results
  // are ignored: a test may already have destroyed its windows or removed the class.
  void TearDown() override {
    for (HWND w : made_) DestroyWindow(w);
    UnregisterClassW(u"Recorder", nullptr);
  }
  // Place, size and creation parameter are fixed, and the tests calculate with them: left 1, top
  // 2, width 30, height 40. The result is remembered even when creation fails.
  HWND Make(LPCWSTR title, DWORD style = 0, HWND parent = nullptr) {
    HWND w = CreateWindowExW(0, u"Recorder", title, style, 1, 2, 30, 40, parent, nullptr, nullptr,
                             reinterpret_cast<LPVOID>(0x1234));
    made_.push_back(w);
    return w;
  }

 private:
  std::vector<HWND> made_;
};

TEST_F(WindowTest, CreateSendsWmCreateInsideTheCallWithTheCreationRecord) {
  HWND w = Make(u"Main", WS_DISABLED);
  ASSERT_NE(nullptr, w);
  // An exact match: one more message sent during creation would fail here.
  ASSERT_EQ(std::vector<UINT>{WM_CREATE}, Messages(w));
  EXPECT_TRUE(window_alive_in_create);
  EXPECT_EQ(reinterpret_cast<LPVOID>(0x1234), create_copy.lpCreateParams);
  EXPECT_EQ(30, create_copy.cx);
  EXPECT_EQ(40, create_copy.cy);
  EXPECT_EQ(static_cast<LONG>(WS_DISABLED), create_copy.style);
  EXPECT_EQ(77, GetWindowLongW(w, GWL_USERDATA));
  EXPECT_FALSE(IsWindowVisible(w));
  EXPECT_FALSE(IsWindowEnabled(w));
  RECT r;
  ASSERT_TRUE(GetWindowRect(w, &r));
  EXPECT_EQ(1, r.left);
  // Screen coordinates: top 2 plus height 40.
  EXPECT_EQ(42, r.bottom);
  ASSERT_TRUE(GetClientRect(w, &r));
  // The client area is as wide as the whole window, so no border is taken off.
  EXPECT_EQ(30, r.right);
  EXPECT_EQ(w, FindWindowW(u"Recorder", u"Main"));
}

TEST_F(WindowTest, CreateAnsweredWithMinusOneFailsAndLeavesNoWindow) {
  create_answer = -1;
  HWND w = Make(u"Refused");
  EXPECT_EQ(nullptr, w);
  ASSERT_FALSE(seen.empty());
  // The caller got only null, so the log is the one place that still has the refused window's
  // handle.
  HWND made = seen[0].window;
  // A refused window still gets both destruction messages, so its procedure can release what it
  // set up in WM_CREATE.
  EXPECT_EQ((std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}), Messages(made));
  EXPECT_FALSE(IsWindow(made));
  EXPECT_EQ(nullptr, FindWindowW(u"Recorder", u"Refused"));
}

TEST_F(WindowTest, ClassRegistrationErrors) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = u"RECORDER";  // class names ignore case
  EXPECT_EQ(0, RegisterClassW(&wc));
  EXPECT_EQ(static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS), GetLastError());
  EXPECT_EQ(nullptr, CreateWindowExW(0, u"Nobody", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
  HWND w = Make(u"x");
  EXPECT_FALSE(UnregisterClassW(u"Recorder", nullptr));  // it still has a window
  DestroyWindow(w);
  // Works now that the last window is gone; the second attempt fails because the name is no longer
  // registered.
  EXPECT_TRUE(UnregisterClassW(u"Recorder", nullptr));
  EXPECT_FALSE(UnregisterClassW(u"Recorder", nullptr));
}

// SubclassProc forwards through this, so it must hold the old procedure before the window gets its
// next message.
WNDPROC previous_proc;
std::vector<UINT> subclass_seen;
LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  subclass_seen.push_back(message);
  if (message == WM_APP + 1) return 5;  // swallowed
  return CallWindowProcW(previous_proc, window, message, wparam, lparam);
}

TEST_F(WindowTest, SubclassingReplacesTheProcedureAndChainsToTheOldOne) {
  HWND w = Make(u"Sub");
  previous_proc =
      reinterpret_cast<WNDPROC>(SetWindowLongW(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
  EXPECT_EQ(RecordingProc, previous_proc);
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(SubclassProc), GetWindowLongW(w, GWL_WNDPROC));
  seen.clear();
  EXPECT_EQ(5, SendMessageW(w, WM_APP + 1, 0, 0));
  SendMessageW(w, WM_APP + 2, 0, 0);
  // Sent messages arrive inside the call, this one through the queue; both routes must reach the
  // replaced procedure.
  PostMessageW(w, WM_APP + 3, 0, 0);
  PumpUntilIdle();
  EXPECT_EQ((std::vector<UINT>{WM_APP + 1, WM_APP + 2, WM_APP + 3}), subclass_seen);
  // WM_APP + 1 is absent because SubclassProc answered it without forwarding.
  EXPECT_EQ((std::vector<UINT>{WM_APP + 2, WM_APP + 3}), Messages(w));
  SetWindowLongW(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previous_proc));
  subclass_seen.clear();
  SendMessageW(w, WM_APP + 1, 0, 0);
  EXPECT_TRUE(subclass_seen.empty());
  EXPECT_EQ(0, SetWindowLongW(w, GWL_WNDPROC, 0));  // a null procedure is refused
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(RecordingProc), GetWindowLongW(w, GWL_WNDPROC));
}

TEST_F(WindowTest, DefaultProcedureAnswersForwardedMessagesAndCloseDestroys) {
  HWND parent = Make(u"Parent");
  HWND child = Make(u"Child", WS_CHILD, parent);
  // RecordingProc passes both messages on, so these answers, 0 and 1, are those of DefWindowProcW.
  EXPECT_EQ(0, SendMessageW(parent, WM_FORWARDMSG, 0, 0));
  EXPECT_EQ(1, SendMessageW(parent, WM_ERASEBKGND, 0, 0));
  seen.clear();
  PostMessageW(parent, WM_CLOSE, 0, 0);
  PumpUntilIdle();
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(child));
  // Only the parent is asked to close. The child goes down with it and sees just the two
  // destruction messages.
  EXPECT_EQ((std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}), Messages(parent));
  EXPECT_EQ((std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}), Messages(child));
  EXPECT_FALSE(PostMessageW(parent, WM_APP, 0, 0));
  EXPECT_FALSE(DestroyWindow(parent));
}

TEST_F(WindowTest, FindWindowMatchesClassAndTitleExactly) {
  HWND a = Make(u"Tarvo");
  HWND b = Make(u"");
  // Has a matching class and title, yet the table expects null for it: the search covers top-level
  // windows only.
  Make(u"Child", WS_CHILD, a);
  struct Case {
    LPCWSTR class_name, title;
    HWND expected;
  } cases[] = {
      {u"Recorder", u"Tarvo", a},       {nullptr, u"Tarvo", a},           {u"Recorder", u"", b},
      {u"Recorder", u"tarvo", nullptr}, {u"recorder", u"Tarvo", nullptr}, {u"Recorder", u"Child", nullptr},
      {u"Other", nullptr, nullptr},
  };
  // Case counts for both strings here: "recorder" finds nothing, although registration treats
  // u"RECORDER" as the same class.
  for (auto& c : cases) EXPECT_EQ(c.expected, FindWindowW(c.class_name, c.title));
  // A null title matches whatever the title is. Two top-level windows qualify, so the test does
  // not say which one is returned.
  EXPECT_NE(nullptr, FindWindowW(u"Recorder", nullptr));
}

TEST_F(WindowTest, ForegroundAndFocusChangesAreAnnounced) {
  HWND a = Make(u"A");
  HWND b = Make(u"B");
  seen.clear();
  // The handle OR 1 names the same window.
  ASSERT_TRUE(SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(a) | 1)));
  EXPECT_EQ(a, GetForegroundWindow());
  EXPECT_EQ(a, GetFocus());
  EXPECT_EQ((std::vector<UINT>{WM_ACTIVATE, WM_SETFOCUS}), Messages(a));
  EXPECT_EQ(static_cast<WPARAM>(WA_ACTIVE), seen[0].wparam);
  seen.clear();
  SetForegroundWindow(a);  // already in front: nothing new
  EXPECT_TRUE(seen.empty());
  SetForegroundWindow(b);
  EXPECT_EQ((std::vector<UINT>{WM_ACTIVATE, WM_KILLFOCUS}), Messages(a));
  EXPECT_EQ((std::vector<UINT>{WM_ACTIVATE, WM_SETFOCUS}), Messages(b));
  // The first entry is the old window's deactivation, so it is told before the new window is
  // activated.
  EXPECT_EQ(static_cast<WPARAM>(WA_INACTIVE), seen[0].wparam);
  seen.clear();
  // Minimising the window in front takes it out of the front.
  ShowWindow(b, SW_SHOW);
  // ShowWindow returns whether the window was visible before the call: true here, false for the
  // first showing of a below.
  EXPECT_TRUE(ShowWindow(b, SW_MINIMIZE));
  EXPECT_FALSE(IsWindowVisible(b));
  // No other window moves up to the front, although a still exists.
  EXPECT_EQ(nullptr, GetForegroundWindow());
  EXPECT_EQ((std::vector<UINT>{WM_ACTIVATE, WM_KILLFOCUS}), Messages(b));
  // Showing activates it again; SW_SHOWNOACTIVATE does not.
  seen.clear();
  EXPECT_FALSE(ShowWindow(a, SW_SHOWNOACTIVATE));
  EXPECT_TRUE(IsWindowVisible(a));
  EXPECT_TRUE(seen.empty());
  ShowWindow(b, SW_SHOW);
  EXPECT_EQ(b, GetForegroundWindow());
}

TEST_F(WindowTest, StyleBitsFollowEnableAndShow) {
  HWND w = Make(u"S", WS_DISABLED);
  // EnableWindow returns whether the window was disabled before the call, so the second call, on
  // an enabled window, gives FALSE.
  EXPECT_TRUE(EnableWindow(w, TRUE));  // it was disabled
  EXPECT_TRUE(IsWindowEnabled(w));
  EXPECT_EQ(0, GetWindowLongW(w, GWL_STYLE) & WS_DISABLED);
  EXPECT_FALSE(EnableWindow(w, FALSE));
  // Replaces the whole style word: WS_VISIBLE comes in and the WS_DISABLED set just above drops
  // out, so the window is enabled again.
  SetWindowLongW(w, GWL_STYLE, WS_VISIBLE);
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_TRUE(IsWindowEnabled(w));
  MoveWindow(w, 5, 6, 7, 8, TRUE);
  RECT r;
  GetWindowRect(w, &r);
  // MoveWindow takes a width and height, not corners: 5 + 7 = 12 and 6 + 8 = 14.
  EXPECT_EQ(12, r.right);
  EXPECT_EQ(14, r.bottom);
  // SWP_NOSIZE makes the two zeros count for nothing; the width stays 7, so the right edge is 100
  // + 7 = 107.
  SetWindowPos(w, HWND_TOP, 100, 100, 0, 0, SWP_NOSIZE);
  GetWindowRect(w, &r);
  EXPECT_EQ(100, r.left);
  EXPECT_EQ(107, r.right);
}

TEST_F(WindowTest, ScreenMetricsComeFromTheDeviceSettings) {
  // A bad file is rejected as a whole: "-5 10" gives 480 by 800, not a height of 10.
  struct Case {
    const char* file;  // null: no file
    int cx, cy;
  } cases[] = {{nullptr, 480, 800},
               {"240 320\n", 240, 320},
               {"junk", 480, 800},
               {"-5 10", 480, 800},
               {"99999 10", 480, 800}};
  // The file changes between rounds within one process, so the metrics must follow it and not keep
  // the first answer.
  for (auto& c : cases) {
    std::remove((device.folder() + "/screen").c_str());
    if (c.file) WriteWholeFile(device.folder() + "/screen", c.file);
    EXPECT_EQ(c.cx, GetSystemMetrics(SM_CXSCREEN)) << (c.file ? c.file : "none");
    EXPECT_EQ(c.cy, GetSystemMetrics(SM_CYSCREEN));
  }
}

}  // namespace
