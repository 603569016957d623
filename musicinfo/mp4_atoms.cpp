/*
 * Walks the nested atoms of an MP4 stream and copies what the leaf atoms hold into the reader and
 * its tracks. Codes below ATOM_FIRST_LEAF are containers and are walked recursively; the others go
 * to Mp4ReadAtom, which picks a parser by code. The parsers share reader->position, which moves
 * with the reads, and reader->currentTrack, which a trak atom sets before the atoms inside it are
 * read. Table counts from the file are cut to what the atom's size can hold before the entries are
 * read.
 */
#include "musicinfo/mp4_atoms.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "musicinfo/mp4_items.h"
#include "platform/byte_cursor.h"

namespace {

// Saturates instead of wrapping: UINT64_MAX - 3 plus 10 gives UINT64_MAX. A wrapped end position
// would lie before the current one and send the reader backwards through the file.
uint64_t AddClamped(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

uint64_t Remaining(const Mp4Reader* reader, uint64_t end) {
  return end > reader->position ? end - reader->position : 0;
}

int32_t ClampCount(uint64_t n) { return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n); }

// Reads up to count entries of `columns` 32-bit values each into new arrays, one per column. Returns
// the number of whole entries that arrived; on a lack of memory no array is kept and 0 is returned.
int32_t ReadTable(Mp4Reader* reader, uint64_t count, int columns, int32_t** arrays) {
  // Cleared up front so the failure path can free every column, including those not yet allocated,
  // and so a caller can store the pointers even when 0 is returned.
  for (int c = 0; c < columns; ++c) arrays[c] = nullptr;
  const uint64_t entry_bytes = 4ull * static_cast<uint64_t>(columns);
  uint64_t got = 0;
  uint8_t* block = Mp4ReadBlock(reader, count * entry_bytes, &got);
  // Rounds down to whole entries: 30 bytes of 8-byte entries give 3, and the last 6 bytes are
  // dropped.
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
  ByteCursor in(block, entries * entry_bytes);
  for (uint64_t i = 0; i < entries; ++i) {
    for (int c = 0; c < columns; ++c) {
      uint32_t v = 0;
      in.Be32(&v);
      // The bit pattern is kept, so 0xFFFFFFFF is stored as -1; Mp4TrackDurationWithOffset relies
      // on this for negative composition offsets.
      arrays[c][i] = static_cast<int32_t>(v);
    }
  }
  free(block);
  return static_cast<int32_t>(entries);
}

// A "trak" starts a new zeroed track, the current one. A track beyond the fixed slots, or one that
// cannot be allocated, is left out, and its atoms are not parsed into another track.
void StartTrack(Mp4Reader* reader) {
  reader->currentTrack = nullptr;
  if (reader->trackCount >= MP4_MAX_TRACKS) return;
  Mp4Track* track = static_cast<Mp4Track*>(calloc(1, sizeof(Mp4Track)));
  if (!track) return;
  reader->tracks[reader->trackCount++] = track;
  reader->currentTrack = track;
}

}  // namespace

// The two range tests depend on the numeric order of the atom codes, so adding or moving a code
// inside a range changes what metadata mode skips.
bool Mp4SkippedInMetadataMode(int code) {
  return code == ATOM_EDTS || code == ATOM_DRMS || code == ATOM_SINF || code == ATOM_SCHI ||
         (code >= ATOM_STTS && code <= ATOM_STSC) || (code >= ATOM_FRMA && code <= ATOM_PRIV);
}

void Mp4ParseAtoms(Mp4Reader* reader, int metadata_only) {
  // Leaf atoms are never parsed at the top level.
  Mp4WalkAtoms(reader, UINT64_MAX, [&](const Mp4Atom& atom) {
    if (atom.code < ATOM_FIRST_LEAF && !(metadata_only && Mp4SkippedInMetadataMode(atom.code)))
      Mp4ParseSubAtoms(reader, atom.content(), metadata_only, 1);
    return true;
  });
}

void Mp4ParseSubAtoms(Mp4Reader* reader, uint64_t size, int metadata_only, int depth) {
  Mp4WalkAtoms(reader, size, [&](const Mp4Atom& atom) {
    if (atom.code == ATOM_TRAK) StartTrack(reader);
    if (metadata_only && Mp4SkippedInMetadataMode(atom.code)) return true;
    if (atom.code < ATOM_FIRST_LEAF) {
      // Depth is 1 for the children of a top-level atom; the limit keeps the nesting in a file
      // from deciding how deep the recursion goes.
      if (depth < MP4_MAX_DEPTH) Mp4ParseSubAtoms(reader, atom.content(), metadata_only, depth + 1);
    } else {
      Mp4ReadAtom(reader, atom.size, atom.header_length, atom.code);
    }
    return true;
  });
}

