// The window front end's input, driven by SDL events in a window of SDL's offscreen driver: the mouse
// as the pen at the window's zoom, keys as the device's keys, R turning the phone, focus as activation
// and closing as WM_CLOSE.
#include <SDL.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/screen.h"
#include "platform/shell_ui.h"
#include "platform/window.h"
#include "support/device_fixture.h"
#include "support/message_pump.h"

namespace {

// Runs the SDL front end on a 40 by 60 device screen at zoom 2 and checks what passes between it
// and a program's window. Two tests push SDL events; the front end's thread turns them into window
// messages, and Record stores these in the shared `seen` when the test thread pumps its queue.
// Those tests clear `seen` before a group of events and wait with SeeAtLeast before they index it.
// The cursor test goes the other way: the program sets a cursor and the test polls what the front
// end shows.
std::vector<MSG> seen;

LRESULT CALLBACK Record(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_ACTIVATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_CLOSE:
    case WM_SETTINGCHANGE:
      // Returning 0 for WM_CLOSE keeps DefWindowProcW from destroying the window, so TearDown
      // still has one to destroy.
      seen.push_back(MSG{window, message, wparam, lparam, 0, {0, 0}});
      return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

class ScreenWindow : public DeviceTest {
 protected:
  HWND window = nullptr;
  void SetUp() override {
    setenv("TARVO_HEADLESS", "0", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The tests' numbers rest on these settings: window coordinates are twice the device's, and
    // the width is 40 until the phone is turned.
    WriteWholeFile(device.folder() + "/screen", "size 40 60\nzoom 2\n");
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Record;
    wc.lpszClassName = u"Front";
    RegisterClassW(&wc);
    window =
        CreateWindowExW(0, u"Front", u"Front", WS_VISIBLE, 0, 0, 40, 60, nullptr, nullptr, nullptr, nullptr);
    Panel();  // the program uses its screen: the window opens
    // The window opens on another thread, so this polls for at most 2000 times 5 ms, about ten
    // seconds.
    for (int i = 0; i < 2000 && !ScreenHasWindow(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!ScreenHasWindow()) GTEST_SKIP() << "SDL's offscreen driver gives no window here";
  }
  void TearDown() override {
    if (window) DestroyWindow(window);
    setenv("TARVO_HEADLESS", "1", 1);
    unsetenv("SDL_VIDEODRIVER");
  }
  // Waits until `count` messages were seen (posted from the front end's thread).
  bool SeeAtLeast(size_t count) {
    // Each pass pumps first, because a posted message reaches Record only when this thread
    // dispatches it.
    for (int i = 0; i < 2000 && seen.size() < count; ++i) {
      PumpUntilIdle();
      if (seen.size() < count) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return seen.size() >= count;
  }
  static void Push(SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    // SDL copies the event into its queue, so callers may change and reuse their own struct at
    // once.
    SDL_PushEvent(&e);
  }
};

TEST_F(ScreenWindow, TheMouseIsThePenAndTheKeysAreTheDevicesKeys) {
  // Coming to the foreground can send activation messages; they are pumped and cleared here so
  // that index 0 is the first pen message.
  SetForegroundWindow(window);
  PumpUntilIdle();
  seen.clear();
  SDL_Event e = {};
  e.type = SDL_MOUSEMOTION;  // not pressed: no pen
  e.motion.x = 2, e.motion.y = 2;
  Push(e);
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT, e.button.x = 20, e.button.y = 30;  // window pixels at zoom 2
  Push(e);
  e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 24, e.motion.y = 36;
  Push(e);
  e = {};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT, e.button.x = 26, e.button.y = 40;
  Push(e);
  e = {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_END;
  Push(e);
  e.type = SDL_KEYUP;
  Push(e);
  // If the unpressed move gave a message, it would arrive ahead of the others, and the count or
  // the first entry would be wrong.
  ASSERT_TRUE(SeeAtLeast(5));
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
  // Positions are divided by the zoom: (20, 30) becomes (10, 15), (24, 36) becomes (12, 18) and
  // (26, 40) becomes (13, 20).
  EXPECT_EQ(seen[0].lParam, MAKELPARAM(10, 15));
  EXPECT_EQ(seen[1].message, static_cast<UINT>(WM_MOUSEMOVE));
  EXPECT_EQ(seen[1].lParam, MAKELPARAM(12, 18));
  EXPECT_EQ(seen[2].message, static_cast<UINT>(WM_LBUTTONUP));
  EXPECT_EQ(seen[2].lParam, MAKELPARAM(13, 20));
  EXPECT_EQ(seen[3].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(seen[3].wParam, 0xC3u);
  EXPECT_EQ(seen[4].message, static_cast<UINT>(WM_KEYUP));
}

TEST_F(ScreenWindow, RTurnsThePhoneFocusActivatesAndClosingCloses) {
  PumpUntilIdle();
  seen.clear();
  SDL_Event e = {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_r;
  Push(e);
  ASSERT_TRUE(SeeAtLeast(1));
  EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_SETTINGCHANGE));
  EXPECT_EQ(ReadScreenSettings().orientation, DMDO_90);
  // After a quarter turn the former height of 60 is the width.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 60);

  seen.clear();
  e = {};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  Push(e);
  ASSERT_TRUE(SeeAtLeast(2));
  EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_ACTIVATE));
  EXPECT_EQ(LOWORD(seen[0].wParam), WA_ACTIVE);
  EXPECT_EQ(seen[1].message, static_cast<UINT>(WM_SETFOCUS));
  seen.clear();
  // Only the window event's kind changes; the type set above still holds.
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(e);
  ASSERT_TRUE(SeeAtLeast(2));
  EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_ACTIVATE));
  EXPECT_EQ(LOWORD(seen[0].wParam), WA_INACTIVE);
  EXPECT_EQ(seen[1].message, static_cast<UINT>(WM_KILLFOCUS));
  seen.clear();
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  Push(e);
  ASSERT_TRUE(SeeAtLeast(1));
  EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_CLOSE));
}

TEST_F(ScreenWindow, TheWindowShowsTheProgramsWaitCursorThenTheArrow) {
  const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT), arrow = LoadCursorW(nullptr, IDC_ARROW);
  // Waits until the front end's thread shows `cursor`.
  const auto shows = [](HCURSOR cursor) {
    for (int i = 0; i < 2000 && ScreenWindowCursor() != cursor; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return ScreenWindowCursor() == cursor;
  };
  SetCursor(wait);
  EXPECT_TRUE(shows(wait));
  SetCursor(arrow);
  EXPECT_TRUE(shows(arrow));
  SetCursor(nullptr);  // no cursor of the program's: the arrow
  // The arrow may already be showing here, so checking for it now would prove nothing. Showing the
  // wait cursor first makes the last check depend on the null cursor being handled.
  SetCursor(wait);
  EXPECT_TRUE(shows(wait));
  SetCursor(nullptr);
  EXPECT_TRUE(shows(arrow));
}

}  // namespace
