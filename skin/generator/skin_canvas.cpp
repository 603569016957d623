// The skin generator's drawing kit over cairo, with FreeType faces for the icons and texts.
#include "skin_canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Opens the file for reading, so one that is present but unreadable counts as missing.
bool Exists(const char* path) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// The result is one of the pointers passed in, so it stays valid only as long as that string; the
// callers here pass literals. It never returns null: with no match the process ends with status 2.
const char* FirstExisting(std::initializer_list<const char*> paths, const char* package) {
  for (const char* p : paths)
    if (Exists(p)) return p;
  std::fprintf(stderr, "tarvo skin: a font is missing; install %s (scripts/setup)\n", package);
  std::exit(2);
}

// Plain handles with no destructor, so copying a Face shares them. The cairo face draws through
// the FreeType face, which must therefore stay open as long as the cairo one is in use.
struct Face {
  FT_Face face = nullptr;
  cairo_font_face_t* cairo_face = nullptr;
};

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) {
      std::fprintf(stderr, "tarvo skin: FreeType did not start\n");
      std::exit(2);
    }
    return l;
  }();
  return library;
}

// Opens each path once and keeps it for the rest of the run. The reference points into a growing
// vector, so use it before a different path is loaded.
const Face& LoadFace(const char* path) {
  static std::vector<std::pair<std::string, Face>> faces;
  for (auto& f : faces)
    if (f.first == path) return f.second;
  Face face;
  if (FT_New_Face(Library(), path, 0, &face.face) != 0) {
    std::fprintf(stderr, "tarvo skin: cannot read the font %s\n", path);
    std::exit(2);
  }
  face.cairo_face = cairo_ft_font_face_create_for_ft_face(face.face, 0);
  faces.emplace_back(path, face);
  return faces.back().second;
}

// Three box blurs of the premultiplied ARGB surface approach a Gaussian of about `radius` pixels.
void BlurSurface(cairo_surface_t* surface, int radius) {
  // The radius is in pixels here; one that rounded to 0 leaves the layer sharp.
  if (radius < 1) return;
  // Cairo must finish pending drawing before the pixels are touched directly, and be told
  // afterwards that they changed.
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  uint32_t* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
  // Half-width of the window: radius 5 gives 2, a window of 5 pixels; radius 1 is raised to 1, a
  // window of 3.
  const int box = std::max(1, radius / 2);
  std::vector<uint32_t> line(static_cast<size_t>(std::max(w, h)));
  // Blurs one row (step 1) or one column (step = stride). The source is copied first, because
  // averaging in place would read pixels already blurred.
  auto pass = [&](int count, int step, uint32_t* start) {
    for (int i = 0; i < count; ++i) line[static_cast<size_t>(i)] = start[i * step];
    for (int i = 0; i < count; ++i) {
      uint32_t sum[4] = {0, 0, 0, 0};
      int n = 0;
      for (int k = i - box; k <= i + box; ++k) {
        ++n;
        // Positions past the edge are counted in n but add nothing, so the blur fades at the
        // border as if surrounded by transparency.
        if (k < 0 || k >= count) continue;
        uint32_t p = line[static_cast<size_t>(k)];
        for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xFF;
      }
      uint32_t out = 0;
      // Adding n / 2 rounds to nearest: a sum of 8 over 3 gives 3, not 2. The result never exceeds
      // 255, so no channel spills into the next.
      for (int c = 0; c < 4; ++c) out |= ((sum[c] + n / 2) / n) << (8 * c);
      start[i * step] = out;
    }
  };
  for (int round = 0; round < 3; ++round) {
    for (int y = 0; y < h; ++y) pass(w, 1, data + y * stride);
    for (int x = 0; x < w; ++x) pass(h, stride, data + x);
  }
  cairo_surface_mark_dirty(surface);
}

}  // namespace

// 0x2D64FF becomes 45/255, 100/255 and 1.0; bits above the low 24 are ignored.
Rgba Hex(uint32_t rgb, double alpha) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

const char* IconFontPath() {
  return FirstExisting({"/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"},
                       "fonts-material-design-icons-iconfont");
}

const char* SansFontPath(bool bold) {
  if (bold)
    return FirstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}, "fonts-dejavu-core");
  return FirstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}, "fonts-dejavu-core");
}

SkinCanvas::SkinCanvas(int width, int height, int unit) : width_(width), height_(height), unit_(unit) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * unit, height * unit);
  cr_ = cairo_create(surface_);
  // From here on coordinates are base units: a 104 x 30 picture at unit 2 has 208 x 60 pixels.
  cairo_scale(cr_, unit, unit);
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}

