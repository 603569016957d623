// Fonts for GDI text: the font files (Tahoma-metric wine fonts, DejaVu Sans where they are missing),
// FreeType faces loaded once each, and fonts realised at a size with a cache of grey-scale glyphs.
// A character the chosen face lacks is taken from DejaVu Sans when that has it.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

#include "gdi_internal.h"

namespace gdi {

namespace {

// Largest em size in pixels; bigger fonts are drawn at this size.
#define GDI_MAX_EM_PIXELS 1024
// Cached glyphs and their coverage bytes per realised font, and realised fonts in all; a full cache
// starts again empty.
#define GDI_MAX_GLYPHS 4096
#define GDI_MAX_GLYPH_BYTES (16u << 20)
#define GDI_MAX_SIZES 64

// Listed in order of preference; First stops at the first one that loads.
const char* const kRegular[] = {"/usr/share/fonts/truetype/wine/tahoma.ttf",
                                "/usr/share/wine/fonts/tahoma.ttf"};
const char* const kBold[] = {"/usr/share/fonts/truetype/wine/tahomabd.ttf",
                             "/usr/share/wine/fonts/tahomabd.ttf"};
const char* const kFallbackRegular[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
// Ends with the regular face, so bold text keeps a fallback when the bold file is absent.
const char* const kFallbackBold[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                     "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

// One loaded font file, shared by the RealizedFonts that use it. An em64 of 0 means no size has
// been set; Realize asks for at least 64, so the first SetSize goes through to FreeType.
struct Face {
  FT_Face face = nullptr;
  FT_F26Dot6 em64 = 0;  // size the face is set to now
  // In font units, with the descent counted as a positive distance below the baseline.
  long win_ascent = 0, win_descent = 0;
};

FT_Library library = nullptr;
bool library_failed = false;
// Map nodes do not move, so the Face pointers handed out stay good as more files load. An entry
// with a null face records a failed load.
std::map<std::string, Face> faces;

bool Exists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// Each path is tried once. The entry is made before loading, so a failure is remembered too and
// later calls return null without touching the file.
Face* Load(const char* path) {
  auto it = faces.find(path);
  if (it != faces.end()) return it->second.face ? &it->second : nullptr;
  Face& f = faces[path];
  if (!library && !library_failed && FT_Init_FreeType(&library) != 0) library_failed = true;
  if (!library || FT_New_Face(library, path, 0, &f.face) != 0) {
    f.face = nullptr;
    return nullptr;
  }
  // Realize scales to arbitrary sizes and divides by units_per_EM, so fixed-size fonts and a zero
  // em are refused here.
  if (!FT_IS_SCALABLE(f.face) || f.face->units_per_EM == 0) {
    FT_Done_Face(f.face);
    f.face = nullptr;
    return nullptr;
  }
  FT_Select_Charmap(f.face, FT_ENCODING_UNICODE);
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f.face, FT_SFNT_OS2));
  // Both values come from the OS/2 table or both from the face's own metrics, chosen by
  // usWinAscent. FreeType gives the descender as negative below the baseline, hence the minus
  // sign.
  f.win_ascent = os2 && os2->usWinAscent ? os2->usWinAscent : f.face->ascender;
  f.win_descent = os2 && os2->usWinAscent ? os2->usWinDescent : -f.face->descender;
  // Realize divides by the sum of these two, so it must end up positive.
  if (f.win_ascent + f.win_descent <= 0) {
    f.win_ascent = f.face->units_per_EM;
    f.win_descent = 0;
  }
  return &f;
}

// The first of the paths that loads; looked up once per list.
template <size_t N>
Face* First(const char* const (&paths)[N]) {
  // Keyed by the address of the list, because lists of equal length share this instantiation and
  // its map. A null result is kept as well, so a font installed while the program runs is not
  // noticed.
  static std::map<const void*, Face*> found;
  auto it = found.find(&paths);
  if (it != found.end()) return it->second;
  Face* face = nullptr;
  for (const char* p : paths)
    if (Exists(p) && (face = Load(p))) break;
  found[&paths] = face;
  return face;
}

// The size is state of the shared FT_Face, so it has to be set before each glyph load in case
// another RealizedFont changed it. At 72 dpi a point is a pixel: em64 768 is an em of 12 pixels.
bool SetSize(Face* f, FT_F26Dot6 em64) {
  if (f->em64 == em64) return true;
  if (FT_Set_Char_Size(f->face, 0, em64, 72, 72) != 0) return false;
  f->em64 = em64;
  return true;
}

class RealizedFont : public FontSize {
 public:
  RealizedFont(Face* primary, Face* fallback, FT_F26Dot6 em64, bool mono)
      : primary_(primary), fallback_(fallback), em64_(em64), mono_(mono) {}

  // Empties a full cache before inserting, so the entry returned now survives, while references
  // from earlier calls may not. The byte limit is tested before rendering, so the last glyph can
  // go past it.
  const Glyph& GlyphFor(uint32_t code_point) override {
    auto it = glyphs_.find(code_point);
    if (it != glyphs_.end()) return it->second;
    if (glyphs_.size() >= GDI_MAX_GLYPHS || bytes_ >= GDI_MAX_GLYPH_BYTES) {
      glyphs_.clear();
      bytes_ = 0;
    }
    // The entry exists before Render runs. If rendering fails, an empty glyph stays cached and the
    // attempt is not repeated until the cache is emptied.
    Glyph& g = glyphs_[code_point];
    Render(code_point, &g);
    bytes_ += g.coverage.size();
    return g;
  }

