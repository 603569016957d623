#include "musicinfo/mp4_atoms.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

struct AtomName {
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

uint64_t AddClamped(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

uint64_t Remaining(const Mp4Reader* reader, uint64_t end) {
  return end > reader->position ? end - reader->position : 0;
}

uint64_t ReadBigEndian(Mp4Reader* reader, int bytes) {
  uint8_t b[8] = {};
  Mp4ReadData(reader, b, static_cast<uint32_t>(bytes));
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | b[i];
  return v;
}

int32_t ClampCount(uint64_t n) { return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n); }

// Reads up to count entries of `columns` 32-bit values each into new arrays, one per column. Returns
// the number of whole entries that arrived; on a lack of memory no array is kept and 0 is returned.
int32_t ReadTable(Mp4Reader* reader, uint64_t count, int columns, int32_t** arrays) {
  for (int c = 0; c < columns; ++c) arrays[c] = nullptr;
  const uint64_t entry_bytes = 4ull * static_cast<uint64_t>(columns);
  uint64_t got = 0;
  uint8_t* block = Mp4ReadBlock(reader, count * entry_bytes, &got);
  const uint64_t entries = got / entry_bytes;
  if (!block || entries == 0) {
    free(block);
    return 0;
  }
  for (int c = 0; c < columns; ++c) {
    arrays[c] = static_cast<int32_t*>(malloc(entries * sizeof(int32_t)));
    if (!arrays[c]) {
      for (int k = 0; k < columns; ++k) {
        free(arrays[k]);
        arrays[k] = nullptr;
      }
      free(block);
      return 0;
    }
  }
  const uint8_t* p = block;
  for (uint64_t i = 0; i < entries; ++i) {
    for (int c = 0; c < columns; ++c, p += 4) {
      arrays[c][i] = static_cast<int32_t>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) |
                                          (uint32_t{p[2]} << 8) | p[3]);
    }
  }
  free(block);
  return static_cast<int32_t>(entries);
}

}  // namespace

uint32_t Mp4ReadData(Mp4Reader* reader, void* buffer, uint32_t count) {
  uint32_t got = 0;
  if (count > 0) got = reader->callbacks->read(reader->callbacks->user_data, buffer, count);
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
  const uint64_t end = AddClamped(reader->position, count);
  uint8_t* buffer = nullptr;
  uint64_t have = 0;
  while (have < count) {
    uint64_t piece = have < kFirstPiece ? kFirstPiece : have;
    if (piece > count - have) piece = count - have;
    if (piece > (1u << 30)) piece = 1u << 30;
    uint8_t* grown = static_cast<uint8_t*>(realloc(buffer, have + piece + kBlockSlack));
    if (!grown) {
      free(buffer);
      reader->position = end;
      return nullptr;
    }
    buffer = grown;
    uint32_t n =
        reader->callbacks->read(reader->callbacks->user_data, buffer + have, static_cast<uint32_t>(piece));
    if (n > piece) n = static_cast<uint32_t>(piece);
    have += n;
    if (n < piece) break;
  }
  reader->position = end;
  if (have == 0) {
    free(buffer);
    return nullptr;
  }
  memset(buffer + have, 0, kBlockSlack);
  *got = have;
  return buffer;
}

char* Mp4ReadString(Mp4Reader* reader, uint64_t count) {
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
  for (const AtomName& a : kItemSuffixes)
    if (memcmp(a.name, name + 1, 3) == 0) return a.code;
  return ATOM_UNKNOWN;
}

uint64_t Mp4ReadAtomHeader(Mp4Reader* reader, int* code, int* header_length) {
  uint8_t h[8];
  *code = ATOM_UNKNOWN;
  *header_length = 8;
  if (Mp4ReadData(reader, h, 8) != 8) return 0;
  uint64_t size = (uint32_t{h[0]} << 24) | (uint32_t{h[1]} << 16) | (uint32_t{h[2]} << 8) | h[3];
  *code = Mp4AtomNameToType(h + 4);
  if (size == 1) {
    uint8_t e[8];
    *header_length = 16;
    if (Mp4ReadData(reader, e, 8) != 8) return 0;
    size = 0;
    for (uint8_t b : e) size = (size << 8) | b;
  }
  return size;
}

