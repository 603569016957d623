// Language texts.
#include "screens/language.h"

#include <cstdio>

#include "core/debug_log.h"
#include "core/globals.h"
#include "core/player_state.h"
#include "gfx/blit.h"
#include "gfx/lang_file.h"
#include "gfx/text.h"
#include "gfx/transform.h"
#include "platform/wide_string.h"
#include "screens/now_playing.h"
#include "screens/skin.h"
#include "screens/tab_buttons.h"

// Reads the interface texts into fixed buffers and renders those that are shown as pictures.
// LoadLanguage drives the work: it walks the text table, renders the tab labels, labels the back
// and Now Playing buttons if their skin pictures are there, and lastly makes the Done button. The
// helpers read the buffers directly, so the table has to be filled before they run. The skin's
// button pictures must be loaded beforehand, because they are drawn on here.
WCHAR s_NoService[30], s_FlightMode[30], s_AllSongs[20], s_AddAllSongs[20], s_Shuffle[20],
    s_ShuffleAlbums[30], s_OnTheGo[20], s_LibraryHints[80], s_PlayListHints[80], s_Cancel[20], s_Quit[20],
    s_About[20], s_Settings[20], s_Donate[20], s_Clear[20], s_Edit[20], s_Done[20], s_ClearPlaylist[20],
    s_playlist[20], s_Playlists[20], s_song[20], s_Songs[20], s_artist[20], s_Artists[20], s_album[20],
    s_Albums[20], s_SetLibrary[30], s_RefreshLibrary[30], s_Up[30], s_NowPlaying[30];


namespace {

WCHAR more_text[20];

struct LabelImages {
  LabelImages() {
    InitImage(&PButtonPicture);
    InitImage(&DoneButton);
  }
  ~LabelImages() {
    DestroyImage(&PButtonPicture);
    DestroyImage(&DoneButton);
  }
};
LabelImages label_images;

// Works in place and swaps one character for one, so the text keeps its length and still fits its
// buffer.
void LowerCase(WCHAR* text) {
  for (; *text; ++text) *text = WideToLower(*text);
}

// The tab labels: Playlists, Songs, Artists, Albums and More, bold white, centred and word-wrapped in a
// fifth of the screen's width.
void RenderTabLabels() {
  const BYTE s = HiResShift;
  HFONT font = CreateTahomaFont(12 << s, FW_BOLD);
  const WCHAR* texts[TAB_COUNT] = {s_Playlists, s_Songs, s_Artists, s_Albums, more_text};
  for (int i = 0; i < TAB_COUNT; ++i) {
    // Without a font, or when rendering fails, the label is reset, so a tab does not keep a
    // picture from an earlier run. A 480 pixel wide screen gives each label 96 pixels.
    if (!font || !RenderTextWithFont(&TabButtons[i].label, &Display, font, RGB(255, 255, 255), texts[i],
                                     DT_CENTER | DT_WORDBREAK, Layout.screenWidth / 5, 40 << s, 0,
                                     RGB(34, 37, 43), 0, 0))
      ResetImage(&TabButtons[i].label, 0);
    TabButtons[i].alpha = 32;
  }
  if (font) DeleteObject(font);
}

// The back buttons, labelled "  text ", and the Now Playing button with its text in two lines.
void LabelBackButtons() {
  const BYTE s = HiResShift;
  WCHAR label[40];
  const struct {
    GfxImage* picture;
    const WCHAR* text;
  } buttons[] = {{&UpButton, s_Up},
                 {&PlaylistsBackButton, s_Playlists},
                 {&ArtistsBackButton, s_Artists},
                 {&AlbumsBackButton, s_Albums}};
  for (const auto& b : buttons) {
    // The longest text has 29 characters; with three spaces and the terminator that makes 33,
    // which fits the 40 of the buffer.
    StringCchPrintfW(label, 40, u"  %s ", b.text);
    LabelButton(b.picture, label);
  }
  if (!NowPlayingButton.pixels) return;
  // The middle pixel is read before any text covers it, and its colour is handed to RenderText.
  // The index takes rows to be exactly `width` pixels long: a 50 by 30 button gives 15 * 50 + 25 =
  // 775.
  const uint16_t centre =
      NowPlayingButton
          .pixels[(NowPlayingButton.height / 2) * NowPlayingButton.width + NowPlayingButton.width / 2];
  GfxImage text;
  InitImage(&text);
  if (RenderText(&text, &Display, 12 << s, FW_NORMAL, RGB(255, 255, 255), s_NowPlaying,
                 DT_CENTER | DT_WORDBREAK, 39 << s, 24 << s, 0, ColorRefOfPixel(&Display, centre), 0, 0)) {
    // The button has to get its final width before the text is drawn on it. With s = 1 a text 60
    // wide needs 72. CalcLayout later derives the button's x from this width, so it must run after
    // the labelling.
    if (NowPlayingButton.width < text.width + (6 << s))
      StretchButton(&NowPlayingButton, text.width + (6 << s));
    DrawImageToImage(&NowPlayingButton, &Display, &text, 0, (NowPlayingButton.height - text.height) / 2, 0, 0,
                     0, 0, BLEND_TRANSPARENT, 32);
  }
  DestroyImage(&text);
}

}  // namespace

