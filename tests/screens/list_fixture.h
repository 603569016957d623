// A list screen for the list view tests: a memory display at one of the two device resolutions, the
// two fonts, and small row pictures written as PNG files by the test and loaded like skin pictures.
// Lists are set up the way the library screens set them up (status bar 16 << s, header 40 << s).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/player_state.h"
#include "gfx/display.h"
#include "gfx/image.h"
#include "gfx/picture.h"
#include "gfx/picture_files.h"
#include "gfx/text.h"
#include "platform/gdi.h"
#include "platform/wide_string.h"
#include "screens/list_view.h"
#include "support/device_fixture.h"

struct ListPictures {
  GfxImage add, remove, move, marker, arrow, music, shuffle, button;
};

class ListScreen {
 public:
  ListScreen(const std::string& folder, int32_t width, int32_t height) : width_(width), height_(height) {
    InitDisplay(&display);
    EXPECT_EQ(OpenMemoryDisplay(&display, width, height, GFX_PIXEL_FORMAT_RGB565), 1);
    s = width >= 480 ? 1 : 0;
    HiResShift = static_cast<BYTE>(s);
    first_font = CreateTahomaFont(14 << s, 400);
    bold_font = CreateTahomaFont(16 << s, 600);
    GfxImage* all[] = {&pictures.add,   &pictures.remove, &pictures.move,    &pictures.marker,
                       &pictures.arrow, &pictures.music,  &pictures.shuffle, &pictures.button};
    for (GfxImage* image : all) InitImage(image);
    const int32_t u = 1 << s;
    const int32_t icon = 20 << s;
    Load(folder, "add.png", icon, icon, Disc(0, 170, 60), &pictures.add);
    Load(folder, "delete.png", icon, icon, Disc(220, 40, 40), &pictures.remove);
    Load(folder, "move.png", icon, icon, Grip(), &pictures.move);
    Load(folder, "playing.png", 12 << s, 12 << s, Disc(45, 100, 255, 12), &pictures.marker);
    Load(folder, "arrow.png", 14 << s, 20 << s, Chevron(), &pictures.arrow);
    Load(folder, "shuffle.png", icon, icon, Disc(120, 120, 120), &pictures.shuffle);
    Load(folder, "button.png", 2 * (100 << s), 26 << s, Button(), &pictures.button);
    const std::string music = folder + "/music.png";
    EXPECT_TRUE(WritePngFile(music, 90, 90, false, [](int x, int y) {
      return Rgba{static_cast<uint8_t>(60 + x), static_cast<uint8_t>(60 + y), 140, 255};
    }));
    EXPECT_EQ(LoadPicture(&pictures.music, &display, DevicePath(music).c_str(), FIT_THUMBNAIL, (46 << s) - u,
                          (46 << s) - u, 0),
              1);
  }
  ~ListScreen() {
    GfxImage* all[] = {&pictures.add,   &pictures.remove, &pictures.move,    &pictures.marker,
                       &pictures.arrow, &pictures.music,  &pictures.shuffle, &pictures.button};
    for (GfxImage* image : all) DestroyImage(image);
    DeleteObject(first_font);
    DeleteObject(bold_font);
    DestroyDisplay(&display);
  }
  ListScreen(const ListScreen&) = delete;
  ListScreen& operator=(const ListScreen&) = delete;

  // The library screens' set-up of a list: row height (base pixels), one or two text lines, the edit
  // pictures, the end arrow, the playing marker and thumbnails as asked; the mode last.
  void SetUp(ListView* list, int32_t row_base, BYTE mode, bool arrow, bool marker, bool thumbnails,
             MusicInfo* reader = nullptr, const WCHAR* temporary = u"") {
    const int32_t u = 1 << s;
    list->SetGeometry(&display, 16 << s, width_, row_base << s, 6 << s, 6 << s, (38 << s) + (16 << s),
                      MakeColor(&display, 200, 200, 200), MakeColor(&display, 82, 112, 246));
    list->SetFonts(16 << s, 14 << s, thumbnails ? bold_font : first_font, first_font, RGB(10, 10, 10),
                   RGB(255, 255, 255), RGB(80, 80, 80), RGB(255, 255, 255));
    list->SetArea(0, (16 << s) + (40 << s), width_, height_ - (40 << s));
    list->SetPositions(width_ - (5 << s), width_ - u, MakeColor(&display, 82, 112, 246));
    list->SetRowPictures(&pictures.add, &pictures.remove, &pictures.move);
    if (arrow) list->SetEndPicture(&pictures.arrow);
    if (marker) list->SetCurrentMarker(&pictures.marker);
    if (thumbnails) list->SetThumbnails(reader, 0, temporary, (46 << s) - u, &pictures.music);
    list->SetMode(mode);
  }

  // The list screens draw a white background, then the list, then the status bar and header above it
  // and the tab bar below, over whatever rows run under them.
  void Background() { Fill(0, height_, 255, 255, 255); }
  void Bars() {
    Fill(0, 56 << s, 30, 33, 38);
    Fill(height_ - (40 << s), height_, 30, 33, 38);
  }

  GfxDisplay display;
  int s = 0;
  HFONT first_font = nullptr, bold_font = nullptr;
  ListPictures pictures;

 private:
  void Fill(int32_t top, int32_t bottom, uint32_t r, uint32_t g, uint32_t b) {
    const uint16_t pixel = MakeColor(&display, r, g, b);
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = 0; x < width_; ++x) *LogicalPixel(&display, x, y) = pixel;
  }
  // A filled circle in a square of `base` base pixels.
  static PixelAt Disc(uint8_t r, uint8_t g, uint8_t b, int base = 20) {
    return [=](int x, int y) {
      const int dx = 2 * x + 1 - base, dy = 2 * y + 1 - base;
      return Rgba{r, g, b, static_cast<uint8_t>(dx * dx + dy * dy <= base * base ? 255 : 0)};
    };
  }
  static PixelAt Grip() {
    return [](int, int y) {
      const bool bar = (y / 3) % 2 == 1;
      return Rgba{90, 90, 90, static_cast<uint8_t>(bar ? 255 : 0)};
    };
  }
  static PixelAt Chevron() {
    return [](int x, int y) { return Rgba{150, 150, 150, static_cast<uint8_t>((x + y) % 7 < 3 ? 255 : 0)}; };
  }
  static PixelAt Button() {
    return [](int x, int) { return x % 200 < 100 ? Rgba{220, 220, 225, 255} : Rgba{82, 112, 246, 255}; };
  }
  void Load(const std::string& folder, const char* name, int w, int h, const PixelAt& at, GfxImage* image) {
    const std::string path = folder + "/" + name;
    // The pictures scale with the resolution: their pattern is drawn per base pixel.
    const int k = 1 << s;
    const int bw = 2 * (100 << s);
    EXPECT_TRUE(WritePngFile(path, w, h, true, [&](int x, int y) {
      if (w == bw) return at(x * 200 / bw, y);
      return at(x / k, y / k);
    }));
    EXPECT_EQ(LoadPicture(image, &display, DevicePath(path).c_str(), FIT_NONE, 0, 0, 0), 1);
  }
  int32_t width_, height_;
};
