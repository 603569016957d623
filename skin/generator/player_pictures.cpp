// The player's skin pictures. Bars and buttons are graphite surfaces with gentle vertical gradients;
// icons come from the Material Icons font, white on the bars and accent blue or grey on the lists'
// white rows; a pressed state is a glow of the accent. Sizes are in base units (pixels at 1 << 0).
#include <cmath>

#include "skin_pictures.h"

namespace {

using namespace skin;

// Material Icons code points.
constexpr uint32_t kPlay = 0xE037, kPause = 0xE034, kSkipNext = 0xE044, kSkipPrevious = 0xE045;
constexpr uint32_t kRepeat = 0xE040, kRepeatOne = 0xE041, kShuffle = 0xE043, kAlbum = 0xE019;
constexpr uint32_t kVolumeUp = 0xE050, kAdd = 0xE145, kAddCircle = 0xE147, kRemoveCircle = 0xE15C;
constexpr uint32_t kDragHandle = 0xE25D, kChevronRight = 0xE5CC, kFolder = 0xE2C7, kMusicNote = 0xE405;
constexpr uint32_t kQueueMusic = 0xE03D, kInfo = 0xE88E, kBluetooth = 0xE1A7, kWifi = 0xE63E;
constexpr uint32_t kHeadset = 0xE310, kHeadsetMic = 0xE311, kSwapVert = 0xE8D5, kNotifications = 0xE7F4;
constexpr uint32_t kNotificationsOff = 0xE7F6, kVibration = 0xE62D, kArrowBackIos = 0xE5E0;

// A button face: a rounded rectangle with a soft shadow, a vertical gradient and a hairline top light.
void Face(SkinCanvas& c, double x, double y, double w, double h, double r, uint32_t top, uint32_t bottom,
          uint32_t border) {
  // Drawn before the face and half a unit lower, so that the face covers its middle and the shadow
  // shows mainly along the lower edge.
  c.Shadow([&] { c.RoundedRect(x, y + 0.5, w, h, r); }, Hex(0x000000, 0.45), 1.5);
  c.RoundedRect(x, y, w, h, r);
  c.FillVertical(Hex(top), Hex(bottom), y, y + h);
  // The inset of half the line width keeps the 1-unit border inside the face, and the radius
  // shrinks by the same amount so that both corners share a centre.
  c.RoundedRect(x + 0.5, y + 0.5, w - 1, h - 1, r - 0.5);
  c.Stroke(Hex(border), 1);
  // The clip keeps the light line within the rounded corners. Without the restore it would also
  // cut everything drawn later on this canvas.
  cairo_save(c.cr());
  c.RoundedRect(x + 1, y + 1, w - 2, h - 2, r - 1);
  cairo_clip(c.cr());
  cairo_rectangle(c.cr(), x, y + 1, w, 0.6);
  c.Fill(Hex(0xFFFFFF, 0.10));
  cairo_restore(c.cr());
}

// The accent glow of a pressed button over the rectangle: a soft glow around it, a light accent wash
// inside (so that the caption under it stays readable) and a bright rim.
void PressedGlow(SkinCanvas& c, double x, double y, double w, double h, double r) {
  // A layer of its own is needed because the CLEAR step below would otherwise erase what the
  // canvas already holds under the button.
  c.BeginLayer();
  c.Shadow([&] { c.RoundedRect(x + 1.5, y + 1.5, w - 3, h - 3, r); }, Hex(kAccent, 0.95), 2.5);
  // Clearing the inside removes the middle of the glow and leaves only its outer ring, so the wash
  // that follows keeps its own light tint.
  cairo_set_operator(c.cr(), CAIRO_OPERATOR_CLEAR);
  c.RoundedRect(x + 2, y + 2, w - 4, h - 4, r - 0.5);
  cairo_fill(c.cr());
  // The operator stays set until it is changed; under CLEAR the wash and the rim would erase
  // instead of paint.
  cairo_set_operator(c.cr(), CAIRO_OPERATOR_OVER);
  c.RoundedRect(x + 2, y + 2, w - 4, h - 4, r - 0.5);
  c.FillVertical(Hex(kAccentLight, 0.30), Hex(kAccent, 0.22), y, y + h);
  c.RoundedRect(x + 2.5, y + 2.5, w - 5, h - 5, r - 1);
  c.Stroke(Hex(kAccentLight, 0.95), 1.2);
  c.EndLayer();
}

// ---- status bar ----

// The battery frame of the status strip: its inside is exactly x 3..17, y 5..11, where the player
// fills the charge.
void Battery(SkinCanvas& c, double x) {
  // The 1-unit line is centred on this path, so it covers x 2 to 3 and 17 to 18, and y 4 to 5 and
  // 11 to 12. Moving the path or changing the line width would shift the inside that the charge
  // has to fit.
  c.RoundedRect(x + 2.5, 4.5, 15, 7, 1.2);
  c.Stroke(Hex(0xE6E6E6), 1);
  c.RoundedRect(x + 18, 6, 2, 4, 0.8);
  c.Fill(Hex(0xE6E6E6));
}

void StatusStrip(SkinCanvas& c) {
  const Rgba icon = Hex(0xE6E6E6);
  Battery(c, 0);
  // Each icon is centred at its cell's left edge plus half the cell's width: Wi-Fi's cell starts
  // at 110 and is 21 wide, so its centre is 120.5. The cells have the positions and widths listed
  // in kStatusIconX and kStatusIconWidth, and the two have to stay in step.
  c.Icon(kNotifications, 23 + 9, 8, 13, icon);
  c.Icon(kNotificationsOff, 45 + 9, 8, 13, icon);
  c.Icon(kVibration, 66 + 9, 8, 13, icon);
  c.Icon(kBluetooth, 89 + 6.5, 8, 13, icon);
  c.Icon(kWifi, 110 + 10.5, 8, 14, icon);
  c.Icon(kHeadset, 152 + 8.5, 8, 13, icon);
  c.Icon(kSwapVert, 170 + 9, 8, 13, icon);
  c.Icon(kHeadset, 188 + 8, 8.5, 12, icon);  // Bluetooth stereo headset: headset with a Bluetooth mark
  c.Icon(kBluetooth, 188 + 14, 3.5, 7, Hex(kAccentLight));
  c.Icon(kHeadsetMic, 206 + 8.5, 8, 13, icon);
}

// Data-connection types, one frame each (15 x 14): GPRS, 1xRTT, EV-DO, EDGE, UMTS, EV-DV, HSDPA.
void DataTypes(SkinCanvas& c) {
  static const char* const labels[] = {"G", "1X", "EV", "E", "3G", "EV", "H"};
  for (int i = 0; i < 7; ++i) {
    // Seven frames of 15 units fill the 105 units of "conicon.png", so one more label needs a
    // wider table entry. The plate is 13 wide, which leaves a clear unit on each side between
    // neighbouring frames.
    double x = i * 15;
    c.RoundedRect(x + 1, 2, 13, 10, 2);
    c.Fill(Hex(0xE6E6E6, 0.16));
    c.Text(labels[i], x + 7.5, 7, 8, true, Hex(0xF0F0F0));
  }
}

// A small logo of the simulated phone's operator.
void OperatorLogo(SkinCanvas& c) {
  cairo_arc(c.cr(), 6, 7, 4, 0, 2 * M_PI);
  c.Fill(Hex(kAccent));
  cairo_arc(c.cr(), 6, 7, 1.6, 0, 2 * M_PI);
  c.Fill(Hex(0xFFFFFF));
  // Coloured so that it reads on the player's dark status bar and on the settings program's light one.
  const double end = c.TextFrom("Tarvo", 12.5, 7, 9.5, true, Hex(kAccentLight));
  // Starts from the end that TextFrom returned for the first word, so the gap is 2.5 units however
  // wide the font sets that word.
  c.TextFrom("mobile", end + 2.5, 7.3, 8.5, false, Hex(0x7E8590));
}

// ---- bars ----

// The bars' background: a gentle graphite gradient in neutral greys, so that the screen's 16-bit
// colours step evenly without tinted bands.
void TopBar(SkinCanvas& c) {
  // The colour changes only from top to bottom, so all columns are alike and the picture can be
  // repeated or stretched sideways without a seam.
  cairo_rectangle(c.cr(), 0, 0, c.width(), c.height());
  c.FillVertical(Hex(0x2C2E32), Hex(0x1C1E21), 0, c.height());
}

void PressGlow(SkinCanvas& c) {
  double cx = c.width() / 2, cy = c.height() / 2;
  // The radius is half the width, so in the 44-unit picture the glow fades to nothing at 22 units
  // from the centre, with the middle stop at 9.9.
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, c.width() / 2);
  Rgba a = Hex(kAccent), l = Hex(kAccentLight);
  cairo_pattern_add_color_stop_rgba(p, 0, l.r, l.g, l.b, 0.85);
  cairo_pattern_add_color_stop_rgba(p, 0.45, a.r, a.g, a.b, 0.55);
  cairo_pattern_add_color_stop_rgba(p, 1, a.r, a.g, a.b, 0);
  cairo_set_source(c.cr(), p);
  // Paint covers the whole picture. Past the radius cairo carries on the last stop, whose alpha is
  // 0, so the corners stay clear.
  cairo_paint(c.cr());
  // The context holds its own reference to the pattern after cairo_set_source, so this gives up
  // only the one taken at creation.
  cairo_pattern_destroy(p);
}

