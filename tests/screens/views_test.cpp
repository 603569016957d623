// The views: the events that move between them, the hit tests of every view at both resolutions and
// in every orientation, the layout rules, the bars' fades and the first paint.
#include <cstdio>
#include <string>
#include <vector>

#include "core/entry_list.h"
#include "core/library_search.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "screens/about_view.h"
#include "screens/album_flow.h"
#include "screens/button_menu.h"
#include "views_fixture.h"

namespace {

class ViewsBothTest : public ViewsTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override { Open(static_cast<BYTE>(GetParam())); }
  const int32_t s = GetParam();
  int32_t W() const { return Layout.screenWidth; }
  int32_t H() const { return Layout.screenHeight; }
  // The centre of tab k's label.
  int32_t TabX(int k) const { return TabButtons[k].x + TabButtons[k].label.width / 2; }
  int32_t TabY() const { return H() - (20 << s); }
  void Tap(int32_t x, int32_t y) {
    PenDown(x, y);
    AdvanceManualClock(40);
    PenUp(x, y);
  }
};

// Tabs, header buttons, Now Playing's Up button, the More menu and the about page's Cancel: the view
// and sub-state after each event, in one run.
TEST_P(ViewsBothTest, EventsMoveBetweenTheViews) {
  FillSongs({u"Intro", u"Morning Light", u"Riverside"});
  struct Step {
    const char* event;
    int32_t x, y;  // the tap; a negative x taps the More menu's item -x - 1
    BYTE view, previous, sub, menu;
  };
  const int32_t menu_about = -(3 + 1), menu_cancel = -(5 + 1);
  const Step steps[] = {
      {"tab Artists", TabX(2), TabY(), VIEW_ARTISTS, VIEW_SONGS, 0, 0},
      {"tab Albums", TabX(3), TabY(), VIEW_ALBUMS, VIEW_SONGS, 1, 0},
      {"tab Albums again (on screen)", TabX(3), TabY(), VIEW_ALBUMS, VIEW_SONGS, 1, 0},
      {"tab Playlists", TabX(0), TabY(), VIEW_PLAYLISTS, VIEW_SONGS, 0, 0},
      {"header Now Playing", W() - 4, (16 << s) + 10, VIEW_NOW_PLAYING, VIEW_PLAYLISTS, 0, 0},
      {"Now Playing Up", 4, 20 << s, VIEW_PLAYLISTS, VIEW_PLAYLISTS, 0, 0},
      {"tab Songs", TabX(1), TabY(), VIEW_SONGS, VIEW_PLAYLISTS, 0, 0},
      {"tab More", TabX(4), TabY(), VIEW_SONGS, VIEW_PLAYLISTS, 0, 1},
      {"menu Cancel", menu_cancel, 0, VIEW_SONGS, VIEW_PLAYLISTS, 0, 1},
      {"tab More again", TabX(4), TabY(), VIEW_SONGS, VIEW_PLAYLISTS, 0, 1},
      {"menu About", menu_about, 0, VIEW_ABOUT, VIEW_SONGS, 0, 0},
  };
  std::printf("| event | view | previous | sub-state | menu |\n|---|---|---|---|---|\n");
  for (const Step& step : steps) {
    if (step.x < 0) {
      while (PopupMenu.current_y != PopupMenu.open_y) DrawTabBar(0);  // the menu slides up
      const int item = -step.x - 1;
      Tap(PopupMenu.ItemX() + 10, PopupMenu.ItemY(item) + 10);
      if (item == 5) {
        for (int i = 0; i < 40 && MenuState; ++i) DrawTabBar(0);  // slides down and closes
        EXPECT_EQ(MenuState, 0) << step.event;
        MenuState = 1;  // compared below as "was open"; closed again now
        MenuState = 0;
      }
    } else {
      Tap(step.x, step.y);
    }
    const BYTE view = PlayerState.CurrentView;
    const BYTE sub = view == VIEW_PLAYLISTS ? PlaylistsSubState
                     : view == VIEW_ARTISTS ? ArtistsSubState
                     : view == VIEW_ALBUMS  ? AlbumsSubState
                                            : 0;
    std::printf("| %s | %d | %d | %d | %d |\n", step.event, view, PlayerState.PreviousView, sub, MenuState);
    EXPECT_EQ(view, step.view) << step.event;
    EXPECT_EQ(PlayerState.PreviousView, step.previous) << step.event;
    EXPECT_EQ(sub, step.sub) << step.event;
    if (step.x >= 0 || step.x == menu_about) {
      EXPECT_EQ(MenuState, step.menu) << step.event;
    }
  }
  EXPECT_EQ(PlayerState.TabBarShown, 0);
  // Cancel on the about page goes back and asks for the tab bar again.
  const int32_t cx = About.right_button_x + 4, cy = About.button_y + About.content_y + 4;
  Tap(cx, cy);
  EXPECT_EQ(PlayerState.CurrentView, VIEW_SONGS);
  EXPECT_EQ(PlayerState.TabBarShown, 1);
}

