// Fuzz target for PNG pictures: the imaging service and LoadPicture (with its alpha plane, the file
// being named ".png") on arbitrary bytes.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return picture_fuzz::Run(data, size, "input.png");
}
