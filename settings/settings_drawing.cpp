// Pictures, layout, backgrounds and the frame of the settings program.
#include "settings/settings_drawing.h"

#include <algorithm>

#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/picture.h"
#include "gfx/primitives.h"
#include "gfx/text.h"
#include "gfx/transform.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/wide_string.h"
#include "settings/option_table.h"
#include "settings/player_restart.h"
#include "settings/screen_helpers.h"
#include "settings/settings_app.h"
#include "settings/settings_input.h"
#include "settings/settings_log.h"
#include "settings/settings_values.h"
#include "settings/status_bar.h"
#include "settings/text_helpers.h"

SettingsPictures Pictures = {};
GfxBrush VeilBrush = {GFX_BRUSH, 0}, HighlightBrush = {GFX_BRUSH, 0};
SettingsLayout Layout = {};
ListMetrics MainMetrics = {}, PageMetrics = {};
double CreditX = 100.0;
BYTE ScrollBarAlpha = 0;

namespace {

#define S ScaleValue

// Colours of the texts (COLORREF) and the backgrounds they are rendered on. Texts drawn with the
// colour key are rendered on the colour of what lies under them, so their smoothed edges blend in.
constexpr COLORREF kDark = RGB(5, 5, 5);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kValueKey = RGB(70, 130, 220);
constexpr COLORREF kLabelKey = RGB(200, 200, 200);
constexpr COLORREF kBarSurface = RGB(30, 33, 38);
constexpr COLORREF kGraphite = RGB(18, 20, 23);
constexpr COLORREF kCreditText = RGB(200, 200, 200);
constexpr COLORREF kSwitchText = RGB(50, 80, 133);

// The title and the credit line are drawn with a shadow (rather than embossed).
constexpr BYTE kTextShadow = 1;

#define CREDIT_TEXT u"Tarvo Settings 1.0 \x00B7 Brenlo \x00B7 brenlo.example"
#define CREDIT_DOMAIN u"brenlo.example"

int32_t CreditDomainWidth = 0;
DWORD LastCreditTick = 0;

HFONT ValueFont = nullptr, ChoiceFont = nullptr, MenuLabelFont = nullptr, PageLabelFont = nullptr,
      RowLabelFont = nullptr;

void LoadSkinPicture(GfxImage* image, const WCHAR* name) {
  WCHAR path[MAX_PATH];
  if (FAILED(StringCchPrintfW(path, MAX_PATH, u"%s\\gfx\\%s", ProgramDir, name)) ||
      !LoadPicture(image, &Display, path, FIT_NONE, 0, 0, 0))
    LogPrint(u"LoadGfx: cannot load %s", path);
}

int RenderLine(GfxImage* image, HFONT font, COLORREF colour, const WCHAR* text, COLORREF background) {
  return RenderTextWithFont(image, &Display, font, colour, text, DT_SINGLELINE | DT_NOPREFIX, 0, 0, 0,
                            background, 0, 0);
}

void FillWith(GfxBrush* brush, int32_t x1, int32_t y1, int32_t x2, int32_t y2, BYTE alpha) {
  SelectBrush(&Display, brush);
  FillRectangle(&Display, x1, y1, x2, y2, alpha);
}

// The value of a row drawn centred in the right half of the stepper frame at (x, y).
void DrawCentred(const GfxImage* image, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t mode,
                 BYTE alpha) {
  if (!image->pixels) return;
  DrawImage(image, &Display, x + (width - image->width) / 2, y + (height - image->height) / 2, 0, 0, 0, 0,
            mode, alpha);
}

// A box picture widened to `width`: its left and right halves with copies of its middle column between.
void WidenBox(GfxImage* box, const WCHAR* name, int32_t width) {
  LoadSkinPicture(box, name);
  if (!box->pixels || box->width >= width || box->width < 2) return;
  const int32_t half = box->width / 2, h = box->height;
  GfxImage column, middle, result;
  InitImage(&column);
  InitImage(&middle);
  InitImage(&result);
  if (CopyImage(&column, box, 1, h, half, 0, 0) &&
      ScaleImage(&middle, &Display, &column, width - 2 * half, h, 0, 0) &&
      CreateBlankImage(&result, &Display, width, h, 0, 1, 0)) {
    // Copies, planes and all: a picture without a plane would otherwise be keyed by its first pixel.
    DrawImageToImage(&result, &Display, box, 0, 0, half, h, 0, 0, SRCCOPY, 32);
    DrawImageToImage(&result, &Display, &middle, half, 0, 0, 0, 0, 0, SRCCOPY, 32);
    DrawImageToImage(&result, &Display, box, width - half, 0, half, h, box->width - half, 0, SRCCOPY, 32);
    std::swap(*box, result);
  }
  DestroyImage(&column);
  DestroyImage(&middle);
  DestroyImage(&result);
}

void DrawImageKeyed(GfxImage* destination, const GfxImage* source, int32_t x, int32_t y) {
  if (source->pixels)
    DrawImageToImage(destination, &Display, source, x, y, 0, 0, 0, 0, BLEND_TRANSPARENT, 32);
}

// The title of a background: embossed dark copies under a white one, or white with a shadow.
void DrawTitle(GfxImage* background, const WCHAR* title) {
  GfxImage text;
  InitImage(&text);
  const int32_t W = Layout.width, half = HalfHeight;
  if (kTextShadow) {
    if (RenderText(&text, &Display, S(18), FW_BOLD, kWhite, title, DT_SINGLELINE, 0, 0, 0, kGraphite, 1, 2))
      DrawImageKeyed(background, &text, (W - text.width) / 2, S(19) + half);
  } else {
    if (RenderText(&text, &Display, S(18), FW_BOLD, kDark, title, DT_SINGLELINE, 0, 0, 0, kLabelKey, 0, 0)) {
      int32_t x = (W - text.width) / 2;
      DrawImageKeyed(background, &text, x, S(18) + half);
      DrawImageKeyed(background, &text, x + 2, S(20) + half);
    }
    if (RenderText(&text, &Display, S(18), FW_BOLD, kWhite, title, DT_SINGLELINE, 0, 0, 0, kGraphite, 0, 0))
      DrawImageKeyed(background, &text, (W - text.width) / 2 + 1, S(19) + half);
  }
  DestroyImage(&text);
}

// The stretched background picture of a list of height `list_height`, `fits` when it does not scroll.
int MakeBackground(GfxImage* image, int32_t list_height, bool fits) {
  int32_t height = fits ? 2 * Layout.height : list_height + Layout.height;
  return Pictures.background.pixels &&
         ScaleImage(image, &Display, &Pictures.background, Layout.width, height, 0, 0);
}

void DrawBox(GfxImage* background, const GfxImage* box, int32_t y) {
  if (box->pixels) DrawImageToImage(background, &Display, box, S(12) / 2, y, 0, 0, 0, 0, BLEND_ALPHA, 32);
}

bool LabelRow(BYTE kind) { return kind == ROW_LABEL; }
int32_t RowHeightOf(BYTE kind) {
  return LabelRow(kind) ? S(20) : kind > 29 ? 2 * Layout.rowHeight : Layout.rowHeight;
}

const GfxImage* ChoiceTextOf(const OptionRow& row) {
  switch (row.kind) {
    case ROW_CHOICE:
      return row.value == 1 ? &Pictures.nextSongText : row.value == 2 ? &Pictures.shuffleText : nullptr;
    case ROW_DISPLAY_MODE:
      return &Pictures.displayModeText;
    case ROW_ALBUM_LAYOUT:
      return &Pictures.albumLayoutText;
    default:
      return nullptr;
  }
}

}  // namespace

