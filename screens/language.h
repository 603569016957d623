// The player's interface texts: every word it shows, read once at start-up from "lang.ini" in the
// program folder (built-in English otherwise) into buffers of fixed size, and the labels rendered from
// them: the tab labels, the labelled header buttons and the Done button.
#pragma once

#include "gfx/image.h"
#include "platform/types.h"

// The texts, named after their keys; the number is the buffer's size in characters.
extern WCHAR s_NoService[30], s_FlightMode[30], s_AllSongs[20], s_AddAllSongs[20], s_Shuffle[20],
    s_ShuffleAlbums[30], s_OnTheGo[20], s_LibraryHints[80], s_PlayListHints[80], s_Cancel[20], s_Quit[20],
    s_About[20], s_Settings[20], s_Donate[20], s_Clear[20], s_Edit[20], s_Done[20], s_ClearPlaylist[20],
    s_playlist[20], s_Playlists[20], s_song[20], s_Songs[20], s_artist[20], s_Artists[20], s_album[20],
    s_Albums[20], s_SetLibrary[30], s_RefreshLibrary[30], s_Up[30], s_NowPlaying[30];

// One text of the table: its key, its English default, its buffer and the buffer's size.
struct LangText {
  const WCHAR* key;
  const WCHAR* default_text;
  WCHAR* buffer;
  int maximum;
};
// The texts in reading order ("s_More=" has no buffer: it is only rendered into its tab); the Up and
// Now Playing texts are the last two.
extern const LangText kPlayerTexts[];
extern const int kPlayerTextCount;

// "pbutton.png" and its labelled copy, the Done button of the header.
extern GfxImage PButtonPicture;
extern GfxImage DoneButton;

// Reads every text, renders the labels and lower-cases the plural words for counts.
void LoadLanguage();
