// The settings program under the finger and the keys: taps on rows and arrows, held arrows, the bottom
// bar and its prompt, kinetic scrolling and the bounce on the manual clock, rotation, the task bar.
#include <cmath>

#include "platform/code_pages.h"
#include "platform/screen.h"
#include "platform/shell_ui.h"
#include "settings/player_restart.h"
#include "settings/status_bar.h"
#include "settings_screen_fixture.h"

namespace {

// Tests act through window messages and read the outcome from the program's globals Ui, Layout and
// OptionRows. A failed ASSERT inside a helper leaves that helper but not the test that called it.
class Input : public SettingsScreenTest {
 protected:
  // Has to be called on the main menu. A menu row answers to a press of more than 100 ms, so Tap's
  // default hold must be longer than that.
  void OpenPage(int page) {
    Tap(Layout.width / 2, MenuRowY(page));
    ASSERT_EQ(Ui.screenState, SCREEN_PAGE);
    ASSERT_EQ(Ui.currentPage, page);
  }
  // Runs frame ticks until the glide has stopped; returns the offsets after each tick.
  std::vector<int32_t> Glide(int max_ticks = 200) {
    // An empty result means that nothing was moving when the call was made. The loop waits for
    // both the glide and the bounce, since one can follow the other, and max_ticks keeps a list
    // that never comes to rest from hanging the test.
    std::vector<int32_t> offsets;
    for (int i = 0; i < max_ticks && (Ui.kineticDistance != 0.0 || Ui.bounce); ++i) {
      PumpFor(FRAME_MS);
      offsets.push_back(Ui.offset);
    }
    return offsets;
  }
  // Landscape on the small device: the lists no longer fit and scroll.
  void StartLandscape() {
    // The program starts upright and is turned afterwards, so the start orientation stays 0 while
    // the current one is 90 degrees. Key tests that use this helper see rotated arrows.
    Start("240x320");
    ASSERT_TRUE(RotateDeviceScreen(DMDO_90));
    PumpFor(FRAME_MS);
    ASSERT_EQ(Layout.width, 320);
    ASSERT_EQ(Layout.height, 240);
  }
  OptionRow& Row(int page, int row) { return OptionRows[page][row]; }
};

TEST_F(Input, SwitchesAndSteppersChangeByTaps) {
  Start("480x800");
  OpenPage(0);
  Tap(SwitchX(), ControlY(0));
  EXPECT_EQ(Row(0, 0).value, 0);
  Tap(SwitchX(), ControlY(0));
  EXPECT_EQ(Row(0, 0).value, 1);
  // Fast forward pace from 10: right to 20 in steps of 1, then 25; left back; never below 5.
  for (int i = 0; i < 11; ++i) Tap(RightArrowX(), ControlY(4));
  // Ten taps lead from 10 to 20 and the eleventh adds 5.
  EXPECT_EQ(Row(0, 4).value, 25);
  Tap(LeftArrowX(), ControlY(4));
  EXPECT_EQ(Row(0, 4).value, 20);
  // At steps of 1, fifteen taps are enough to get from 20 to 5; the other five press against the
  // lower limit.
  for (int i = 0; i < 20; ++i) Tap(LeftArrowX(), ControlY(4));
  EXPECT_EQ(Row(0, 4).value, 5);
  // A press that moves away before the release changes nothing.
  SendMessageW(MainWindow, WM_LBUTTONDOWN, 1, Point(RightArrowX(), ControlY(4)));
  SendMessageW(MainWindow, WM_LBUTTONUP, 0, Point(RightArrowX() - S(40), ControlY(4)));
  EXPECT_EQ(Row(0, 4).value, 5);
}

TEST_F(Input, AHeldArrowRepeatsAfter250MsAndTheReleaseAddsNoStep) {
  Start("480x800");
  OpenPage(1);
  ASSERT_EQ(Row(1, 1).value, 25);
  SendMessageW(MainWindow, WM_LBUTTONDOWN, 1, Point(RightArrowX(), ControlY(1)));
  // 240 ms is just short of the 250 ms delay, so the value must still be the one from before the
  // press.
  PumpFor(240);
  EXPECT_EQ(Row(1, 1).value, 25);  // not yet
  PumpFor(4 * FRAME_MS);
  EXPECT_GE(Row(1, 1).value, 40);
  EXPECT_LE(Row(1, 1).value, 50);
  // Taken before the release, so that the step a short tap would add shows up as a difference. The
  // ten frames after the release then show that repeating has ended too.
  int32_t held = Row(1, 1).value;
  SendMessageW(MainWindow, WM_LBUTTONUP, 0, Point(RightArrowX(), ControlY(1)));
  EXPECT_EQ(Row(1, 1).value, held);
  PumpFor(10 * FRAME_MS);
  EXPECT_EQ(Row(1, 1).value, held);
}

TEST_F(Input, ADisabledRowIgnoresTapsUntilTheRowItDependsOnIsSet) {
  Start("480x800");
  OpenPage(3);
  ASSERT_EQ(Row(3, 0).value, 0);
  // Row 0 is still 0, so this tap must leave row 1 at 100. Once row 0 is 1, the same tap gives
  // 101.
  Tap(RightArrowX(), ControlY(1));
  EXPECT_EQ(Row(3, 1).value, 100);
  Tap(RightArrowX(), ControlY(0));
  EXPECT_EQ(Row(3, 0).value, 1);
  Tap(RightArrowX(), ControlY(1));
  EXPECT_EQ(Row(3, 1).value, 101);
  Tap(RightArrowX(), ControlY(0));
  Tap(RightArrowX(), ControlY(0));
  EXPECT_EQ(Row(3, 0).value, 2);  // at most the largest choice
  EXPECT_TRUE(MatchesScreenshot(&Display, Shot("page3_shuffle")));
}

TEST_F(Input, AMenuTapNeedsMoreThan100Ms) {
  Start("480x800");
  Tap(Layout.width / 2, MenuRowY(2), 80);
  EXPECT_EQ(Ui.screenState, SCREEN_MAIN_MENU);
  // 100 ms itself is not enough, hence 101 as the shortest accepted hold.
  Tap(Layout.width / 2, MenuRowY(2), 101);
  EXPECT_EQ(Ui.screenState, SCREEN_PAGE);
  EXPECT_EQ(Ui.currentPage, 2);
}

TEST_F(Input, DefaultConfirmedRestoresTheValuesAndKeepsRunning) {
  Start("240x320");
  OpenPage(2);
  Tap(RightArrowX(), ControlY(2));
  EXPECT_EQ(Row(2, 2).value, 1);
  Tap(ZoneX(ZONE_DEFAULT), BarY());
  ASSERT_EQ(Ui.confirmation, CONFIRM_DEFAULT);
  // The picture has to be compared before Yes is tapped, because the answer closes the prompt.
  EXPECT_TRUE(MatchesScreenshot(&Display, Shot("confirm_default")));
  Tap(Layout.yesX + 4, Layout.promptButtonTop + 4);
  EXPECT_EQ(Ui.confirmation, CONFIRM_NONE);
  EXPECT_EQ(Row(2, 2).value, 0);
  EXPECT_FALSE(Ui.exitFlag);
  // Restoring changes the rows in memory and does not write to the registry; that is left to OK.
  EXPECT_FALSE(KeyExists());
}

// A stand-in of the lock-screen program's window, counting what reaches it.
int lock_screen_goodbyes = 0;
// Counts the goodbye and still passes every message on, so the window is created and destroyed in
// the usual way.
LRESULT CALLBACK LockScreen(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == LOCK_SCREEN_UNREGISTER) ++lock_screen_goodbyes;
  return DefWindowProcW(w, m, wp, lp);
}

