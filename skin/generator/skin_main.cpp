// The skin generator: writes every registered picture at one resolution into <folder>/gfx/, or joins
// the lang.ini text fragments into the sample lang.ini.
//
//   tarvo_skin_tool pictures FOLDER SHIFT     pictures at 1 << SHIFT pixels per unit (SHIFT 0 or 1)
//   tarvo_skin_tool lang OUTPUT FRAGMENT...   lang.ini from UTF-8 "key=text" lines
//   tarvo_skin_tool sheet FOLDER OUTPUT.png    every picture of FOLDER/gfx on the dark background and on
//                                              the lists' white, with its name, for a person to look at
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "skin_pictures.h"

namespace {

std::vector<const SkinPicture*>& Pictures() {
  static std::vector<const SkinPicture*> pictures;
  return pictures;
}

int WritePictures(const std::string& folder, int shift) {
  const int unit = 1 << shift;
  std::set<std::string> names;
  for (const SkinPicture* p : Pictures()) {
    if (!names.insert(p->name).second) {
      std::fprintf(stderr, "tarvo skin: %s is drawn twice\n", p->name);
      return 1;
    }
    std::filesystem::path path = std::filesystem::path(folder) / "gfx" / p->name;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    SkinCanvas canvas(p->width, p->height, unit);
    p->draw(canvas);
    if (!canvas.WritePng(path.string())) {
      std::fprintf(stderr, "tarvo skin: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

// Appends one UTF-8 character's UTF-16 units; false on malformed input.
bool AppendUtf16(const std::string& s, size_t* i, std::u16string* out) {
  unsigned char c = static_cast<unsigned char>(s[*i]);
  uint32_t cp;
  int extra;
  if (c < 0x80) {
    cp = c, extra = 0;
  } else if ((c & 0xE0) == 0xC0) {
    cp = c & 0x1F, extra = 1;
  } else if ((c & 0xF0) == 0xE0) {
    cp = c & 0x0F, extra = 2;
  } else if ((c & 0xF8) == 0xF0) {
    cp = c & 0x07, extra = 3;
  } else {
    return false;
  }
  if (*i + extra >= s.size() && extra > 0) return false;
  for (int k = 1; k <= extra; ++k) {
    unsigned char d = static_cast<unsigned char>(s[*i + k]);
    if ((d & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (d & 0x3F);
  }
  *i += extra + 1;
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out->push_back(static_cast<char16_t>(cp));
  }
  return true;
}

// lang.ini: a byte-order mark, then every non-empty line of the fragments that is not a comment
// ("#"), in UTF-16LE with CR LF line ends.
int WriteLang(const std::string& output, int count, char** fragments) {
  std::u16string text = u"\xFEFF";
  for (int f = 0; f < count; ++f) {
    std::ifstream in(fragments[f], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "tarvo skin: cannot read %s\n", fragments[f]);
      return 1;
    }
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      for (size_t i = 0; i < line.size();) {
        if (!AppendUtf16(line, &i, &text)) {
          std::fprintf(stderr, "tarvo skin: %s is not UTF-8\n", fragments[f]);
          return 1;
        }
      }
      text += u"\r\n";
    }
  }
  std::string bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  std::string temporary = output + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return 1;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, output, ec);
  return ec ? 1 : 0;
}

// A contact sheet: each picture of the table on graphite (left) and white (right), one row each.
int WriteSheet(const std::string& folder, const std::string& output) {
  const double gap = 8, label = 150;
  double width = 0, height = gap;
  std::vector<cairo_surface_t*> images;
  for (const SkinPicture* p : Pictures()) {
    std::string path = (std::filesystem::path(folder) / "gfx" / p->name).string();
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "tarvo skin: cannot read %s\n", path.c_str());
      return 1;
    }
    images.push_back(s);
    width = std::max(width, 2.0 * cairo_image_surface_get_width(s));
    height += cairo_image_surface_get_height(s) + gap;
  }
  width = label + width + 3 * gap;
  cairo_surface_t* sheet =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0x12 / 255.0, 0x14 / 255.0, 0x17 / 255.0);
  cairo_paint(cr);
  double y = gap, half = label + gap + (width - label - 3 * gap) / 2;
  cairo_rectangle(cr, half + gap / 2, 0, width - half, height);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  for (size_t i = 0; i < images.size(); ++i) {
    int h = cairo_image_surface_get_height(images[i]);
    cairo_set_source_rgb(cr, 0.63, 0.65, 0.69);
    cairo_move_to(cr, 4, y + 12);
    cairo_set_font_size(cr, 11);
    cairo_show_text(cr, Pictures()[i]->name);
    cairo_set_source_surface(cr, images[i], label, y);
    cairo_paint(cr);
    cairo_set_source_surface(cr, images[i], half + gap, y);
    cairo_paint(cr);
    y += h + gap;
    cairo_surface_destroy(images[i]);
  }
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(sheet, output.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(sheet);
  return ok ? 0 : 1;
}

}  // namespace

bool RegisterSkinPictures(const SkinPicture* table, size_t count) {
  for (size_t i = 0; i < count; ++i) Pictures().push_back(&table[i]);
  return true;
}

const std::vector<const SkinPicture*>& AllSkinPictures() { return Pictures(); }

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "pictures") == 0) {
    int shift = std::atoi(argv[3]);
    if (shift != 0 && shift != 1) return 1;
    return WritePictures(argv[2], shift);
  }
  if (argc == 4 && std::strcmp(argv[1], "sheet") == 0) return WriteSheet(argv[2], argv[3]);
  if (argc >= 3 && std::strcmp(argv[1], "lang") == 0) return WriteLang(argv[2], argc - 3, argv + 3);
  std::fprintf(
      stderr,
      "usage: tarvo_skin_tool pictures FOLDER SHIFT | sheet FOLDER OUTPUT.png | lang OUTPUT FRAGMENT...\n");
  return 1;
}
