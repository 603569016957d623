// Pen and key input dispatch of the player's main window.
#include "screens/pen_input.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/entry_list.h"
#include "core/globals.h"
#include "core/library_search.h"
#include "core/on_the_go.h"
#include "core/path_helpers.h"
#include "core/play_order.h"
#include "core/play_queue.h"
#include "core/playback.h"
#include "core/player_settings.h"
#include "core/player_state.h"
#include "core/timer_ids.h"
#include "gfx/display.h"
#include "platform/clock.h"
#include "platform/wide_string.h"
#include "platform/window.h"
#include "screens/about_view.h"
#include "screens/album_flow_motion.h"
#include "screens/album_flow_rotation.h"
#include "screens/album_flow_tracks.h"
#include "screens/button_menu.h"
#include "screens/folder_chooser.h"
#include "screens/header_bar.h"
#include "screens/kinetic_scroll.h"
#include "screens/layout.h"
#include "screens/library_lists.h"
#include "screens/now_playing.h"
#include "screens/row_ring.h"
#include "screens/skin.h"
#include "screens/song_bar.h"
#include "screens/tab_buttons.h"
#include "screens/transitions.h"
#include "screens/views.h"

// Orientation code (0, 1, 2 or 4) that Mapping compares with ScreenOrientation; while the two are
// equal, pen points and arrow keys pass through unchanged.
BYTE NativeOrientation = 0;
// Set when the pen goes down on a folder row; ListScreensPenUp acts on a folder row only while it
// is set, and PenUp clears it.
BYTE FolderRowPressed = 0;
// Marked area in screen coordinates, worked out once at the press with the scroll offset of that
// moment.
RECT FolderPressRect = {};
BYTE FlowPlayPressed = 0, FlowInfoPressed = 0, FlowTrackRowPressed = 0;
RECT TrackPressRect = {};
RECT QueuePressRect = {};