// ---- playback bar ----

void PlayButton(SkinCanvas& c, uint32_t glyph) {
  double cx = c.width() / 2, cy = c.height() / 2;
  // The disc is 32 units across in a 36-unit picture, which leaves 2 units on each side for the
  // blurred shadow.
  c.Shadow([&] { cairo_arc(c.cr(), cx, cy + 0.5, 16, 0, 2 * M_PI); }, Hex(0x000000, 0.5), 2);
  cairo_arc(c.cr(), cx, cy, 16, 0, 2 * M_PI);
  c.FillVertical(Hex(0xFFFFFF), Hex(0xDCE0E6), cy - 16, cy + 16);
  c.Icon(glyph, cx, cy, 24, Hex(kBackground));
}

void SkipButton(SkinCanvas& c, uint32_t glyph) {
  double cx = c.width() / 2, cy = c.height() / 2;
  // There is no disc behind this icon, so the shadow is cast from the shape of the glyph itself.
  c.Shadow([&] { c.Icon(glyph, cx, cy + 0.5, 28, Hex(0x000000)); }, Hex(0x000000, 0.6), 1.5);
  c.Icon(glyph, cx, cy, 28, Hex(0xFFFFFF));
}

// Frames of a mode button (32 x 32 each): off in grey, on in the accent on a soft accent pill.
void ModeFrame(SkinCanvas& c, int frame, uint32_t glyph, bool on, bool album_badge) {
  // Frames lie side by side: frame 2 starts at x 64 and has its centre at 80. The pill is 28 wide,
  // so 2 units stay free on each side of the frame.
  double x = frame * 32, cx = x + 16, cy = 16;
  if (on) {
    c.RoundedRect(x + 2, 2, 28, 28, 8);
    c.Fill(Hex(kAccent, 0.22));
  }
  c.Shadow([&] { c.Icon(glyph, cx, cy + 0.5, 22, Hex(0x000000)); }, Hex(0x000000, 0.5), 1);
  c.Icon(glyph, cx, cy, 22, on ? Hex(kAccentLight) : Hex(kTextSecondary));
  // Drawn last, so that the badge covers the lower right of the glyph. With its centre at 24 and a
  // radius of 5.5 it reaches 29.5 and stays inside the 32-unit frame.
  if (album_badge) {
    cairo_arc(c.cr(), x + 24, 24, 5.5, 0, 2 * M_PI);
    c.Fill(Hex(kAccent));
    c.Icon(kAlbum, x + 24, 24, 9, Hex(0xFFFFFF));
  }
}