bool Mp4SkippedInMetadataMode(int code) {
  return code == ATOM_EDTS || code == ATOM_DRMS || code == ATOM_SINF || code == ATOM_SCHI ||
         (code >= ATOM_STTS && code <= ATOM_STSC) || (code >= ATOM_FRMA && code <= ATOM_PRIV);
}

void Mp4ParseAtoms(Mp4Reader* reader, int metadata_only) {
  for (;;) {
    const uint64_t start = reader->position;
    int code, header_length;
    const uint64_t size = Mp4ReadAtomHeader(reader, &code, &header_length);
    if (size == 0 || size < static_cast<uint64_t>(header_length)) break;
    const uint64_t end = AddClamped(start, size);
    if (end == UINT64_MAX) break;
    if (code < ATOM_FIRST_LEAF && !(metadata_only && Mp4SkippedInMetadataMode(code)))
      Mp4ParseSubAtoms(reader, size - header_length, metadata_only, 1);
    Mp4SetPosition(reader, end);
  }
}

void Mp4ParseSubAtoms(Mp4Reader* reader, uint64_t size, int metadata_only, int depth) {
  uint64_t sum = 0;
  while (sum < size) {
    const uint64_t start = reader->position;
    int code, header_length;
    const uint64_t child = Mp4ReadAtomHeader(reader, &code, &header_length);
    if (child == 0 || child < static_cast<uint64_t>(header_length)) break;
    const uint64_t end = AddClamped(start, child);
    if (end == UINT64_MAX) break;
    if (code == ATOM_TRAK) {
      // A track beyond the fixed slots, or one that cannot be allocated, is left out, and its atoms
      // are not parsed into another track.
      reader->currentTrack = nullptr;
      if (reader->trackCount < MP4_MAX_TRACKS) {
        Mp4Track* track = static_cast<Mp4Track*>(calloc(1, sizeof(Mp4Track)));
        if (track) {
          reader->tracks[reader->trackCount++] = track;
          reader->currentTrack = track;
        }
      }
    }
    if (metadata_only && Mp4SkippedInMetadataMode(code)) {
      Mp4SetPosition(reader, end);
    } else if (code < ATOM_FIRST_LEAF) {
      if (depth < MP4_MAX_DEPTH) Mp4ParseSubAtoms(reader, child - header_length, metadata_only, depth + 1);
      Mp4SetPosition(reader, end);
    } else {
      Mp4ReadAtom(reader, child, header_length, code);
    }
    sum = AddClamped(sum, child);
  }
}

void Mp4ReadAtom(Mp4Reader* reader, uint64_t size, int header_length, int code) {
  const uint64_t start = reader->position - static_cast<uint64_t>(header_length);
  const uint64_t content = size - static_cast<uint64_t>(header_length);
  const bool in_track = reader->currentTrack != nullptr;
  switch (code) {
    case ATOM_MVHD:
      Mp4ReadMvhd(reader, content);
      break;
    case ATOM_META:
      Mp4ReadMeta(reader, size, header_length);
      break;
    case ATOM_MDHD:
      if (in_track) Mp4ReadMdhd(reader, content);
      break;
    case ATOM_STSD:
      if (in_track) Mp4ReadStsd(reader, content);
      break;
    case ATOM_STTS:
      if (in_track) Mp4ReadStts(reader, content);
      break;
    case ATOM_CTTS:
      if (in_track) Mp4ReadCtts(reader, content);
      break;
    case ATOM_STSZ:
      if (in_track) Mp4ReadStsz(reader, content);
      break;
    case ATOM_STSC:
      if (in_track) Mp4ReadStsc(reader, content);
      break;
    case ATOM_STCO:
      if (in_track) Mp4ReadStco(reader, content);
      break;
    default:
      break;
  }
  Mp4SetPosition(reader, AddClamped(start, size));
}

void Mp4ReadMvhd(Mp4Reader* reader, uint64_t) {
  Mp4ReadInt32(reader);  // version and flags
  Mp4ReadInt32(reader);  // creation time
  Mp4ReadInt32(reader);  // modification time
  reader->movieTimeScale = Mp4ReadInt32(reader);
  reader->movieDuration = Mp4ReadInt32(reader);
}