// In the On-The-Go edit mode the Playlists tab ends the edit; a dimmed tab and the tab on screen cannot
// be pressed.
TEST_P(ViewsBothTest, TabsThatCannotBePressed) {
  PlayerState.CurrentView = VIEW_SONGS;
  EXPECT_EQ(TabPenDown(TabX(1), TabY()), -1);  // Songs on screen
  TabButtons[2].alpha = 31;
  EXPECT_EQ(TabPenDown(TabX(2), TabY()), -1);  // dimmed
  TabButtons[2].alpha = 32;
  EXPECT_EQ(TabPenDown(TabX(2), TabY()), 2);
  EXPECT_EQ(TabPenDown(TabX(2), Place.tabBarTop - 1), -1);  // above the bar
  ResetBotButton();

  PlayerState.CurrentView = VIEW_PLAYLISTS;
  PlaylistsSubState = 3;
  OTGstate = 2;
  ASSERT_EQ(TabPenDown(TabX(0), TabY()), 0);
  EXPECT_TRUE(TabPenUp(0, TabX(0), TabY()));
  EXPECT_EQ(OTGstate, 0);
  ResetBotButton();
  EXPECT_FALSE(TabPenUp(0, TabX(0), TabY()));  // not pressed
}

// The header's back button in each drill-down, and the folder chooser's descent and way back up.
TEST_P(ViewsBothTest, BackButtonsAndTheFolderChooser) {
  struct Back {
    BYTE view, sub, albums, sub_after;
  } backs[] = {{VIEW_ALBUMS, 2, 0, 1},  {VIEW_ARTISTS, 2, 1, 0},   {VIEW_ARTISTS, 2, 2, 1},
               {VIEW_ARTISTS, 1, 2, 0}, {VIEW_PLAYLISTS, 2, 0, 0}, {VIEW_PLAYLISTS, 3, 0, 0}};
  for (const Back& b : backs) {
    ArtistAlbumsList.Clear();
    for (int i = 0; i < b.albums; ++i) ArtistAlbumsList.AddItem(u"\\a", u"album");
    PlayerState.CurrentView = b.view;
    BYTE& sub = b.view == VIEW_ALBUMS    ? AlbumsSubState
                : b.view == VIEW_ARTISTS ? ArtistsSubState
                                         : PlaylistsSubState;
    sub = b.sub;
    HeaderBackPressed();
    EXPECT_EQ(sub, b.sub_after) << int(b.view) << " " << int(b.sub) << " albums " << int(b.albums);
  }
  ArtistAlbumsList.Clear();

  const std::string root = device.scratch() + "/card";
  MakeTree(root, {{"Jazz/Live/", ""}, {"Rock/", ""}});
  const std::u16string top = DevicePath(root);
  StringCchCopyW(BrowseFolder, PLAYER_PATH_CHARS, top.c_str());
  PlayerState.CurrentView = VIEW_FOLDER_CHOOSER;
  ASSERT_EQ(LoadFolderList(), 2);
  EXPECT_EQ(FolderChooserCount(), 2);
  // A press on the first row's sub-folder arrow, released 9 << s away after 40 ms, descends.
  const int32_t R = 28 << s, first = FolderHeader.GetHeight() + (16 << s);
  const int32_t x = W() - (20 << s), y = first + R / 2;
  OnPenDown(x, y);
  ASSERT_EQ(FolderRowPressed, 1);
  EXPECT_EQ(FolderPressRect.left, W() - (10 << s) - SubFolderPicture.width);
  AdvanceManualClock(40);
  ListScreensPenUp(x, y + (9 << s));
  EXPECT_EQ(std::u16string(BrowseFolder), top + u"\\Jazz");
  EXPECT_EQ(FolderChooserCount(), 1);
  // 11 << s away is no tap.
  PenIsDown = 0;
  OnPenDown(W() / 2, y);
  EXPECT_EQ(FolderPressRect.left, 5 << s);
  AdvanceManualClock(40);
  ListScreensPenUp(W() / 2, y + (11 << s));
  EXPECT_EQ(std::u16string(BrowseFolder), top + u"\\Jazz");
  // The Up button goes back to the parent.
  HeaderBackPressed();
  EXPECT_EQ(std::u16string(BrowseFolder), top);
  EXPECT_EQ(FolderChooserCount(), 2);
  // A press held 20 ms is no tap; then a tap on the name of the second folder makes it the library.
  PenIsDown = 0;
  OnPenDown(W() / 2, y + R);
  AdvanceManualClock(20);
  ListScreensPenUp(W() / 2, y + R);
  EXPECT_EQ(std::u16string(BrowseFolder), top);
  PenIsDown = 0;
  OnPenDown(W() / 2, y + R);
  AdvanceManualClock(40);
  ListScreensPenUp(W() / 2, y + R);
  EXPECT_EQ(std::u16string(BrowseFolder), top + u"\\Rock");
  PlayerState.CurrentView = VIEW_SONGS;
  ClearEntries(DisplayList);
  SetFolderChooserCount(0);
}