SkinCanvas::~SkinCanvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void SkinCanvas::RoundedRect(double x, double y, double w, double h, double radius) {
  // Keeps opposite corners from overlapping: radius 8 on a 30 x 10 box becomes 5, a pill.
  double r = std::min(radius, std::min(w, h) / 2);
  // Starts afresh without a line from the previous point, but keeps any path already there. Cairo
  // joins the four arcs with the straight sides.
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr_, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr_);
}

// Filling consumes the path, so a shape that is also stroked has to be built again.
void SkinCanvas::Fill(Rgba c) {
  cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a);
  cairo_fill(cr_);
}

// y0 and y1 are canvas coordinates, not relative to the shape; beyond them the end colours
// continue.
void SkinCanvas::FillVertical(Rgba top, Rgba bottom, double y0, double y1) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr_, p);
  cairo_fill(cr_);
  cairo_pattern_destroy(p);
}

void SkinCanvas::Stroke(Rgba c, double line_width) {
  cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a);
  cairo_set_line_width(cr_, line_width);
  cairo_stroke(cr_);
}

// Each call needs exactly one matching EndLayer or EndLayerBlurred. The outer save lets them
// restore the source they set for painting the group.
void SkinCanvas::BeginLayer() {
  cairo_save(cr_);
  cairo_push_group(cr_);
}

void SkinCanvas::EndLayer(double opacity) {
  cairo_pop_group_to_source(cr_);
  cairo_paint_with_alpha(cr_, opacity);
  cairo_restore(cr_);
}

void SkinCanvas::EndLayerBlurred(double radius) {
  // Taken as a pattern rather than straight to the source, so its pixels can be blurred before
  // painting.
  cairo_pattern_t* group = cairo_pop_group(cr_);
  cairo_surface_t* s = nullptr;
  // The surface is borrowed from the pattern and not released here. If it is not an image surface,
  // the layer is painted unblurred.
  if (cairo_pattern_get_surface(group, &s) == CAIRO_STATUS_SUCCESS &&
      cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE)
    BlurSurface(s, static_cast<int>(std::lround(radius * unit_)));
  cairo_set_source(cr_, group);
  cairo_paint(cr_);
  cairo_pattern_destroy(group);
  cairo_restore(cr_);
}

void SkinCanvas::Icon(uint32_t code_point, double cx, double cy, double size, Rgba c) {
  const Face& face = LoadFace(IconFontPath());
  // A code point the font lacks gives index 0, the font's missing-glyph shape, with no error.
  cairo_glyph_t glyph = {FT_Get_Char_Index(face.face, code_point), 0, 0};
  cairo_save(cr_);
  cairo_set_font_face(cr_, face.cairo_face);
  cairo_set_font_size(cr_, size);
  cairo_font_options_t* options = cairo_font_options_create();
  // Without hinting, outlines are not snapped to the pixel grid, so an icon keeps its shape at
  // both scales.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
  // The em square is centred on the point, so every icon keeps the font's own optical size and place.
  glyph.x = cx - size / 2;
  // The glyph's origin lies on the baseline, placed at the square's bottom: size 20 centred on
  // (10, 10) starts at (0, 20).
  glyph.y = cy + size / 2;
  cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a);
  cairo_show_glyphs(cr_, &glyph, 1);
  cairo_restore(cr_);
}

namespace {
// Shows the text with its left edge at x (or centred on x), centred vertically on cy; returns its right edge.
double ShowText(cairo_t* cr, const std::string& utf8, double x, double cy, double size, bool bold, Rgba c,
                bool centred) {
  const Face& face = LoadFace(SansFontPath(bold));
  cairo_save(cr);
  cairo_set_font_face(cr, face.cairo_face);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, utf8.c_str(), &e);
  const double left = centred ? x - e.width / 2 : x;
  // Centres the ink, not the line box: height 8, y_bearing -8 and cy 8 put the baseline at 12 and
  // the ink at 4..12. Strings with other ink heights get other baselines.
  cairo_move_to(cr, left - e.x_bearing, cy - e.height / 2 - e.y_bearing);
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
  cairo_show_text(cr, utf8.c_str());
  cairo_restore(cr);
  // This is the edge of the ink, so a trailing space is not included.
  return left + e.width;
}
}  // namespace

void SkinCanvas::Text(const std::string& utf8, double cx, double cy, double size, bool bold, Rgba c) {
  ShowText(cr_, utf8, cx, cy, size, bold, c, true);
}

double SkinCanvas::TextFrom(const std::string& utf8, double x, double cy, double size, bool bold, Rgba c) {
  return ShowText(cr_, utf8, x, cy, size, bold, c, false);
}

bool SkinCanvas::WritePng(const std::string& path) const {
  cairo_surface_flush(surface_);
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}