HFONT CreateTextFont(int32_t height, int32_t weight) {
  LOGFONTW font = {};
  font.lfHeight = height;
  font.lfWeight = weight;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_RASTER_PRECIS;
  font.lfQuality = DEFAULT_QUALITY;
  font.lfPitchAndFamily = DEFAULT_PITCH;
  wcscpy(font.lfFaceName, u"Tahoma");
  return CreateFontIndirectW(&font);
}

void SetDisplayModeText(int32_t index) {
  static const WCHAR* const kNames[3] = {u"RawBuffer", u"DirectDraw", u"GDI"};
  index = std::clamp(index, 0, 2);
  Settings.DisplayMode = index;
  if (!ChoiceFont) return;
  RenderTextWithFont(&Pictures.displayModeText, &Display, ChoiceFont, kWhite, kNames[index], DT_SINGLELINE, 0,
                     0, 0, kValueKey, 0, 0);
}

void SetAlbumLayoutText(int32_t index) {
  const WCHAR* const names[3] = {Texts.normal, Texts.topmost, Texts.bottom};
  index = std::clamp(index, 0, 2);
  Settings.AlbumLayout = index;
  if (!ChoiceFont) return;
  RenderTextWithFont(&Pictures.albumLayoutText, &Display, ChoiceFont, kWhite, names[index], DT_SINGLELINE, 0,
                     0, 0, kValueKey, 0, 0);
}

