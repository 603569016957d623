/*
 * Adapts a ByteSource to the MP4 reader's callbacks, with the source pointer travelling as
 * user_data, and tests a source's first eight bytes without seeking back afterwards.
 */
#include "musicinfo/mp4_stream.h"

#include <cstring>

namespace {

uint32_t ReadSource(void* user, void* buffer, uint32_t length) {
  DWORD got = 0;
  // The call's own result is not used: got starts at 0, so a read that stores no count reports no
  // bytes.
  static_cast<ByteSource*>(user)->Read(buffer, length, &got);
  return got;
}

uint32_t SeekSource(void* user, uint64_t position) {
  // A position beyond what a source can address leaves it past its end: the next read finds nothing.
  const int64_t to =
      position < static_cast<uint64_t>(kNoPosition) ? static_cast<int64_t>(position) : kNoPosition - 1;
  return static_cast<ByteSource*>(user)->Seek(to, kSeekBegin) == to ? 0 : static_cast<uint32_t>(-1);
}

}  // namespace

bool IsMp4Head(const BYTE* head, size_t size) { return size >= 8 && memcmp(head + 4, "ftyp", 4) == 0; }

bool IsMp4Source(ByteSource& source) {
  BYTE head[8];
  DWORD got = 0;
  // Passing got rather than the buffer's size refuses a shorter source before bytes 4-7 are
  // compared.
  return source.Seek(0, kSeekBegin) == 0 && source.Read(head, sizeof head, &got) && IsMp4Head(head, got);
}

Mp4Callbacks Mp4StreamCallbacks(ByteSource* source) {
  Mp4Callbacks callbacks{};
  callbacks.read = ReadSource;
  callbacks.seek = SeekSource;
  callbacks.user_data = source;
  return callbacks;
}