namespace {

// The point mapping of a (native, current) pair: 0 unchanged, 1 (W - y, x), 2 (W - x, H - y),
// 3 (y, H - x).
int Mapping() {
  // The codes 0, 1, 2 and 4 become the quarter-turn steps 0 to 3, so that they can be subtracted;
  // another code gives -1, which makes the mapping 0.
  auto index = [](BYTE code) -> int {
    switch (code) {
      case 0:
        return 0;
      case 1:
        return 1;
      case 2:
        return 2;
      case 4:
        return 3;
      default:
        return -1;
    }
  };
  // With native code 4 (step 3) and current code 1 (step 1) the result is (1 - 3 + 4) % 4 = 2, a
  // half turn. The + 4 keeps the left side of % from going negative.
  const int native = index(NativeOrientation), current = index(ScreenOrientation);
  if (native < 0 || current < 0) return 0;
  // Each step of the current orientation past the native one turns the point a quarter further.
  return (current - native + 4) % 4;
}

// The last pen point of a move (for the move deltas) and its tick.
int32_t LastMoveX = 0, LastMoveY = 0;
DWORD LastMoveTick = 0;
// Vertical speeds of the last two moves in pixels per second, newest first. OnPenDown zeroes them
// when a press reaches a screen's content, so a press without moves counts as no fling.
double SpeedSamples[2] = {0, 0};

// True when both samples are under 60 or the pen has rested for more than `limit` milliseconds
// since its last move. Samples of 40 and 80 released within the limit are a fling, as one of them
// reaches 60. The unsigned subtraction stays right when the tick count wraps.
bool NoFling(DWORD limit) {
  const DWORD now = GetTickCount();
  return (SpeedSamples[0] < 60.0 && SpeedSamples[1] < 60.0) || now - LastMoveTick > limit;
}

// Depends on the numbering of the views: a new view placed at or below VIEW_ALBUMS would be
// handled as a list screen.
bool IsListView(BYTE view) { return view <= VIEW_ALBUMS; }

// The tab of what is on screen (never pressable).
bool TabOnScreen(int k) {
  // Only a tab's top-level screen counts, so from a deeper sub-state the same tab stays pressable
  // and ShowTab can lead back up. That top level is sub-state 0 for playlists and artists but 1
  // for albums.
  const BYTE view = PlayerState.CurrentView;
  switch (k) {
    case 0:
      return view == VIEW_PLAYLISTS && PlaylistsSubState == 0;
    case 1:
      return view == VIEW_SONGS;
    case 2:
      return view == VIEW_ARTISTS && ArtistsSubState == 0;
    case 3:
      return view == VIEW_ALBUMS && AlbumsSubState == 1;
    default:
      return false;
  }
}

// Left and top edges belong to the box, right and bottom do not, so boxes that touch never both
// match and a box of zero width or height matches nothing.
bool Inside(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return left <= x && x < right && top <= y && y < bottom;
}

void ClearNowPlayingPresses() { NowPlayingPressed = {}; }

// Starts a press in the folder list. Coasting stops and PenIsDown is set even when no row lies
// under the pen, so the list can still be dragged from the empty space below its rows.
void FolderPenDown(int32_t x, int32_t y) {
  const BYTE s = HiResShift;
  const int32_t W = Layout.screenWidth, H = Layout.screenHeight, R = 28 << s;
  const int32_t header = FolderHeader.GetHeight();
  if (!Inside(x, y, 0, header + (16 << s), W, H - (50 << s))) return;
  KineticVelocity = 0;
  KineticSampleTime = 0;
  PenIsDown = 1;
  PenDownX = x;
  PenDownY = y;
  PenDownTick = GetTickCount();
  const int32_t offset = FolderListScroll.offset;
  // The offset is taken off y instead of being added to the top, which gives the same row.
  const int32_t row = RowAt(y - offset, header + (16 << s), R, FolderChooserCount());
  if (row < 0) return;
  FolderRowPressed = 1;
  // Division truncates toward zero, so a negative band is sent to slot -1 explicitly; otherwise it
  // would share slot 0. With s = 0, offset 0 and y = 50 the band is 30, the slot 30 / 28 = 1 and
  // the top 28 + 22 = 50.
  const int32_t band = y - (20 << s) - offset;
  FolderPressRect.top = offset + R * (band >= 0 ? band / R : -1) + (22 << s);
  FolderPressRect.bottom = FolderPressRect.top + R;
  // The mark covers either the row's name or its sub-folder picture, depending on the side
  // pressed. It is only the mark: ListScreensPenUp picks the action from the x of the release.
  if (x < W - (40 << s)) {
    FolderPressRect.left = 5 << s;
    FolderPressRect.right = W - (8 << s) - SubFolderPicture.width;
  } else {
    FolderPressRect.left = W - (10 << s) - SubFolderPicture.width;
    FolderPressRect.right = FolderPressRect.left + SubFolderPicture.width;
  }
}

// Turns a press into flags of NowPlayingPressed, which PenMove and PenUp read later. The areas are
// tested in a fixed order and the first match ends the search, so moving a test changes which
// control wins where areas overlap.
void NowPlayingPenDown(int32_t x, int32_t y) {
  const BYTE s = HiResShift;
  const int32_t W = Layout.screenWidth, H = Layout.screenHeight;
  const int32_t kw = SeekKnobPicture.width, kh = SeekKnobPicture.height;
  // The knob's touch area reaches one knob size beyond it on each side: a knob 20 wide at x = 100
  // is caught from 80 to 139. It is tested first so that this wider area wins over its neighbours.
  if (OptionsPanelShown &&
      Inside(x, y, SeekKnobX - kw, Place.seekKnobY - kh, SeekKnobX + 2 * kw, Place.seekKnobY + 2 * kh)) {
    NowPlayingPressed.seek = 1;
    return;
  }
  if (NowPlayingBackPenDown(x, y)) return;
  // The left corner has already been taken by NowPlayingBackPenDown; apart from the right 40 << s
  // columns, a press in this top strip does nothing.
  if (y < (50 << s)) {
    if (x >= W - (40 << s)) NowPlayingPressed.right = 1;
    return;
  }
  const int32_t vw = VolumeKnobPicture.width;
  // Presses from the knob's top downwards end here, whether or not they hit the knob's area, which
  // is three knob widths wide and runs to the screen's bottom.
  if (y >= Place.volumeKnobY) {
    if (Inside(x, y, VolumeKnobX - vw, Place.volumeKnobY, VolumeKnobX + 2 * vw, H))
      NowPlayingPressed.volume = 1;
    return;
  }
  // With NoSoftKey set this branch takes all remaining heights, so the play, next and previous
  // tests further down are not reached.
  if (y < Place.bottomBarTop || NoSoftKey) {
    const int32_t band_bottom = (16 << s) + 2 * Place.songBarHeight + RepeatPicture.height;
    // A quarter of the repeat picture's width serves as the touch width at both screen edges, for
    // shuffle as well as for repeat.
    const int32_t rw = RepeatPicture.width / 4;
    if (OptionsPanelShown && !QueueListShown && Inside(x, y, 0, 16 << s, rw, band_bottom)) {
      NowPlayingPressed.repeat = 1;
    } else if (OptionsPanelShown && !QueueListShown && Inside(x, y, W - rw, 16 << s, W, band_bottom)) {
      NowPlayingPressed.shuffle = 1;
    } else if (Inside(x, y, 0, 50 << s, W, H - (50 << s))) {
      // A press here may become a tap or a drag, so its place and time are kept and any coasting
      // stops before the row is looked up.
      PenIsDown = 1;
      PenDownX = x;
      PenDownY = y;
      PenDownTick = GetTickCount();
      KineticVelocity = 0;
      KineticSampleTime = 0;
      // The rows move with the scroll offset. With s = 0, a song bar height of 60 and an offset of
      // -28, the top is 48; y = 110 gives row 62 / 28 = 2, marked from 104 to 132.
      const int32_t top = Place.songBarHeight + (16 << s) + QueueListScroll.offset, R = 28 << s;
      const int32_t row = QueueListShown ? RowAt(y, top, R, CurrentFolderCount) : -1;
      if (row >= 0) {
        NowPlayingPressed.queue_row = 1;
        QueuePressRect = {0, top + row * R, QueuePanelWidth(), top + (row + 1) * R};
      }
    }
    return;
  }
  const int32_t py = Place.playY;
  auto hit = [&](int32_t bx, const GfxImage& picture) {
    return Inside(x, y, bx, py, bx + picture.width, py + picture.height);
  };
  if (hit(Place.playX, PlayButtonPicture))
    NowPlayingPressed.play = 1;
  else if (hit(Place.nextX, NextButtonPicture))
    NowPlayingPressed.next = SeekForward = 1;  // held, it steps forward
  else if (hit(Place.previousX, PreviousButtonPicture))
    NowPlayingPressed.previous = SeekBackward = 1;
  else
    return;
  // Reached only when one of the three buttons was hit. PenUp treats a count above 0 as a held
  // button that has already stepped, so the count has to start at 0 with each press.
  SeekStepCount = 0;
  PenDownTick = GetTickCount();
}

// The queue list under a moving pen: the shared velocity gathers the moves (restarting when the
// direction turns), the list follows the finger, and a press that leaves the tap radius is no row press.
void QueuePenMove(int32_t x, int32_t y, int32_t dy, int32_t dt) {
  // `dy` is the previous y minus the new one, so it is positive while the finger moves up. Once
  // cleared below, the row flag stays cleared for this press even if the finger comes back.
  GatherKineticSample(dy, dt);
  KineticStepQueue(dy);
  if (!IsNearPenDown(x, y, 10)) NowPlayingPressed.queue_row = 0;
}

// The two corner buttons return before PenIsDown is set, and PenMove needs PenIsDown here, so a
// finger sliding off a button does not drag the covers or the track list.
void AlbumFlowPenDown(int32_t x, int32_t y) {
  const BYTE s = HiResShift;
  const int32_t W = Layout.screenWidth, H = Layout.screenHeight;
  if (Inside(x, y, 0, Place.flowButtonsY, (6 << s) + FlowPlayPicture.width, H)) {
    FlowPlayPressed = 1;
    return;
  }
  if (Inside(x, y, Place.flowInfoX, Place.flowButtonsY, W, H)) {
    FlowInfoPressed = 1;
    return;
  }
  PenIsDown = 1;
  PenDownX = x;
  PenDownY = y;
  PenDownTick = GetTickCount();
  if (TrackListShown) {
    // The finger holds the track list; a press on a row in the panel marks that row.
    KineticVelocity = 0;
    // Zeroing velocity and sample time drops the previous fling, so the list rests until PenMove
    // gathers new samples.
    KineticSampleTime = 0;
    const int32_t row = TrackRowAt(x, y);
    if (row >= 0) {
      FlowTrackRowPressed = 1;
      TrackPressRect = TrackRowRect(row);
    }
    return;
  }
  StopAlbumFlowMotion();  // a moving flow settles under the finger
}

// What a tap on a song row does: in add mode the song (or every song, for Add All Songs) goes to the
// On-The-Go list and its row is marked; else the song plays (a random one for the Shuffle row, with
// shuffle on; any other row turns shuffle off) and Now Playing comes in.
void SongTap(ListView* list, BYTE queue_whole_library) {
  WCHAR key[PLAYER_PATH_CHARS];
  if (OTGstate == 1) {
    // Add mode is handled completely here and returns, so neither the queue nor the shuffle mode
    // changes while songs are being collected.
    if (list->IsAddAllSongsPressed()) {
      AddListToOnTheGo(*list);
    } else if (list->GetPressedKey(key, PLAYER_PATH_CHARS)) {
      WCHAR name[PLAYER_PATH_CHARS];
      GetFileName(key, name, PLAYER_PATH_CHARS);
      OnTheGoList.AddItem(key, name);
    } else {
      return;
    }
    list->MarkPressed();
    SaveOnTheGoList();
    return;
  }
  // A result of 1 means the Shuffle row, with the song to play left in `key`; for other rows `key`
  // is read again from the pressed row, and without one nothing happens.
  if (list->ResolveShuffle(key, PLAYER_PATH_CHARS) == 1) {
    ShuffleMode = 1;
    SetRegByte(u"PlayShuffle", 1);
  } else {
    if (!list->GetPressedKey(key, PLAYER_PATH_CHARS)) return;
    ShuffleMode = 0;
  }
  // PlayingSubList tells that a shorter list has replaced the library as the queue; only then is
  // the library queue built again. The queue is settled before SetPlayMusic gets the song.
  if (queue_whole_library) {
    if (PlayingSubList) {
      QueueFromLibrary();
      PlayingSubList = 0;
    }
  } else {
    QueueFromListView(*list);
  }
  SetPlayMusic(key);
}

// Row count of the folder chooser, kept at 0 or more by SetFolderChooserCount and used as a bound
// by RowAt and FolderRowTapped.
int32_t FolderChooserRows = 0;
WCHAR TappedArtist[PLAYER_PATH_CHARS] = {};  // the artist whose albums are listed

// Ends a press on a list screen. The list itself judges whether it was a tap; the result goes to
// the On-The-Go buttons, to the end of a row drag or to the tapped row, and whatever is left goes
// to ListScreensPenUp for header and tabs.
void ListPenUp(int32_t x, int32_t y) {
  ListView* list = CurrentListView();
  WCHAR text[PLAYER_PATH_CHARS] = {};
  // Stays -1 unless the list reports the row from which a drag started, so 0 is a valid start row.
  int32_t drag_from = -1;
  const int tap = list ? list->PenUp(x, y, NoFling(150), text, PLAYER_PATH_CHARS, &drag_from) : 0;
  const BYTE view = PlayerState.CurrentView;
  const bool on_the_go = view == VIEW_PLAYLISTS && PlaylistsSubState == 3;
  if (on_the_go && tap == 1 && list && (list->left_button_pressed || list->right_button_pressed)) {
    // The button row: Done in edit mode; else Edit and Clear.
    if (OTGstate == 2) {
      OpenOnTheGo(OnTheGoList.GetItemCount());
    } else if (list->left_button_pressed) {
      OTGstate = 2;
      InitializeOnTheGo();
    } else if (OnTheGoList.GetItemCount() > 0) {
      // State 2 makes ListScreensPenUp send the chosen item to OnTheGoMenuCommand instead of
      // MenuCommand. An empty list opens no menu.
      MenuState = 2;
      BuildClearPlaylistMenu();
    }
    list->left_button_pressed = list->right_button_pressed = 0;
  } else if (on_the_go && drag_from >= 0 && tap != 1) {
    // The dragged order is carried over to the list first, because the next call saves that list.
    SyncOnTheGo2PlayList(drag_from);
    SaveOnTheGoList();
  } else if (tap == 1 && list && list->pressed_index >= 0 && !MenuState) {
    if (view == VIEW_SONGS) {
      if (DebugOn) Log(u"Released ML %d %s", list->pressed_index, text);
      // 1 keeps the whole library as the queue; the song lists of a playlist, artist or album
      // below pass 0 and become the queue themselves.
      SongTap(list, 1);
    } else if ((view == VIEW_PLAYLISTS && PlaylistsSubState == 2) ||
               (view == VIEW_ARTISTS && ArtistsSubState == 2) ||
               (view == VIEW_ALBUMS && AlbumsSubState == 2)) {
      SongTap(list, 0);
    } else {
      ListRowTapped(list, text);
    }
  } else {
    ListScreensPenUp(x, y);
  }
  // The press is dropped only now, since SongTap and ListRowTapped still ask the list for its
  // pressed row and key.
  if (list) list->ResetPress();
  PenIsDown = 0;
  ResetBotButton();
}

// A list view's new sub-state on screen: its header (caption and buttons) first, so that the new screen
// slides in with it.
void ShowSubState(int direction) {
  UpdateHeaderButtons();
  if (direction == SLIDE_FORWARD)
    SlideForward();
  else
    SlideBack();
}

}  // namespace