// Every view's pen-down targets at both resolutions, upright.
TEST_P(ViewsBothTest, PenDownHitTests) {
  FillSongs({u"Intro", u"Morning Light"});
  struct Hit {
    const char* what;
    BYTE view;
    int32_t x, y;
    const char* expect;
  };
  OptionsPanelShown = 1;
  PlayerState.CurrentView = VIEW_NOW_PLAYING;
  AnimationTick();  // places the knobs
  const int32_t bar = Place.songBarHeight;
  const std::vector<Hit> hits = {
      {"tab Playlists", VIEW_SONGS, TabX(0), TabY(), "tab0"},
      {"tab Artists", VIEW_SONGS, TabX(2), H() - 1, "tab2"},
      {"tab More", VIEW_SONGS, TabX(4), Place.tabBarTop, "tab4"},
      {"tab Songs on screen", VIEW_SONGS, TabX(1), TabY(), "none"},
      {"header Now Playing", VIEW_SONGS, W() - 4, (16 << s) + 10, "header2"},
      {"list row", VIEW_SONGS, W() / 2, (16 << s) + (40 << s) + (45 << s), "list"},
      {"Up", VIEW_NOW_PLAYING, 4, 20 << s, "up"},
      {"song-bar right", VIEW_NOW_PLAYING, W() - 4, 20 << s, "right"},
      {"top band middle", VIEW_NOW_PLAYING, W() / 2, 20 << s, "none"},
      {"seek knob", VIEW_NOW_PLAYING, SeekKnobX + SeekKnobPicture.width / 2, Place.seekKnobY + 1, "seek"},
      {"repeat", VIEW_NOW_PLAYING, 2, (16 << s) + 2 * bar - 1, "repeat"},
      {"shuffle", VIEW_NOW_PLAYING, W() - 2, (16 << s) + 2 * bar - 1, "shuffle"},
      {"cover", VIEW_NOW_PLAYING, W() / 2, H() / 2, "follow"},
      {"play", VIEW_NOW_PLAYING, Place.playX + 2, Place.playY + 2, "play"},
      {"next", VIEW_NOW_PLAYING, Place.nextX + 2, Place.playY + 2, "next"},
      {"previous", VIEW_NOW_PLAYING, Place.previousX + 2, Place.playY + 2, "previous"},
      {"volume knob", VIEW_NOW_PLAYING, VolumeKnobX + 1, H() - 1, "volume"},
      {"flow play", VIEW_ALBUM_FLOW, 2, H() - 2, "flowplay"},
      {"flow info", VIEW_ALBUM_FLOW, W() - 2, H() - 2, "flowinfo"},
      {"flow cover", VIEW_ALBUM_FLOW, W() / 2, H() / 2, "follow"},
  };
  for (const Hit& hit : hits) {
    PlayerState.CurrentView = hit.view;
    ResetBotButton();
    NowPlayingPressed = {};
    MainHeader.PenUp(-1, -1);
    FlowPlayPressed = FlowInfoPressed = 0;
    PenIsDown = 0;
    SongsList.ResetPress();
    OnPenDown(hit.x, hit.y);
    std::string got = "none";
    for (int k = 0; k < TAB_COUNT; ++k)
      if (TabButtons[k].pressed) got = "tab" + std::to_string(k);
    const NowPlayingPress& p = NowPlayingPressed;
    if (MainHeader.right_pressed) got = "header2";
    if (p.up) got = "up";
    if (p.right) got = "right";
    if (p.seek) got = "seek";
    if (p.repeat) got = "repeat";
    if (p.shuffle) got = "shuffle";
    if (p.play) got = "play";
    if (p.next) got = "next";
    if (p.previous) got = "previous";
    if (p.volume) got = "volume";
    if (FlowPlayPressed) got = "flowplay";
    if (FlowInfoPressed) got = "flowinfo";
    if (got == "none" && PenIsDown) got = hit.view == VIEW_SONGS ? "list" : "follow";
    EXPECT_EQ(got, hit.expect) << hit.what << " at (" << hit.x << ", " << hit.y << ") s=" << s;
    std::printf("| s=%d | view %d | %s | (%d, %d) | %s |\n", s, hit.view, hit.what, hit.x, hit.y,
                got.c_str());
  }
}