void RenderChoiceTexts() {
  SetDisplayModeText(OptionRows[4][0].value);
  SetAlbumLayoutText(OptionRows[2][2].value);
}

void RenderUiTexts() {
  if (!Display.back_buffer) return;
  HFONT bold = CreateTextFont(S(15), FW_BOLD), option = CreateTextFont(S(13), FW_BOLD),
        normal = CreateTextFont(S(13), FW_NORMAL);
  RenderLine(&Pictures.okText, bold, kWhite, Texts.ok, kBarSurface);
  WCHAR suffix[32];
  _snwprintf(suffix, 32, u", %s?", Texts.ok);
  RenderLine(&Pictures.promptSuffix, bold, kWhite, suffix, kBarSurface);
  RenderLine(&Pictures.noText, bold, kDark, Texts.no, kLabelKey);
  RenderLine(&Pictures.yesText, bold, kDark, Texts.yes, kLabelKey);
  RenderLine(&Pictures.saveText, bold, kWhite, Texts.save, kBarSurface);
  RenderLine(&Pictures.defaultText[0], bold, kWhite, Texts.defaults, kBarSurface);
  RenderLine(&Pictures.defaultText[1], bold, kWhite, Texts.defaults, kBarSurface);
  RenderLine(&Pictures.cancelText, bold, kWhite, Texts.cancel, kBarSurface);
  RenderLine(&Pictures.onText, bold, kSwitchText, Texts.on, kWhite);
  RenderLine(&Pictures.offText, bold, kSwitchText, Texts.off, kWhite);
  for (int i = 0; i < 8; ++i) {
    WCHAR text[24];
    _snwprintf(text, 24, u"%s %d", Texts.option, i + 1);
    RenderLine(&Pictures.optionText[i], option, kWhite, text, kBarSurface);
  }
  RenderLine(&Pictures.nextSongText, normal, kWhite, Texts.nextSong, kValueKey);
  RenderLine(&Pictures.shuffleText, normal, kWhite, Texts.shuffle, kValueKey);
  RenderText(&Pictures.donateText, &Display, S(18), FW_BOLD, kWhite, Texts.donate, DT_SINGLELINE, 0, 0, 0,
             kGraphite, 0, 0);
  for (HFONT f : {bold, option, normal})
    if (f) DeleteObject(f);
}