// Points above the top are refused before the division, which would otherwise round them into row
// 0. With top 48, height 28 and 3 rows, y = 47 gives -1, y = 76 gives 1 and y = 132 gives -1; a
// count of 0 gives -1 throughout.
int32_t RowAt(int32_t y, int32_t top, int32_t height, int32_t count) {
  if (height <= 0 || y < top) return -1;
  const int32_t row = (y - top) / height;
  return row < count ? row : -1;
}

// Changes the point in place. PenDown, PenMove and PenUp each call it once before anything else,
// so the handlers they call work in current screen coordinates and must not turn the point again.
void RotatePoint(int32_t* x, int32_t* y) {
  TurnTouchPoint(x, y, Mapping(), Layout.screenWidth, Layout.screenHeight);
}

UINT RemapArrowKey(UINT key) {
  // The four arrow codes are consecutive (left, up, right, down), which is what allows the range
  // test here and the index below.
  if (key < VK_LEFT || key > VK_DOWN) return key;
  // LEFT, UP, RIGHT, DOWN in turning order: each quarter turn of the points moves a key one place on.
  static const UINT kOrder[4] = {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};
  // With a mapping of 1, VK_UP has index 1 and becomes kOrder[2], VK_RIGHT; VK_DOWN wraps round to
  // VK_LEFT.
  return kOrder[(static_cast<int>(key - VK_LEFT) + Mapping()) % 4];
}