// Each size repeats the declared length of its buffer and must change with it. New entries go
// above the last two, which LoadLanguage cuts off by count.
const LangText kPlayerTexts[] = {
    {u"s_NoService=", u"No Service", s_NoService, 30},
    {u"s_FlightMode=", u"Flight Mode", s_FlightMode, 30},
    {u"s_AllSongs=", u"All Songs", s_AllSongs, 20},
    {u"s_AddAllSongs=", u"Add All Songs", s_AddAllSongs, 20},
    {u"s_Shuffle=", u"Shuffle", s_Shuffle, 20},
    {u"s_ShuffleAlbums=", u"Shuffle Albums", s_ShuffleAlbums, 30},
    {u"s_OnTheGo=", u"On-The-Go", s_OnTheGo, 20},
    {u"s_LibraryHints=", u"tap folder to set the library or arrow to view the sub-folder.", s_LibraryHints,
     80},
    {u"s_PlayListHints=", u"add songs to the On-The-Go playlist.", s_PlayListHints, 80},
    {u"s_Cancel=", u"Cancel", s_Cancel, 20},
    {u"s_Quit=", u"Quit", s_Quit, 20},
    {u"s_About=", u"About", s_About, 20},
    {u"s_Settings=", u"Settings", s_Settings, 20},
    {u"s_Donate=", u"Donate", s_Donate, 20},
    {u"s_Clear=", u"Clear", s_Clear, 20},
    {u"s_Edit=", u"Edit", s_Edit, 20},
    {u"s_Done=", u"Done", s_Done, 20},
    {u"s_ClearPlaylist=", u"Clear Playlist", s_ClearPlaylist, 20},
    {u"s_playlist=", u"playlist", s_playlist, 20},
    {u"s_Playlists=", u"Playlists", s_Playlists, 20},
    {u"s_song=", u"song", s_song, 20},
    {u"s_Songs=", u"Songs", s_Songs, 20},
    {u"s_artist=", u"artist", s_artist, 20},
    {u"s_Artists=", u"Artists", s_Artists, 20},
    {u"s_album=", u"album", s_album, 20},
    {u"s_Albums=", u"Albums", s_Albums, 20},
    {u"s_SetLibrary=", u"Set Library", s_SetLibrary, 30},
    {u"s_RefreshLibrary=", u"Refresh Library", s_RefreshLibrary, 30},
    {u"s_More=", u"More", more_text, 20},
    {u"s_Up=", u"Up", s_Up, 30},
    {u"s_NowPlaying=", u"Now Playing", s_NowPlaying, 30},
};
// Counted here because the header declares the table without a length, so other units cannot apply
// sizeof to it.
const int kPlayerTextCount = static_cast<int>(sizeof(kPlayerTexts) / sizeof(kPlayerTexts[0]));

void LoadLanguage() {
  FILE* file = OpenLangFile(DataFolder);
  const bool labelled_back = UpButton.width != 0;
  // The Up and Now Playing texts (the last two) label the back buttons and are read only with them.
  const int count = labelled_back ? kPlayerTextCount : kPlayerTextCount - 2;
  for (int i = 0; i < count; ++i) {
    const LangText& t = kPlayerTexts[i];
    GetLangString(file, t.key, t.buffer, t.default_text, t.maximum);
  }

  RenderTabLabels();
  if (labelled_back) LabelBackButtons();
  // Must follow the rendering: tabs and back buttons show the words as read, while the list
  // captions use the lower-case form, as in "Music (3 songs)".
  for (WCHAR* plural : {s_Playlists, s_Songs, s_Artists, s_Albums}) LowerCase(plural);

  LoadSkinPicture(&PButtonPicture, u"pbutton.png");
  CopyImage(&DoneButton, &PButtonPicture, 0, 0, 0, 0, 0);
  WCHAR label[40];
  StringCchPrintfW(label, 40, u" %s ", s_Done);
  LabelButton(&DoneButton, label);

  // The header is refreshed just when the value changes, and after the Done button is ready. At 10
  // SelectCurrentSong in the list screens selects nothing.
  if (NowPlayingAlpha != 10) {
    NowPlayingAlpha = 10;
    UpdateHeaderButtons();
    if (DebugOn) Log(u"UpdateNowPlayingAlpha end");
  }
  if (file) fclose(file);
}