int LoadGfx() {
  LogPrint(u"Start loading gfx");
  LoadSkinPicture(&Pictures.system, u"stsystem.png");
  if (!StatusStripWidthFits(Pictures.system.width)) {
    MessageBoxW(nullptr, WRONG_RESOLUTION_TEXT, PLAYER_WINDOW, MB_ICONINFORMATION | MB_SETFOREGROUND);
    return 0;
  }
  ValueFont = CreateTextFont(S(16), FW_BOLD);
  ChoiceFont = CreateTextFont(S(14), FW_NORMAL);
  MenuLabelFont = CreateTextFont(S(15), FW_MEDIUM);
  PageLabelFont = CreateTextFont(S(14), FW_MEDIUM);
  RowLabelFont = CreateTextFont(S(14), FW_BOLD);
  GfxImage domain;
  InitImage(&domain);
  if (RenderText(&domain, &Display, S(13), FW_NORMAL, kCreditText, CREDIT_DOMAIN, DT_SINGLELINE, 0, 0, 0,
                 kGraphite, kTextShadow, 1))
    CreditDomainWidth = domain.width;
  DestroyImage(&domain);
  RenderText(&Pictures.credit, &Display, S(13), FW_NORMAL, kCreditText, CREDIT_TEXT, DT_SINGLELINE, 0, 0, 0,
             kGraphite, kTextShadow, 1);
  CreditX = 100.0;
  LastCreditTick = 0;

  struct {
    GfxImage* image;
    const WCHAR* name;
  } const pictures[] = {
      {&Pictures.arrow, u"starrow.png"},
      {&Pictures.topBar, u"sttopbar.png"},
      {&Pictures.onOff, u"stonoff.png"},
      {&Pictures.stepper, u"stlrL.png"},
      {&Pictures.arrows, u"stlrs.png"},
      {&Pictures.button, u"stbutton.png"},
      {&Pictures.connection, u"stconicon.png"},
      {&Pictures.charge, u"stcharge.png"},
      {&Pictures.back, u"sback.png"},
      {&Pictures.pressed, u"ppressed.png"},
      {&Pictures.box, u"stbox.png"},
      {&Pictures.firstBox, u"stfirstbox.png"},
      {&Pictures.lastBox, u"stlastbox.png"},
      {&Pictures.background, u"stbg.png"},
  };
  for (const auto& p : pictures) LoadSkinPicture(p.image, p.name);
  Layout.onOffHalf = Pictures.onOff.width / 2;
  Layout.stepperHalf = Pictures.stepper.width / 2;
  Layout.arrowsHalf = Pictures.arrows.width / 2;
  Layout.chargeHalf = Pictures.charge.width / 2;
  Layout.buttonWidth = Pictures.button.width / 3;
  Layout.buttonHeight = Pictures.button.height;
  Layout.connectionWidth = Pictures.connection.width / 7;
  Layout.rowHeight = Pictures.box.height > 1 ? Pictures.box.height - 1 : S(40);

  InitBrush(&VeilBrush);
  SetBrushColor(&VeilBrush, MakeColor(&Display, 240, 240, 240));
  InitBrush(&HighlightBrush);
  SetBrushColor(&HighlightBrush, MakeColor(&Display, 82, 112, 246));
  SetSignalStrength(ReadSignalStrength());

  PostToPellox(LOCK_SCREEN_HELLO, reinterpret_cast<WPARAM>(MainWindow));
  PostToPellox(LOCK_SCREEN_REGISTER, reinterpret_cast<WPARAM>(MainWindow));

  GfxImage strip;
  InitImage(&strip);
  if (Pictures.topBar.pixels && ScaleImage(&strip, &Display, &Pictures.topBar, 1, S(70), 0, 0))
    std::swap(Pictures.topBar, strip);
  DestroyImage(&strip);
  LogPrint(u"gfx loaded");
  return 1;
}

void SetDeviceOrientation(BYTE code) {
  if (Display.kind == GFX_GDI) code = 0;
  SetRotation(&Display, code);
}

void ComputeLayout() {
  int32_t W = StartScreenWidth, H = StartScreenHeight;
  bool start_landscape = StartOrientation == 1 || StartOrientation == 4;
  bool now_landscape = CurrentOrientation == 1 || CurrentOrientation == 4;
  if (start_landscape != now_landscape) SwapInts(&W, &H);
  ScreenWidth = Layout.width = W;
  ScreenHeight = Layout.height = H;
  HalfHeight = H / 2;
  Layout.barTop = H - S(40);
  Layout.promptTop = H - S(50);
  Layout.promptButtonTop = H - S(44);
  Layout.zoneWidth = (W + S(10)) / 4;
  const int32_t zone = Layout.zoneWidth;
  Layout.backX = (zone - Pictures.back.width) / 2 - S(5);
  Layout.backY = Layout.barTop + (S(40) - Pictures.back.height) / 2;
  Layout.okX = zone + (zone - Pictures.okText.width) / 2 - S(5);
  Layout.defaultX = 2 * zone + (zone - Pictures.defaultText[0].width) / 2 - S(5);
  Layout.cancelX = W + S(5) + (zone - Pictures.cancelText.width) / 2 - zone;
  Layout.okY = Layout.barTop + (S(40) - Pictures.okText.height) / 2;
  Layout.defaultY = Layout.barTop + (S(40) - Pictures.defaultText[0].height) / 2;
  Layout.cancelY = Layout.barTop + (S(40) - Pictures.cancelText.height) / 2;
  Layout.yesX = S(30);
  Layout.noX = W - Layout.buttonWidth - S(30);
  Layout.switchX = W - Layout.onOffHalf - S(12);
  Layout.stepperX = W - Layout.stepperHalf - S(12);
  Layout.creditY = H - S(13);
  Layout.scrollBarLeft = W - S(5);
  Layout.scrollBarRight = W - S(1);
}