UINT RotateKey(UINT key) { return RemapArrowKey(key); }

// Returns the tab now pressed, or -1 so that OnPenDown goes on to header and rows. An earlier tab
// press is cleared before the search.
int TabPenDown(int32_t x, int32_t y) {
  if (y < Place.tabBarTop) return -1;
  ResetBotButton();
  for (int k = 0; k < TAB_COUNT; ++k) {
    TabButton& tab = TabButtons[k];
    // The tab already showing and tabs whose alpha is not 32 do not react.
    if (TabOnScreen(k) || tab.alpha != 32) continue;
    if (Inside(x, y, tab.x, Place.tabBarTop, tab.x + tab.label.width, Layout.screenHeight)) {
      tab.pressed = 1;
      return k;
    }
  }
  return -1;
}

// True tells the caller to run ShowTab for this tab. The release must fall on the same tab as the
// press.
bool TabPenUp(int k, int32_t x, int32_t y) {
  if (k < 0 || k >= TAB_COUNT) return false;
  const TabButton& tab = TabButtons[k];
  if (!tab.pressed || !Inside(x, y, tab.x, Place.tabBarTop, tab.x + tab.label.width, Layout.screenHeight))
    return false;
  // Tab 4 only opens a menu over the current screen, so it leaves the header hint and the edit
  // mode as they are.
  if (k == 4) return true;
  if (PlayerState.CurrentView == VIEW_FOLDER_CHOOSER) ResetImage(&HeaderHintImage, 0);
  // In edit mode another tab is handed to Change2AddPlayList, and false keeps ShowTab from running
  // too; tab 0 ends the edit mode and goes on as a normal tab.
  if (PlayerState.CurrentView == VIEW_PLAYLISTS && OTGstate == 2) {
    if (k != 0) {
      Change2AddPlayList(k);
      return false;
    }
    OTGstate = 0;
  }
  return true;
}

bool NowPlayingBackPenDown(int32_t x, int32_t y) {
  if (y < (50 << HiResShift) && x < UpButton.width) {
    NowPlayingPressed.up = 1;
    return true;
  }
  return false;
}

bool NowPlayingBackPenUp(int32_t x, int32_t y) {
  // The flag is used up by the release wherever it lands. Outside the corner the result is false,
  // and PenUp goes on to the other Now Playing rules.
  if (!NowPlayingPressed.up) return false;
  NowPlayingPressed.up = 0;
  if (!(y < (50 << HiResShift) && x < UpButton.width)) return false;
  PM2Back();
  PlayerState.CurrentView = PlayerState.PreviousView;
  return true;
}