void Mp4ReadMdhd(Mp4Reader* reader, uint64_t) {
  Mp4Track* track = reader->currentTrack;
  // The version byte selects the layout: version 1 has 64-bit times and duration.
  if ((Mp4ReadInt32(reader) >> 24) == 1) {
    Mp4ReadInt64(reader);
    Mp4ReadInt64(reader);
    track->timeScale = Mp4ReadInt32(reader);
    track->duration = Mp4ReadInt64(reader);
  } else {
    Mp4ReadInt32(reader);
    Mp4ReadInt32(reader);
    track->timeScale = Mp4ReadInt32(reader);
    const uint32_t duration = Mp4ReadInt32(reader);
    track->duration = duration == 0xFFFFFFFFu ? MP4_NO_DURATION : duration;
  }
}

void Mp4ReadStsd(Mp4Reader* reader, uint64_t content) {
  Mp4Track* track = reader->currentTrack;
  const uint64_t end = AddClamped(reader->position, content);
  Mp4ReadInt32(reader);  // version and flags
  const uint32_t count = Mp4ReadInt32(reader);
  track->stsdEntryCount = ClampCount(count);
  for (uint32_t i = 0; i < count && Remaining(reader, end) >= 8; ++i) {
    const uint64_t start = reader->position;
    int code, header_length;
    const uint64_t size = Mp4ReadAtomHeader(reader, &code, &header_length);
    if (size == 0 || size < static_cast<uint64_t>(header_length)) break;
    uint64_t entry_content = size - header_length;
    const uint64_t room = Remaining(reader, end);
    if (entry_content > room) entry_content = room;
    switch (code) {
      case ATOM_MP4A:
        track->type = MP4_TRACK_AUDIO;
        Mp4ReadMp4a(reader, entry_content);
        break;
      case ATOM_MP4V:
        track->type = MP4_TRACK_VIDEO;
        break;
      case ATOM_MP4S:
        track->type = MP4_TRACK_SYSTEM;
        break;
      default:
        track->type = MP4_TRACK_OTHER;
        break;
    }
    Mp4SetPosition(reader, AddClamped(start, size));
  }
}

void Mp4ReadMp4a(Mp4Reader* reader, uint64_t content) {
  Mp4Track* track = reader->currentTrack;
  uint8_t reserved[6];
  Mp4ReadData(reader, reserved, 6);
  Mp4ReadInt16(reader);  // data reference index
  Mp4ReadInt32(reader);
  Mp4ReadInt32(reader);
  track->channelCount = Mp4ReadInt16(reader);
  track->sampleSize = Mp4ReadInt16(reader);
  Mp4ReadInt16(reader);
  Mp4ReadInt16(reader);
  track->sampleRate = Mp4ReadInt16(reader);
  Mp4ReadInt16(reader);  // fraction of the sample rate
  if (content < 28 + 8) return;
  const uint64_t room = content - 28;
  int code, header_length;
  const uint64_t size = Mp4ReadAtomHeader(reader, &code, &header_length);
  if (code != ATOM_ESDS || size < static_cast<uint64_t>(header_length)) return;
  Mp4ReadEsds(reader, (size > room ? room : size) - header_length);
}

void Mp4ReadEsds(Mp4Reader* reader, uint64_t content) {
  Mp4Track* track = reader->currentTrack;
  const uint64_t end = AddClamped(reader->position, content);
  Mp4ReadInt32(reader);  // version and flags
  if (Mp4ReadByte(reader) == 3) {
    if (Mp4ReadDescriptorLength(reader) < 20) return;
    Mp4ReadInt24(reader);  // ES id and flags
  } else {
    Mp4ReadInt16(reader);
  }
  if (Mp4ReadByte(reader) != 4) return;
  if (Mp4ReadDescriptorLength(reader) <= 12) return;
  track->audioType = Mp4ReadByte(reader);
  Mp4ReadInt32(reader);  // stream type and buffer size
  track->maxBitrate = Mp4ReadInt32(reader);
  track->avgBitrate = Mp4ReadInt32(reader);
  if (Mp4ReadByte(reader) != 5) return;
  const uint32_t length = Mp4ReadDescriptorLength(reader);
  free(track->decoderConfig);
  track->decoderConfig = nullptr;
  track->decoderConfigLen = 0;
  if (length == 0 || length > Remaining(reader, end)) return;
  uint64_t got = 0;
  uint8_t* config = Mp4ReadBlock(reader, length, &got);
  if (!config || got < length) {
    free(config);
    return;
  }
  track->decoderConfig = config;
  track->decoderConfigLen = length;
}

