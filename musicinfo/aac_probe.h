// The AAC and MP4 probe: judges files named like AAC or MP4 audio and finds their duration in
// milliseconds, through the MP4 file reader for MP4 files and from the frames or the bit rate for raw
// AAC. Its working state is one record for the program, released by ReleaseAacState.
#pragma once

#include "platform/types.h"

// TRUE when the last four characters are ".mp4", ".m4a", ".aac" or ".3gp" in any case.
BOOL IsAacFileName(const WCHAR* path);

// Probes the file; on success stores the duration in milliseconds and returns TRUE.
BOOL ProbeAacFile(const WCHAR* path, uint32_t* length_ms);

// Frees and closes everything the probe keeps, and zeroes its state.
void ReleaseAacState();