// Expects a point that is already turned. An open menu takes the press before anything else; on
// list screens the tabs and then the header come before the rows.
void OnPenDown(int32_t x, int32_t y) {
  const BYTE view = PlayerState.CurrentView;
  if (MenuState) {
    PopupMenu.OnPress(x, y);
    return;
  }
  if (IsListView(view) || view == VIEW_FOLDER_CHOOSER) {
    if (TabPenDown(x, y) >= 0) return;
    HeaderBar& header = view == VIEW_FOLDER_CHOOSER ? FolderHeader : MainHeader;
    if (header.PenDown(x, y)) return;
    if (view == VIEW_FOLDER_CHOOSER) {
      FolderPenDown(x, y);
    } else if (ListView* list = CurrentListView()) {
      // The list fills in the press's y and tick itself; only x is stored here, and IsNearPenDown
      // needs the whole point later.
      PenIsDown = static_cast<BYTE>(list->PenDown(x, y, &PenDownY, &PenDownTick) != 0);
      PenDownX = x;
    }
  } else if (view == VIEW_NOW_PLAYING) {
    NowPlayingPenDown(x, y);
  } else if (view == VIEW_ALBUM_FLOW) {
    AlbumFlowPenDown(x, y);
  } else if (view == VIEW_ABOUT) {
    PenIsDown = static_cast<BYTE>(About.PenDown(x, y, &PenDownY, &PenDownTick) != 0);
    PenDownX = x;
    if (DebugOn) Log(u"STATE_ABOUT pressed %d", PenIsDown);
  }
  // The press becomes the starting point of the move deltas, so the first PenMove measures from
  // here and not from the end of an earlier gesture.
  LastMoveX = x;
  LastMoveY = y;
  LastMoveTick = GetTickCount();
  SpeedSamples[0] = SpeedSamples[1] = 0;
}

void PenDown(int32_t x, int32_t y) {
  RotatePoint(&x, &y);
  OnPenDown(x, y);
}

void PenMove(int32_t x, int32_t y) {
  RotatePoint(&x, &y);
  const DWORD now = GetTickCount();
  // At least 1 ms, as two moves may share a tick and the speed below divides by this. A move of 12
  // pixels in 20 ms gives 600 pixels per second.
  const int32_t dt = static_cast<int32_t>(std::max<DWORD>(now - LastMoveTick, 1));
  const int32_t dy = LastMoveY - y;
  SpeedSamples[1] = SpeedSamples[0];
  SpeedSamples[0] = std::abs(dy) * 1000.0 / dt;
  const BYTE view = PlayerState.CurrentView;
  if (MenuState) {
    PopupMenu.OnMove(x, y);
  } else if (IsListView(view)) {
    if (ListView* list = CurrentListView()) list->PenMove(x, y, dy, dt);
  } else if (view == VIEW_ABOUT) {
    About.PenMove(x, y, dy, dt);
  } else if (view == VIEW_FOLDER_CHOOSER && PenIsDown) {
    GatherKineticSample(dy, dt);
    KineticStepFolders(dy);
  } else if (view == VIEW_NOW_PLAYING) {
    // Half a knob width is taken off so that the knob's centre follows the pen and stops at the
    // bar's ends: with a knob of 20 and a bar at 40 that is 200 wide, its left edge stays within
    // 30 to 230.
    if (NowPlayingPressed.seek)
      SeekKnobX = std::clamp(x - SeekKnobPicture.width / 2, Place.seekBarX - SeekKnobPicture.width / 2,
                             Place.seekBarX + SeekBarOn.width - SeekKnobPicture.width / 2);
    else if (QueueListShown && PenIsDown)
      QueuePenMove(x, y, dy, dt);
  } else if (view == VIEW_ALBUM_FLOW && PenIsDown) {
    if (TrackListShown) {
      if (FlowTrackRowPressed && !IsNearPenDown(x, y, 5)) FlowTrackRowPressed = 0;  // a drag, no tap
      GatherKineticSample(dy, dt);
      KineticStepTracks(dy);
    } else {
      // Sideways moves add up in the offset while the finger is down; AlbumFlowPenUp sets it back
      // to 0 when a drag ends.
      AlbumFlowOffset += static_cast<float>(x - LastMoveX);
    }
  }
  LastMoveX = x;
  LastMoveY = y;
  LastMoveTick = now;
}

