#include "musicinfo/aac_probe.h"

// not built yet: recognises .mp4/.m4a/.aac/.3gp names.
BOOL IsAacFileName(const WCHAR*) { return FALSE; }

// not built yet: the MP4 and raw AAC duration probe.
BOOL ProbeAacFile(const WCHAR*, uint32_t*) { return FALSE; }

// not built yet: releases the probe's decoder, files, reader and buffer.
void ReleaseAacState() {}
