// The media-info object: opens a music file (MPEG audio, RIFF/WAVE, AAC/MP4) by trying the three
// probes in that order, reports its duration in whole seconds and fills a tag record from MP4 metadata
// or from ID3v2 and ID3v1 tags, writing an embedded picture to a file on request.
//
// Open opens the file once and keeps it until Close: the probes and GetTags all read through one
// cache over that handle, so a sequence costs one open and a few block reads (the file's head, the
// places a probe looks at, its tail). The MP4 probe's reader holds the metadata items too, so the
// tags of an MP4 file cost no second walk.
//
// One object is shared by the main thread and the two cover threads. Each user runs the sequence
// Open -> GetDuration/GetTags -> Close, and the object serialises whole sequences: Open takes the
// object's sequence lock for the calling thread (unless it holds it already) and Close gives it back,
// so another thread's Open waits until the sequence in progress is closed. This also guards the AAC
// probe's global state, which only this object reaches. A thread must therefore close every sequence it
// opens. GetDuration, GetTags and Close called by a thread outside a sequence take the lock for that
// call only.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "musicinfo/cached_source.h"
#include "musicinfo/locked_file.h"
#include "musicinfo/music_tags.h"
#include "platform/acm.h"
#include "platform/types.h"

#define MUSIC_TYPE_NONE 0
#define MUSIC_TYPE_MPEG 1
#define MUSIC_TYPE_WAVE 3
#define MUSIC_TYPE_AAC 4

class MusicInfo {
 public:
  MusicInfo();
  ~MusicInfo();
  MusicInfo(const MusicInfo&) = delete;
  MusicInfo& operator=(const MusicInfo&) = delete;

  // TRUE when one of the probes accepts the file. The path (at most MAX_PATH - 1 characters; a longer
  // one is refused) stays stored whenever the file could be opened, so GetTags works on any file.
  BOOL Open(const WCHAR* path);
  // Releases everything Open acquired and ends the calling thread's sequence; harmless when closed.
  void Close();
  // Whole seconds, 0 when closed or unknown.
  DWORD GetDuration();
  // Fills the tags of the stored path; non-zero when a tag source was read. fastAlbumPic non-zero
  // writes an embedded JPEG exactly as stored; picturePath names the file for an embedded picture
  // (empty or null: no picture).
  int GetTags(MusicTags* tags, BYTE fastAlbumPic, const WCHAR* picturePath);

  // The steps of Open, on the file that Open opened.
  void Reset();
  BOOL OpenMpeg();
  BOOL ParseMpeg();
  BOOL OpenWave();
  BOOL ParseWave();
  void FreeAcm();
  BOOL OpenAac();

  LockedFile file;
  WCHAR path[MAX_PATH];
  // Total sample frames for MPEG and WAVE; milliseconds for AAC/MP4.
  uint32_t length;
  // The seven MPEG fields, zeroed together.
  int32_t version;
  int32_t layer;
  int32_t channels;
  int32_t sampleRate;
  int32_t kbps;
  int32_t frameBytes;
  int32_t samplesPerFrame;
  uint32_t type;
  // WAVE: the conversion stream (proof that the format converts to PCM), the copied "fmt " body (at
  // least 18 bytes, zero-filled behind a shorter body), the PCM target, and the audio data's place.
  HACMSTREAM acmStream;
  std::vector<BYTE> sourceFormat;
  std::unique_ptr<WAVEFORMATEX> pcmFormat;
  int64_t dataOffset;
  uint32_t dataSize;

 private:
  void BeginSequence();
  void EndSequence();
  bool HoldsSequence() const;

  // The cache over `file` that every probe and tag reader reads through.
  CachedSource input_;
  std::mutex sequence_;
  std::atomic<std::thread::id> owner_;
};

// A new object in the closed state, or null when memory is short.
MusicInfo* CreateMusicInfo();