// The order is off, repeat, repeat with the album badge, and repeat one. Four frames of 32 make
// the 128 units of the table entry, and frames 1 and 2 differ only in the badge.
void RepeatFrames(SkinCanvas& c) {
  ModeFrame(c, 0, kRepeat, false, false);
  ModeFrame(c, 1, kRepeat, true, false);
  ModeFrame(c, 2, kRepeat, true, true);
  ModeFrame(c, 3, kRepeatOne, true, false);
}

// The first three states follow the same order as in RepeatFrames: off, on, and on with the album
// badge.
void ShuffleFrames(SkinCanvas& c) {
  ModeFrame(c, 0, kShuffle, false, false);
  ModeFrame(c, 1, kShuffle, true, false);
  ModeFrame(c, 2, kShuffle, true, true);
}

// The radius has to leave room for the shadow: 7 in the 18-unit picture and 6 in the 16-unit one
// both leave 2 units all round.
void Knob(SkinCanvas& c, double radius) {
  double cx = c.width() / 2, cy = c.height() / 2;
  c.Shadow([&] { cairo_arc(c.cr(), cx, cy + 0.6, radius, 0, 2 * M_PI); }, Hex(0x000000, 0.6), 1.5);
  cairo_arc(c.cr(), cx, cy, radius, 0, 2 * M_PI);
  c.FillVertical(Hex(0xFFFFFF), Hex(0xD5DAE2), cy - radius, cy + radius);
  cairo_arc(c.cr(), cx, cy, radius * 0.36, 0, 2 * M_PI);
  c.Fill(Hex(kAccent));
}

