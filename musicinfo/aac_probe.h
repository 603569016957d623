// The AAC and MP4 probe: judges files named like AAC or MP4 audio and finds their duration in
// milliseconds, through the MP4 file reader for MP4 files and from the frames or the bit rate for raw
// AAC. The AAC decoder library only judges whether the audio is AAC; at most one frame is decoded.
//
// The probe's working state is one record per thread (thread-local): the main thread and the two cover
// threads that share the media-info object each probe and release their own state, so no probe can
// free or overwrite another thread's decoder, files or buffer. ReleaseAacState releases the calling
// thread's state; a thread's state is also released when the thread ends.
#pragma once

#include <cstdint>

#include "musicinfo/byte_source.h"
#include "platform/types.h"

struct Mp4Reader;

// TRUE when the last four characters are ".mp4", ".m4a", ".aac" or ".3gp" in any case.
BOOL IsAacFileName(const WCHAR* path);

// Probes the input named path (the name decides whether it is probed); on success stores the
// duration in milliseconds and returns TRUE. The source stays in use until the release.
BOOL ProbeAacSource(ByteSource& source, const WCHAR* path, uint32_t* length_ms);
// The same on a file the probe opens itself (and keeps open until the release).
BOOL ProbeAacFile(const WCHAR* path, uint32_t* length_ms);

// Frees and closes everything the probe keeps, and zeroes its state.
void ReleaseAacState();

// The two probes on a file they open: 0 when the file is accepted (the duration is then AacLengthMs()),
// -1 when not; a failure releases the state.
int OpenMp4Info(const WCHAR* path);
int OpenAacInfo(const WCHAR* path);
// The duration in milliseconds found by the last accepted probe of this thread.
int32_t AacLengthMs();
// The MP4 reader of this thread's accepted MP4 file, with the file's tracks and metadata items; null
// when the last probe accepted no MP4 file.
const Mp4Reader* AacMp4Reader();

// The first track of the reader, in file order, whose decoder configuration the AAC decoder accepts
// as an AudioSpecificConfig, or -1.
int32_t FindAacTrack(const Mp4Reader* reader);

// An MP4 track's duration in milliseconds from its duration in time-scale units; 0 when the file gives
// no duration, the time scale is 0 or the result does not fit.
int32_t Mp4DurationToMs(uint64_t duration, uint32_t time_scale);

// The duration estimate of a raw AAC file in milliseconds (ADTS frames, an ADIF bit rate, or 128
// kbit/s), without asking the decoder whether the data is AAC; -1 when the file cannot be read.
int32_t EstimateRawAacLengthMs(const WCHAR* path);
