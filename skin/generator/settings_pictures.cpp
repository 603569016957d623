// The settings program's skin pictures. The pages are graphite with white option rows; switches and
// steppers carry the accent; the status strip is drawn dark for the light status bar; a pressed state
// is a glow of the accent. The bottom bar's strip "sttopbar.png" and the press glow "ppressed.png" are
// the player's. Sizes are in base units (pixels at 1 << 0).
#include <cmath>

#include "skin_pictures.h"

namespace {

using namespace skin;

constexpr uint32_t kChevronRight = 0xE5CC, kArrowBack = 0xE5C4, kBluetooth = 0xE1A7, kWifi = 0xE63E;
constexpr uint32_t kHeadset = 0xE310, kHeadsetMic = 0xE311, kSwapVert = 0xE8D5, kNotifications = 0xE7F4;
constexpr uint32_t kNotificationsOff = 0xE7F6, kVibration = 0xE62D, kFlight = 0xE195, kBolt = 0xE3E7;
constexpr uint32_t kLeft = 0xE314, kRight = 0xE315;

constexpr uint32_t kStatusIcon = 0x2C3038;  // icons on the light status bar
constexpr uint32_t kValueKey = 0x4682DC;    // (70, 130, 220): the steppers' face, under their values
constexpr uint32_t kRowBorder = 0xD4D8DE;
constexpr uint32_t kRowSeparator = 0xE3E6EA;

// ---- status bar ----

// The battery frame: its inside is x 2..18, y 4..12, where the program draws the fill. Below the icons
// lie the fills the program copies from: rows 16..23 the normal fill, rows 24..31 the low one.
void StatusStrip(SkinCanvas& c) {
  const Rgba icon = Hex(kStatusIcon);
  c.RoundedRect(1.5, 3.5, 17, 9, 1.5);
  c.Stroke(icon, 1);
  c.RoundedRect(18.5, 6, 2, 4, 0.8);
  c.Fill(icon);
  c.Icon(kNotifications, 23 + 9, 8, 13, icon);
  c.Icon(kNotificationsOff, 45 + 9, 8, 13, icon);
  c.Icon(kVibration, 66 + 9, 8, 13, icon);
  c.Icon(kBluetooth, 89 + 6.5, 8, 13, Hex(kAccent));
  c.Icon(kWifi, 110 + 10.5, 8, 14, icon);
  c.Icon(kHeadset, 152 + 8.5, 8, 13, icon);
  c.Icon(kSwapVert, 170 + 9, 8, 13, icon);
  c.Icon(kHeadset, 188 + 8, 8.5, 12, icon);
  c.Icon(kBluetooth, 188 + 14, 3.5, 7, Hex(kAccent));
  c.Icon(kHeadsetMic, 206 + 8.5, 8, 13, icon);
  cairo_rectangle(c.cr(), 0, 16, c.width(), 8);
  c.FillVertical(Hex(0x4A7BFF), Hex(0x2D64FF), 16, 24);
  cairo_rectangle(c.cr(), 0, 24, c.width(), 8);
  c.FillVertical(Hex(0xF06A6E), Hex(kDanger), 24, 32);
}

// Data-connection types on the light bar, one cell each (15 x 16): GPRS, 1xRTT, EV-DO, EDGE, UMTS,
// EV-DV, HSDPA.
void DataTypes(SkinCanvas& c) {
  static const char* const labels[] = {"G", "1X", "EV", "E", "3G", "EV", "H"};
  for (int i = 0; i < 7; ++i) {
    double x = i * 15;
    cairo_rectangle(c.cr(), x, 0, 15, 16);
    c.Fill(Hex(0xF0F0F0));
    c.RoundedRect(x + 1, 3, 13, 10, 2);
    c.Fill(Hex(kStatusIcon, 0.12));
    c.Text(labels[i], x + 7.5, 8, 8, true, Hex(kStatusIcon));
  }
}

// The charging marks over the battery's fill (16 x 8 each): charging, and charged.
void Charge(SkinCanvas& c) {
  for (int i = 0; i < 2; ++i) {
    double x = i * 16;
    if (i == 1) {
      c.RoundedRect(x + 0.5, 0.5, 15, 7, 1);
      c.Fill(Hex(0x34C27A));
    }
    c.Shadow([&] { c.Icon(kBolt, x + 8, 4, 10, Hex(0x000000)); }, Hex(0x000000, 0.6), 0.8);
    c.Icon(kBolt, x + 8, 4, 10, Hex(0xFFFFFF));
  }
}

void FlightMode(SkinCanvas& c) {
  c.Icon(kFlight, 8, 8, 13, Hex(kStatusIcon));
  c.Text("Flight", 30, 8, 9, true, Hex(kStatusIcon));
}

// ---- page ----

void Background(SkinCanvas& c) {
  double w = c.width(), h = c.height();
  cairo_rectangle(c.cr(), 0, 0, w, h);
  c.FillVertical(Hex(0x1A1D22), Hex(kBackground), 0, h);
}

// An option row: white, with rounded top corners for the first row of a group, rounded bottom corners
// for the last, and a hairline separator under every row but the last. The row is one unit shorter
// than the picture; the program widens the picture by its middle column.
void RowBox(SkinCanvas& c, bool first, bool last) {
  cairo_t* cr = c.cr();
  const double w = c.width(), h = c.height() - 1, r = 9;
  auto shape = [&](double inset) {
    double top_r = first ? r - inset : 0, bottom_r = last ? r - inset : 0;
    double x0 = inset, y0 = first ? inset : 0, x1 = w - inset, y1 = last ? h - inset : h + 1;
    cairo_new_path(cr);
    cairo_move_to(cr, x0 + top_r, y0);
    cairo_line_to(cr, x1 - top_r, y0);
    if (top_r > 0) cairo_arc(cr, x1 - top_r, y0 + top_r, top_r, -M_PI / 2, 0);
    cairo_line_to(cr, x1, y1 - bottom_r);
    if (bottom_r > 0) cairo_arc(cr, x1 - bottom_r, y1 - bottom_r, bottom_r, 0, M_PI / 2);
    cairo_line_to(cr, x0 + bottom_r, y1);
    if (bottom_r > 0) cairo_arc(cr, x0 + bottom_r, y1 - bottom_r, bottom_r, M_PI / 2, M_PI);
    cairo_line_to(cr, x0, y0 + top_r);
    if (top_r > 0) cairo_arc(cr, x0 + top_r, y0 + top_r, top_r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
  };
  shape(0);
  c.Fill(Hex(kRowBorder));
  shape(0.75);
  c.FillVertical(Hex(0xFFFFFF), Hex(0xF7F8FA), 0, h);
  if (!last) {
    cairo_rectangle(cr, 12, h - 0.5, w - 24, 0.75);
    c.Fill(Hex(kRowSeparator));
  }
}

void MiddleBox(SkinCanvas& c) { RowBox(c, false, false); }
void FirstBox(SkinCanvas& c) { RowBox(c, true, false); }
void LastBox(SkinCanvas& c) { RowBox(c, false, true); }

void RowArrow(SkinCanvas& c) { c.Icon(kChevronRight, c.width() / 2, c.height() / 2, 20, Hex(0x8A909A)); }

// The switch: "on" in the left half (the accent track, the knob at the right), "off" in the right half.
void Switch(SkinCanvas& c) {
  const double w = c.width() / 2, h = c.height();
  for (int i = 0; i < 2; ++i) {
    const bool on = i == 0;
    const double x = i * w, tw = w - 6, th = h - 8, tx = x + 3, ty = 4;
    c.RoundedRect(tx, ty, tw, th, th / 2);
    if (on)
      c.FillVertical(Hex(0x4A7BFF), Hex(kAccent), ty, ty + th);
    else
      c.FillVertical(Hex(0xC9CDD3), Hex(0xD8DBE0), ty, ty + th);
    const double kr = th / 2 - 2, kx = on ? tx + tw - th / 2 : tx + th / 2, ky = ty + th / 2;
    c.Shadow([&] { cairo_arc(c.cr(), kx, ky + 0.6, kr, 0, 2 * M_PI); }, Hex(0x000000, 0.35), 1.2);
    cairo_arc(c.cr(), kx, ky, kr, 0, 2 * M_PI);
    c.FillVertical(Hex(0xFFFFFF), Hex(0xEEF0F3), ky - kr, ky + kr);
  }
}

// The stepper frame: a pill with an arrow at each end. The left half stands for "none" (a grey face
// with a dash), the right half is the face behind a value, in the colour the values are rendered on.
void Stepper(SkinCanvas& c) {
  const double w = c.width() / 2, h = c.height();
  for (int i = 0; i < 2; ++i) {
    const double x = i * w;
    c.Shadow([&] { c.RoundedRect(x + 1, 2.5, w - 2, h - 4, (h - 4) / 2); }, Hex(0x000000, 0.25), 1.2);
    c.RoundedRect(x + 1, 2, w - 2, h - 4, (h - 4) / 2);
    if (i == 0) {
      c.Fill(Hex(0x9AA2AE));
      cairo_rectangle(c.cr(), x + w / 2 - 6, h / 2 - 1, 12, 2);
      c.Fill(Hex(0xFFFFFF, 0.9));
    } else {
      c.Fill(Hex(kValueKey));
    }
    c.Icon(kLeft, x + 11, h / 2, 18, Hex(0xFFFFFF));
    c.Icon(kRight, x + w - 11, h / 2, 18, Hex(0xFFFFFF));
  }
}

// The glow over a pressed arrow: the left half over the left arrow, the right half over the right one.
void ArrowGlow(SkinCanvas& c) {
  const double w = c.width() / 2, h = c.height();
  for (int i = 0; i < 2; ++i) {
    const double cx = i == 0 ? 11 : w + w - 11, cy = h / 2;
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, h / 2);
    Rgba l = Hex(kAccentLight);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.85);
    cairo_pattern_add_color_stop_rgba(p, 0.35, l.r, l.g, l.b, 0.7);
    cairo_pattern_add_color_stop_rgba(p, 1, l.r, l.g, l.b, 0);
    cairo_rectangle(c.cr(), i * w, 0, w, h);
    cairo_set_source(c.cr(), p);
    cairo_fill(c.cr());
    cairo_pattern_destroy(p);
  }
}