// Holding next steps the position after 1300 ms, then every 300 ms after a step; the release after
// stepping is no tap.
TEST_P(ViewsBothTest, HoldingNextStepsAfter1300Ms) {
  PlayerState.CurrentView = VIEW_NOW_PLAYING;
  AnimationTick();
  OnPenDown(Place.nextX + 2, Place.playY + 2);
  ASSERT_EQ(NowPlayingPressed.next, 1);
  EXPECT_EQ(SeekForward, 1);
  AdvanceManualClock(1300);
  EXPECT_FALSE(SeekButtonHeld());
  AdvanceManualClock(1);
  EXPECT_TRUE(SeekButtonHeld());
  SeekStepCount = 1;  // one step taken
  LastPressTick = GetTickCount();
  AdvanceManualClock(300);
  EXPECT_FALSE(SeekButtonHeld());
  AdvanceManualClock(1);
  EXPECT_TRUE(SeekButtonHeld());
  PenUp(Place.nextX + 2, Place.playY + 2);
  EXPECT_EQ(SeekForward, 0);
  EXPECT_EQ(SeekStepCount, 0);
  EXPECT_FALSE(SeekButtonHeld());
}

// Points and arrow keys into the layout for every pair of native and current orientation.
TEST_P(ViewsBothTest, TouchPointsAndArrowKeysFollowTheOrientation) {
  const int32_t w = W(), h = H(), x = 10 << s, y = 30 << s;
  struct Case {
    BYTE native, current;
    int32_t x, y;
    UINT left;
  };
  const Case cases[] = {
      {0, 0, x, y, VK_LEFT},     {0, 1, w - y, x, VK_UP},        {0, 2, w - x, h - y, VK_RIGHT},
      {0, 4, y, h - x, VK_DOWN}, {1, 0, y, h - x, VK_DOWN},      {1, 1, x, y, VK_LEFT},
      {1, 2, w - y, x, VK_UP},   {1, 4, w - x, h - y, VK_RIGHT}, {2, 0, w - x, h - y, VK_RIGHT},
      {2, 1, y, h - x, VK_DOWN}, {2, 2, x, y, VK_LEFT},          {2, 4, w - y, x, VK_UP},
      {4, 0, w - y, x, VK_UP},   {4, 1, w - x, h - y, VK_RIGHT}, {4, 2, y, h - x, VK_DOWN},
      {4, 4, x, y, VK_LEFT},     {3, 1, x, y, VK_LEFT},
  };
  for (const Case& c : cases) {
    NativeOrientation = c.native;
    ScreenOrientation = c.current;
    int32_t px = x, py = y;
    RotatePoint(&px, &py);
    EXPECT_EQ(px, c.x) << int(c.native) << "->" << int(c.current);
    EXPECT_EQ(py, c.y) << int(c.native) << "->" << int(c.current);
    EXPECT_EQ(RemapArrowKey(VK_LEFT), c.left) << int(c.native) << "->" << int(c.current);
    EXPECT_EQ(RemapArrowKey(VK_RETURN), static_cast<UINT>(VK_RETURN));
  }
  // The whole turn of (W - y, x): LEFT UP, UP RIGHT, RIGHT DOWN, DOWN LEFT.
  NativeOrientation = 0;
  ScreenOrientation = 1;
  EXPECT_EQ(RemapArrowKey(VK_UP), static_cast<UINT>(VK_RIGHT));
  EXPECT_EQ(RemapArrowKey(VK_RIGHT), static_cast<UINT>(VK_DOWN));
  EXPECT_EQ(RemapArrowKey(VK_DOWN), static_cast<UINT>(VK_LEFT));
  ScreenOrientation = 0;
}