void BarOn(SkinCanvas& c) {
  double h = c.height();
  // A corner radius of half the height makes fully round ends: 3 units on the 6-unit bar and 2 on
  // the 4-unit one.
  c.RoundedRect(0, 0, c.width(), h, h / 2);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, c.width(), 0);
  Rgba a = Hex(0x2D64FF), b = Hex(0x5C8BFF);
  cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, 1);
  cairo_pattern_add_color_stop_rgba(p, 1, b.r, b.g, b.b, 1);
  cairo_set_source(c.cr(), p);
  cairo_fill(c.cr());
  cairo_pattern_destroy(p);
}

void BarOff(SkinCanvas& c) {
  double h = c.height();
  // Same outline as BarOn, and the table gives both the same sizes, so the filled bar lies exactly
  // over the empty one.
  c.RoundedRect(0, 0, c.width(), h, h / 2);
  c.Fill(Hex(0x4A505B));
}

void FlowButton(SkinCanvas& c, uint32_t glyph, double size) {
  double cx = c.width() / 2, cy = c.height() / 2;
  c.Shadow([&] { cairo_arc(c.cr(), cx, cy + 0.5, 16, 0, 2 * M_PI); }, Hex(0x000000, 0.6), 2);
  cairo_arc(c.cr(), cx, cy, 16, 0, 2 * M_PI);
  // At 78 percent opacity the picture behind the button still shows through a little.
  c.Fill(Hex(0x1E2126, 0.78));
  cairo_arc(c.cr(), cx, cy, 15.5, 0, 2 * M_PI);
  c.Stroke(Hex(0xFFFFFF, 0.22), 1);
  c.Icon(glyph, cx, cy, size, Hex(0xFFFFFF));
}

// ---- covers and panels ----

