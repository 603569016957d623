// Opening files the layer reads or writes as files: only regular files are taken, and the open never
// blocks, so a FIFO, a device or a folder where a file is expected fails at once instead of hanging
// the program or feeding it endless bytes.
#pragma once

#include <sys/types.h>

#include <cstdio>

// open(2) with O_NONBLOCK for the open itself (cleared again afterwards); a result that is not a
// regular file is closed and refused with errno EACCES (EISDIR for a folder). -1 on failure.
// O_TRUNC is applied only after the check, so nothing that is not a regular file is ever truncated.
int OpenRegularFile(const char* path, int flags, mode_t mode = 0644);
// fopen(3) over OpenRegularFile, for the C modes "r", "w", "a" with "+" and "b" (close-on-exec always).
FILE* OpenRegularStream(const char* path, const char* mode);