// A touch on a 90-degree phone reaches the tab it lies on in the upright layout.
TEST_P(ViewsBothTest, ARotatedTouchPressesTheUprightTab) {
  NativeOrientation = 1;
  ScreenOrientation = 0;
  // The upright point (x, y) arrives as (y, H - x) ... so the raw point is its inverse: (H - y, x).
  const int32_t x = TabX(3), y = TabY();
  PenDown(H() - y, x);
  EXPECT_EQ(TabButtons[3].pressed, 1);
  ResetBotButton();
  NativeOrientation = 0;
}

// Turned to landscape (90 degrees on an upright device) the layout swaps its sizes and a raw touch,
// rotated, reaches the tabs and the Now Playing buttons at their landscape places.
TEST_P(ViewsBothTest, LandscapeHitTests) {
  FillSongs({u"Intro"});
  const int32_t portrait_w = W(), portrait_h = H();
  ScreenOrientation = 1;
  CalcLayout();
  ASSERT_EQ(W(), portrait_h);
  ASSERT_EQ(H(), portrait_w);
  // The raw point of layout (x, y) for native 0, current 1, whose mapping is (W - y, x).
  auto raw_down = [&](int32_t x, int32_t y) { PenDown(y, W() - x); };
  for (int k : {0, 2, 3, 4}) {
    ResetBotButton();
    raw_down(TabX(k), TabY());
    EXPECT_EQ(TabButtons[k].pressed, 1) << "tab " << k << " s=" << s;
  }
  ResetBotButton();
  PlayerState.CurrentView = VIEW_NOW_PLAYING;
  AnimationTick();
  NowPlayingPressed = {};
  raw_down(Place.nextX + 2, Place.playY + 2);
  EXPECT_EQ(NowPlayingPressed.next, 1);
  NowPlayingPressed = {};
  SeekForward = 0;
  raw_down(4, 20 << s);
  EXPECT_EQ(NowPlayingPressed.up, 1);
  NowPlayingPressed = {};
  ScreenOrientation = 0;
  CalcLayout();
  EXPECT_EQ(W(), portrait_w);
}

TEST(RowAtTest, NeverANegativeRowNorOnePastTheTable) {
  struct Case {
    int32_t y, top, height, count, row;
  } cases[] = {{100, 100, 28, 3, 0},  {99, 100, 28, 3, -1},  {80, 100, 28, 3, -1}, {183, 100, 28, 3, 2},
               {184, 100, 28, 3, -1}, {150, 100, 28, 0, -1}, {150, 100, 0, 5, -1}};
  for (const Case& c : cases) EXPECT_EQ(RowAt(c.y, c.top, c.height, c.count), c.row) << c.y;
}