void Cover(SkinCanvas& c, double icon) {
  double w = c.width(), h = c.height();
  cairo_rectangle(c.cr(), 0, 0, w, h);
  c.FillVertical(Hex(0x2B3039), Hex(0x17191D), 0, h);
  // The glow is centred a little above the middle. In the 280-unit cover it lies at (140, 117.6)
  // with radius 196, so the lower corners, about 214 units away, show the plain gradient. All
  // measures follow the canvas, which lets the same painter make the 33-unit cover.
  cairo_pattern_t* p = cairo_pattern_create_radial(w * 0.5, h * 0.42, 0, w * 0.5, h * 0.42, w * 0.7);
  Rgba a = Hex(kAccent);
  cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, 0.16);
  cairo_pattern_add_color_stop_rgba(p, 1, a.r, a.g, a.b, 0);
  cairo_set_source(c.cr(), p);
  cairo_paint(c.cr());
  cairo_pattern_destroy(p);
  c.Icon(kMusicNote, w / 2, h / 2, icon, Hex(0x5B6372));
}

void PanelBackground(SkinCanvas& c) {
  cairo_rectangle(c.cr(), 0, 0, c.width(), c.height());
  c.FillVertical(Hex(0x181A1F), Hex(0x0E0F12), 0, c.height());
}

// ---- header buttons ----

// The back button: a rounded body with a pointed left end; the player stretches its middle column.
void BackButton(SkinCanvas& c) {
  double w = c.width(), h = c.height(), r = 5, tip = 9;
  // The inset moves the whole outline inwards: 0 gives the body and its shadow, and 0.5 the centre
  // line of the 1-unit border, which therefore stays inside the body. In the 40-unit picture the
  // upper and lower edges of the body run straight from x 10 to 34, so the middle column can be
  // stretched without bending a curve.
  auto shape = [&](double inset) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // The point moves by more than the inset, because two slanted sides shifted inwards meet
    // further to the right than the distance they were shifted.
    cairo_move_to(cr, 1 + inset * 1.6, h / 2);
    cairo_line_to(cr, 1 + tip, 2 + inset);
    cairo_arc(cr, w - 1 - r, 2 + r, r - inset, -M_PI / 2, 0);
    cairo_arc(cr, w - 1 - r, h - 2 - r, r - inset, 0, M_PI / 2);
    cairo_line_to(cr, 1 + tip, h - 2 - inset);
    cairo_close_path(cr);
  };
  c.Shadow([&] { shape(0); }, Hex(0x000000, 0.5), 1.5, 0, 0.5);
  shape(0);
  c.FillVertical(Hex(0x3A3F48), Hex(0x2A2E35), 2, h - 2);
  shape(0.5);
  c.Stroke(Hex(0x4A505B), 1);
}

void HeaderButton(SkinCanvas& c, bool accent) {
  double w = c.width(), h = c.height();
  if (accent)
    Face(c, 1, 2, w - 2, h - 4, 6, 0x4A7BFF, 0x2D64FF, 0x2550D0);
  else
    Face(c, 1, 2, w - 2, h - 4, 6, 0x3A3F48, 0x2A2E35, 0x4A505B);
}

void AddButton(SkinCanvas& c) {
  HeaderButton(c, false);
  c.Icon(kAdd, c.width() / 2, c.height() / 2, 20, Hex(0xFFFFFF));
}

void DoneButton(SkinCanvas& c) { HeaderButton(c, true); }

void SongBarButtons(SkinCanvas& c) {
  // Each half is one button: in the 80-unit picture they are 40 wide, with a plate inset by 4
  // units, so 8 units lie between the two plates.
  const double half = c.width() / 2, h = c.height();
  for (int i = 0; i < 2; ++i) {
    double x = i * half;
    c.RoundedRect(x + 4, 4, half - 8, h - 8, 8);
    c.Fill(Hex(0xFFFFFF, 0.08));
    if (i == 0)
      c.Icon(kArrowBackIos, x + half / 2 + 3, h / 2, 20, Hex(0xFFFFFF));
    else
      c.Icon(kQueueMusic, x + half / 2, h / 2, 24, Hex(0xFFFFFF));
  }
}

// ---- list rows (white rows) ----

void RowIcon(SkinCanvas& c, uint32_t glyph, double size, uint32_t colour) {
  c.Icon(glyph, c.width() / 2, c.height() / 2, size, Hex(colour));
}