TEST_F(Input, OkConfirmedSavesAndEnds) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = LockScreen;
  wc.lpszClassName = LOCK_SCREEN_WINDOW;
  ASSERT_TRUE(RegisterClassW(&wc));
  // The window has to exist before the program exits, or the goodbye would have no receiver to
  // count it.
  HWND lock = CreateWindowExW(0, LOCK_SCREEN_WINDOW, LOCK_SCREEN_WINDOW, 0, 0, 0, 1, 1, nullptr, nullptr,
                              nullptr, nullptr);
  Start("480x800");
  OpenPage(4);
  Tap(LeftArrowX(), ControlY(0));
  EXPECT_EQ(Row(4, 0).value, 1);
  Tap(ZoneX(ZONE_OK), BarY());
  ASSERT_EQ(Ui.confirmation, CONFIRM_SAVE);
  Tap(Layout.yesX + 4, Layout.promptButtonTop + 4);
  EXPECT_TRUE(Ui.exitFlag);
  EXPECT_EQ(ValueBytes(u"DisplayMode"), std::string(1, '\1'));
  // Yes sets the exit flag and stores the values; the goodbye is counted after a frame has been
  // pumped. The WM_CLOSE that follows must not run the exit a second time.
  PumpFor(FRAME_MS);
  EXPECT_EQ(lock_screen_goodbyes, 1);  // the exit ran, once
  SendMessageW(MainWindow, WM_CLOSE, 0, 0);
  PumpFor(FRAME_MS);
  EXPECT_EQ(lock_screen_goodbyes, 1);
  DestroyWindow(lock);
}

