// Skin loading.
#include "screens/skin.h"

#include "core/debug_log.h"
#include "core/globals.h"
#include "core/player_settings.h"
#include "core/player_state.h"
#include "gfx/display.h"
#include "gfx/picture.h"
#include "gfx/text.h"
#include "gfx/transform.h"
#include "phone/phone_status.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/screen.h"
#include "platform/wide_string.h"
#include "screens/header_bar.h"
#include "screens/layout.h"

// Loads the skin's pictures from the gfx folder beside the program and derives from them the frame
// widths, button positions, brushes and header bars that the screens use. LoadGraphics runs the
// whole sequence and depends on its order: the program folder is found first because the paths are
// built on it, and a picture is loaded before anything is scaled, copied or measured from it.
// HiResShift and Layout must be set beforehand, as sizes are computed from them. A status icon
// strip of the wrong width ends the loading early with 0.
int32_t RepeatFrameWidth = 0, RepeatButtonX = 0, ShuffleFrameWidth = 0, DataFrameWidth = 0;
int32_t SongBarButtonX = 0, SongBarButtonWidth = 0;
int32_t SongLineInset[3] = {};
// Values for a HiResShift of 0; LoadGraphics sets them again for the actual shift.
float TitleMarqueeSpeed = 0.4f, LineMarqueeSpeed = 0.3f;
int32_t CreditDomainWidth = 0;

// Filled by LoadGraphics with files in the program folder; a path that would not fit becomes an
// empty string.
WCHAR NowPlayingPicturePath[MAX_PATH];
WCHAR AlbumFlowPicturePath[MAX_PATH];
WCHAR CoverThreadPicturePath[MAX_PATH];
WCHAR ListPicturePath[MAX_PATH];

const WCHAR kMakerAddress[] = u"www.brenlo.example";
const WCHAR kDonationAddress[] = u"https://www.brenlo.example/tarvo/donate";

namespace {

const WCHAR kWrongResolution[] =
    u"You have installed the wrong resolution version of Tarvo. Please reinstall the correct one.";

// The picture is fitted into a square of side box. If the path cannot be built, the image is reset
// so that no earlier picture stays in it.
int LoadFitted(GfxImage* image, const WCHAR* name, int fit_mode, int32_t box) {
  WCHAR path[MAX_PATH];
  if (!SkinPicturePath(name, path)) {
    ResetImage(image, 0);
    return 0;
  }
  return LoadPicture(image, &Display, path, fit_mode, box, box, 0);
}

// The program folder: the module's path up to its last backslash.
void FindProgramFolder() {
  WCHAR module[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
  // GetModuleFileNameW returns 0 on failure and the buffer size when the path was cut; in both
  // cases DataFolder keeps the value it had.
  WCHAR* slash = (n > 0 && n < MAX_PATH) ? wcsrchr(module, u'\\') : nullptr;
  if (!slash) return;
  *slash = 0;
  StringCchCopyW(DataFolder, PLAYER_PATH_CHARS, module);
}

void BuildProgramFilePath(WCHAR* path, const WCHAR* name) {
  if (FAILED(StringCchPrintfW(path, MAX_PATH, u"%s\\%s", DataFolder, name))) path[0] = 0;
}

// The credit line: the version banner and the maker's address; the address alone gives the width of
// the line's tap area.
void RenderCreditLine() {
  const BYTE s = HiResShift;
  const COLORREF grey = RGB(200, 200, 200), black = RGB(0, 0, 0);
  GfxImage domain;
  InitImage(&domain);
  CreditDomainWidth = RenderText(&domain, &Display, 11 << s, FW_NORMAL, grey, kMakerAddress, DT_SINGLELINE, 0,
                                 0, 0, black, 0, 0)
                          ? domain.width
                          : 0;
  DestroyImage(&domain);
  WCHAR line[128];
  // The result is not checked: a longer line is cut to 127 characters and still terminated.
  StringCchPrintfW(line, 128, u"%s  \x00B7  %s", kVersionBanner, kMakerAddress);
  if (!RenderText(&CreditLineImage, &Display, 11 << s, FW_NORMAL, grey, line, DT_SINGLELINE, 0, 0, 0, black,
                  0, 0))
    ResetImage(&CreditLineImage, 0);
}

void MakeBrushes() {
  SetBrushColor(&BlackBrush, MakeColor(&Display, 0, 0, 0));
  SetBrushColor(&GreyBrush, MakeColor(&Display, 95, 95, 95));
  SetBrushColor(&LightGreyBrush, MakeColor(&Display, 230, 230, 230));
  // The same blue is written out in the row ring's indicator and pressed-row glow, so a change of
  // colour has to be made there too.
  SetBrushColor(&BlueBrush, MakeColor(&Display, 45, 100, 255));
}

void ReadInitialSignal() {
  DWORD raw = 0;
  RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Signal Strength Raw", &raw);
  // Only the low byte of the sum counts, and the result lies between 0 and 12: a raw value of 75
  // gives 80 / 20 = 4, while 251 wraps to 0.
  PhoneStatus.signalBars = static_cast<int32_t>(((raw + 5) % 256) / 20);
  if (DebugOn) Log(u"Phone Signal: %d(%d)", PhoneStatus.signalBars, static_cast<int>(raw & 0xFF));
}

}  // namespace

// Needs DataFolder to be set. On failure path is an empty string, not a cut one.
bool SkinPicturePath(const WCHAR* name, WCHAR* path) {
  path[0] = 0;
  if (FAILED(StringCchPrintfW(path, MAX_PATH, u"%s\\gfx\\%s", DataFolder, name))) {
    path[0] = 0;
    return false;
  }
  return true;
}

const GfxImage* SkinFolderIcon() { return &FolderIconPicture; }
const GfxImage* SkinSubFolderButton() { return &SubFolderPicture; }
const GfxImage* SkinPlayingMarker(BYTE paused) { return paused ? &QueuePauseMarker : &QueuePlayMarker; }

// Stretches SearchBackground, so LoadGraphics must have loaded it. An empty size or a failed
// scaling leaves the panel reset and returns 0.
int ScalePanelPicture(GfxImage* panel, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || !ScaleImage(panel, &Display, &SearchBackground, width, height, 0, 0)) {
    ResetImage(panel, 0);
    return 0;
  }
  return 1;
}