void ShuffleAlbumsIcon(SkinCanvas& c) {
  c.Icon(kShuffle, 9, 10, 17, Hex(kAccent));
  // The white disc cuts the album mark free from the shuffle arrows that it overlaps. It blends in
  // only on a white row; another row colour needs another fill here.
  cairo_arc(c.cr(), 16, 15, 4.5, 0, 2 * M_PI);
  c.Fill(Hex(0xFFFFFF));
  c.Icon(kAlbum, 16, 15, 9, Hex(kAccent));
}

void SubFolderButton(SkinCanvas& c) {
  double cx = c.width() / 2, cy = c.height() / 2;
  cairo_arc(c.cr(), cx, cy, 11, 0, 2 * M_PI);
  c.FillVertical(Hex(0x4A7BFF), Hex(0x2D64FF), cy - 11, cy + 11);
  c.Icon(kChevronRight, cx + 0.5, cy, 20, Hex(0xFFFFFF));
}

// Two-state pictures: the normal state in the left half, the pressed state in the right half.
void TwoStateLight(SkinCanvas& c, double radius) {
  // From here on w is the width of one state, 100 units for "pSButton.png" and 110 for
  // "ptbutton.png".
  double w = c.width() / 2, h = c.height();
  for (int i = 0; i < 2; ++i) {
    double x = i * w;
    if (i == 0) {
      c.Shadow([&] { c.RoundedRect(x + 2, 2.5, w - 4, h - 4, radius); }, Hex(0x000000, 0.25), 1.5);
      c.RoundedRect(x + 2, 2, w - 4, h - 4, radius);
      c.FillVertical(Hex(0xFCFCFD), Hex(0xECEEF1), 2, h - 2);
      c.RoundedRect(x + 2.5, 2.5, w - 5, h - 5, radius - 0.5);
      c.Stroke(Hex(0xC9CDD4), 1);
    } else {
      // The right half holds the glow alone, without a button face, so it is complete only when
      // laid over the normal state. The inset of 1 unit, with the one inside PressedGlow, keeps
      // the soft edge away from the left half.
      PressedGlow(c, x + 1, 1, w - 2, h - 2, radius);
    }
  }
}

void OnTheGoButtons(SkinCanvas& c) { TwoStateLight(c, 6); }
void AboutButtons(SkinCanvas& c) { TwoStateLight(c, 8); }

// Menu buttons: 200 x 34 per state.
void MenuButton(SkinCanvas& c, uint32_t top, uint32_t bottom, uint32_t border) {
  double w = c.width() / 2, h = c.height();
  Face(c, 2, 2, w - 4, h - 4, 9, top, bottom, border);
  // Within its own half the accent wash covers x 3 to 197, while the face covers 2 to 198, so the
  // rim lies just inside the edge of the face once the two are overlaid. A change to the face's
  // inset needs the same change here.
  PressedGlow(c, w + 1, 1, w - 2, h - 2, 9);
}

void MenuButtonLight(SkinCanvas& c) { MenuButton(c, 0xD2D2D2, 0xC2C2C2, 0xA9ADB4); }
void MenuButtonRed(SkinCanvas& c) { MenuButton(c, 0xEC5A5F, 0xC9363C, 0x9E2A2F); }
void MenuButtonLast(SkinCanvas& c) { MenuButton(c, 0x24272D, 0x16181C, 0x3A3F48); }