void BuildOptionBoxes(int32_t row_width) {
  if (Pictures.box.width == row_width && Pictures.box.pixels) return;
  WidenBox(&Pictures.box, u"stbox.png", row_width);
  WidenBox(&Pictures.firstBox, u"stfirstbox.png", row_width);
  WidenBox(&Pictures.lastBox, u"stlastbox.png", row_width);
}

void UpdateScrollBarSize(ListMetrics* metrics) {
  const int32_t c = Layout.barTop - S(16);
  if (metrics->range >= 0) {
    metrics->thumb = 0;
    return;
  }
  metrics->thumb = std::min((-c * c) / metrics->range, c);
}

int BuildMainBackground() {
  BuildOptionBoxes(Layout.width - S(12));
  const int32_t h = Layout.rowHeight, H = Layout.height, L = 6 * h;
  bool fits = L < H - S(50);
  MainMetrics = {};
  if (!fits) {
    MainMetrics.minOffset = H - L - H / 4;
    MainMetrics.barLead = H / 4;
    MainMetrics.range = MainMetrics.minOffset - H / 4;
    UpdateScrollBarSize(&MainMetrics);
  }
  if (!MakeBackground(&Pictures.menuBackground, L, fits)) return 0;
  LogPrint(u"Main BG height %d CH=%d MCY=%d RMCY=%d sbH=%d", Pictures.menuBackground.height, L,
           MainMetrics.minOffset, MainMetrics.range, MainMetrics.thumb);
  WCHAR title[80];
  _snwprintf(title, 80, u"%s %s", u"Tarvo", Texts.settings);
  DrawTitle(&Pictures.menuBackground, title);
  GfxImage label;
  InitImage(&label);
  for (int row = 0; row < OPTION_SHOWN_PAGES; ++row) {
    int32_t y = S(40) + HalfHeight + row * h;
    DrawBox(&Pictures.menuBackground,
            row == 0                        ? &Pictures.firstBox
            : row == OPTION_SHOWN_PAGES - 1 ? &Pictures.lastBox
                                            : &Pictures.box,
            y);
    if (RenderLine(&label, MenuLabelFont, kDark, PageHeaders[row].title, kWhite))
      DrawImageToImage(&Pictures.menuBackground, &Display, &label, S(12) / 2 + S(12),
                       y + (h - label.height) / 2, 0, 0, 0, 0, SRCCOPY, 32);
    if (Pictures.arrow.pixels)
      DrawImageToImage(&Pictures.menuBackground, &Display, &Pictures.arrow,
                       Layout.width - S(12) / 2 - S(8) - Pictures.arrow.width,
                       y + (h - Pictures.arrow.height) / 2, 0, 0, 0, 0, BLEND_ALPHA, 32);
  }
  DestroyImage(&label);
  if (Ui.screenState == SCREEN_MAIN_MENU) Ui.minOffset = MainMetrics.minOffset;
  return 1;
}

int32_t PageListHeight(int page) {
  int32_t height = 0;
  for (int i = 0; i < PageHeaders[page].rowCount; ++i) height += RowHeightOf(OptionRows[page][i].kind);
  return height;
}