// Ends the gesture for the current view. The view is read once at the start because handlers may
// change CurrentView, and the pressed flags are cleared only after the handlers have read them.
void PenUp(int32_t x, int32_t y) {
  RotatePoint(&x, &y);
  const BYTE view = PlayerState.CurrentView;
  if (IsListView(view) && !MenuState) {
    ListPenUp(x, y);
  } else if (view == VIEW_NOW_PLAYING) {
    if (QueueListShown) ReleaseRingList(&QueueListScroll, NoFling(150));
    // A next or previous button that has stepped while held must not also act as a tap, so
    // NowPlayingPenUp is skipped for it.
    const bool stepped = (NowPlayingPressed.next || NowPlayingPressed.previous) && SeekStepCount > 0;
    if (!NowPlayingBackPenUp(x, y) && !stepped) NowPlayingPenUp(x, y);
    if (NowPlayingPressed.next || NowPlayingPressed.previous) {
      SeekForward = SeekBackward = 0;
      SeekStepCount = 0;
    }
    ClearNowPlayingPresses();
    PenIsDown = 0;
  } else if (view == VIEW_ALBUM_FLOW) {
    if (TrackListShown && PenIsDown) ReleaseRingList(&TrackListScroll, NoFling(150));
    AlbumFlowPenUp(x, y);
    FlowPlayPressed = FlowInfoPressed = FlowTrackRowPressed = 0;
    PenIsDown = 0;
  } else if (view == VIEW_ABOUT) {
    if (!MinimizeOnCornerTap(x, y)) {
      const int action = About.PenUp(x, y, NoFling(150));
      PenIsDown = 0;
      TakeAboutAction(action);
    }
  } else {
    // This branch serves the folder chooser and also the list views while a menu is open, where
    // ListScreensPenUp passes the release to the menu.
    if (view == VIEW_FOLDER_CHOOSER && PenIsDown) ReleaseRingList(&FolderListScroll, NoFling(150));
    ListScreensPenUp(x, y);
    FolderRowPressed = 0;
    PenIsDown = 0;
    ResetBotButton();
  }
  AnimationTick();
}

// From a deeper screen of the same tab it slides back to the top level without filling the list
// again; coming from elsewhere, the playlists, artists and albums lists are initialised first.
void ShowTab(int tab) {
  BYTE& view = PlayerState.CurrentView;
  const BYTE from = view;
  switch (tab) {
    case 0:
      if (from == VIEW_PLAYLISTS && PlaylistsSubState != 0) {
        PlaylistsSubState = 0;
        SlideBack();
      } else {
        InitializePlaylistList();
        PlaylistsSubState = 0;
      }
      view = VIEW_PLAYLISTS;
      PlaylistsList.offset = 0;
      break;
    case 1:
      view = VIEW_SONGS;
      break;
    case 2:
      if (from == VIEW_ARTISTS && ArtistsList.GetCount() > 0 && ArtistsSubState != 0) {
        ArtistsSubState = 0;
        SlideBack();
      } else {
        ArtistsSubState = 0;
        InitializeArtistList();
      }
      view = VIEW_ARTISTS;
      break;
    case 3:
      // Without rows there is no list to slide back to, so an empty albums list is initialised
      // again instead.
      if (from == VIEW_ALBUMS && AlbumsList.GetCount() > 0 && AlbumsSubState == 2) {
        AlbumsSubState = 1;
        SlideBack();
      } else {
        InitializeAlbumList();
        AlbumsSubState = 1;
      }
      view = VIEW_ALBUMS;
      break;
    case 4:
      // State 1 marks the general menu, whose items go to MenuCommand; the view stays as it is.
      MenuState = 1;
      BuildMoreMenu();
      break;
    default:
      break;
  }
  UpdateHeaderButtons();
}

// Release rules shared by the list screens and the folder chooser, in order of priority:
// minimising corner, open menu, header buttons, tabs, then a folder row. The first three end the
// call when they apply.
void ListScreensPenUp(int32_t x, int32_t y) {
  const BYTE s = HiResShift;
  const BYTE view = PlayerState.CurrentView;
  if (MinimizeOnCornerTap(x, y)) return;
  if (MenuState) {
    // A negative item means that no entry was chosen, and then no command runs.
    const int item = PopupMenu.OnRelease(x, y);
    if (item >= 0) {
      if (MenuState == 2)
        OnTheGoMenuCommand(item);
      else
        MenuCommand(item);
    }
    return;
  }
  HeaderBar& header = view == VIEW_FOLDER_CHOOSER ? FolderHeader : MainHeader;
  const int button = header.PenUp(x, y);
  if (button == 1) {
    HeaderBackPressed();
    return;
  }
  if (button == 2) {
    // In add mode the right header button finishes the adding; otherwise it leads to Now Playing.
    if (OTGstate == 1) {
      RefreshAfterOnTheGoEdit();
    } else {
      if (view == VIEW_FOLDER_CHOOSER) LoadCurrentFolder(0);
      // NowPlayingBackPenUp returns to PreviousView, so the songs view is stored in place of the
      // folder chooser.
      PlayerState.PreviousView = view == VIEW_FOLDER_CHOOSER ? static_cast<BYTE>(VIEW_SONGS) : view;
      PlayerState.CurrentView = VIEW_NOW_PLAYING;
      SlideForwardWithSongBar();
    }
    return;
  }
  if (PlayerState.TabBarShown) {
    for (int k = 0; k < TAB_COUNT; ++k) {
      if (TabPenUp(k, x, y)) {
        ShowTab(k);
        break;
      }
    }
  }
  if (view == VIEW_FOLDER_CHOOSER && FolderRowPressed && PenIsDown && IsNearPenDown(x, y, 10) &&
      IsPenHeld()) {
    const int32_t R = 28 << s;
    const int32_t row =
        RowAt(y - FolderListScroll.offset, FolderHeader.GetHeight() + (16 << s), R, FolderChooserCount());
    // The left part of a row, up to 40 << s from the right edge, passes 1 to take the folder as
    // the library; the part beyond it passes 0 to open the folder.
    if (row >= 0) FolderRowTapped(row, x <= Layout.screenWidth - (40 << s) ? 1 : 0);
    FolderRowPressed = 0;
  }
  PenDownX = PenDownY = 0;
}

