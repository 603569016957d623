// The skin generator's picture table. Every picture of the skin is one entry: its file name under the
// program folder's gfx/ (a subfolder such as "operator/" allowed), its size in base units (the file is
// that size times 1 << s pixels) and the function that draws it on a canvas of that size.
//
// Adding pictures: put a source file beside the others in skin/generator/ (the build takes every .cpp
// there) holding a table of SkinPicture entries and one line
//     TARVO_SKIN_PICTURES(my_table);
// at namespace scope. Nothing else needs to change: the generator writes every registered picture at
// both resolutions. Texts for lang.ini go into a file of their own in skin/lang/ (see
// skin/lang/README).
#pragma once

#include <cstddef>
#include <vector>

#include "skin_canvas.h"

struct SkinPicture {
  const char* name;
  int width;   // base units
  int height;  // base units
  void (*draw)(SkinCanvas& canvas);
};

// Registers a table; called by TARVO_SKIN_PICTURES during static initialisation.
bool RegisterSkinPictures(const SkinPicture* table, size_t count);
// Every registered picture, tables in the order their files were linked.
const std::vector<const SkinPicture*>& AllSkinPictures();

#define TARVO_SKIN_PICTURES(table) \
  [[maybe_unused]] static const bool table##_registered = RegisterSkinPictures(table, std::size(table))