int BuildPageBackground(int page) {
  if (page < 0 || page >= OPTION_SHOWN_PAGES) return 0;
  const int32_t h = Layout.rowHeight, H = Layout.height, W = Layout.width;
  const int32_t L = PageListHeight(page);
  bool fits = L < H - S(50) - S(40);
  PageMetrics = {};
  if (!fits) {
    PageMetrics.minOffset = H - L - H / 4 - S(50);
    PageMetrics.barLead = H / 4;
    PageMetrics.range = PageMetrics.minOffset - H / 4;
    UpdateScrollBarSize(&PageMetrics);
  }
  if (!MakeBackground(&Pictures.pageBackground, L, fits)) return 0;
  LogPrint(u"BG height %d", Pictures.pageBackground.height);
  DrawTitle(&Pictures.pageBackground, PageHeaders[page].title);
  GfxImage label;
  InitImage(&label);
  int32_t y = S(40) + HalfHeight;
  const int count = PageHeaders[page].rowCount;
  for (int i = 0; i < count; ++i) {
    const OptionRow& row = OptionRows[page][i];
    if (LabelRow(row.kind)) {
      if (RenderTextWithFont(&label, &Display, PageLabelFont, kWhite, row.label, DT_SINGLELINE, 0, 0, 0,
                             kGraphite, 0, 0))
        DrawImageKeyed(&Pictures.pageBackground, &label, S(12), y + (S(20) - label.height) / 2);
      y += S(20);
      continue;
    }
    // The box of its group of rows between labels; a group of one row joins the top of the first box to
    // the bottom of the last.
    bool first = i == 0 || LabelRow(OptionRows[page][i - 1].kind);
    bool last = i == count - 1 || LabelRow(OptionRows[page][i + 1].kind);
    if (i == 0) first = true;
    if (first && last && i != 0) {
      int32_t half = Pictures.firstBox.height / 2;
      if (Pictures.firstBox.pixels)
        DrawImageToImage(&Pictures.pageBackground, &Display, &Pictures.firstBox, S(12) / 2, y, 0, half, 0, 0,
                         BLEND_ALPHA, 32);
      if (Pictures.lastBox.pixels)
        DrawImageToImage(&Pictures.pageBackground, &Display, &Pictures.lastBox, S(12) / 2, y + half, 0,
                         Pictures.lastBox.height - half, 0, half, BLEND_ALPHA, 32);
    } else {
      DrawBox(&Pictures.pageBackground,
              first  ? &Pictures.firstBox
              : last ? &Pictures.lastBox
                     : &Pictures.box,
              y);
    }
    int32_t control = row.kind == ROW_SWITCH ? Layout.onOffHalf : Layout.stepperHalf;
    int32_t width = W - control - 2 * S(12) - S(12);
    if (width > 0 && RenderTextWithFont(&label, &Display, RowLabelFont, kDark, row.label, DT_WORDBREAK, width,
                                        h, 0, kWhite, 0, 0))
      DrawImageToImage(&Pictures.pageBackground, &Display, &label, S(12) / 2 + S(10),
                       y + (h - label.height) / 2, 0, std::min(label.height, h), 0, 0, SRCCOPY, 32);
    y += RowHeightOf(row.kind);
  }
  DestroyImage(&label);
  return 1;
}

void DrawMainMenuRows(int32_t x, BYTE alpha) {
  DrawImage(&Pictures.menuBackground, &Display, x, Ui.offset - HalfHeight, 0, 0, 0, 0, BLEND_ALPHA, alpha);
  if (Ui.pressedRow < OPTION_SHOWN_PAGES) {
    int32_t y = S(40) + Ui.offset + Ui.pressedRow * Layout.rowHeight;
    FillWith(&HighlightBrush, x + S(6), y, x + Layout.width - S(6), y + Layout.rowHeight,
             std::min<BYTE>(alpha, 15));
  }
}

