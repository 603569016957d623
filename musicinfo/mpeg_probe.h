// MPEG audio probe: decides from a file's content whether it is MPEG audio (Layer I, II or III of
// MPEG-1, MPEG-2 or MPEG-2.5, also in a RIFF container), finds two consistent frame headers and works
// out the total sample frames and the bit rate, from a "Xing"/"Info" or "VBRI" frame count for
// variable-bit-rate files and from the size of the audio for constant-bit-rate files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "musicinfo/byte_source.h"
#include "platform/types.h"

// The decoded header of one frame; the same seven values that MusicInfo keeps.
struct MpegHeader {
  int32_t version;  // 1 = MPEG-1, 2 = MPEG-2, 3 = MPEG-2.5
  int32_t layer;    // 1, 2 or 3
  int32_t channels;
  int32_t sampleRate;
  int32_t kbps;
  int32_t frameBytes;  // padding included
  int32_t samplesPerFrame;
};

// TRUE for a valid header word (bit 31 is the first bit of the frame's first byte).
BOOL DecodeMpegHeader(uint32_t word, MpegHeader* header);
// The same for four bytes read big-endian.
BOOL ReadMpegHeader(const BYTE* bytes, MpegHeader* header);

// The content sniff over the first bytes of a file (up to 4096): an ID3v2 tag, a RIFF file of MPEG
// audio, or two consistent frame headers one frame apart.
BOOL IsMpegAudioData(const BYTE* data, size_t size);
// Opens the file and sniffs its first 4096 bytes.
BOOL IsMpegAudioFile(const WCHAR* path);

// Bytes taken by an ID3v2 tag at the start of data (header, body and footer), 0 when there is none.
uint64_t Id3v2TagBytes(const BYTE* header10, size_t size);

// The result of a parse: the first frame's header (frameBytes is the average frame of a variable-bit-
// rate file, kbps its average rate) and the total sample frames.
struct MpegStreamInfo {
  MpegHeader header;
  uint32_t length;
};

// Finds the audio after any ID3v2 tag and measures it; leaves the source at its start. TRUE on success.
BOOL ParseMpegStream(ByteSource& source, MpegStreamInfo* info);
