// The Audio Compression Manager: the device's format converters. The media-info reader asks it only
// whether a WAVE file's format can be converted to PCM (acmFormatSuggest for the PCM target, then
// acmStreamOpen as the proof); nothing is converted. The layer answers from a table of the formats a
// phone converts to PCM (PCM, IEEE float, the extensible format with a PCM or float sub-format, a-law,
// mu-law, MS ADPCM, IMA ADPCM, GSM 6.10, MPEG layer 3 in WAVE), and
// checks each format for consistency (rate, channels, bits, block align, the extra bytes) before it
// answers. A stream handle is a token that acmStreamClose takes back; it converts nothing.
#pragma once

#include "platform/types.h"

typedef UINT MMRESULT;

#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR 1
#define MMSYSERR_INVALHANDLE 5
#define MMSYSERR_NOMEM 7
#define MMSYSERR_INVALFLAG 10
#define MMSYSERR_INVALPARAM 11
#define ACMERR_NOTPOSSIBLE 512

#define WAVE_FORMAT_PCM 0x0001
#define WAVE_FORMAT_ADPCM 0x0002
#define WAVE_FORMAT_IEEE_FLOAT 0x0003
#define WAVE_FORMAT_ALAW 0x0006
#define WAVE_FORMAT_MULAW 0x0007
#define WAVE_FORMAT_IMA_ADPCM 0x0011
#define WAVE_FORMAT_GSM610 0x0031
#define WAVE_FORMAT_MPEG 0x0050
#define WAVE_FORMAT_MPEGLAYER3 0x0055
#define WAVE_FORMAT_EXTENSIBLE 0xFFFE

#define ACM_FORMATSUGGESTF_WFORMATTAG 0x00010000
#define ACM_FORMATSUGGESTF_NCHANNELS 0x00020000
#define ACM_FORMATSUGGESTF_NSAMPLESPERSEC 0x00040000
#define ACM_FORMATSUGGESTF_WBITSPERSAMPLE 0x00080000
#define ACM_FORMATSUGGESTF_TYPEMASK 0x00FF0000

#define ACM_STREAMOPENF_QUERY 0x00000001
#define ACM_STREAMOPENF_ASYNC 0x00000002
#define ACM_STREAMOPENF_NONREALTIME 0x00000004

// The format block of a WAVE file's "fmt " chunk, packed as stored (18 bytes). cbSize extra bytes of
// the format follow it in memory; a 16-byte PCM block has no cbSize, so callers hand on at least 18.
#pragma pack(push, 1)
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18, "WAVEFORMATEX is 18 bytes as stored");
typedef WAVEFORMATEX* LPWAVEFORMATEX;

struct HACMDRIVER__;
typedef HACMDRIVER__* HACMDRIVER;
struct HACMSTREAM__;
typedef HACMSTREAM__* HACMSTREAM;
typedef HACMSTREAM* LPHACMSTREAM;
struct WAVEFILTER;
typedef WAVEFILTER* LPWAVEFILTER;

// Every source format is read as an 18-byte block followed by its cbSize extra bytes (a PCM source
// only as its first 16 bytes); the caller hands on at least that many.
//
// Fills dst (dst_bytes long, at least 16) with the PCM format that src converts to. Only the format tag
// restriction is supported, and only PCM as the asked tag; dst->wFormatTag must hold it. The other
// restriction flags keep dst's channels, rate or bits when the converter can produce them.
MMRESULT acmFormatSuggest(HACMDRIVER had, LPWAVEFORMATEX src, LPWAVEFORMATEX dst, DWORD dst_bytes,
                          DWORD flags);

// Opens a conversion from src to dst (PCM of the same rate and channels). With ACM_STREAMOPENF_QUERY
// only answers whether it could; otherwise *stream receives the handle. Filters, callbacks and
// asynchronous streams are not supported.
MMRESULT acmStreamOpen(LPHACMSTREAM stream, HACMDRIVER had, LPWAVEFORMATEX src, LPWAVEFORMATEX dst,
                       LPWAVEFILTER filter, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);

// Closes a stream that acmStreamOpen returned; MMSYSERR_INVALHANDLE for any other value.
MMRESULT acmStreamClose(HACMSTREAM stream, DWORD flags);
