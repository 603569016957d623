// The MP4 file reader's stream: its read and seek callbacks over a byte source (a file, through the
// media-info object's cache, or memory), and the one test of whether an input is an MP4 file.
#pragma once

#include <cstddef>

#include "musicinfo/byte_source.h"
#include "musicinfo/mp4_file.h"

// Bytes 4-7 of an MP4 file are "ftyp" (the file-type box comes first); size is the bytes held.
bool IsMp4Head(const BYTE* head, size_t size);
// The same for the first bytes of a source.
bool IsMp4Source(ByteSource& source);

// Callbacks that read and seek the source, which the caller keeps alive while the reader works.
Mp4Callbacks Mp4StreamCallbacks(ByteSource* source);
