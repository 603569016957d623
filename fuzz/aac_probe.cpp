// Fuzz target: the AAC/MP4 duration probe and the MP4 tag reader on a file holding the input (the probe
// reads through stream files, so the input is written to a file of this process first).
#include "musicinfo/aac_probe.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "musicinfo/mp4_tags.h"
#include "platform/code_pages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    const char* tmp = getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvo_fuzz_aac_" + std::to_string(getpid()) + ".aac";
  }();
  static std::u16string device_path = [] {
    std::u16string p = Utf8ToWide(path);
    for (auto& c : p)
      if (c == u'/') c = u'\\';
    return p;
  }();
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return 0;
  if (size) fwrite(data, 1, size, file);
  fclose(file);
  uint32_t ms = 0;
  ProbeAacFile(device_path.c_str(), &ms);
  ReleaseAacState();
  MusicTags tags;
  ReadMp4TagsIfMp4(device_path.c_str(), &tags);
  return 0;
}