void MenuCommand(int item) {
  // The short menu lacks the first two entries, so its item 0 is command 0 + 2, kSettings. The
  // enum order has to match the order of the menu's entries.
  const bool short_menu = PlayerState.CurrentView == VIEW_FOLDER_CHOOSER || OTGstate != 0;
  enum { kRefresh, kSetLibrary, kSettings, kAbout, kQuit, kCancel };
  const int command = short_menu ? item + 2 : item;
  if (command != kQuit) PopupMenu.opening = 0;
  switch (command) {
    case kRefresh:
      RefreshLibraryFromMenu();
      break;
    case kSetLibrary:
      AnimationTick();
      FullStop();
      OpenFolderChooser();
      break;
    case kSettings:
      StartSettings();
      break;
    case kAbout:
      PlayerState.PreviousView = PlayerState.CurrentView;
      MenuState = 0;
      ShowAbout();
      break;
    case kQuit:
      PenIsDown = 0;
      // The timer lets the exit happen from the message loop, after this handler has returned.
      if (short_menu)
        SetTimer(MainWindow, TIMER_EXIT, 0, nullptr);
      else
        ScheduleExit();
      break;
    default:
      break;
  }
  PlayerButtonGlow.active = 0;
}

// Works on the flags and PenIsDown set by AlbumFlowPenDown, which PenUp clears only afterwards. A
// press that began on a corner button counts only if it is released there too.
void AlbumFlowPenUp(int32_t x, int32_t y) {
  const BYTE s = HiResShift;
  const int32_t W = Layout.screenWidth, H = Layout.screenHeight;
  if (MinimizeOnCornerTap(x, y)) return;
  if (FlowPlayPressed) {
    if (Inside(x, y, 0, Place.flowButtonsY, (6 << s) + FlowPlayPicture.width, H)) PauseMusic();
    return;
  }
  if (FlowInfoPressed) {
    if (Inside(x, y, Place.flowInfoX, Place.flowButtonsY, W, H)) ToggleFlowTrackList();
    return;
  }
  // In the bottom strip a first tap is only remembered and then handled like any other release; a
  // second one that IsDoubleTap accepts leaves the album flow.
  if (!TrackListShown && y > H - (50 << s)) {
    if (IsDoubleTap(x, y)) {
      LeaveAlbumFlow();
      PenIsDown = 0;
      return;
    }
    TapX = x;
    TapY = y;
    TapTick = GetTickCount();
  }
  // A release too far from the press was a drag, so it selects nothing and only the offset is
  // reset.
  if (!PenIsDown || !IsNearPenDown(x, y, 5)) {
    AlbumFlowOffset = 0;
    return;
  }
  if (TrackListShown && IsPenHeld()) {
    FlowTrackTapped(x, y);
  } else if (!TrackListShown && IsPenHeld()) {
    FlowCoverTapped(x, y);
  }
  AlbumFlowOffset = 0;
}

void SetFolderChooserCount(int32_t count) { FolderChooserRows = std::max(count, 0); }
int32_t FolderChooserCount() { return FolderChooserRows; }

void FolderRowTapped(int32_t row, BYTE set_library) {
  // The row is checked against both the count and DisplayList, since the two are kept separately
  // and the list is indexed below.
  if (row < 0 || row >= FolderChooserRows || row >= static_cast<int32_t>(DisplayList.size())) return;
  StringCchCopyW(BrowseStartFolder, PLAYER_PATH_CHARS, BrowseFolder);
  const std::u16string& name = DisplayList[static_cast<size_t>(row)].text;
  // At the root the path has at most one character and is replaced by the row's text. Deeper down
  // the text is appended with no separator added here, and if it does not fit, the saved folder is
  // put back.
  if (wcslen(BrowseFolder) <= 1)
    StringCchCopyW(BrowseFolder, PLAYER_PATH_CHARS, name.c_str());
  else if (StringCchCatW(BrowseFolder, PLAYER_PATH_CHARS, name.c_str()) != S_OK)
    StringCchCopyW(BrowseFolder, PLAYER_PATH_CHARS, BrowseStartFolder);  // too long: nothing changes
  // A chooser with a single row sets the library whichever side of the row was tapped.
  if (set_library || FolderChooserRows == 1) {
    SetLibraryFolder();
  } else {
    FolderListScroll.offset = 0;
    LoadFolderList();
    SlideForward();
  }
}

// Goes up one level within the current view. CurrentView itself is not assigned here; the
// sub-state or the browse folder changes before the slide.
void HeaderBackPressed() {
  BYTE& view = PlayerState.CurrentView;
  switch (view) {
    case VIEW_FOLDER_CHOOSER: {
      // Cuts the last folder off: "\Music\Rock" becomes "\Music", and "\Music", whose only
      // backslash is the first character, becomes "\".
      WCHAR* slash = wcsrchr(BrowseFolder, u'\\');
      if (slash == BrowseFolder || !slash)
        StringCchCopyW(BrowseFolder, PLAYER_PATH_CHARS, u"\\");
      else
        *slash = 0;
      FolderListScroll.offset = 0;
      LoadFolderList();
      SlideBack();
      return;
    }
    case VIEW_PLAYLISTS:
      if (PlaylistsSubState == 3 && OTGstate == 2) {
        Change2AddPlayList(VIEW_SONGS);
        return;
      }
      if (PlaylistsSubState == 2 || PlaylistsSubState == 3) {
        PlaylistsSubState = 0;
        ShowSubState(SLIDE_BACK);
      }
      return;
    case VIEW_ARTISTS:
      if (ArtistsSubState == 2) {
        // With a single entry in the artist's album list that step is skipped, and back leads
        // straight to the artists.
        ArtistsSubState = ArtistAlbumsList.GetItemCount() == 1 ? 0 : 1;
        ShowSubState(SLIDE_BACK);
      } else if (ArtistsSubState == 1) {
        ArtistsSubState = 0;
        ShowSubState(SLIDE_BACK);
      }
      return;
    case VIEW_ALBUMS:
      if (AlbumsSubState == 2) {
        AlbumsSubState = 1;
        ShowSubState(SLIDE_BACK);
      }
      return;
    default:
      return;
  }
}

