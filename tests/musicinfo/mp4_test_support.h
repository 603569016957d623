// Builders of small MP4 byte strings and a memory stream behind the MP4 reader's stream adapter, which
// records every read so a test can tell which bytes the reader looked at.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "musicinfo/byte_source.h"
#include "musicinfo/mp4_file.h"
#include "musicinfo/mp4_stream.h"

namespace mp4test {

inline std::string Be16(uint16_t v) { return std::string{char(v >> 8), char(v)}; }
inline std::string Be32(uint32_t v) {
  return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
inline std::string Be64(uint64_t v) { return Be32(uint32_t(v >> 32)) + Be32(uint32_t(v)); }

inline std::string Atom(const std::string& name, const std::string& body) {
  return Be32(uint32_t(8 + body.size())) + name.substr(0, 4) + body;
}
// An atom with the 64-bit size form (32-bit size 1, 16-byte header).
inline std::string Atom64(const std::string& name, const std::string& body) {
  return Be32(1) + name.substr(0, 4) + Be64(16 + body.size()) + body;
}
inline std::string Full(const std::string& name, uint32_t version_flags, const std::string& body) {
  return Atom(name, Be32(version_flags) + body);
}

inline std::string Mdhd0(uint32_t time_scale, uint32_t duration) {
  return Full("mdhd", 0, Be32(0) + Be32(0) + Be32(time_scale) + Be32(duration) + Be16(0) + Be16(0));
}
inline std::string Mdhd1(uint32_t time_scale, uint64_t duration) {
  return Full("mdhd", 1u << 24, Be64(0) + Be64(0) + Be32(time_scale) + Be64(duration) + Be16(0) + Be16(0));
}

// An "esds" with an ES descriptor (length es_length, or the right one when 0) around a decoder
// configuration descriptor.
inline std::string Esds(const std::string& config, uint32_t avg_bitrate = 32000, uint8_t es_length = 0) {
  std::string dec_specific = std::string("\x05", 1) + char(config.size()) + config;
  std::string dec_config = std::string("\x04", 1) + char(13 + dec_specific.size()) + char(0x40) + char(0x15) +
                           std::string(3, '\0') + Be32(avg_bitrate + 1000) + Be32(avg_bitrate) + dec_specific;
  std::string sl = std::string("\x06\x01\x02", 3);
  std::string es_body = Be16(1) + std::string(1, '\0') + dec_config + sl;
  std::string es = std::string("\x03", 1) + char(es_length ? es_length : es_body.size()) + es_body;
  return Full("esds", 0, es);
}

inline std::string Mp4a(uint16_t channels, uint16_t rate, const std::string& esds) {
  return Atom("mp4a", std::string(6, '\0') + Be16(1) + Be32(0) + Be32(0) + Be16(channels) + Be16(16) +
                          Be16(0) + Be16(0) + Be16(rate) + Be16(0) + esds);
}

inline std::string Stsd(const std::vector<std::string>& entries) {
  std::string body = Be32(uint32_t(entries.size()));
  for (auto& e : entries) body += e;
  return Full("stsd", 0, body);
}

// A table atom of count entries, each the given 32-bit values.
inline std::string Table(const std::string& name, const std::vector<std::vector<uint32_t>>& rows) {
  std::string body = Be32(uint32_t(rows.size()));
  for (auto& r : rows)
    for (uint32_t v : r) body += Be32(v);
  return Full(name, 0, body);
}

inline std::string Trak(const std::string& mdhd, const std::string& stbl_contents) {
  return Atom("trak", Atom("mdia", mdhd + Atom("minf", Atom("stbl", stbl_contents))));
}

// Metadata: moov > udta > meta > ilst holding the items.
inline std::string Ilst(const std::string& items) {
  return Atom("udta", Full("meta", 0, Full("hdlr", 0, std::string(20, '\0')) + Atom("ilst", items)));
}
inline std::string Data(const std::string& value, uint32_t type = 1) {
  return Full("data", type, Be32(0) + value);
}
inline std::string Item(const std::string& name, const std::string& value) { return Atom(name, Data(value)); }

inline std::string Ftyp() { return Atom("ftyp", std::string("M4A ") + Be32(0) + "M4A mp42isom"); }

// AAC-LC, 22050 Hz, mono.
inline const std::string kAacConfig = std::string("\x13\x88", 2);

// The MP4 reader's stream over memory that records every read asked for.
class MemoryStream : public MemorySource {
 public:
  explicit MemoryStream(std::string bytes)
      : MemorySource(nullptr, 0), data(std::move(bytes)), inner_(data.data(), data.size()) {
    callbacks = Mp4StreamCallbacks(this);
  }
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  int64_t Seek(int64_t distance, DWORD method) override {
    const int64_t to = inner_.Seek(distance, method);
    if (to != kNoPosition) position = static_cast<uint64_t>(to);
    return to;
  }
  BOOL Read(void* buffer, DWORD count, DWORD* read) override {
    reads.emplace_back(position, count);
    const BOOL ok = inner_.Read(buffer, count, read);
    position += *read;
    return ok;
  }
  int64_t GetSize() override { return inner_.GetSize(); }

  // Whether any read touched the bytes [begin, end).
  bool ReadWithin(uint64_t begin, uint64_t end) const {
    for (auto& r : reads)
      if (r.first < end && r.first + r.second > begin) return true;
    return false;
  }

  std::string data;
  uint64_t position = 0;
  std::vector<std::pair<uint64_t, uint32_t>> reads;  // position and length of each read asked for
  Mp4Callbacks callbacks{};

 private:
  MemorySource inner_;
};

}  // namespace mp4test
