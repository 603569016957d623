#include "support/test_audio.h"

#include <cmath>
#include <cstdint>

namespace {

void Put32(std::string* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
void Put16(std::string* out, uint16_t value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>(value >> 8));
}
void PutChunk(std::string* out, const char* id, const std::string& body) {
  out->append(id, 4);
  Put32(out, static_cast<uint32_t>(body.size()));
  out->append(body);
  if (body.size() % 2) out->push_back('\0');
}

}  // namespace

std::string WaveFileBytes(double seconds, const std::string& title, const std::string& artist,
                          const std::string& album) {
  constexpr uint32_t kRate = 8000;
  std::string format;
  Put16(&format, 1);  // PCM
  Put16(&format, 1);  // mono
  Put32(&format, kRate);
  Put32(&format, kRate * 2);
  Put16(&format, 2);
  Put16(&format, 16);

  std::string samples;
  const uint32_t count = static_cast<uint32_t>(seconds * kRate);
  for (uint32_t i = 0; i < count; ++i)
    Put16(&samples, static_cast<uint16_t>(static_cast<int16_t>(1000 * std::sin(i * 0.3))));

  std::string info;
  if (!title.empty() || !artist.empty() || !album.empty()) {
    info = "INFO";
    if (!title.empty()) PutChunk(&info, "INAM", title + '\0');
    if (!artist.empty()) PutChunk(&info, "IART", artist + '\0');
    if (!album.empty()) PutChunk(&info, "IPRD", album + '\0');
  }

  std::string body = "WAVE";
  PutChunk(&body, "fmt ", format);
  if (!info.empty()) PutChunk(&body, "LIST", info);
  PutChunk(&body, "data", samples);
  std::string file;
  PutChunk(&file, "RIFF", body);
  return file;
}