void DrawPageRows(int32_t x, BYTE alpha) {
  DrawImage(&Pictures.pageBackground, &Display, x, Ui.offset - HalfHeight, 0, 0, 0, 0, BLEND_ALPHA, alpha);
  const int page = Ui.currentPage;
  const int32_t h = Layout.rowHeight, H = Layout.height;
  int32_t y = S(40) + Ui.offset;
  for (int i = 0; i < PageHeaders[page].rowCount && y < H; ++i) {
    const OptionRow& row = OptionRows[page][i];
    int32_t height = RowHeightOf(row.kind);
    if (y + height <= 0 || LabelRow(row.kind)) {
      y += height;
      continue;
    }
    const int32_t sx = x + Layout.stepperX, half = Layout.stepperHalf;
    const int32_t fy = y + (h - Pictures.stepper.height) / 2;
    switch (row.kind) {
      case ROW_SWITCH:
        DrawImage(&Pictures.onOff, &Display, x + Layout.switchX, y + (h - Pictures.onOff.height) / 2,
                  Layout.onOffHalf, 0, row.value ? 0 : Layout.onOffHalf, 0, BLEND_ALPHA, alpha);
        break;
      case ROW_SECONDS:
      case ROW_NUMBER: {
        bool zero = row.kind == ROW_SECONDS && row.value == 0;
        DrawImage(&Pictures.stepper, &Display, sx, fy, half, 0, zero ? 0 : half, 0, BLEND_ALPHA, alpha);
        if (!zero && ValueFont) {
          WCHAR text[24];
          _snwprintf(text, 24, row.kind == ROW_SECONDS ? u"%d s" : u"%d", row.value);
          GfxImage value;
          InitImage(&value);
          if (RenderLine(&value, ValueFont, kWhite, text, kValueKey))
            DrawCentred(&value, sx, fy, half, Pictures.stepper.height, BLEND_TRANSPARENT, alpha);
          DestroyImage(&value);
        }
        break;
      }
      case ROW_CHOICE:
      case ROW_DISPLAY_MODE:
      case ROW_ALBUM_LAYOUT: {
        const GfxImage* text = ChoiceTextOf(row);
        bool empty = row.kind == ROW_CHOICE && !text;
        DrawImage(&Pictures.stepper, &Display, sx, fy, half, 0, empty ? 0 : half, 0, BLEND_ALPHA, alpha);
        if (text) DrawCentred(text, sx, fy, half, Pictures.stepper.height, BLEND_TRANSPARENT, alpha);
        break;
      }
      default:
        break;
    }
    const int32_t ay = y + (h - Pictures.arrows.height) / 2;
    if (row.kind != ROW_SWITCH && row.arrowPressed == 1)
      DrawImage(&Pictures.arrows, &Display, sx, ay, Layout.arrowsHalf, 0, 0, 0, BLEND_ALPHA, alpha);
    if (row.arrowPressed == 2)
      DrawImage(&Pictures.arrows, &Display, sx + half - Layout.arrowsHalf, ay, Layout.arrowsHalf, 0,
                Layout.arrowsHalf, 0, BLEND_ALPHA, alpha);
    if (IsOptionDisabled(page, i))
      FillWith(&VeilBrush, x + S(6), y, x + Layout.width - S(6), y + height, std::min<BYTE>(alpha, 20));
    y += height;
  }
}

void DrawScrollBar(int32_t x) {
  const ListMetrics& m = Ui.screenState == SCREEN_PAGE ? PageMetrics : MainMetrics;
  if (Ui.minOffset == 0 || m.range >= 0 || x != 0) return;
  bool moving = Ui.dragging || Ui.kineticDistance != 0.0;
  if (moving)
    ScrollBarAlpha = static_cast<BYTE>(std::min(ScrollBarAlpha + 4, 20));
  else if (ScrollBarAlpha > 0)
    --ScrollBarAlpha;
  if (ScrollBarAlpha == 0) return;
  int32_t top = static_cast<int32_t>(static_cast<int64_t>(Ui.offset) * (Layout.height - S(50)) / m.range) +
                S(16) - m.thumb / 4;
  FillWith(&HighlightBrush, Layout.scrollBarLeft, top, Layout.scrollBarRight, top + m.thumb, ScrollBarAlpha);
}

void DrawContent(int32_t x, BYTE alpha) {
  if (Ui.screenState == SCREEN_PAGE)
    DrawPageRows(x, alpha);
  else
    DrawMainMenuRows(x, alpha);
  DrawScrollBar(x);
}

