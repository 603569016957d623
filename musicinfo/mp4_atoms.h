// The MP4 file reader's walk over the atom tree (full or metadata-only) and the parsers that fill the
// track records from the movie, media, sample-description, descriptor and sample-table atoms. The
// metadata items of an "ilst" atom are parsed by mp4_items.
#pragma once

#include <cstdint>

#include "musicinfo/mp4_file.h"
#include "musicinfo/mp4_reads.h"

// Containers nested deeper than this are passed over.
#define MP4_MAX_DEPTH 32

// TRUE for the atoms metadata-only mode neither enters nor parses.
bool Mp4SkippedInMetadataMode(int code);

// The top-level walk, the walk of a container's contents (size bytes) and the parse of a leaf atom
// whose header has just been read (the position moves to the atom's end).
void Mp4ParseAtoms(Mp4Reader* reader, int metadata_only);
void Mp4ParseSubAtoms(Mp4Reader* reader, uint64_t size, int metadata_only, int depth = 0);
void Mp4ReadAtom(Mp4Reader* reader, uint64_t size, int header_length, int code);

// Per-atom parsers; content is the byte count after the atom's header.
void Mp4ReadMvhd(Mp4Reader* reader, uint64_t content);
void Mp4ReadMdhd(Mp4Reader* reader, uint64_t content);
void Mp4ReadStsd(Mp4Reader* reader, uint64_t content);
void Mp4ReadMp4a(Mp4Reader* reader, uint64_t content);
void Mp4ReadEsds(Mp4Reader* reader, uint64_t content);
void Mp4ReadStts(Mp4Reader* reader, uint64_t content);
void Mp4ReadCtts(Mp4Reader* reader, uint64_t content);
void Mp4ReadStsz(Mp4Reader* reader, uint64_t content);
void Mp4ReadStsc(Mp4Reader* reader, uint64_t content);
void Mp4ReadStco(Mp4Reader* reader, uint64_t content);
// size is the meta atom's whole size, header included.
void Mp4ReadMeta(Mp4Reader* reader, uint64_t size, int header_length);
