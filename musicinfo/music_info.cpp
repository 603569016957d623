#include "musicinfo/music_info.h"

#include <cstring>
#include <new>

#include "musicinfo/aac_probe.h"
#include "musicinfo/id3_reader.h"
#include "musicinfo/mp4_stream.h"
#include "musicinfo/mp4_tags.h"
#include "musicinfo/mpeg_probe.h"
#include "musicinfo/wave_probe.h"
#include "platform/wide_string.h"

MusicInfo::MusicInfo()
    : path{},
      length(0),
      version(0),
      layer(0),
      channels(0),
      sampleRate(0),
      kbps(0),
      frameBytes(0),
      samplesPerFrame(0),
      type(MUSIC_TYPE_NONE),
      acmStream(nullptr),
      dataOffset(0),
      dataSize(0),
      input_(file),
      owner_(std::thread::id()) {}

MusicInfo::~MusicInfo() { Close(); }

MusicInfo* CreateMusicInfo() { return new (std::nothrow) MusicInfo; }

bool MusicInfo::HoldsSequence() const { return owner_.load() == std::this_thread::get_id(); }

void MusicInfo::BeginSequence() {
  if (HoldsSequence()) return;
  sequence_.lock();
  owner_.store(std::this_thread::get_id());
}

void MusicInfo::EndSequence() {
  if (!HoldsSequence()) return;
  owner_.store(std::thread::id());
  sequence_.unlock();
}

void MusicInfo::FreeAcm() {
  if (acmStream) acmStreamClose(acmStream, 0);
  acmStream = nullptr;
  sourceFormat.clear();
  sourceFormat.shrink_to_fit();
  pcmFormat.reset();
  dataOffset = 0;
  dataSize = 0;
}

void MusicInfo::Reset() {
  file.Close();
  input_.Reset();
  FreeAcm();
  ReleaseAacState();
  version = layer = channels = sampleRate = kbps = frameBytes = samplesPerFrame = 0;
  path[0] = 0;
  length = 0;
  type = MUSIC_TYPE_NONE;
}

BOOL MusicInfo::Open(const WCHAR* new_path) {
  BeginSequence();
  Reset();
  // A path that does not fit the buffer is refused, never cut.
  if (!new_path || wcsnlen(new_path, MAX_PATH) >= MAX_PATH) return FALSE;
  // The one open of the sequence; the path is kept whenever the file opened, so GetTags works on a
  // file that no probe accepts.
  if (!file.Open(new_path)) return FALSE;
  StringCchCopyW(path, MAX_PATH, new_path);
  if (OpenMpeg()) return TRUE;
  if (OpenWave()) return TRUE;
  if (OpenAac()) return TRUE;
  return FALSE;
}

void MusicInfo::Close() {
  bool held = HoldsSequence();
  if (!held) BeginSequence();
  Reset();
  EndSequence();
}

DWORD MusicInfo::GetDuration() {
  bool held = HoldsSequence();
  if (!held) BeginSequence();
  DWORD seconds = 0;
  if (type == MUSIC_TYPE_AAC)
    seconds = static_cast<DWORD>(length * 0.001);
  else if ((type == MUSIC_TYPE_MPEG || type == MUSIC_TYPE_WAVE) && sampleRate > 0)
    seconds = static_cast<DWORD>(static_cast<double>(length) / sampleRate);
  if (!held) EndSequence();
  return seconds;
}

int MusicInfo::GetTags(MusicTags* tags, BYTE fastAlbumPic, const WCHAR* picturePath) {
  if (!tags) return 0;
  bool held = HoldsSequence();
  if (!held) BeginSequence();
  int result = 0;
  if (path[0] && file.IsOpen()) {
    DWORD head_bytes = 0;
    const BYTE* head = input_.Head(&head_bytes);
    if (type == MUSIC_TYPE_AAC && head && IsMp4Head(head, head_bytes)) {
      // The probe's reader already holds the items; without it the metadata is walked afresh.
      if (const Mp4Reader* reader = AacMp4Reader())
        result = ReadMp4Tags(reader, tags);
      else
        result = ReadMp4TagsFrom(input_, tags);
    }
    if (!result) result = ReadId3TagsWithPicture(input_, tags, fastAlbumPic, picturePath);
  }
  if (!held) EndSequence();
  return result;
}

BOOL MusicInfo::OpenMpeg() {
  // The content sniff looks at the first 4096 bytes.
  DWORD head_bytes = 0;
  const BYTE* head = input_.Head(&head_bytes);
  if (!head || !IsMpegAudioData(head, head_bytes < 4096 ? head_bytes : 4096)) return FALSE;
  if (ParseMpeg()) {
    type = MUSIC_TYPE_MPEG;
    return TRUE;
  }
  return FALSE;
}

BOOL MusicInfo::ParseMpeg() {
  version = layer = channels = sampleRate = kbps = frameBytes = samplesPerFrame = 0;
  MpegStreamInfo info;
  if (!ParseMpegStream(input_, &info)) return FALSE;
  version = info.header.version;
  layer = info.header.layer;
  channels = info.header.channels;
  sampleRate = info.header.sampleRate;
  kbps = info.header.kbps;
  frameBytes = info.header.frameBytes;
  samplesPerFrame = info.header.samplesPerFrame;
  length = info.length;
  return TRUE;
}

BOOL MusicInfo::OpenWave() {
  if (ParseWave()) {
    type = MUSIC_TYPE_WAVE;
    return TRUE;
  }
  FreeAcm();
  return FALSE;
}

BOOL MusicInfo::ParseWave() {
  WaveStreamInfo info{};
  if (!ParseWaveStream(input_, &info)) return FALSE;
  version = layer = frameBytes = samplesPerFrame = 0;
  channels = info.channels;
  sampleRate = info.sampleRate;
  kbps = info.kbps;
  length = info.length;
  acmStream = info.acmStream;
  sourceFormat = std::move(info.sourceFormat);
  pcmFormat.reset(new (std::nothrow) WAVEFORMATEX(info.pcmFormat));
  dataOffset = info.dataOffset;
  dataSize = info.dataSize;
  return TRUE;
}

BOOL MusicInfo::OpenAac() {
  uint32_t length_ms = 0;
  if (!ProbeAacSource(input_, path, &length_ms)) return FALSE;
  version = layer = channels = sampleRate = kbps = frameBytes = samplesPerFrame = 0;
  length = length_ms;
  type = MUSIC_TYPE_AAC;
  return TRUE;
}