// Each entry gives the file name, the width and height in base units, and the painter; a lambda
// fixes the glyph, size or colour where a painter takes more than the canvas. Painters that
// measure the canvas, such as BarOn and Cover, serve several sizes. StatusStrip, DataTypes,
// OperatorLogo, ModeFrame and ShuffleAlbumsIcon use fixed coordinates, so their entries cannot be
// resized without changing the painter. In pictures with several states the width is the frame
// width times the number of frames.
const SkinPicture player_pictures[] = {
    {"system.png", 223, 16, StatusStrip},
    {"conicon.png", 105, 14, DataTypes},
    {"operator/Tarvo Mobile.png", 86, 14, OperatorLogo},
    {"sttopbar.png", 16, 36, TopBar},
    {"ppressed.png", 44, 44, PressGlow},
    {"pplay.png", 36, 36, [](SkinCanvas& c) { PlayButton(c, kPlay); }},
    {"ppause.png", 36, 36, [](SkinCanvas& c) { PlayButton(c, kPause); }},
    {"pforward.png", 36, 36, [](SkinCanvas& c) { SkipButton(c, kSkipNext); }},
    {"pbackward.png", 36, 36, [](SkinCanvas& c) { SkipButton(c, kSkipPrevious); }},
    {"prepeat.png", 128, 32, RepeatFrames},
    {"pshuffle.png", 96, 32, ShuffleFrames},
    {"pbarbutton.png", 18, 18, [](SkinCanvas& c) { Knob(c, 7); }},
    {"psbarbutton.png", 16, 16, [](SkinCanvas& c) { Knob(c, 6); }},
    {"pbaron.png", 170, 6, BarOn},
    {"pbaroff.png", 170, 6, BarOff},
    {"pbarson.png", 150, 4, BarOn},
    {"pbarsoff.png", 150, 4, BarOff},
    {"pplaying.png", 18, 18, [](SkinCanvas& c) { RowIcon(c, kVolumeUp, 16, kAccent); }},
    {"lshuffle.png", 20, 20, [](SkinCanvas& c) { RowIcon(c, kShuffle, 17, kAccent); }},
    {"lshufflea.png", 22, 20, ShuffleAlbumsIcon},
    {"pback.png", 40, 30, BackButton},
    {"pubuttons.png", 80, 40, SongBarButtons},
    {"pmusic.png", 280, 280, [](SkinCanvas& c) { Cover(c, 140); }},
    {"pmusics.png", 33, 33, [](SkinCanvas& c) { Cover(c, 20); }},
    {"pplays.png", 14, 14, [](SkinCanvas& c) { RowIcon(c, kPlay, 14, kAccentLight); }},
    {"ppauses.png", 14, 14, [](SkinCanvas& c) { RowIcon(c, kPause, 14, kAccentLight); }},
    {"pplayaf.png", 36, 36, [](SkinCanvas& c) { FlowButton(c, kPlay, 22); }},
    {"ppauseaf.png", 36, 36, [](SkinCanvas& c) { FlowButton(c, kPause, 22); }},
    {"pinfoaf.png", 36, 36, [](SkinCanvas& c) { FlowButton(c, kInfo, 20); }},
    {"pabg.png", 240, 320, PanelBackground},
    {"subbutton.png", 28, 28, SubFolderButton},
    {"parrow.png", 16, 20, [](SkinCanvas& c) { RowIcon(c, kChevronRight, 20, 0xB4B9C1); }},
    {"pAdd.png", 24, 24, [](SkinCanvas& c) { RowIcon(c, kAddCircle, 22, kAccent); }},
    {"pDelete.png", 24, 24, [](SkinCanvas& c) { RowIcon(c, kRemoveCircle, 22, kDanger); }},
    {"pMove.png", 24, 24, [](SkinCanvas& c) { RowIcon(c, kDragHandle, 22, 0x9AA0AA); }},
    {"AddButton.png", 40, 30, AddButton},
    {"pbutton.png", 40, 30, DoneButton},
    {"pSButton.png", 200, 30, OnTheGoButtons},
    {"iconfolder.png", 24, 24, [](SkinCanvas& c) { RowIcon(c, kFolder, 22, kAccent); }},
    {"ptbutton.png", 220, 40, AboutButtons},
    {"buttonG.png", 400, 34, MenuButtonLight},
    {"buttonR.png", 400, 34, MenuButtonRed},
    {"buttonL.png", 400, 34, MenuButtonLast},
};

}  // namespace

// The table lies in the unnamed namespace, so code elsewhere cannot name it and depends on this
// line to reach it.
TARVO_SKIN_PICTURES(player_pictures);
