/*
 * Turns what the reader's callbacks deliver into numbers, strings, blocks and atom headers.
 * Numbers and headers go through Mp4ReadData; Mp4ReadBlock calls the read callback itself, piece
 * by piece, and Mp4ReadString builds on it. They share reader->position, a count kept here rather
 * than asked back from the stream: reads move it by the length requested, even when fewer bytes
 * came. After a short read the count can therefore be ahead of the stream, and Mp4SetPosition is
 * what sets both to the same place.
 */
#include "musicinfo/mp4_reads.h"

#include <cstdlib>
#include <cstring>

#include "platform/byte_cursor.h"

namespace {

struct AtomName {
  // Room for four letters and the literal's terminator. The suffix table fills only three letters,
  // so each lookup compares a fixed number of bytes, not the whole array.
  char name[5];
  int code;
};

// Names compared byte for byte over all four bytes.
const AtomName kAtomNames[] = {
    {"moov", ATOM_MOOV},  {"trak", ATOM_TRAK},  {"edts", ATOM_EDTS},        {"mdia", ATOM_MDIA},
    {"minf", ATOM_MINF},  {"stbl", ATOM_STBL},  {"udta", ATOM_UDTA},        {"ilst", ATOM_ILST},
    {"trkn", ATOM_TRACK}, {"disk", ATOM_DISC},  {"cpil", ATOM_COMPILATION}, {"gnre", ATOM_GENRE2},
    {"tmpo", ATOM_TEMPO}, {"covr", ATOM_COVER}, {"drms", ATOM_DRMS},        {"sinf", ATOM_SINF},
    {"schi", ATOM_SCHI},  {"ftyp", ATOM_FTYP},  {"mdat", ATOM_MDAT},        {"mvhd", ATOM_MVHD},
    {"tkhd", ATOM_TKHD},  {"tref", ATOM_TREF},  {"mdhd", ATOM_MDHD},        {"vmhd", ATOM_VMHD},
    {"smhd", ATOM_SMHD},  {"hmhd", ATOM_HMHD},  {"stsd", ATOM_STSD},        {"stts", ATOM_STTS},
    {"stsz", ATOM_STSZ},  {"stz2", ATOM_STZ2},  {"stco", ATOM_STCO},        {"stsc", ATOM_STSC},
    {"mp4a", ATOM_MP4A},  {"mp4v", ATOM_MP4V},  {"mp4s", ATOM_MP4S},        {"esds", ATOM_ESDS},
    {"meta", ATOM_META},  {"name", ATOM_NAME},  {"data", ATOM_DATA},        {"ctts", ATOM_CTTS},
    {"frma", ATOM_FRMA},  {"iviv", ATOM_IVIV},  {"priv", ATOM_PRIV},        {"user", ATOM_USER},
    {"key ", ATOM_KEY},
};

// Metadata items known by their last three bytes, whatever the first (0xA9 in files).
const AtomName kItemSuffixes[] = {
    {"nam", ATOM_TITLE}, {"ART", ATOM_ARTIST}, {"wrt", ATOM_WRITER},  {"alb", ATOM_ALBUM},
    {"day", ATOM_DATE},  {"too", ATOM_TOOL},   {"cmt", ATOM_COMMENT}, {"gen", ATOM_GENRE1},
};

// Blocks are read in pieces that start at this size and double, so a block's buffer never runs far
// ahead of the bytes that actually arrived.
constexpr uint64_t kFirstPiece = 64 * 1024;
// Zero bytes kept behind every block read (a terminator for strings, slack for the AAC decoder's
// bit reader over a decoder configuration).
constexpr uint64_t kBlockSlack = 8;

// Sticks at UINT64_MAX instead of wrapping, so a huge count taken from the file cannot move the
// position backwards.
uint64_t AddClamped(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

// A big-endian number of 1 to 8 bytes; bytes that did not arrive read as zero.
uint64_t ReadBigEndian(Mp4Reader* reader, int bytes) {
  uint8_t b[8] = {};
  // The bytes land at the end of the zeroed array, so one 64-bit read serves every width: three
  // bytes 01 02 03 fill b[5] to b[7] and give 0x010203.
  Mp4ReadData(reader, b + 8 - bytes, static_cast<uint32_t>(bytes));
  uint64_t v = 0;
  ByteCursor(b, sizeof b).Be64(&v);
  return v;
}

}  // namespace

uint32_t Mp4ReadData(Mp4Reader* reader, void* buffer, uint32_t count) {
  uint32_t got = 0;
  if (count > 0) got = reader->callbacks->read(reader->callbacks->user_data, buffer, count);
  // A callback that reports more than was asked for is cut back, so the result never exceeds the
  // buffer's count.
  if (got > count) got = count;
  reader->position = AddClamped(reader->position, count);
  return got;
}

uint8_t Mp4ReadByte(Mp4Reader* reader) { return static_cast<uint8_t>(ReadBigEndian(reader, 1)); }
uint16_t Mp4ReadInt16(Mp4Reader* reader) { return static_cast<uint16_t>(ReadBigEndian(reader, 2)); }
uint32_t Mp4ReadInt24(Mp4Reader* reader) { return static_cast<uint32_t>(ReadBigEndian(reader, 3)); }
uint32_t Mp4ReadInt32(Mp4Reader* reader) { return static_cast<uint32_t>(ReadBigEndian(reader, 4)); }
uint64_t Mp4ReadInt64(Mp4Reader* reader) { return ReadBigEndian(reader, 8); }

uint8_t* Mp4ReadBlock(Mp4Reader* reader, uint64_t count, uint64_t* got) {
  *got = 0;
  // Every return leaves the position here, whether the data came in full, fell short or found no
  // memory.
  const uint64_t end = AddClamped(reader->position, count);
  uint8_t* buffer = nullptr;
  uint64_t have = 0;
  while (have < count) {
    // Each piece equals what is already held, once that reaches the first size: a block of 200 KiB
    // is read as 64, 64 and 72 KiB.
    uint64_t piece = have < kFirstPiece ? kFirstPiece : have;
    if (piece > count - have) piece = count - have;
    // The callback takes a 32-bit length; this cap keeps the casts of piece below lossless.
    if (piece > (1u << 30)) piece = 1u << 30;
    uint8_t* grown = static_cast<uint8_t*>(realloc(buffer, have + piece + kBlockSlack));
    if (!grown) {
      // A failed realloc leaves the old buffer allocated, so it must be freed here.
      free(buffer);
      reader->position = end;
      return nullptr;
    }
    buffer = grown;
    uint32_t n =
        reader->callbacks->read(reader->callbacks->user_data, buffer + have, static_cast<uint32_t>(piece));
    if (n > piece) n = static_cast<uint32_t>(piece);
    have += n;
    // A short piece is taken as the end of the stream; what arrived so far is kept.
    if (n < piece) break;
  }
  reader->position = end;
  if (have == 0) {
    free(buffer);
    return nullptr;
  }
  // Each realloc counted the slack in, so these bytes fit even when the last piece came in full.
  memset(buffer + have, 0, kBlockSlack);
  *got = have;
  return buffer;
}

char* Mp4ReadString(Mp4Reader* reader, uint64_t count) {
  // Mp4ReadBlock gives null for a count of 0, which callers would take for a failure; an empty
  // string is a buffer of its own, to be freed like the others.
  if (count == 0) return static_cast<char*>(calloc(1, 1));
  uint64_t got = 0;
  uint8_t* block = Mp4ReadBlock(reader, count, &got);
  if (block && got < count) {
    free(block);
    return nullptr;
  }
  return reinterpret_cast<char*>(block);  // the block keeps zero bytes behind its data
}

uint32_t Mp4ReadDescriptorLength(Mp4Reader* reader) {
  uint32_t length = 0;
  // The bytes 0x81 0x00 give (1 << 7) | 0 = 128. The loop stops after four bytes even if the last
  // has its high bit set, so the result stays within 28 bits.
  for (int i = 0; i < 4; ++i) {
    uint8_t b = Mp4ReadByte(reader);
    length = (length << 7) | (b & 0x7F);
    if (!(b & 0x80)) break;
  }
  return length;
}

void Mp4SetPosition(Mp4Reader* reader, uint64_t position) {
  reader->callbacks->seek(reader->callbacks->user_data, position);
  reader->position = position;
}

uint64_t Mp4Position(const Mp4Reader* reader) { return reader->position; }

int Mp4AtomNameToType(const uint8_t name[4]) {
  for (const AtomName& a : kAtomNames)
    if (memcmp(a.name, name, 4) == 0) return a.code;
  // Reached only when no full name matched, so an exact name wins over a suffix.
  for (const AtomName& a : kItemSuffixes)
    if (memcmp(a.name, name + 1, 3) == 0) return a.code;
  return ATOM_UNKNOWN;
}

uint64_t Mp4ReadAtomHeader(Mp4Reader* reader, int* code, int* header_length) {
  uint8_t h[8];
  *code = ATOM_UNKNOWN;
  *header_length = 8;
  if (Mp4ReadData(reader, h, 8) != 8) return 0;
  uint32_t size32 = 0;
  ByteCursor(h, 4).Be32(&size32);
  *code = Mp4AtomNameToType(h + 4);
  // A size field of 1 is a marker, not a size. A field of 0 is passed on as it is and ends
  // Mp4WalkAtoms just as an unreadable header does.
  if (size32 != 1) return size32;
  // A 64-bit size follows.
  uint8_t e[8];
  *header_length = 16;
  uint64_t size = 0;
  if (Mp4ReadData(reader, e, 8) != 8 || !ByteCursor(e, 8).Be64(&size)) return 0;
  return size;
}