void DrawBottomBar(int32_t x, BYTE alpha) {
  const int32_t W = Layout.width, H = Layout.height;
  if (Ui.confirmation != CONFIRM_NONE) {
    DrawImageColumn(&Pictures.topBar, &Display, x, H - S(70), 0, W, 0, BLEND_ALPHA, alpha);
    const int32_t by = Layout.promptButtonTop, bw = Layout.buttonWidth, bh = Layout.buttonHeight;
    struct {
      int32_t bx;
      const GfxImage* text;
      bool pressed;
    } const buttons[2] = {{Layout.yesX, &Pictures.yesText, Ui.yesPressed || Ui.exitFlag},
                          {Layout.noX, &Pictures.noText, static_cast<bool>(Ui.noPressed)}};
    for (const auto& b : buttons) {
      DrawImage(&Pictures.button, &Display, x + b.bx, by, bw, 0, 0, 0, BLEND_ALPHA, alpha);
      if (b.pressed)
        DrawImage(&Pictures.button, &Display, x + b.bx, by, bw, 0, bw, 0, BLEND_ALPHA,
                  std::min<BYTE>(alpha, 28));
      DrawCentred(b.text, x + b.bx, by, bw, bh, BLEND_TRANSPARENT, alpha);
    }
    const GfxImage* word = Ui.confirmation == CONFIRM_SAVE      ? &Pictures.saveText
                           : Ui.confirmation == CONFIRM_DEFAULT ? &Pictures.defaultText[0]
                                                                : &Pictures.cancelText;
    int32_t px = x + (W - word->width - Pictures.promptSuffix.width) / 2;
    if (word->pixels) DrawImage(word, &Display, px, H - S(65), 0, 0, 0, 0, BLEND_TRANSPARENT, alpha);
    if (Pictures.promptSuffix.pixels)
      DrawImage(&Pictures.promptSuffix, &Display, px + word->width, H - S(65), 0, 0, 0, 0, BLEND_TRANSPARENT,
                alpha);
    return;
  }
  DrawImageColumn(&Pictures.topBar, &Display, x, Layout.barTop, 0, W, 0, SRCCOPY, 32);
  bool page = Ui.screenState == SCREEN_PAGE;
  struct {
    const GfxImage* image;
    int32_t ix, iy;
    BYTE alpha;
  } const zones[4] = {
      {&Pictures.back, Layout.backX, Layout.backY, static_cast<BYTE>(page ? alpha : alpha / 4)},
      {&Pictures.okText, Layout.okX, Layout.okY, alpha},
      {&Pictures.defaultText[0], Layout.defaultX, Layout.defaultY, alpha},
      {&Pictures.cancelText, Layout.cancelX, Layout.cancelY, alpha},
  };
  for (int z = 0; z < 4; ++z) {
    const auto& zone = zones[z];
    if (Ui.zonePressed[z] && Pictures.pressed.pixels)
      DrawImage(&Pictures.pressed, &Display, x + zone.ix + (zone.image->width - Pictures.pressed.width) / 2,
                zone.iy + (zone.image->height - Pictures.pressed.height) / 2, 0, 0, 0, 0, BLEND_ALPHA, alpha);
    if (zone.image->pixels)
      DrawImage(zone.image, &Display, x + zone.ix, zone.iy, 0, 0, 0, 0,
                z == 0 ? BLEND_ALPHA : BLEND_TRANSPARENT, zone.alpha);
  }
}

void DrawCreditLine() {
  DWORD now = GetTickCount();
  if (CreditX > static_cast<double>(CreditDomainWidth - Pictures.credit.width)) {
    DWORD elapsed = LastCreditTick ? now - LastCreditTick : 61;
    if (elapsed <= 60)
      CreditX -= (elapsed / 120.0) * S(1);
    else
      CreditX -= S(1) / 2;
  }
  LastCreditTick = now;
  int32_t x = CreditX < 0.0 ? static_cast<int32_t>(CreditX) : 0;
  if (Pictures.credit.pixels)
    DrawImage(&Pictures.credit, &Display, x, Layout.creditY, 0, 0, 0, 0, BLEND_TRANSPARENT, 28);
}

void Redraw() {
  if (!BeginDraw(&Display)) return;
  DrawContent(0, 32);
  DrawTopBar();
  if (Ui.confirmation != CONFIRM_NONE) DarkenScreen(&Display, 16);
  DrawBottomBar(0, 32);
  DrawCreditLine();
  EndDraw(&Display);
  PresentScreen(&Display);
}