int LoadSkinPicture(GfxImage* image, const WCHAR* name) { return LoadFitted(image, name, FIT_NONE, 0); }

int LoadGraphics() {
  const BYTE s = HiResShift;
  const int32_t u = 1 << s, W = Layout.screenWidth;
  if (DebugOn) Log(u"Start loading gfx");
  FindProgramFolder();

  LoadSkinPicture(&StatusIcons, u"system.png");
  // 223 pixels at shift 0 and 446 at shift 1; a strip one pixel narrower is accepted as well. This
  // check catches a skin made for the other resolution before the rest is loaded.
  const int32_t required = (17 + 206) << s;
  if (StatusIcons.width < required - 1 || StatusIcons.width > required) {
    MessageBoxW(nullptr, kWrongResolution, u"Tarvo", MB_SETFOREGROUND | MB_ICONINFORMATION);
    return 0;
  }

  BuildProgramFilePath(NowPlayingPicturePath, u"tarvo.bmp");
  BuildProgramFilePath(AlbumFlowPicturePath, u"tarvoaf.bmp");
  BuildProgramFilePath(CoverThreadPicturePath, u"tarvoafbg.bmp");
  BuildProgramFilePath(ListPicturePath, u"tarvolp.bmp");

  LoadSkinPicture(&TopBarPicture, u"sttopbar.png");
  WCHAR oem[256] = {};
  SystemParametersInfoW(SPI_GETOEMINFO, 256, oem, 0);
  RenderCreditLine();
  Log(u"%s", oem);
  // At shift 1 the bar is 100 pixels high for album layout 1 and 120 for the others. The
  // background is a strip one pixel wide.
  const int32_t bottom_bar = PlayerState.AlbumLayout == 1 ? 50 << s : 60 << s;
  ScaleImage(&BottomBarBackground, &Display, &TopBarPicture, 1, bottom_bar, 0, 0);

  LoadSkinPicture(&PlayButtonPicture, u"pplay.png");
  LoadSkinPicture(&PauseButtonPicture, u"ppause.png");
  LoadSkinPicture(&NextButtonPicture, u"pforward.png");
  LoadSkinPicture(&PreviousButtonPicture, u"pbackward.png");
  LoadSkinPicture(&PressGlowPicture, u"ppressed.png");
  LoadSkinPicture(&RepeatPicture, u"prepeat.png");
  // The picture holds four frames side by side, so one 120 pixels wide gives frames of 30. The
  // shuffle picture is divided into three in the same way and the connection icons into seven.
  RepeatFrameWidth = RepeatPicture.width / 4;
  RepeatButtonX = 4 << s;
  LoadSkinPicture(&ShufflePicture, u"pshuffle.png");
  ShuffleFrameWidth = ShufflePicture.width / 3;
  LoadSkinPicture(&VolumeKnobPicture, u"pbarbutton.png");
  LoadSkinPicture(&SeekKnobPicture, u"psbarbutton.png");
  LoadSkinPicture(&PlayingMarkerPicture, u"pplaying.png");
  LoadSkinPicture(&ShuffleRowIcon, u"lshuffle.png");
  LoadSkinPicture(&ShuffleAlbumsRowIcon, u"lshufflea.png");
  LoadSkinPicture(&UpButton, u"pback.png");
  // The list screens' back buttons are copies of UpButton and the Now Playing button is its mirror
  // image, so UpButton has to be loaded first.
  CopyImage(&PlaylistsBackButton, &UpButton, 0, 0, 0, 0, 0);
  CopyImage(&ArtistsBackButton, &UpButton, 0, 0, 0, 0, 0);
  CopyImage(&AlbumsBackButton, &UpButton, 0, 0, 0, 0, 0);
  MirrorImage(&NowPlayingButton, &UpButton);
  LoadSkinPicture(&SongBarButtons, u"pubuttons.png");
  const int32_t d = SongBarButtons.width;
  // The strip holds two buttons and ends 4 units before the right edge: with W 320, shift 0 and a
  // strip of 80, it starts at 236, each button is 40 wide and the text inset is 42. The cast to
  // BYTE limits this to half widths up to 255.
  SongBarButtonX = W - (4 << s) - d;
  SongBarButtonWidth = d / 2;
  for (int32_t& inset : SongLineInset) inset = static_cast<BYTE>(d / 2) + (2 << s);
  LoadFitted(&DefaultCover, u"pmusic.png", FIT_INSIDE, Layout.coverSize);
  LoadFitted(&DefaultThumbnail, u"pmusic.png", FIT_THUMBNAIL, (46 << s) - u);
  // A skin without the small cover gets the large one, fitted into the same box.
  if (!LoadFitted(&SmallDefaultCover, u"pmusics.png", FIT_INSIDE, 33 << s))
    LoadFitted(&SmallDefaultCover, u"pmusic.png", FIT_INSIDE, 33 << s);
  LoadSkinPicture(&QueuePlayMarker, u"pplays.png");
  LoadSkinPicture(&QueuePauseMarker, u"ppauses.png");
  LoadSkinPicture(&VolumeBarOn, u"pbaron.png");
  LoadSkinPicture(&VolumeBarOff, u"pbaroff.png");
  LoadSkinPicture(&SeekBarOn, u"pbarson.png");
  LoadSkinPicture(&SeekBarOff, u"pbarsoff.png");
  LoadSkinPicture(&FlowPlayPicture, u"pplayaf.png");
  LoadSkinPicture(&FlowPausePicture, u"ppauseaf.png");
  LoadSkinPicture(&FlowInfoPicture, u"pinfoaf.png");
  LoadSkinPicture(&SearchBackground, u"pabg.png");
  LoadSkinPicture(&SubFolderPicture, u"subbutton.png");
  LoadSkinPicture(&DataConnectionIcons, u"conicon.png");
  DataFrameWidth = DataConnectionIcons.width / 7;
  LoadSkinPicture(&RowArrowPicture, u"parrow.png");
  LoadSkinPicture(&AddMarkPicture, u"pAdd.png");
  LoadSkinPicture(&DeletePicture, u"pDelete.png");
  LoadSkinPicture(&MoveGripPicture, u"pMove.png");
  LoadSkinPicture(&AddButtonPicture, u"AddButton.png");
  LoadSkinPicture(&OnTheGoButtonPicture, u"pSButton.png");
  LoadSkinPicture(&FolderIconPicture, u"iconfolder.png");
  // Computed from the constants, not from the current values, so loading again does not multiply
  // the speeds twice. The headers below take the title speed, so it is set before them.
  TitleMarqueeSpeed = 0.4f * static_cast<float>(u);
  LineMarqueeSpeed = 0.3f * static_cast<float>(u);

  MakeBrushes();
  ReadInitialSignal();

  // Both headers get the same position and size, directly below the status strip of 16 units, and
  // use the top bar and glow pictures loaded above.
  for (HeaderBar* header : {&MainHeader, &FolderHeader}) {
    header->Create(&Display, 0, 16 << s, W, 36 << s, 2 << s, 32, 60, TitleMarqueeSpeed, &TopBarPicture,
                   &PressGlowPicture);
    header->SetBottomEdge(&TopBarPicture, &HeaderHintImage);
  }
  ScaleImage(&TabBarBackground, &Display, &TopBarPicture, 1, 40 << s, 0, 0);
  LayoutSongBar();
  return 1;
}
