// The player's skin: every picture of the "gfx" folder beside the program, loaded once at start-up into
// its global image, with the copies, mirrors and columns made from them, the credit line, the brushes,
// the two header bars and the metrics the screens take from picture sizes. A missing picture is an
// empty image (the screens then lack that element); only "system.png" is checked: its width tells
// whether the skin was made for the screen's resolution.
#pragma once

#include "gfx/brush.h"
#include "gfx/image.h"
#include "platform/types.h"

// Pictures, in loading order, each named after its file.
extern GfxImage StatusIcons;            // system.png: the status icon strip
extern GfxImage TopBarPicture;          // sttopbar.png
extern GfxImage BottomBarBackground;    // its column at the Now Playing bottom-bar height
extern GfxImage TabBarBackground;       // its column at 40 << s
extern GfxImage PlayButtonPicture;      // pplay.png
extern GfxImage PauseButtonPicture;     // ppause.png
extern GfxImage NextButtonPicture;      // pforward.png
extern GfxImage PreviousButtonPicture;  // pbackward.png
extern GfxImage PressGlowPicture;       // ppressed.png
extern GfxImage RepeatPicture;          // prepeat.png, 4 frames
extern GfxImage ShufflePicture;         // pshuffle.png, 3 frames
extern GfxImage VolumeKnobPicture;      // pbarbutton.png
extern GfxImage SeekKnobPicture;        // psbarbutton.png
extern GfxImage PlayingMarkerPicture;   // pplaying.png
extern GfxImage ShuffleRowIcon;         // lshuffle.png
extern GfxImage ShuffleAlbumsRowIcon;   // lshufflea.png
extern GfxImage UpButton;               // pback.png, labelled Up
extern GfxImage PlaylistsBackButton;    // copies of pback.png, labelled by the texts
extern GfxImage ArtistsBackButton;
extern GfxImage AlbumsBackButton;
extern GfxImage NowPlayingButton;      // pback.png mirrored, labelled Now Playing
extern GfxImage SongBarButtons;        // pubuttons.png
extern GfxImage DefaultCover;          // pmusic.png fitted into the cover box
extern GfxImage DefaultThumbnail;      // pmusic.png as a (46 << s) - u thumbnail
extern GfxImage SmallDefaultCover;     // pmusics.png (or pmusic.png) in the 33 << s square
extern GfxImage QueuePlayMarker;       // pplays.png
extern GfxImage QueuePauseMarker;      // ppauses.png
extern GfxImage VolumeBarOn;           // pbaron.png
extern GfxImage VolumeBarOff;          // pbaroff.png
extern GfxImage SeekBarOn;             // pbarson.png
extern GfxImage SeekBarOff;            // pbarsoff.png
extern GfxImage FlowPlayPicture;       // pplayaf.png
extern GfxImage FlowPausePicture;      // ppauseaf.png
extern GfxImage FlowInfoPicture;       // pinfoaf.png
extern GfxImage SearchBackground;      // pabg.png
extern GfxImage SubFolderPicture;      // subbutton.png
extern GfxImage DataConnectionIcons;   // conicon.png, 7 frames
extern GfxImage RowArrowPicture;       // parrow.png
extern GfxImage AddMarkPicture;        // pAdd.png
extern GfxImage DeletePicture;         // pDelete.png
extern GfxImage MoveGripPicture;       // pMove.png
extern GfxImage AddButtonPicture;      // AddButton.png
extern GfxImage OnTheGoButtonPicture;  // pSButton.png
extern GfxImage FolderIconPicture;     // iconfolder.png
extern GfxImage CreditLineImage;       // the credit line, rendered
extern GfxImage HeaderHintImage;       // the hint under the header (empty unless a screen sets it)

extern GfxBrush BlackBrush, GreyBrush, LightGreyBrush, BlueBrush;

// Metrics derived from the pictures.
extern int32_t RepeatFrameWidth, RepeatButtonX, ShuffleFrameWidth, DataFrameWidth;
extern int32_t SongBarButtonX, SongBarButtonWidth;
extern int32_t SongLineInset[3];  // title, artist, album
extern float TitleMarqueeSpeed, LineMarqueeSpeed;
extern int32_t CreditDomainWidth;  // the web address alone, for the credit line's tap area

// The temporary picture files in the program folder, one for each thread that writes one, so that no
// thread takes a picture another thread left for another folder.
extern WCHAR NowPlayingPicturePath[MAX_PATH];   // "tarvo.bmp", main thread
extern WCHAR AlbumFlowPicturePath[MAX_PATH];    // "tarvoaf.bmp", main thread
extern WCHAR CoverThreadPicturePath[MAX_PATH];  // "tarvoafbg.bmp", the cover thread
extern WCHAR ListPicturePath[MAX_PATH];         // "tarvolp.bmp", the list-picture thread

// The maker's web address (the credit line) and the donation page.
extern const WCHAR kMakerAddress[];
extern const WCHAR kDonationAddress[];

// The pictures of the ring lists: the folder icon, the sub-folder button, and the playing (or, while
// paused, the paused) marker of the track list.
const GfxImage* SkinFolderIcon();
const GfxImage* SkinSubFolderButton();
const GfxImage* SkinPlayingMarker(BYTE paused);

// The panel picture "pabg.png" scaled to width x height (the queue panel, the album flow's track
// panel); 0 and an empty panel without the picture or for an empty size.
int ScalePanelPicture(GfxImage* panel, int32_t width, int32_t height);

// Loads the skin: 1, or 0 when "system.png" was made for another resolution (after a message box).
int LoadGraphics();

// "<program folder>\gfx\<name>" into a buffer of MAX_PATH characters; false when it does not fit.
bool SkinPicturePath(const WCHAR* name, WCHAR* path);
// Loads gfx\<name> as it is into the image; 0 (and an empty image) when it is missing or unreadable.
int LoadSkinPicture(GfxImage* image, const WCHAR* name);