TEST_F(Input, WithNoPromptOkAndCancelActAtOnceAndDefaultStillAsks) {
  NoPrompt = 1;
  Start("480x800");
  Tap(Layout.defaultX + 2, BarY());
  EXPECT_EQ(Ui.confirmation, CONFIRM_DEFAULT);
  Tap(Layout.noX + 4, Layout.promptButtonTop + 4);
  EXPECT_EQ(Ui.confirmation, CONFIRM_NONE);
  Tap(Layout.okX + 2, BarY());
  EXPECT_EQ(Ui.confirmation, CONFIRM_NONE);
  EXPECT_TRUE(Ui.exitFlag);
  // No row was changed, yet the key exists: OK writes the values even when they are still the
  // built-in ones.
  EXPECT_TRUE(KeyExists());
}

TEST_F(Input, BackOnTheMainMenuDoesNothingAndCancelAsks) {
  Start("480x800");
  Tap(ZoneX(ZONE_BACK), BarY());
  EXPECT_EQ(Ui.screenState, SCREEN_MAIN_MENU);
  EXPECT_EQ(Ui.confirmation, CONFIRM_NONE);
  // The last zone takes a finger at the very right edge.
  Tap(Layout.width - 1, BarY());
  EXPECT_EQ(Ui.confirmation, CONFIRM_NONE);  // outside the Cancel label on the main menu
  Tap(Layout.cancelX + 2, BarY());
  EXPECT_EQ(Ui.confirmation, CONFIRM_CANCEL);
  Tap(Layout.yesX + 4, Layout.promptButtonTop + 4);
  EXPECT_TRUE(Ui.exitFlag);
  // Cancel raises the same exit flag as OK; the absent key is what shows that nothing was saved.
  EXPECT_FALSE(KeyExists());
}

TEST_F(Input, OnAListThatFitsDragsDoNotScroll) {
  Start("480x800");
  // Drag takes x, the start and end y, the number of moves and the milliseconds per move: here 200
  // pixels up in five moves of 20 ms. Glide then brings out any movement left over after the
  // release.
  Drag(Layout.width / 2, 400, 200, 5, 20);
  Glide();
  EXPECT_EQ(Ui.offset, 0);
}