void Mp4ReadAtom(Mp4Reader* reader, uint64_t size, int header_length, int code) {
  // The header is already read, so the atom began header_length bytes back: position 108 with an
  // 8-byte header gives 100, and an atom of size 50 ends at 150.
  const uint64_t start = reader->position - static_cast<uint64_t>(header_length);
  const uint64_t content = size - static_cast<uint64_t>(header_length);
  // The track parsers use currentTrack without a check, so this test must come first; mvhd and
  // meta write to the reader itself and need no track.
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
  // Whatever a parser read, too little or too much, the position ends at this atom's end.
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
    // The 32-bit all-ones marker is widened so both layouts share one value for an unknown
    // duration; left alone it would pass for a length of 4294967295 units.
    track->duration = duration == 0xFFFFFFFFu ? MP4_NO_DURATION : duration;
  }
}

void Mp4ReadStsd(Mp4Reader* reader, uint64_t content) {
  Mp4Track* track = reader->currentTrack;
  const uint64_t end = AddClamped(reader->position, content);
  Mp4ReadInt32(reader);  // version and flags
  const uint32_t count = Mp4ReadInt32(reader);
  track->stsdEntryCount = ClampCount(count);
  // The entries, while the count lasts and a header fits; the last one decides the track's type.
  uint32_t i = 0;
  Mp4WalkAtoms(
      reader, Remaining(reader, end),
      [&](const Mp4Atom& entry) {
        if (i++ >= count) return false;
        uint64_t entry_content = entry.content();
        const uint64_t room = Remaining(reader, end);
        // An entry may claim more than the stsd atom has left; its parser gets the smaller size.
        if (entry_content > room) entry_content = room;
        switch (entry.code) {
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
        return true;
      },
      8);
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
  // The fixed fields above take 28 bytes (6 + 2 + 4 + 4 and six 16-bit values), and a child header
  // takes at least 8 more; shorter content has no esds to look for.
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
  // The fields read next take 13 bytes (1 + 4 + 4 + 4), so a length of 12 or less cannot hold
  // them.
  if (Mp4ReadDescriptorLength(reader) <= 12) return;
  track->audioType = Mp4ReadByte(reader);
  Mp4ReadInt32(reader);  // stream type and buffer size
  track->maxBitrate = Mp4ReadInt32(reader);
  track->avgBitrate = Mp4ReadInt32(reader);
  if (Mp4ReadByte(reader) != 5) return;
  const uint32_t length = Mp4ReadDescriptorLength(reader);
  // An earlier configuration is dropped before the new length is judged, so on each early return
  // below the pointer is null and the length 0.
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
  // The first table with entries wins and later ones are ignored. The assignments below overwrite
  // the pointers without freeing them, which is right only while the count is 0 and both are null.
  // The 8 bytes are the version word and the entry count.
  if (track->sttsEntryCount > 0 || content < 8) return;
  Mp4ReadInt32(reader);
  const uint64_t count = Mp4ReadInt32(reader);
  // With content 40 and a claimed count of 1000, fit is 4, so 32 bytes are requested rather than
  // 8000.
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
  // A non-zero common size holds for all samples, so no table is read and the count needs no check
  // against the atom's size; otherwise the table has one size per sample.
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
  // Unlike stts, a later stsc replaces the earlier one. ReadTable sets all three pointers, to null
  // on failure, so none is left pointing at freed memory.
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
  Mp4WalkAtoms(reader, UINT64_MAX, [&](const Mp4Atom& atom) {
    const uint64_t overhead = static_cast<uint64_t>(atom.header_length) + 4;
    // Keeps the size passed to Mp4ParseMetadata above zero; a child too small for that ends the
    // walk.
    if (atom.size <= overhead) return false;
    if (atom.code == ATOM_ILST) Mp4ParseMetadata(reader, atom.content() - 4);
    // The walk goes on while the children add up to less than the meta atom's size less one more
    // child header and the version word.
    sum = AddClamped(sum, atom.size);
    // For a meta atom of 100 bytes and 8-byte child headers the limit is 88: children totalling 80
    // let the walk go on, 88 end it. The first test keeps the subtraction from wrapping.
    return size > overhead && sum < size - overhead;
  });
}