void ListRowTapped(ListView* list, const WCHAR* text) {
  WCHAR key[PLAYER_PATH_CHARS];
  // Read before the ResolveShuffle calls, which may put another song into `key`; `has_key` keeps
  // telling whether the pressed row had a key of its own.
  const bool has_key = list->GetPressedKey(key, PLAYER_PATH_CHARS) != 0;
  switch (PlayerState.CurrentView) {
    case VIEW_PLAYLISTS:
      if (PlaylistsSubState == 0) {
        if (list->IsOnTheGoPressed()) {
          if (OnTheGoList.GetItemCount() > 0) {
            PlaylistsSubState = 3;
            PrepareOnTheGoScreen();
            ShowSubState(SLIDE_FORWARD);
          } else {
            Change2AddPlayList(VIEW_SONGS);
          }
        } else if (has_key) {
          ShowPlaylistSongs(key);
          PlaylistsSubState = 2;
          ShowSubState(SLIDE_FORWARD);
        }
      } else if (PlaylistsSubState == 3) {
        if (DebugOn) Log(u"OTG mouse up %d OTGstate=%d", list->pressed_index, OTGstate);
        // In edit mode a tap on a row deletes; otherwise it plays, and a row that is neither
        // Shuffle nor a song is ignored.
        if (OTGstate == 2) {
          DeletePlayList();
        } else {
          if (list->ResolveShuffle(key, PLAYER_PATH_CHARS) == 1) {
            ShuffleMode = 1;
            SetRegByte(u"PlayShuffle", 1);
          } else if (has_key) {
            ShuffleMode = 0;
          } else {
            return;
          }
          PlayOnTheGoSong(key);
        }
      }
      return;
    case VIEW_ARTISTS:
      if (ArtistsSubState == 0) {
        // The name is kept because the rows for all songs, adding and shuffling on the album
        // screen need it at a later tap, when `text` belongs to another row.
        StringCchCopyW(TappedArtist, PLAYER_PATH_CHARS, text);
        ArtistListAlbum(text);
        // ArtistListAlbum may already have chosen a deeper sub-state, so 1 is set only if it left
        // the value at 0.
        if (ArtistsSubState == 0) ArtistsSubState = 1;
        ShowSubState(SLIDE_FORWARD);
      } else if (ArtistsSubState == 1) {
        if (OTGstate == 1 && list->IsAddAllSongsPressed()) {
          // Every song of the artist, in album order.
          ShowArtistSongs(TappedArtist);
          // ShowArtistSongs has just filled AlbumSongsList, which serves as the source here; the
          // return keeps the album list on screen so that more can be added.
          AddListToOnTheGo(AlbumSongsList);
          list->MarkPressed();
          SaveOnTheGoList();
          return;
        }
        const int shuffle = list->ResolveShuffle(key, PLAYER_PATH_CHARS);
        // Code 2 is the album shuffle: the artist's songs become the queue, mode 2 is stored, and
        // a random song from the same list starts it. If no song can be picked, nothing is
        // started.
        if (shuffle == 2) {
          ShowArtistSongs(TappedArtist);
          QueueFromListView(AlbumSongsList);
          ShuffleMode = 2;
          SetRegByte(u"PlayShuffle", 2);
          WCHAR song[PLAYER_PATH_CHARS];
          if (AlbumSongsList.GetRandomKey(song, PLAYER_PATH_CHARS)) SetPlayMusic(song);
          return;
        }
        if (list->IsAllSongsPressed()) {
          ShowArtistSongs(TappedArtist);
        } else if (has_key) {
          WCHAR caption[PLAYER_PATH_CHARS];
          AlbumCaptionOf(key, text, caption, PLAYER_PATH_CHARS);
          ShowAlbumSongs(key, caption);
        }
        ArtistsSubState = 2;
        ShowSubState(SLIDE_FORWARD);
      }
      return;
    case VIEW_ALBUMS:
      // On the albums screen the album shuffle covers the whole library, so the queue is rebuilt
      // from it and the start song is drawn from SongsList.
      if (list->ResolveShuffle(key, PLAYER_PATH_CHARS) == 2) {
        QueueFromLibrary();
        PlayingSubList = 0;
        ShuffleMode = 2;
        SetRegByte(u"PlayShuffle", 2);
        PlayerState.FolderCursor = 0;
        WCHAR song[PLAYER_PATH_CHARS];
        if (SongsList.GetRandomKey(song, PLAYER_PATH_CHARS)) SetPlayMusic(song);
        return;
      }
      if (!has_key) return;
      {
        WCHAR caption[PLAYER_PATH_CHARS];
        AlbumCaptionOf(key, text, caption, PLAYER_PATH_CHARS);
        ShowAlbumSongs(key, caption);
      }
      // The song list is filled before the sub-state changes and the slide begins, so the incoming
      // screen already has its rows.
      AlbumsSubState = 2;
      ShowSubState(SLIDE_FORWARD);
      return;
    default:
      return;
  }
}
