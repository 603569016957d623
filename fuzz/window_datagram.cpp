// Fuzz target: the check of a datagram received from another process.
#include <cstdint>
#include <cstdlib>

#include "platform/window_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WindowDatagram d;
  if (!DecodeWindowDatagram(data, size, &d)) return 0;
  if (size != sizeof d || d.magic != kWindowDatagramMagic || d.hwnd == 0 || d.kind < kDatagramPost ||
      d.kind > kDatagramPostReply || (d.reserved != 0) != (d.kind == kDatagramPostReply))
    std::abort();
  return 0;
}