TEST_F(Input, ASlowDragStopsDeadAndAFastOneGlidesSlowingByATenth) {
  StartLandscape();
  OpenPage(0);
  ASSERT_LT(Ui.minOffset, 0);
  // 2 pixels every 100 ms: 20 pixels per second.
  Drag(160, 150, 140, 5, 100);
  // The offset follows the finger: 10 pixels up from 0 gives -10. Nothing may be left to glide
  // after the release, so the list stays there.
  EXPECT_EQ(Ui.offset, -10);
  EXPECT_TRUE(Glide().empty());
  EXPECT_EQ(Ui.offset, -10);
  // 10 pixels every 20 ms: 500 pixels per second; the glide's steps follow distance x 120 / time.
  Drag(160, 150, 120, 3, 20);
  ASSERT_EQ(Ui.offset, -40);
  double distance = Ui.kineticDistance;
  // Three moves of 10 pixels at 20 ms each give a distance of 30 and a time of 60, the two inputs
  // of the steps computed below.
  ASSERT_EQ(distance, 30.0);
  ASSERT_EQ(Ui.kineticTime, 60);
  std::vector<int32_t> offsets = Glide();
  std::vector<int32_t> expected;
  int32_t offset = -40;
  for (;;) {
    // The first step is 30 x 120 / 60 = 60, from -40 to -100; then 27 gives 54, to -154, and 24.3
    // gives 48.6, cut to 48, to -202 if the list is that long. The distance keeps its fraction;
    // the cast cuts just the step.
    int32_t step = static_cast<int32_t>(distance * 120.0 / 60.0);
    // Below a distance of 0.5 the step truncates to 0. Without this exit the loop would not end on
    // a list long enough to let the glide run out.
    if (step == 0) break;
    offset -= step;
    if (offset < Ui.minOffset) break;  // the glide reaches the end: the bounce follows
    expected.push_back(offset);
    distance *= 0.9;
  }
  // The recorded offsets may also hold the bounce and so be longer than the expected ones, but
  // they must not be shorter, or the loop below would read past their end.
  ASSERT_GE(offsets.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(offsets[i], expected[i]) << i;
  EXPECT_EQ(Ui.offset, Ui.minOffset);  // sprung back and stopped exactly at the end
}

TEST_F(Input, ADragPastTheTopFollowsTheFingerAndSpringsBackExactly) {
  StartLandscape();
  Drag(160, 60, 120, 6, 30);
  // The finger went 60 pixels down from offset 0, so the list stands 60 pixels below its top.
  // Positive offsets lie past the top, those under minOffset past the bottom.
  EXPECT_EQ(Ui.offset, 60);
  EXPECT_TRUE(Ui.bounce);
  Glide();
  EXPECT_EQ(Ui.offset, 0);
  EXPECT_FALSE(Ui.bounce);
  // Past the bottom, and a second drag while it springs back: it still ends at the end.
  Drag(160, 190, 10, 9, 30);
  EXPECT_LT(Ui.offset, Ui.minOffset);
  // One frame lets the spring-back begin, so that the second drag really interrupts it.
  PumpFor(FRAME_MS);
  Drag(160, 150, 100, 5, 30);
  Glide();
  EXPECT_EQ(Ui.offset, Ui.minOffset);
  // A page whose list is dragged one pixel past its end: the first step of the pull-back truncates to
  // nothing, and the list is put at the end rather than left hanging past it.
  Tap(ZoneX(1) - 20, MenuRowY(4));
  ASSERT_EQ(Ui.currentPage, 4);
  ASSERT_LT(Ui.minOffset, 0);
  // The menu was left at its end, so 0 here shows that opening a page starts its list at the top.
  // The next drag relies on it: it moves the finger by minOffset - 1, which lands one pixel past
  // the end only from 0.
  ASSERT_EQ(Ui.offset, 0);
  Drag(160, 180, 180 + Ui.minOffset - 1, 7, 30);
  EXPECT_EQ(Ui.offset, Ui.minOffset - 1);
  Glide();
  EXPECT_EQ(Ui.offset, Ui.minOffset);
}

TEST_F(Input, KeysScrollHalfARowAndTheQuitKeysEnd) {
  StartLandscape();
  // Turned by a quarter since the start, the key to the right is the start's Down.
  SendMessageW(MainWindow, WM_KEYDOWN, VK_RIGHT, 0);
  // The key press moves the list at once, with no frame pumped. After the release a glide carries
  // it further, which the comparison below checks.
  EXPECT_EQ(Ui.offset, -(Layout.rowHeight / 2));
  SendMessageW(MainWindow, WM_KEYUP, VK_RIGHT, 0);
  Glide();
  EXPECT_LT(Ui.offset, -(Layout.rowHeight / 2));
  SendMessageW(MainWindow, WM_KEYDOWN, VK_F4, 0);
  MSG msg;
  // Taking WM_QUIT out of the queue also keeps it from reaching a later message loop of this test
  // process.
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

LRESULT CALLBACK Quiet(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

TEST_F(Input, TheTaskBarLeavesTheScreenWhileTheProgramIsInFrontAndComesBackAfterATurnAndAtTheEnd) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = Quiet;
  wc.lpszClassName = TASK_BAR_CLASS;
  ASSERT_TRUE(RegisterClassW(&wc));
  HWND bar = CreateWindowExW(0, TASK_BAR_CLASS, nullptr, WS_VISIBLE, 0, 0, 240, 26, nullptr, nullptr, nullptr,
                             nullptr);
  Start("240x320");
  RECT rect;
  GetWindowRect(bar, &rect);
  // Hidden means moved up by its own 26 pixels and also shrunk to no height, so showing it again
  // has to restore both.
  EXPECT_EQ(rect.top, -26);
  EXPECT_EQ(rect.bottom - rect.top, 0);
  ASSERT_TRUE(RotateDeviceScreen(DMDO_90));
  PumpFor(10);
  GetWindowRect(bar, &rect);
  EXPECT_EQ(rect.top, 0);  // shown while the screen turns
  EXPECT_EQ(rect.right, 320);
  PumpFor(500);
  GetWindowRect(bar, &rect);
  EXPECT_LT(rect.top, 0);  // and hidden again
  QuitSettings();
  GetWindowRect(bar, &rect);
  EXPECT_EQ(rect.top, 0);
  // A top of 0 alone would not do: the bar had been shrunk to no height, so the bottom must be
  // below the screen's edge again.
  EXPECT_GT(rect.bottom, 0);
  DestroyWindow(bar);
}

TEST_F(Input, LeavingShowsTheTaskBarAndComingBackHidesIt100MsLater) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = Quiet;
  wc.lpszClassName = TASK_BAR_CLASS;
  ASSERT_TRUE(RegisterClassW(&wc));
  HWND bar = CreateWindowExW(0, TASK_BAR_CLASS, nullptr, WS_VISIBLE, 0, 0, 240, 26, nullptr, nullptr, nullptr,
                             nullptr);
  Start("240x320");
  RECT rect;
  SendMessageW(MainWindow, WM_ACTIVATE, WA_INACTIVE, 0);
  GetWindowRect(bar, &rect);
  EXPECT_EQ(rect.top, 0);
  SendMessageW(MainWindow, WM_ACTIVATE, WA_ACTIVE, 0);
  // 90 ms and then 20 more put the two checks at 90 and 110 ms, on either side of the 100 ms
  // delay.
  PumpFor(90);
  GetWindowRect(bar, &rect);
  EXPECT_EQ(rect.top, 0);
  PumpFor(20);
  GetWindowRect(bar, &rect);
  EXPECT_LT(rect.top, 0);
  DestroyWindow(bar);
}

TEST_F(SettingsScreenTest, FocusBeforeTheFirstAppearanceStartsNoTimer) {
  WriteWholeFile(device.folder() + "/screen", "model 240x320\n");
  std::filesystem::copy(std::string(TARVO_SKINS_DIR) + "/s0/gfx", program_dir_ + "/gfx",
                        std::filesystem::copy_options::recursive);
  InitScaleShift();
  // InitInstance is called directly so that focus and size messages can be sent before any frame
  // has been pumped.
  ASSERT_TRUE(InitInstance(nullptr, SW_SHOW));
  SendMessageW(MainWindow, WM_SETFOCUS, 0, 0);
  SendMessageW(MainWindow, WM_SIZE, 0, 0);
  // KillTimer reports failure when there is no such timer, which makes it a probe. The call at the
  // end succeeds and thereby stops the frame timer as well.
  EXPECT_FALSE(KillTimer(MainWindow, TIMER_FRAME));
  EXPECT_FALSE(KillTimer(MainWindow, TIMER_CLOCK));
  PumpFor(10);
  EXPECT_TRUE(Ui.started);
  EXPECT_TRUE(KillTimer(MainWindow, TIMER_FRAME));
}

TEST_F(Input, ATurnOnAPageKeepsThePageAndPutsItsListBackToTheTop) {
  Start("240x320");
  OpenPage(0);
  ASSERT_TRUE(RotateDeviceScreen(DMDO_90));
  PumpFor(FRAME_MS);
  EXPECT_EQ(Ui.screenState, SCREEN_PAGE);
  EXPECT_EQ(Ui.currentPage, 0);
  PumpFor(2 * FRAME_MS);
  EXPECT_TRUE(MatchesScreenshot(&Display, Shot("page0_landscape")));
  // The list is scrolled first; otherwise an offset of 0 after the turn back would prove nothing.
  Drag(160, 150, 100, 5, 30);
  EXPECT_LT(Ui.offset, 0);
  ASSERT_TRUE(RotateDeviceScreen(DMDO_0));
  PumpFor(FRAME_MS);
  EXPECT_EQ(Ui.offset, 0);
  EXPECT_EQ(Layout.width, 240);
  EXPECT_TRUE(MatchesScreenshot(&Display, Shot("page0_after_turns")));
  // The same orientation again changes nothing.
  SendMessageW(MainWindow, WM_SIZE, 0, 0);
  EXPECT_EQ(Layout.width, 240);
}

TEST_F(Input, StatusMessagesSetTheIconsWithinTheirTables) {
  Start("240x320");
  const struct {
    UINT message;
    WPARAM wparam;
    int slot;
    BYTE icon;
  } cases[] = {
      {MSG_BLUETOOTH, 1, 1, 4},
      {MSG_BLUETOOTH, 2, 1, 0},
      {MSG_WIFI, 2, 2, 5},
      {MSG_WIFI, 1, 2, 0},
      {MSG_BT_HEADSET, 1, 3, 8},
      {MSG_WIRED_HEADSET, 1, 3, 6},
      {MSG_HEADSET_FLAGS, 0x14, 3, 9},
      {MSG_HEADSET_FLAGS, 0x10, 3, 8},
      {MSG_CONNECTIONS, 2, 4, 7},
      {MSG_CONNECTIONS, 0, 4, 0},
  };
  // Order matters: where a message is sent twice in a row for the same slot, the first sets an
  // icon, so the 0 after it shows that the icon was cleared.
  for (const auto& c : cases) {
    SendMessageW(MainWindow, c.message, c.wparam, 0);
    EXPECT_EQ(StatusIcons[c.slot], c.icon) << std::hex << c.message << " " << c.wparam;
  }
  SendMessageW(MainWindow, MSG_SIGNAL, 95, 0);
  EXPECT_EQ(SignalBars, 5);
  SendMessageW(MainWindow, MSG_SIGNAL, 14, 0);
  EXPECT_EQ(SignalBars, 0);
  SendMessageW(MainWindow, MSG_SIGNAL, 0xFF, 0);  // (255 + 5) mod 256 = 4: no bars rather than too many
  EXPECT_LE(SignalBars, 5);
  SendMessageW(MainWindow, MSG_RADIO, 200, 0);
  // 200 is held at 7, so the value stays inside its table.
  EXPECT_EQ(RadioConnected, 7);
  SendMessageW(MainWindow, MSG_BATTERY, 150, 1);
  // Unlike the radio value, the battery level is kept as sent, so it is the drawing that has to
  // cope with 150.
  EXPECT_EQ(BatteryLevel, 150);
  PumpFor(FRAME_MS);  // a level above 100 draws no fill
  SendMessageW(MainWindow, MSG_BATTERY, 15, 1);
  SendMessageW(MainWindow, MSG_RADIO, 0, 0);
  PumpFor(FRAME_MS);
  EXPECT_TRUE(MatchesScreenshot(&Display, Shot("status_low_battery")));
}

TEST_F(Input, OperatorNamesAreCutAndLogoPathsStayInTheLogoFolder) {
  Start("240x320");
  const WCHAR* key = u"System\\State\\Phone";
  RegistrySetString(HKEY_LOCAL_MACHINE, key, u"Current Operator Name", u"  Fifteen Chars!  ");
  SendMessageW(MainWindow, MSG_CONNECTIONS, 0, 0);
  // Trimmed, the name has 14 characters. It is cut to 10 plus the dots, 13 in all; with the
  // connection message at 1 there is less room, and 7 plus the dots remain.
  EXPECT_EQ(std::u16string(OperatorText), u"Fifteen Ch...");
  EXPECT_EQ(OperatorX, S(22));
  SendMessageW(MainWindow, MSG_CONNECTIONS, 1, 0);
  EXPECT_EQ(std::u16string(OperatorText), u"Fifteen...");
  // A name that would reach outside the logo folder is shown as text, never looked up.
  WriteWholeFile(program_dir_ + "/gfx/evil.png", ReadWholeFile(program_dir_ + "/gfx/starrow.png"));
  // The picture written above is a real image, so showing text proves that the name was refused
  // and not merely that no file was found.
  RegistrySetString(HKEY_LOCAL_MACHINE, key, u"Current Operator Name", u"..\\evil");
  SendMessageW(MainWindow, MSG_CONNECTIONS, 0, 0);
  EXPECT_EQ(std::u16string(OperatorText), u"..\\evil");
  RegistrySetDWORD(HKEY_LOCAL_MACHINE, key, u"Status", 0x10);
  SendMessageW(MainWindow, MSG_OPERATOR, 0, 0);
  EXPECT_EQ(OperatorX, S(1));  // flight mode
}

}  // namespace