void Mp4ReadStts(Mp4Reader* reader, uint64_t content) {
  Mp4Track* track = reader->currentTrack;
  if (track->sttsEntryCount > 0 || content < 8) return;
  Mp4ReadInt32(reader);
  const uint64_t count = Mp4ReadInt32(reader);
  const uint64_t fit = (content - 8) / 8;
  int32_t* arrays[2];
  track->sttsEntryCount = ReadTable(reader, count < fit ? count : fit, 2, arrays);
  track->sttsSampleCount = arrays[0];
  track->sttsSampleDelta = arrays[1];
}

void Mp4ReadCtts(Mp4Reader* reader, uint64_t content) {
  Mp4Track* track = reader->currentTrack;
  if (track->cttsEntryCount > 0 || content < 8) return;
  Mp4ReadInt32(reader);
  const uint64_t count = Mp4ReadInt32(reader);
  const uint64_t fit = (content - 8) / 8;
  int32_t* arrays[2];
  track->cttsEntryCount = ReadTable(reader, count < fit ? count : fit, 2, arrays);
  track->cttsSampleCount = arrays[0];
  track->cttsSampleOffset = arrays[1];
}

void Mp4ReadStsz(Mp4Reader* reader, uint64_t content) {
  Mp4Track* track = reader->currentTrack;
  if (content < 12) return;
  Mp4ReadInt32(reader);
  const uint32_t common = Mp4ReadInt32(reader);
  const uint64_t count = Mp4ReadInt32(reader);
  free(track->stszTable);
  track->stszTable = nullptr;
  track->stszSampleSize = static_cast<int32_t>(common);
  if (common != 0) {
    track->stszSampleCount = ClampCount(count);
    return;
  }
  const uint64_t fit = (content - 12) / 4;
  int32_t* arrays[1];
  track->stszSampleCount = ReadTable(reader, count < fit ? count : fit, 1, arrays);
  track->stszTable = arrays[0];
}

void Mp4ReadStsc(Mp4Reader* reader, uint64_t content) {
  Mp4Track* track = reader->currentTrack;
  if (content < 8) return;
  Mp4ReadInt32(reader);
  const uint64_t count = Mp4ReadInt32(reader);
  const uint64_t fit = (content - 8) / 12;
  free(track->stscFirstChunk);
  free(track->stscSamplesPerChunk);
  free(track->stscSampleDescIndex);
  int32_t* arrays[3];
  track->stscEntryCount = ReadTable(reader, count < fit ? count : fit, 3, arrays);
  track->stscFirstChunk = arrays[0];
  track->stscSamplesPerChunk = arrays[1];
  track->stscSampleDescIndex = arrays[2];
}

void Mp4ReadStco(Mp4Reader* reader, uint64_t content) {
  Mp4Track* track = reader->currentTrack;
  if (content < 8) return;
  Mp4ReadInt32(reader);
  const uint64_t count = Mp4ReadInt32(reader);
  const uint64_t fit = (content - 8) / 4;
  free(track->stcoChunkOffset);
  int32_t* arrays[1];
  track->stcoEntryCount = ReadTable(reader, count < fit ? count : fit, 1, arrays);
  track->stcoChunkOffset = arrays[0];
}

void Mp4ReadMeta(Mp4Reader* reader, uint64_t size, int) {
  Mp4ReadInt32(reader);  // version and flags
  uint64_t sum = 0;
  for (;;) {
    const uint64_t start = reader->position;
    int code, header_length;
    const uint64_t child = Mp4ReadAtomHeader(reader, &code, &header_length);
    if (child <= static_cast<uint64_t>(header_length) + 4) break;
    const uint64_t end = AddClamped(start, child);
    if (end == UINT64_MAX) break;
    if (code == ATOM_ILST) Mp4ParseMetadata(reader, child - header_length - 4);
    Mp4SetPosition(reader, end);
    sum = AddClamped(sum, child);
    // The walk goes on while the children add up to less than the meta atom's size less one more
    // child header and the version word.
    const uint64_t overhead = static_cast<uint64_t>(header_length) + 4;
    if (size <= overhead || sum >= size - overhead) break;
  }
}
