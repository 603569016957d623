// The Now Playing screen: cover, song bar, track counter, time texts and the lists shown in it.
#pragma once

#include "gfx/image.h"
#include "platform/types.h"

class MusicInfo;

struct MusicTags;
// The song's tags for a song that starts, with its album picture found or written to the temporary
// file (and kept as "folder.jpg" beside the song when none exists); an empty tag title becomes the file
// name. 0 without a media-info object or when no title, artist or album was found.
int GetMInfo(const WCHAR* path, MusicTags* tags);
// The title (white), album and artist (grey) text images from the tags (null clears them), each then
// centred or set scrolling by its width.
void ShowSongTexts(const MusicTags* tags);
// The control's titles; an empty text leaves its image as it is. Then the song bar is laid out again
// and the marquee reset.
void ShowControlTitles(const WCHAR* title, const WCHAR* album, const WCHAR* artist);
// Marks the path as playing in the list views; a null path clears the marks.
void SyncLists(const WCHAR* path);
// The current song's title (the tag title, else the file name), its album picture fitted into the cover
// box with its 33 << s copy and its reflection (loaded: AlbumPictureLoaded, else the default cover is
// shown), and the folder whose picture is shown.
extern WCHAR CurrentTitle[260];
extern GfxImage AlbumPicture, SmallAlbumPicture, AlbumReflection;
extern BYTE AlbumPictureLoaded;
extern WCHAR ShownPictureFolder[260];

// The title rule for a path: the file name after the last backslash found at index 2 or later, without
// its last four characters (the extension); empty without such a backslash or for a name of four
// characters or fewer.
void TitleFromFileName(const WCHAR* path, WCHAR* dest, size_t dest_size);
// Fills CurrentTitle from the song's tags or its file name; 0 without a media-info object.
int GetCurrentTitle(MusicInfo* info, const WCHAR* path);
// Loads the picture of the song's folder (or the embedded picture's temporary file) for the cover and
// publishes it as "CurrentAlbum"; false when the default cover is used ("CurrentAlbum" "").
bool LoadAlbumPicture(const WCHAR* song_path);
// Draws the loaded album picture and its reflection shifted by x; false when none is loaded.
bool DrawAlbumPicture(int32_t x);
// The registry values other programs read: "CurrentAlbum" (the picture file), and "CurrentAlbumName",
// "CurrentArtist", "CurrentTitle"; ClearNowPlaying writes "", "", " " and "" (no song).
void SaveCurrentAlbum(const WCHAR* path);
void SaveNowPlaying(const WCHAR* album, const WCHAR* artist, const WCHAR* title);
void ClearNowPlaying();
// The track counter's text ("n of m", with the debug log "n of m(k)"), cut to `size` characters.
void FormatTrackCounter(WCHAR* text, size_t size);
// A play time "m:ss", "-m:ss" below 0, cut to `size` characters; the remaining time shown for the
// elapsed seconds of a song of `duration` seconds (negative while time is left).
void FormatPlayTime(int32_t seconds, WCHAR* text, size_t size);
int32_t RemainingSeconds(int32_t elapsed, int32_t duration);
// Slides the cover to the current song's picture, +1 forward or -1 back.
void SlideNowPlayingArt(int direction);
// Renders the "n of m" track counter.
void UpdateTrackCounter();
// Refreshes the header buttons for the current view.
void UpdateHeaderButtons();
// Renders the elapsed and remaining time texts for the position.
void UpdateTimeTexts(int32_t seconds);
// The queue panel: the current album's songs over "pabg.png" below the song bar. The panel picture is
// scaled to the panel (QueuePanelWidth by the space below the song bar, or by the larger screen
// dimension's space when the folder's rows need more) when the folder's rows are loaded.
extern GfxImage QueuePanelPicture;
// The panel's top: 16 << s below the song bar's top.
int32_t QueuePanelTop();
void PrepareQueuePanel();
// The panel shifted by x: its picture, a pressed row's mark, the playing marker on the row of the
// current song in its folder (below the status bar only), then the rows.
void DrawQueuePanel(int32_t x);
// The picture Now Playing shows (the album picture, else the default cover) and its top y.
const GfxImage* ShownCover(int32_t* y);
// The song bar's right button: the cover flips over to the current album's queue (its rows loaded
// first), or the queue back to the cover; the options panel fades in again afterwards.
void FlipNowPlayingQueue();
// The scroll range of the Now Playing track list for a folder of `count` songs: the rows between the
// panel's top and the bottom bar, a quarter of that space left empty below the last row; a list that
// fits does not scroll.
void SetTrackListRange(int32_t count);
// Stops the coasting of the Now Playing lists (velocities and offsets to 0).
void ResetNowPlayingScroll();
// After a list tap: clears the pressed marks of the song bar and tabs, shows the playback bar, dims the
// options panel, draws Now Playing and slides to it from the previous view.
void ShowNowPlayingAfterTap();
// The queue row under y (rows of 28 << s below the song bar, shifted by the scroll offset), -1 above the
// rows or past the last of `rows`.
int32_t QueueRowAt(int32_t y, int32_t scroll_offset, int32_t rows);
// The pen-up rules of Now Playing: the minimising corner, the end of a seek drag, the queue button,
// the double tap into the album flow, the volume knob, play/pause, next and previous (their pictures
// grown by 10 << s), repeat and shuffle, a queue row or the options panel; then the press ends.
void NowPlayingPenUp(int32_t x, int32_t y);
// The seek-bar knob for the position: bar left + seconds x bar width / duration - knob width / 2 (the
// product first; at the bar's left end for a duration of 0).
void PlaceSeekKnob(int32_t seconds, int32_t duration);
// The position timer: the play times and the knob redrawn while the options panel shows and the knob
// is not held.
void RedrawPlayTimes();
