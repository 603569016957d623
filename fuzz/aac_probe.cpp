// Fuzz target: the AAC/MP4 duration probe and the MP4 tag reader on a file holding the input (the probe
// reads through stream files, so the input is written to a file of this process first, removed at exit).
#include "musicinfo/aac_probe.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "musicinfo/mp4_tags.h"
#include "platform/code_pages.h"

namespace {

char g_path[512];

void RemoveInputFile() { unlink(g_path); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::u16string device_path = [] {
    const char* tmp = getenv("TMPDIR");
    snprintf(g_path, sizeof(g_path), "%s/tarvo_fuzz_aac_%d.aac", tmp && *tmp ? tmp : "/tmp", int(getpid()));
    atexit(RemoveInputFile);
    std::u16string p = Utf8ToWide(g_path);
    for (auto& c : p)
      if (c == u'/') c = u'\\';
    return p;
  }();
  FILE* file = fopen(g_path, "wb");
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