 private:
  void Render(uint32_t code_point, Glyph* g) {
    Face* f = primary_;
    FT_UInt index = FT_Get_Char_Index(f->face, code_point);
    // Index 0 is the font's missing-character glyph. It is kept from the primary face when the
    // fallback lacks the character as well.
    if (index == 0 && fallback_ && fallback_ != primary_) {
      const FT_UInt other = FT_Get_Char_Index(fallback_->face, code_point);
      if (other != 0) {
        f = fallback_;
        index = other;
      }
    }
    if (!SetSize(f, em64_)) return;
    const FT_Int32 load = FT_LOAD_DEFAULT | (mono_ ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    if (FT_Load_Glyph(f->face, index, load) != 0) return;
    FT_GlyphSlot slot = f->face->glyph;
    // Rounds 26.6 fixed point to whole pixels: 437, about 6.83 pixels, gives (437 + 32) >> 6 = 7.
    // Set before the bitmap is looked at, so a space keeps its advance although its coverage is
    // empty.
    g->advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, mono_ ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.width == 0 || bm.rows == 0) return;
    g->left = slot->bitmap_left;
    g->top = slot->bitmap_top;
    g->width = static_cast<int>(bm.width);
    g->height = static_cast<int>(bm.rows);
    g->coverage.assign(static_cast<size_t>(g->width) * g->height, 0);
    const int pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
    for (int y = 0; y < g->height; ++y) {
      const int source_row = bm.pitch < 0 ? g->height - 1 - y : y;
      const unsigned char* row = bm.buffer + static_cast<size_t>(source_row) * pitch;
      uint8_t* out = &g->coverage[static_cast<size_t>(y) * g->width];
      for (int x = 0; x < g->width; ++x) {
        // Mono bitmaps hold eight pixels a byte, leftmost in the top bit: pixel 10 is byte 1, mask
        // 0x20. Widening to 0 or 255 gives both modes the same coverage format.
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
          out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        else
          out[x] = row[x];
      }
    }
  }

  Face* primary_;
  Face* fallback_;
  FT_F26Dot6 em64_;
  bool mono_;
  std::unordered_map<uint32_t, Glyph> glyphs_;
  size_t bytes_ = 0;
};

std::map<std::tuple<Face*, FT_F26Dot6, bool>, std::unique_ptr<RealizedFont>> sizes;

}  // namespace

// Picks by weight, height and quality; the other LOGFONTW fields, the face name included, are not
// consulted. The map owns the result, and a later call that empties the map frees it, which is why
// callers must not keep the pointer.
FontSize* Realize(const LOGFONTW& log) {
  const bool bold = log.lfWeight >= FW_SEMIBOLD;
  Face* fallback = bold ? First(kFallbackBold) : First(kFallbackRegular);
  Face* primary = bold ? First(kBold) : First(kRegular);
  // A regular Tahoma is preferred to a bold DejaVu Sans.
  if (!primary && bold) primary = First(kRegular);
  if (!primary) primary = fallback;
  if (!primary) return nullptr;

  // A positive height is the cell (ascent + descent) and a negative one the em; 0 asks for 12 pixels.
  const long cell = primary->win_ascent + primary->win_descent;
  const long upem = primary->face->units_per_EM;
  // Held in 64 bits so that negating the lowest LONG cannot overflow.
  int64_t requested = log.lfHeight == 0 ? 12 : log.lfHeight;
  const bool is_cell = requested > 0;
  if (requested < 0) requested = -requested;
  if (requested > GDI_MAX_EM_PIXELS) requested = GDI_MAX_EM_PIXELS;
  // Scales the cell down to its em. With ascent 2000, descent 500 and 2048 units per em, a height
  // of 20 gives 20 * 64 * 2048 / 2500 = 1048, an em of about 16.4 pixels.
  FT_F26Dot6 em64 = is_cell ? static_cast<FT_F26Dot6>(requested * 64 * upem / cell) : requested * 64;
  em64 = std::clamp<FT_F26Dot6>(em64, 64, GDI_MAX_EM_PIXELS * 64);
  const bool mono = log.lfQuality == NONANTIALIASED_QUALITY;

  const auto key = std::make_tuple(primary, em64, mono);
  auto it = sizes.find(key);
  if (it != sizes.end()) return it->second.get();
  if (sizes.size() >= GDI_MAX_SIZES) sizes.clear();
  auto font = std::make_unique<RealizedFont>(primary, fallback, em64, mono);
  const int64_t scale = static_cast<int64_t>(upem) * 64;
  // Adding half the scale rounds to nearest: 2000 units at em64 1048 come to 16 pixels.
  font->ascent = static_cast<int>((primary->win_ascent * em64 + scale / 2) / scale);
  if (is_cell) {
    font->height = static_cast<int>(requested);
    // Taken as the remainder, so ascent and descent add up to exactly the height asked for;
    // rounding each by itself could miss by a pixel.
    font->descent = font->height - font->ascent;
  } else {
    font->descent = static_cast<int>((primary->win_descent * em64 + scale / 2) / scale);
    font->height = font->ascent + font->descent;
  }
  font->average_width = font->GlyphFor('x').advance;
  font->max_width = font->GlyphFor('W').advance;
  FontSize* result = font.get();
  sizes.emplace(key, std::move(font));
  return result;
}

}  // namespace gdi
