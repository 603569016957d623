// Fuzz target for JPEG pictures: the imaging service and LoadPicture on arbitrary bytes, from a file
// named ".jpg".
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return picture_fuzz::Run(data, size, "input.jpg");
}
