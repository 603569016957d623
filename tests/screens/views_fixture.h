// The player's screens on the memory display at one of the two device resolutions (s = 0: 240 x 320,
// s = 1: 480 x 800): the generated skin and texts loaded, the layout made, every bar requested and
// faded in, and a Songs list set up the way the library screens set it up.
#pragma once

#include <string>

#include "core/globals.h"
#include "core/playback.h"
#include "core/player_state.h"
#include "gfx/text.h"
#include "phone/phone_status.h"
#include "platform/wide_string.h"
#include "screens/header_bar.h"
#include "screens/kinetic_scroll.h"
#include "screens/language.h"
#include "screens/layout.h"
#include "screens/library_lists.h"
#include "screens/now_playing.h"
#include "screens/pen_input.h"
#include "screens/skin.h"
#include "screens/song_bar.h"
#include "screens/status_bar.h"
#include "screens/tab_bar.h"
#include "screens/tab_buttons.h"
#include "screens/views.h"
#include "skin_fixture.h"

class ViewsTest : public SkinTest {
 protected:
  void Open(BYTE s) {
    Prepare(s);
    ASSERT_EQ(LoadGraphics(), 1);
    LoadLanguage();
    ScreenOrientation = 0;
    NativeOrientation = 0;
    Place.orientation = 0;
    PlayerState.CurrentView = VIEW_SONGS;
    PlayerState.PreviousView = VIEW_SONGS;
    PlaylistsSubState = ArtistsSubState = AlbumsSubState = 0;
    OTGstate = 0;
    MenuState = 0;
    QueueListShown = 0;
    OptionsPanelShown = 0;
    PlayerState.TabBarShown = PlayerState.StatusBarShown = PlayerState.PlaybackBarShown = 1;
    TabBarAlpha = 32;
    StatusBarAlpha = 32;
    StatusBarGrey = 90;
    PlaybackBarAlpha = 32;
    OptionsPanelAlpha = 0;
    ResetCreditLine();
    ResetBotButton();  // no press or glow left from an earlier test
    PlayerButtonGlow = {};
    MainHeader.glow_active = 0;
    AlbumPictureLoaded = 0;  // the default cover
    PenIsDown = 0;
    NowPlayingPressed = {};
    SeekForward = SeekBackward = 0;
    SeekStepCount = 0;
    PhoneStatus = {};
    PhoneStatus.operatorX = 24 << s;
    StringCchCopyW(PhoneStatus.operatorText, 260, u"Brenlo");
    StringCchCopyW(PhoneStatus.clockText, 20, u"12:45");
    PhoneStatus.signalBars = 4;
    PhoneStatus.batteryPercent = 80;
    PhoneStatus.batteryBlinkLevel = 32;
    PhoneStatus.iconSlots[0] = 1;
    PhoneStatus.iconSlots[1] = 4;
    ResetStatusPictures();
    if (SongInfoFont) DeleteObject(SongInfoFont);
    SongInfoFont = CreateTahomaFont(14 << s, 500);
    LayoutScreens();
  }
  void TearDown() override {
    for (GfxImage& line : NowPlayingLineImages) ResetImage(&line, 0);
    for (GfxImage* image : {&TrackCounterImage, &ElapsedTimeImage, &RemainingTimeImage}) ResetImage(image, 0);
    SongsList.Clear();
    SkinTest::TearDown();
  }

  // The Songs list: a Shuffle row and the given songs, the library screens' geometry.
  void FillSongs(const std::vector<std::u16string>& titles) {
    const BYTE s = HiResShift;
    const int32_t W = Layout.screenWidth, H = Layout.screenHeight, u = 1 << s;
    SongsList.Clear();
    SongsList.SetGeometry(&Display, 16 << s, W, 30 << s, 6 << s, 6 << s, (38 << s) + (16 << s),
                          MakeColor(&Display, 200, 200, 200), MakeColor(&Display, 82, 112, 246));
    SongsList.SetFonts(16 << s, 14 << s, SongInfoFont, SongInfoFont, RGB(10, 10, 10), RGB(255, 255, 255),
                       RGB(80, 80, 80), RGB(255, 255, 255));
    SongsList.SetArea(0, (16 << s) + (40 << s), W, H - (40 << s));
    SongsList.SetPositions(W - (5 << s), W - u, MakeColor(&Display, 82, 112, 246));
    SongsList.SetRowPictures(&AddMarkPicture, &DeletePicture, &MoveGripPicture);
    SongsList.SetCurrentMarker(&PlayingMarkerPicture);
    for (const std::u16string& title : titles)
      SongsList.AddItem((u"\\Storage Card\\Music\\" + title + u".mp3").c_str(), title.c_str());
    SongsList.AddShuffleRow(s_Shuffle, &ShuffleRowIcon, SHUFFLE_SONGS);
    SongsList.Rebuild(0);
    NowPlayingAlpha = 32;  // a song is current, so the list headers offer Now Playing
    MainHeader.SetButtons(nullptr, &NowPlayingButton);
    MainHeader.SetCaption(u"Music (14 songs)", 15 << s, 400, RGB(255, 255, 255), RGB(10, 10, 10));
  }

  // The Now Playing text lines of a song, as a song start renders them.
  void SongTexts(const WCHAR* title, const WCHAR* artist, const WCHAR* album) {
    const BYTE s = HiResShift;
    RenderText(&NowPlayingLineImages[LINE_TITLE], &Display, 13 << s, 400, RGB(255, 255, 255), title,
               DT_SINGLELINE, 0, 0, 0, RGB(0, 0, 0), 0, 0);
    RenderText(&NowPlayingLineImages[LINE_ARTIST], &Display, 13 << s, 400, RGB(200, 200, 200), artist,
               DT_SINGLELINE, 0, 0, 0, RGB(0, 0, 0), 0, 0);
    RenderText(&NowPlayingLineImages[LINE_ALBUM], &Display, 13 << s, 400, RGB(200, 200, 200), album,
               DT_SINGLELINE, 0, 0, 0, RGB(0, 0, 0), 0, 0);
    LayoutSongBar();
    ResetNowPlayingMarquee();
  }
  void Text(GfxImage* image, const WCHAR* text) {
    RenderText(image, &Display, 13 << HiResShift, 400, RGB(255, 255, 255), text, DT_SINGLELINE, 0, 0, 0,
               RGB(0, 0, 0), 0, 0);
  }
};