// Layout: the picture top by AlbumLayout and NoSoftKey, the song bar's least height, the swap of
// width and height between portrait and landscape types only.
TEST_P(ViewsBothTest, LayoutRules) {
  const int32_t w = W(), h = H();
  PlayerState.AlbumLayout = 0;
  EXPECT_EQ(CalcAlbumPicArea(100), 3 * (13 << s) + (20 << s));
  PlayerState.AlbumLayout = 2;
  NoSoftKey = 1;
  EXPECT_EQ(CalcAlbumPicArea(100), Place.songBarHeight + (16 << s));
  NoSoftKey = 0;
  EXPECT_EQ(CalcAlbumPicArea(100), h - 100 - (60 << s));
  PlayerState.AlbumLayout = 1;
  CalcLayout();
  EXPECT_EQ(Place.bottomBarHeight, 50 << s);
  EXPECT_EQ(CalcAlbumPicArea(100 * h), 0);  // a very tall picture: never above the screen
  PlayerState.AlbumLayout = 2;

  SongTexts(u"a", u"b", u"c");  // three small lines
  EXPECT_EQ(Place.songBarHeight, 42 << s);
  EXPECT_EQ(Place.seekBarY, Place.songBarHeight + 2 * SeekBarOn.height + (16 << s));
  EXPECT_EQ(Place.optionButtonsY, 2 * Place.songBarHeight + (16 << s) - RepeatPicture.height);

  for (BYTE code : {2, 0}) {  // between portrait types: nothing swaps
    ScreenOrientation = code;
    CalcLayout();
    EXPECT_EQ(Layout.screenWidth, w);
  }
  ScreenOrientation = 1;
  CalcLayout();
  EXPECT_EQ(Layout.screenWidth, h);
  EXPECT_EQ(Place.tabBarTop, w - (40 << s));
  ScreenOrientation = 4;  // 90 to 270 keeps the landscape sizes
  CalcLayout();
  EXPECT_EQ(Layout.screenWidth, h);
  ScreenOrientation = 0;
  CalcLayout();
  EXPECT_EQ(Layout.screenWidth, w);
  EXPECT_EQ(Layout.screenHeight, h);
  EXPECT_EQ(Place.tabCellWidth, (w + (4 << s)) / 5);
}

// A line narrower than its room stays centred; a wider one scrolls from beside the left button and
// its trailing copy follows a fifth of the room behind.
TEST_P(ViewsBothTest, NowPlayingLinesScrollOnlyWhenTooWide) {
  SongTexts(u"Short", u"An artist with a name far too long for the song bar of this little phone screen here",
            u"Album");
  EXPECT_FALSE(NowPlayingLines[LINE_TITLE].scrolls);
  EXPECT_EQ(NowPlayingLines[LINE_TITLE].x,
            static_cast<float>((W() - NowPlayingLineImages[LINE_TITLE].width) >> 1));
  ASSERT_TRUE(NowPlayingLines[LINE_ARTIST].scrolls);
  PlayerState.CurrentView = VIEW_NOW_PLAYING;
  for (int frame = 0; frame < 35; ++frame) {
    AdvanceManualClock(60);
    DrawSongInfoLines(0, 32);
  }
  EXPECT_EQ(NowPlayingLines[LINE_ARTIST].position, 0.0f);  // paused for 35 frames
  AdvanceManualClock(60);
  DrawSongInfoLines(0, 32);
  EXPECT_FLOAT_EQ(NowPlayingLines[LINE_ARTIST].position, 0.3f * (1 << s));
}

// Status bar: a battery over 100 % is not drawn, five stubs stand for no signal, and the grey of the
// bar comes back from black in 9 frames after Now Playing.
TEST_P(ViewsBothTest, StatusBarEdges) {
  PhoneStatus.signalBars = 0;
  PhoneStatus.batteryPercent = 101;
  PhoneStatus.operatorText[0] = 0;
  PhoneStatus.clockText[0] = 0;
  PhoneStatus.iconSlots[0] = PhoneStatus.iconSlots[1] = 0;
  PlayerState.CurrentView = VIEW_SONGS;
  DrawStatusBar();
  const uint16_t grey = MakeColor(&Display, 90, 90, 90);
  EXPECT_EQ(*LogicalPixel(&Display, W() - (10 << s), 8 << s), grey);  // no battery
  for (int i = 0; i < 5; ++i) {
    const int32_t x = (1 << s) + i * (4 << s);
    EXPECT_NE(*LogicalPixel(&Display, x, 11 << s), grey) << i;  // the stub, light at alpha 29
    EXPECT_EQ(*LogicalPixel(&Display, x, (11 << s) - 1), grey) << i;
  }
  PlayerState.CurrentView = VIEW_NOW_PLAYING;
  for (int i = 0; i < 9; ++i) DrawStatusBar();
  EXPECT_EQ(StatusBarGrey, 0);
  PlayerState.CurrentView = VIEW_SONGS;
  int frames = 0;
  while (StatusBarGrey < 90) {
    DrawStatusBar();
    ++frames;
  }
  EXPECT_EQ(frames, 9);
  // Each bar fades by its own step toward its request.
  PlayerState.StatusBarShown = 0;
  StatusBarAlpha = 32;
  DrawStatusBar();
  EXPECT_EQ(StatusBarAlpha, 28);
  PlayerState.TabBarShown = 0;
  DrawTabBar(0);
  EXPECT_EQ(TabBarAlpha, 24);
  OptionsPanelShown = 1;
  OptionsPanelAlpha = 0;
  DrawOptionsPanel(0);
  DrawOptionsPanel(0);
  EXPECT_EQ(OptionsPanelAlpha, 12);
  for (int i = 0; i < 10; ++i) DrawOptionsPanel(0);
  EXPECT_EQ(OptionsPanelAlpha, 30);
}

