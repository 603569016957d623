// A checked cursor over bytes in memory, for the binary formats the programs read (tags, chunk and
// frame headers, caches, picture files): every read checks what is left, and a read that does not fit
// fails and leaves the cursor where it was. Numbers big- or little-endian of 16, 24, 32 and 64 bits, the
// synchsafe 28-bit numbers of ID3 tags (7 bits a byte), runs of bytes, skips.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class ByteCursor {
 public:
  ByteCursor(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}

  size_t Position() const { return pos_; }
  size_t Size() const { return size_; }
  size_t Left() const { return size_ - pos_; }
  bool AtEnd() const { return pos_ == size_; }
  // The bytes from the position on (Left() of them).
  const uint8_t* Here() const { return data_ + pos_; }
  // A cursor over the same bytes at another position (at most the size).
  ByteCursor At(size_t pos) const {
    ByteCursor c(data_, size_);
    c.pos_ = pos < size_ ? pos : size_;
    return c;
  }

  bool Skip(size_t n) {
    if (Left() < n) return false;
    pos_ += n;
    return true;
  }
  // n bytes left in place: *bytes points at them.
  bool Bytes(size_t n, const uint8_t** bytes) {
    if (Left() < n) return false;
    *bytes = data_ + pos_;
    pos_ += n;
    return true;
  }
  bool Copy(void* out, size_t n) {
    if (Left() < n) return false;
    memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
  }
  // Whether the next bytes are `text` (not moving).
  bool Sees(const char* text, size_t n) const { return Left() >= n && memcmp(data_ + pos_, text, n) == 0; }

  bool U8(uint8_t* v) { return Number(1, false, v); }
  bool Be16(uint16_t* v) { return Number(2, true, v); }
  bool Be24(uint32_t* v) { return Number(3, true, v); }
  bool Be32(uint32_t* v) { return Number(4, true, v); }
  bool Be64(uint64_t* v) { return Number(8, true, v); }
  bool Le16(uint16_t* v) { return Number(2, false, v); }
  bool Le32(uint32_t* v) { return Number(4, false, v); }
  bool Le64(uint64_t* v) { return Number(8, false, v); }
  // Four bytes of 7 bits each, most significant first; the top bit of each byte is ignored.
  bool Synchsafe32(uint32_t* v) {
    if (Left() < 4) return false;
    const uint8_t* p = data_ + pos_;
    *v = (static_cast<uint32_t>(p[0] & 0x7F) << 21) | (static_cast<uint32_t>(p[1] & 0x7F) << 14) |
         (static_cast<uint32_t>(p[2] & 0x7F) << 7) | (p[3] & 0x7F);
    pos_ += 4;
    return true;
  }

 private:
  template <typename T>
  bool Number(size_t n, bool big_endian, T* v) {
    if (Left() < n) return false;
    const uint8_t* p = data_ + pos_;
    uint64_t x = 0;
    for (size_t i = 0; i < n; ++i) x |= static_cast<uint64_t>(p[i]) << (8 * (big_endian ? n - 1 - i : i));
    *v = static_cast<T>(x);
    pos_ += n;
    return true;
  }

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};
