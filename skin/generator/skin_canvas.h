// The skin generator's drawing kit: a transparent RGBA canvas of one picture, drawn in base units
// (one unit is 1 << s pixels, so the same drawing gives both resolutions from vector shapes), with
// rounded shapes, gradients, soft shadows, glows, icons of the Material Icons font and text.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

struct Rgba {
  double r, g, b, a;
};
// 0xRRGGBB with an alpha of 0..1.
Rgba Hex(uint32_t rgb, double alpha = 1.0);

// The skin's colours.
namespace skin {
constexpr uint32_t kBackground = 0x121417;  // graphite page
constexpr uint32_t kSurface = 0x1E2126;     // raised bars and buttons
constexpr uint32_t kSurfaceHigh = 0x2A2E35;
constexpr uint32_t kSeparator = 0x2C3038;
constexpr uint32_t kText = 0xFFFFFF;
constexpr uint32_t kTextSecondary = 0xA0A6B0;
constexpr uint32_t kAccent = 0x2D64FF;  // (45, 100, 255)
constexpr uint32_t kAccentLight = 0x5C8BFF;
constexpr uint32_t kDanger = 0xE5484D;
constexpr uint32_t kRowIcon = 0x4A505B;  // icons on the lists' white rows
}  // namespace skin

class SkinCanvas {
 public:
  // A canvas of width x height base units at scale `unit` (1 or 2 pixels per unit).
  SkinCanvas(int width, int height, int unit);
  ~SkinCanvas();
  SkinCanvas(const SkinCanvas&) = delete;
  SkinCanvas& operator=(const SkinCanvas&) = delete;

  cairo_t* cr() const { return cr_; }
  int unit() const { return unit_; }
  double width() const { return width_; }  // in base units
  double height() const { return height_; }

  // Path helpers (base units).
  void RoundedRect(double x, double y, double w, double h, double radius);
  void Fill(Rgba colour);
  // Fills the current path with a vertical gradient from `top` at y0 to `bottom` at y1.
  void FillVertical(Rgba top, Rgba bottom, double y0, double y1);
  void Stroke(Rgba colour, double line_width);

  // A soft shadow or glow: the shape drawn by `shape` (a path on the context) filled in `colour`,
  // blurred by `radius` base units, composed under what is drawn next.
  template <typename Shape>
  void Shadow(Shape shape, Rgba colour, double radius, double dx = 0, double dy = 0) {
    BeginLayer();
    cairo_translate(cr_, dx, dy);
    shape();
    Fill(colour);
    EndLayerBlurred(radius);
  }

  // A glyph of the Material Icons font (code point) centred on (cx, cy), `size` base units high
  // (the font's em square), in the colour.
  void Icon(uint32_t code_point, double cx, double cy, double size, Rgba colour);
  // Text in the skin's sans-serif face (bold when asked), centred on (cx, cy).
  void Text(const std::string& utf8, double cx, double cy, double size, bool bold, Rgba colour);
  // The same text starting at x, centred vertically on cy; returns the x where it ends.
  double TextFrom(const std::string& utf8, double x, double cy, double size, bool bold, Rgba colour);

  // Everything drawn from here to EndLayer... goes into a layer of its own.
  void BeginLayer();
  void EndLayer(double opacity = 1.0);
  void EndLayerBlurred(double radius);

  // Writes the canvas as an RGBA PNG; false on failure.
  bool WritePng(const std::string& path) const;

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
  double width_, height_;
  int unit_;
};

// Font files the generator draws with; the process ends with a message when one is missing.
const char* IconFontPath();
const char* SansFontPath(bool bold);
