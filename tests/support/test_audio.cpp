/*
 * Produces audio test input in two ways. WaveFileBytes builds a file in memory from nested RIFF
 * chunks, each body finished before PutChunk writes its size in front of it. MakeAudioFile instead
 * runs a GStreamer pipeline as a child process and blocks until it ends.
 */
#include "support/test_audio.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <vector>

extern char** environ;

namespace {

// Shifts fix the byte order as little-endian on any host: 8000 (0x1F40) goes out as 40 1F 00 00.
void Put32(std::string* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
void Put16(std::string* out, uint16_t value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>(value >> 8));
}
// `id` must hold at least four characters. The stored size leaves out the pad byte that keeps the
// next chunk on an even offset: a 5-byte body stores 5 but takes 4 + 4 + 5 + 1 = 14 bytes.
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
  // Bytes per second: 8000 frames of 2 bytes give 16000. The next two fields are bytes per frame
  // and bits per sample, so all three must change together with the sample format.
  Put32(&format, kRate * 2);
  Put16(&format, 2);
  Put16(&format, 16);

  std::string samples;
  // Fractions of a sample are dropped; 0.5 s gives 4000 samples, or 8000 bytes of data.
  const uint32_t count = static_cast<uint32_t>(seconds * kRate);
  for (uint32_t i = 0; i < count; ++i)
    Put16(&samples, static_cast<uint16_t>(static_cast<int16_t>(1000 * std::sin(i * 0.3))));

  std::string info;
  if (!title.empty() || !artist.empty() || !album.empty()) {
    info = "INFO";
    // The terminating NUL is part of the text and counts in the chunk size.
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

bool MakeAudioFile(const std::string& path, const std::string& kind, double seconds) {
  // 44100 Hz in buffers of 1/10 s.
  const std::string buffers = std::to_string(static_cast<int>(seconds * 10 + 0.5));
  std::vector<std::string> args = {"gst-launch-1.0",        "-q", "audiotestsrc", "num-buffers=" + buffers,
                                   "samplesperbuffer=4410", "!",  "audioconvert", "!"};
  if (kind == "wav") {
    args.insert(args.end(), {"wavenc"});
  } else if (kind == "mp3") {
    args.insert(args.end(), {"lamemp3enc", "!", "id3v2mux"});
  } else if (kind == "m4a") {
    args.insert(args.end(), {"avenc_aac", "!", "mp4mux"});
  } else {
    return false;
  }
  args.insert(args.end(), {"!", "filesink", "location=" + path});
  // argv points into the strings of `args`, so `args` must stay unchanged until the spawn call
  // returns.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, "gst-launch-1.0", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  // Only a normal exit with code 0 counts; a child ended by a signal is a failure too.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  struct stat st;
  return stat(path.c_str(), &st) == 0 && st.st_size > 0;
}