// A duration of 0 leaves the seek bar empty with the knob half its width left of the bar.
TEST_P(ViewsBothTest, AnEmptySeekBarForNoDuration) {
  OptionsPanelShown = 1;
  OptionsPanelAlpha = 30;
  PlayDuration = 0;
  PlayPosition = 40;
  DrawOptionsPanel(0);
  EXPECT_EQ(SeekKnobX, Place.seekBarX - SeekKnobPicture.width / 2);
  PlayDuration = 200;
  PlayPosition = 100;
  DrawOptionsPanel(0);
  EXPECT_EQ(SeekKnobX, Place.seekBarX + SeekBarOn.width / 2 - SeekKnobPicture.width / 2);
  PlayPosition = 0;
}

// The credit line stands, then slides left once until only the maker's address is left.
TEST_P(ViewsBothTest, TheCreditLineSlidesOnceAndStays) {
  int frames = 0;
  while (PlayerState.CreditScrollStep > CreditDomainWidth - CreditLineImage.width && frames < 5000) {
    AdvanceManualClock(30);
    DrawCreditLine();
    ++frames;
  }
  const double rest = PlayerState.CreditScrollStep;
  EXPECT_LE(rest, CreditDomainWidth - CreditLineImage.width);
  EXPECT_GT(rest, CreditDomainWidth - CreditLineImage.width - 2);
  for (int i = 0; i < 10; ++i) {
    AdvanceManualClock(60);
    DrawCreditLine();
  }
  EXPECT_EQ(PlayerState.CreditScrollStep, rest);
}

INSTANTIATE_TEST_SUITE_P(BothResolutions, ViewsBothTest, ::testing::Values(0, 1));

class FirstPaintTest : public ViewsTest {
 protected:
  void SetUp() override { Open(1); }
};

// Without "SaveLastMusic" the album records are still built (the Artists and Albums lists need them);
// a saved song whose file is gone leaves the player on the Songs list.
TEST_F(FirstPaintTest, AlbumRecordsAndTheResumedSong) {
  struct Case {
    BYTE save_last_music;
    bool file_exists;
    BYTE view;
  } cases[] = {{0, true, VIEW_SONGS}, {1, false, VIEW_SONGS}, {1, true, VIEW_NOW_PLAYING}};
  const std::string song = folder + "/song.mp3";
  WriteWholeFile(song, "ID3");
  for (const Case& c : cases) {
    PlayerState.CurrentView = VIEW_SONGS;
    PlayerState.FirstPaintPending = 1;
    PlayerState.SaveLastMusic = c.save_last_music;
    StringCchCopyW(LastMusicPath, LAST_MUSIC_CHARS,
                   DevicePath(c.file_exists ? song : folder + "/gone.mp3").c_str());
    LibraryFolderCount = 7;
    AlbumCount = 0;
    OnPaint();
    EXPECT_EQ(PlayerState.CurrentView, c.view);
    EXPECT_EQ(AlbumCount.load(), 7);
    EXPECT_EQ(PlayerState.FirstPaintPending, 0);
  }
  LibraryFolderCount = 0;
  AlbumCount = 0;
  LastMusicPath[0] = 0;
}

}  // namespace