namespace {

TEST(CommandLine, OnlyTheStartOfTheLineCountsWithoutRegardToCase) {
  const struct {
    const char16_t* line;
    BYTE backend, no_prompt;
  } cases[] = {
      {u"-gdi -noprompt", BACKEND_GDI, 0}, {u"-NoPrompt", BACKEND_NONE, 1},     {u" -gdi", BACKEND_NONE, 0},
      {u"-gdiX", BACKEND_GDI, 0},          {u"-DDRAW", BACKEND_DIRECT_DRAW, 0}, {u"", BACKEND_NONE, 0},
  };
  for (const auto& c : cases) {
    // Both results are globals, so they are reset for each case; a line without a valid option
    // would otherwise show the result of the one before.
    BackendOverride = BACKEND_NONE;
    NoPrompt = 0;
    ParseSettingsCommandLine(c.line);
    EXPECT_EQ(BackendOverride, c.backend) << WideToUtf8(c.line);
    EXPECT_EQ(NoPrompt, c.no_prompt) << WideToUtf8(c.line);
  }
  // The space after the quoted program name must go as well, since a line that starts with a space
  // matches no option.
  EXPECT_EQ(std::u16string(SettingsArguments(u"\"\\opt\\tarvo settings.exe\" -gdi")), u"-gdi");
  EXPECT_EQ(std::u16string(SettingsArguments(u"\"\\opt\\tarvo settings.exe\"")), u"");
}

TEST_F(Input, TheCommandLineBackEndReplacesTheStoredDisplayMode) {
  // Set before Start, because the override has to reach the settings, the row on the page and the
  // display that is opened.
  BackendOverride = BACKEND_DIRECT_DRAW;
  Start("480x800");
  EXPECT_EQ(Settings.DisplayMode, 1);
  EXPECT_EQ(OptionRows[4][0].value, 1);
  EXPECT_EQ(Display.kind, GFX_DIRECT_DRAW);
}

TEST_F(Input, EveryPixelConstantIsDoubledOnAHighResolutionScreen) {
  Start("480x800");
  // 80 is twice 40, 88 twice 44 and 24 twice 12. The row height of 89 is odd, so it is not itself
  // a doubled number.
  EXPECT_EQ(Layout.barTop, 800 - 80);
  EXPECT_EQ(Layout.promptButtonTop, 800 - 88);
  EXPECT_EQ(Layout.rowHeight, 89);
  EXPECT_EQ(Layout.stepperX, 480 - Layout.stepperHalf - 24);
}

TEST_F(Input, TheCreditLineRestsWhileFramesComeMoreThan60MsApartOnASmallScreen) {
  Start("240x320");
  double before = CreditX;
  for (int i = 0; i < 5; ++i) {
    AdvanceManualClock(100);
    // Redraw is called directly, so the time between frames is exactly what the clock was advanced
    // by.
    Redraw();
  }
  EXPECT_EQ(CreditX, before);
  for (int i = 0; i < 5; ++i) {
    AdvanceManualClock(60);
    Redraw();
  }
  // At 60 ms, which is not yet too slow, five frames move the line by 0.5 each.
  EXPECT_EQ(CreditX, before - 2.5);
}

TEST_F(SettingsScreenTest, AStatusStripOfTheWrongResolutionStopsTheProgram) {
  // Has to exist before InitInstance, so that the boxes it shows are recorded.
  RecordMessageBoxes boxes;
  WriteWholeFile(device.folder() + "/screen", "model 240x320\n");
  std::filesystem::copy(std::string(TARVO_SKINS_DIR) + "/s1/gfx", program_dir_ + "/gfx",
                        std::filesystem::copy_options::recursive);
  InitScaleShift();
  EXPECT_FALSE(InitInstance(nullptr, SW_SHOW));
  // An ASSERT, because the checks below index the third box.
  ASSERT_EQ(boxes.boxes().size(), 3u);  // after the two notices of a first run
  EXPECT_EQ(boxes.boxes()[2].text, WRONG_RESOLUTION_TEXT);
  EXPECT_EQ(boxes.boxes()[2].caption, u"Tarvo");
}

}  // namespace