// The prompt's buttons, three states side by side: normal (a light face under dark text), pressed (the
// accent glow over it), and dimmed.
void PromptButton(SkinCanvas& c) {
  const double w = c.width() / 3, h = c.height(), r = 8;
  for (int i = 0; i < 3; ++i) {
    const double x = i * w;
    if (i == 1) {
      c.Shadow([&] { c.RoundedRect(x + 2, 2, w - 4, h - 4, r); }, Hex(kAccent, 0.9), 2.5);
      c.RoundedRect(x + 2, 2, w - 4, h - 4, r);
      c.Fill(Hex(kAccent, 0.45));
      c.RoundedRect(x + 2.5, 2.5, w - 5, h - 5, r - 0.5);
      c.Stroke(Hex(kAccentLight), 1);
      continue;
    }
    c.Shadow([&] { c.RoundedRect(x + 2, 2.5, w - 4, h - 4, r); }, Hex(0x000000, 0.5), 1.5);
    c.RoundedRect(x + 2, 2, w - 4, h - 4, r);
    c.FillVertical(Hex(i == 0 ? 0xD3D6DB : 0x8C929B), Hex(i == 0 ? 0xC2C6CC : 0x7C828B), 2, h - 2);
    c.RoundedRect(x + 2.5, 2.5, w - 5, h - 5, r - 0.5);
    c.Stroke(Hex(0xFFFFFF, 0.35), 1);
  }
}

void BackIcon(SkinCanvas& c) {
  c.Shadow([&] { c.Icon(kArrowBack, 12, 12.5, 22, Hex(0x000000)); }, Hex(0x000000, 0.5), 1);
  c.Icon(kArrowBack, 12, 12, 22, Hex(0xFFFFFF));
}

const SkinPicture settings_pictures[] = {
    {"stsystem.png", 223, 32, StatusStrip},  {"stconicon.png", 105, 16, DataTypes},
    {"stcharge.png", 32, 8, Charge},         {"stflight.png", 48, 16, FlightMode},
    {"stbg.png", 240, 400, Background},      {"stbox.png", 228, 45, MiddleBox},
    {"stfirstbox.png", 228, 45, FirstBox},   {"stlastbox.png", 228, 45, LastBox},
    {"starrow.png", 20, 20, RowArrow},       {"stonoff.png", 104, 30, Switch},
    {"stlrL.png", 188, 30, Stepper},         {"stlrs.png", 44, 30, ArrowGlow},
    {"stbutton.png", 240, 32, PromptButton}, {"sback.png", 24, 24, BackIcon},
};

}  // namespace

TARVO_SKIN_PICTURES(settings_pictures);
