// The reads under the MP4 file reader: big-endian numbers, strings and blocks over the reader's
// callbacks, the atom header, the table of atom names, and the one walk over a run of child atoms that
// every level of the file uses.
//
// Every count and size taken from the file is checked against the bytes its atom still holds, and
// blocks and strings are read in pieces that grow only as the bytes arrive, so a forged size never
// makes the reader allocate more than the stream delivers.
#pragma once

#include <cstdint>

#include "musicinfo/mp4_file.h"

// Atom codes. Codes below 128 are containers whose contents are walked as child atoms.
enum Mp4AtomCode {
  ATOM_MOOV = 1,
  ATOM_TRAK = 2,
  ATOM_EDTS = 3,
  ATOM_MDIA = 4,
  ATOM_MINF = 5,
  ATOM_STBL = 6,
  ATOM_UDTA = 7,
  ATOM_ILST = 8,
  ATOM_TITLE = 9,
  ATOM_ARTIST = 10,
  ATOM_WRITER = 11,
  ATOM_ALBUM = 12,
  ATOM_DATE = 13,
  ATOM_TOOL = 14,
  ATOM_COMMENT = 15,
  ATOM_GENRE1 = 16,
  ATOM_TRACK = 17,
  ATOM_DISC = 18,
  ATOM_COMPILATION = 19,
  ATOM_GENRE2 = 20,
  ATOM_TEMPO = 21,
  ATOM_COVER = 22,
  ATOM_DRMS = 23,
  ATOM_SINF = 24,
  ATOM_SCHI = 25,
  ATOM_FIRST_LEAF = 128,
  ATOM_FTYP = 129,
  ATOM_MDAT = 130,
  ATOM_MVHD = 131,
  ATOM_TKHD = 132,
  ATOM_TREF = 133,
  ATOM_MDHD = 134,
  ATOM_VMHD = 135,
  ATOM_SMHD = 136,
  ATOM_HMHD = 137,
  ATOM_STSD = 138,
  ATOM_STTS = 139,
  ATOM_STSZ = 140,
  ATOM_STZ2 = 141,
  ATOM_STCO = 142,
  ATOM_STSC = 143,
  ATOM_MP4A = 144,
  ATOM_MP4V = 145,
  ATOM_MP4S = 146,
  ATOM_ESDS = 147,
  ATOM_META = 148,
  ATOM_NAME = 149,
  ATOM_DATA = 150,
  ATOM_CTTS = 151,
  ATOM_FRMA = 152,
  ATOM_IVIV = 153,
  ATOM_PRIV = 154,
  ATOM_USER = 155,
  ATOM_KEY = 156,
  ATOM_UNKNOWN = 255,
};

// Primitive reads, big-endian. Each advances the position by its size whatever the callback
// delivered; bytes that did not arrive read as zero.
uint8_t Mp4ReadByte(Mp4Reader* reader);
uint16_t Mp4ReadInt16(Mp4Reader* reader);
uint32_t Mp4ReadInt24(Mp4Reader* reader);
uint32_t Mp4ReadInt32(Mp4Reader* reader);
uint64_t Mp4ReadInt64(Mp4Reader* reader);
// The callback's count of bytes read into buffer.
uint32_t Mp4ReadData(Mp4Reader* reader, void* buffer, uint32_t count);
// count bytes and a terminating zero in a new buffer (freed with free()), or null when fewer arrive.
char* Mp4ReadString(Mp4Reader* reader, uint64_t count);
// Up to count bytes in a new buffer (freed with free()) and the number that arrived in *got; the
// buffer grows only as bytes arrive. Null when nothing arrived or memory is short.
uint8_t* Mp4ReadBlock(Mp4Reader* reader, uint64_t count, uint64_t* got);
// An MPEG-4 descriptor length: up to four bytes of 7 bits each, the last without its high bit.
uint32_t Mp4ReadDescriptorLength(Mp4Reader* reader);
void Mp4SetPosition(Mp4Reader* reader, uint64_t position);
uint64_t Mp4Position(const Mp4Reader* reader);

// The atom code of a four-byte name (ATOM_UNKNOWN for names not in the table).
int Mp4AtomNameToType(const uint8_t name[4]);
// Reads an atom header: returns its whole size (0 when the header could not be read in full) and
// gives its code and header length (8, or 16 with a 64-bit size).
uint64_t Mp4ReadAtomHeader(Mp4Reader* reader, int* code, int* header_length);
// One child atom as the walk meets it.
struct Mp4Atom {
  int code;
  int header_length;  // 8, or 16 with a 64-bit size
  uint64_t start;     // where its header begins
  uint64_t size;      // its whole size, header included
  uint64_t end() const { return start + size; }
  uint64_t content() const { return size - static_cast<uint64_t>(header_length); }
};

// Walks the atoms from the reader's position on, as long as their sizes add up to less than limit
// and at least min_left bytes of it remain, handing each to visit (which returns false to end the
// walk); after each atom the reader moves to its end. The walk also ends at a header that cannot be
// read in full, a size of 0 or smaller than its header, and an end that 64 bits cannot hold.
template <typename Visit>
void Mp4WalkAtoms(Mp4Reader* reader, uint64_t limit, Visit&& visit, uint64_t min_left = 1) {
  uint64_t sum = 0;
  while (sum < limit && limit - sum >= min_left) {
    Mp4Atom atom;
    atom.start = reader->position;
    atom.size = Mp4ReadAtomHeader(reader, &atom.code, &atom.header_length);
    if (atom.size == 0 || atom.size < static_cast<uint64_t>(atom.header_length) ||
        atom.size >= UINT64_MAX - atom.start)
      break;
    const bool go_on = visit(atom);
    Mp4SetPosition(reader, atom.end());
    if (!go_on) break;
    sum = sum > UINT64_MAX - atom.size ? UINT64_MAX : sum + atom.size;
  }
}
