#include "musicinfo/id3_reader.h"

#include <cstring>
#include <new>

#include "musicinfo/cached_source.h"
#include "musicinfo/locked_file.h"
#include "platform/byte_cursor.h"
#include "platform/code_pages.h"
#include "platform/files.h"
#include "platform/wide_string.h"

namespace {

constexpr size_t kV1Bytes = 128;

bool IsHighSurrogate(WCHAR c) { return c >= 0xD800 && c <= 0xDBFF; }

// Copies up to cap - 1 units and terminates, never splitting a surrogate pair.
void CopyUnits(const WCHAR* src, size_t n, WCHAR* dst, size_t cap) {
  if (n > cap - 1) {
    n = cap - 1;
    if (n > 0 && IsHighSurrogate(src[n - 1])) --n;
  }
  memcpy(dst, src, n * sizeof(WCHAR));
  dst[n] = 0;
}

// Bytes from the ANSI code page, up to the first zero byte.
void AnsiToWide(const BYTE* src, size_t n, WCHAR* dst, size_t cap) {
  const BYTE* zero = static_cast<const BYTE*>(memchr(src, 0, n));
  if (zero) n = static_cast<size_t>(zero - src);
  dst[0] = 0;
  if (n == 0) return;
  // Each byte gives at most one unit in both readings of the code page.
  std::u16string wide(n, u'\0');
  int got = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(src), static_cast<int>(n),
                                wide.data(), static_cast<int>(n));
  if (got > 0) CopyUnits(wide.data(), static_cast<size_t>(got), dst, cap);
}

// UTF-16 of n bytes (the last odd byte dropped), up to a zero unit.
void Utf16ToWide(const BYTE* src, size_t n, bool big_endian, WCHAR* dst, size_t cap) {
  size_t units = n / 2;
  if (units > cap - 1) units = cap - 1;
  ByteCursor in(src, 2 * units);
  size_t i = 0;
  for (uint16_t c; i < units && (big_endian ? in.Be16(&c) : in.Le16(&c)) && c != 0; ++i) dst[i] = c;
  if (i == units && i == cap - 1 && i > 0 && IsHighSurrogate(dst[i - 1])) --i;
  dst[i] = 0;
}

// Appends n bytes to out with ID3 unsynchronisation undone: every 0x00 directly behind a 0xFF is left out.
void Resynchronise(const BYTE* src, size_t n, std::vector<BYTE>* out) {
  out->reserve(out->size() + n);
  for (size_t i = 0; i < n; ++i)
    if (!(src[i] == 0x00 && i > 0 && src[i - 1] == 0xFF)) out->push_back(src[i]);
}

// Whether a frame walk that goes on at `at` finds another frame (a name of capitals and digits), the
// padding behind the frames (a zero byte), or exactly the end of the frames.
bool LandsOnFrame(const ByteCursor& frames, size_t at) {
  if (at == frames.Size()) return true;
  if (at > frames.Size()) return false;
  ByteCursor c = frames.At(at);
  if (c.Here()[0] == 0) return true;
  const uint8_t* name;
  if (c.Left() < 10 || !c.Bytes(4, &name)) return false;
  for (int i = 0; i < 4; ++i)
    if (!((name[i] >= 'A' && name[i] <= 'Z') || (name[i] >= '0' && name[i] <= '9'))) return false;
  return true;
}

// The size of the version 2.4 frame whose size field the cursor is at (the frame's header starts 4
// bytes before it). The format says synchsafe, but some taggers write plain 32-bit sizes: the plain
// reading is taken when the synchsafe one does not land on a frame, the padding or the end of the
// frames and the plain one does.
bool FrameSize24(ByteCursor& c, size_t* size) {
  ByteCursor plain_at = c;
  uint32_t synchsafe, plain;
  if (!c.Synchsafe32(&synchsafe) || !plain_at.Be32(&plain)) return false;
  const size_t body = c.Position() + 2;  // behind the two flag bytes
  *size = synchsafe;
  if (synchsafe != plain && !LandsOnFrame(c, body + synchsafe) && LandsOnFrame(c, body + plain))
    *size = plain;
  return true;
}

// One frame header at the cursor: the name, the body's size and the two flag bytes (0 for version 2.2).
struct FrameHeader {
  const uint8_t* name;
  size_t size;
  uint16_t flags;
};

bool ReadFrameHeader(ByteCursor& c, int major, FrameHeader* h) {
  h->flags = 0;
  if (major < 3) {
    uint32_t size;
    if (!c.Bytes(3, &h->name) || !c.Be24(&size)) return false;
    h->size = size;
    return true;
  }
  if (!c.Bytes(4, &h->name)) return false;
  if (major == 3) {
    uint32_t size;
    if (!c.Be32(&size)) return false;
    h->size = size & 0x7FFFFFFFu;
  } else if (!FrameSize24(c, &h->size)) {
    return false;
  }
  return c.Be16(&h->flags);
}

// The frames read into the record, by their version 2.2 and version 2.3/2.4 names.
enum class Target { kTitle, kArtist, kAlbum, kTrack, kPicture };
struct FrameName {
  char v22[4];
  char v23[5];
  Target target;
};
constexpr FrameName kFrames[] = {
    {"TT2", "TIT2", Target::kTitle}, {"TP1", "TPE1", Target::kArtist},  {"TAL", "TALB", Target::kAlbum},
    {"TRK", "TRCK", Target::kTrack}, {"PIC", "APIC", Target::kPicture},
};

const FrameName* LookUpFrame(const BYTE* name, bool v22) {
  for (const FrameName& f : kFrames)
    if (v22 ? memcmp(name, f.v22, 3) == 0 : memcmp(name, f.v23, 4) == 0) return &f;
  return nullptr;
}

WCHAR* TextField(MusicTags* tags, Target t) {
  switch (t) {
    case Target::kTitle:
      return tags->title;
    case Target::kArtist:
      return tags->artist;
    case Target::kAlbum:
      return tags->album;
    default:
      return nullptr;
  }
}

// The offset of the picture data behind the fields of a picture frame's body (encoding, image format or
// MIME type, picture type, description), or n when the fields do not parse. *png tells the format.
size_t PictureDataOffset(const BYTE* b, size_t n, bool v22, bool* png) {
  *png = false;
  if (n < 1) return n;
  BYTE encoding = b[0];
  size_t i = 1;
  if (v22) {
    if (n < 5) return n;
    *png = (b[1] | 0x20) == 'p' && (b[2] | 0x20) == 'n' && (b[3] | 0x20) == 'g';
    i = 4;
  } else {
    const BYTE* end = static_cast<const BYTE*>(memchr(b + 1, 0, n - 1));
    if (!end) return n;
    for (const BYTE* p = b + 1; p + 3 <= end; ++p)
      if ((p[0] | 0x20) == 'p' && (p[1] | 0x20) == 'n' && (p[2] | 0x20) == 'g') *png = true;
    i = static_cast<size_t>(end - b) + 1;
  }
  ++i;  // picture type
  if (encoding == 1 || encoding == 2) {
    for (; i + 1 < n; i += 2)
      if (b[i] == 0 && b[i + 1] == 0) return i + 2;
    return n;
  }
  const BYTE* end = i < n ? static_cast<const BYTE*>(memchr(b + i, 0, n - i)) : nullptr;
  return end ? static_cast<size_t>(end - b) + 1 : n;
}

// The picture of a "PIC" or "APIC" frame body as it is to be written. A JPEG stored with ID3
// unsynchronisation (its fourth byte 0x00) is restored unless fastAlbumPic asks for the bytes as stored.
void ExtractPicture(const BYTE* b, size_t n, bool v22, BYTE fastAlbumPic, std::vector<BYTE>* out) {
  out->clear();
  bool png = false;
  size_t from = PictureDataOffset(b, n, v22, &png);
  if (from >= n) {
    // Fields that do not parse: the picture starts after the MIME type's "/" (or anywhere in a PIC).
    from = 0;
    if (!v22) {
      size_t slash = 0;
      while (slash + 4 < n && b[slash] != '/') ++slash;
      if (slash + 4 >= n) return;
      png = memcmp(b + slash + 1, "png", 3) == 0;
      from = slash + 4;
    }
  }
  size_t start = from;
  if (v22) {
    while (start < n && b[start] != 0xFF && b[start] != 0x89) ++start;
  } else {
    BYTE first = png ? 0x89 : 0xFF;
    while (start < n && b[start] != first) ++start;
  }
  if (start >= n) return;
  if (!v22 && b[start] == 0xFF && start + 3 < n && b[start + 3] == 0x00 && !fastAlbumPic) {
    out->reserve(n - start);
    BYTE prev_stored = 0;
    for (size_t i = start; i < n; ++i) {
      BYTE c = b[i];
      bool drop = prev_stored == 0xFF && c == 0x00;
      prev_stored = c;
      if (drop) continue;
      bool end = !out->empty() && out->back() == 0xFF && c == 0xD9;
      out->push_back(c);
      if (end) break;
    }
    return;
  }
  out->assign(b + start, b + n);
}

void HandleFrame(const BYTE* name, const BYTE* body, size_t n, bool v22, MusicTags* tags, BYTE fastAlbumPic,
                 bool wantPicture, Id3Result* result) {
  const FrameName* frame = LookUpFrame(name, v22);
  if (!frame) return;
  if (frame->target == Target::kPicture) {
    if (!wantPicture) return;
    ExtractPicture(body, n, v22, fastAlbumPic, &result->pictureBytes);
    result->picture = true;
    return;
  }
  if (frame->target == Target::kTrack) {
    WCHAR work[MUSIC_TAG_TEXT];
    if (!DecodeId3Text(body, n, work, MUSIC_TAG_TEXT)) return;
    if (WCHAR* slash = wcschr(work, u'/')) *slash = 0;
    long track = WideToLong(work, nullptr, 10);
    if (track < INT32_MIN || track > INT32_MAX) track = 0;
    tags->track = static_cast<int32_t>(track);
    if (work[0]) result->text = true;
    return;
  }
  WCHAR* field = TextField(tags, frame->target);
  if (DecodeId3Text(body, n, field, MUSIC_TAG_TEXT) && field[0]) result->text = true;
}

}  // namespace

int DecodeId3Text(const BYTE* body, size_t length, WCHAR* dst, size_t capacity) {
  if (!body || length < 1 || capacity < 1) return 0;
  BYTE e = body[0];
  const BYTE* text = body + 1;
  size_t n = length - 1;
  if (e == 0) {
    AnsiToWide(text, n, dst, capacity);
    return 1;
  }
  if (n >= 2 && text[0] == 0xFF && text[1] == 0xFE) {
    Utf16ToWide(text + 2, n - 2, false, dst, capacity);
    return 1;
  }
  if (n >= 2 && text[0] == 0xFE && text[1] == 0xFF) {
    Utf16ToWide(text + 2, n - 2, true, dst, capacity);
    return 1;
  }
  if (e == 1 && n < 2) {
    // Too short for its byte-order mark.
    dst[0] = 0;
    return 1;
  }
  if (e == 2) {
    Utf16ToWide(text, n, true, dst, capacity);
    return 1;
  }
  if (e == 3) {
    DecodeUtf8Text(text, n, dst, capacity);
    return 1;
  }
  return 0;
}

size_t DecodeUtf8Text(const BYTE* s, size_t n, WCHAR* dst, size_t capacity) {
  if (capacity < 1) return 0;
  size_t out = 0, i = 0;
  while (i < n && s[i] != 0 && out + 1 < capacity) {
    uint32_t cp = 0;
    size_t length = 1;
    const Utf8Status status = DecodeUtf8Char(s + i, n - i, &cp, &length);
    if (status == UTF8_CUT) break;  // the character runs past the text
    i += length;
    if (status != UTF8_CHAR || cp > 0x10FFFF) cp = 0xFFFD;
    if (cp >= 0x10000) {
      if (out + 2 >= capacity) break;
      cp -= 0x10000;
      dst[out++] = static_cast<WCHAR>(0xD800 + (cp >> 10));
      dst[out++] = static_cast<WCHAR>(0xDC00 + (cp & 0x3FF));
    } else {
      dst[out++] = static_cast<WCHAR>(cp);
    }
  }
  dst[out] = 0;
  return out;
}

void AnsiTagToWide(const BYTE* field30, WCHAR* dst, size_t capacity) {
  if (capacity < 1) return;
  BYTE buf[31] = {};
  memcpy(buf, field30, 30);
  // The text ends at the first zero byte; blanks that pad it are removed.
  size_t n = strnlen(reinterpret_cast<const char*>(buf), 30);
  while (n > 0 && buf[n - 1] == 0x20) buf[--n] = 0;
  AnsiToWide(buf, n, dst, capacity < 31 ? capacity : 31);
}

int ParseId3v2Tag(const BYTE* tag, size_t held, MusicTags* tags, BYTE fastAlbumPic, bool wantPicture,
                  Id3Result* result) {
  ByteCursor header(tag, held);
  uint8_t major, revision, flags;
  uint32_t size;
  if (!header.Sees("ID3", 3) || !header.Skip(3) || !header.U8(&major) || major > 4 || !header.U8(&revision) ||
      !header.U8(&flags) || !header.Synchsafe32(&size))
    return 0;
  const bool v22 = major < 3;
  if (held < (v22 ? 16u : 20u)) return 0;
  const size_t frames_size = size < header.Left() ? size : header.Left();
  ByteCursor frames(header.Here(), frames_size);
  // Tag-wide unsynchronisation of versions 2.2 and 2.3: the frames (and their sizes) are those of the
  // tag with every 0x00 behind a 0xFF taken out. Version 2.4 marks it per frame.
  const bool unsynchronised = (flags & 0x80) != 0;
  std::vector<BYTE> resynchronised;
  if (unsynchronised && major < 4) {
    Resynchronise(frames.Here(), frames.Left(), &resynchronised);
    frames = ByteCursor(resynchronised.data(), resynchronised.size());
  }
  // An extended header (versions 2.3 and 2.4) stands between the header and the frames.
  uint32_t ext = 0;
  if (!v22 && (flags & 0x40) && (major == 3 ? frames.At(0).Be32(&ext) : frames.At(0).Synchsafe32(&ext))) {
    const size_t skip = major == 3 ? static_cast<size_t>(ext) + 4 : ext;
    if (!frames.Skip(skip)) frames.Skip(frames.Left());
  }
  std::vector<BYTE> frame_body;
  const size_t header_bytes = v22 ? 6 : 10;
  while (frames.Left() > header_bytes) {
    FrameHeader h;
    const uint8_t* body;
    if (!ReadFrameHeader(frames, major, &h) || h.size == 0 || !frames.Bytes(h.size, &body)) break;
    size_t n = h.size;
    if (major == 4) {
      // Format flags of version 2.4: a data length indicator (4 bytes) before the data, and the
      // frame's own unsynchronisation (always set when the tag's flag is).
      if ((h.flags & 0x01) && n >= 4) {
        body += 4;
        n -= 4;
      }
      if ((h.flags & 0x02) || unsynchronised) {
        frame_body.clear();
        Resynchronise(body, n, &frame_body);
        body = frame_body.data();
        n = frame_body.size();
      }
    }
    HandleFrame(h.name, body, n, v22, tags, fastAlbumPic, wantPicture, result);
  }
  return 1;
}

int ParseId3v1Tag(const BYTE* b, size_t size, MusicTags* tags) {
  if (size < kV1Bytes || memcmp(b, "TAG", 3) != 0) return 0;
  int year = 0;
  size_t i = 93;
  while (i < 97 && (b[i] == ' ' || b[i] == '\t')) ++i;
  for (; i < 97 && b[i] >= '0' && b[i] <= '9'; ++i) year = year * 10 + (b[i] - '0');
  tags->year = year;
  AnsiTagToWide(b + 63, tags->album, MUSIC_TAG_TEXT);
  AnsiTagToWide(b + 33, tags->artist, MUSIC_TAG_TEXT);
  AnsiTagToWide(b + 3, tags->title, MUSIC_TAG_TEXT);
  if (b[125] == 0) tags->track = b[126];
  return 1;
}

int ReadId3TagsFrom(ByteSource& source, MusicTags* tags, BYTE fastAlbumPic, bool wantPicture,
                    Id3Result* result) {
  *result = Id3Result{};
  const int64_t file_size = source.GetSize();
  int v2 = 0;
  BYTE header[10];
  DWORD got = 0;
  if (source.Seek(0, kSeekBegin) == 0 && source.Read(header, sizeof header, &got) && got == sizeof header &&
      memcmp(header, "ID3", 3) == 0 && header[3] <= 4) {
    // The whole tag in one block; of a tag that claims more than the file holds, the part inside the
    // file is read (the walk takes the frames that lie wholly in it).
    uint32_t declared = 0;
    ByteCursor(header + 6, 4).Synchsafe32(&declared);
    uint64_t size = declared;
    const uint64_t room = file_size > 10 ? static_cast<uint64_t>(file_size) - 10 : 0;
    if (size > room) size = room;
    {
      BYTE* tag = new (std::nothrow) BYTE[size + 10];
      if (tag) {
        memcpy(tag, header, 10);
        if (source.Read(tag + 10, static_cast<DWORD>(size), &got) && got == size)
          v2 = ParseId3v2Tag(tag, size + 10, tags, fastAlbumPic, wantPicture, result);
        delete[] tag;
      }
    }
  }
  int v1 = 0;
  if (!(v2 && result->text) && file_size >= static_cast<int64_t>(kV1Bytes)) {
    BYTE block[kV1Bytes];
    int64_t at = file_size - static_cast<int64_t>(kV1Bytes);
    if (source.Seek(at, kSeekBegin) == at && source.Read(block, sizeof block, &got) && got == sizeof block)
      v1 = ParseId3v1Tag(block, sizeof block, tags);
  }
  return v2 || v1;
}

int ReadId3TagsWithPicture(ByteSource& source, MusicTags* tags, BYTE fastAlbumPic, const WCHAR* picturePath) {
  if (!tags) return 0;
  bool want_picture = picturePath && picturePath[0];
  Id3Result result;
  int found = ReadId3TagsFrom(source, tags, fastAlbumPic, want_picture, &result);
  // The last picture frame of the tag, in one write; a file that cannot be created gets nothing.
  if (want_picture && result.picture) {
    if (FILE* out = _wfopen(picturePath, u"wb")) {
      if (!result.pictureBytes.empty())
        fwrite(result.pictureBytes.data(), 1, result.pictureBytes.size(), out);
      fclose(out);
    }
  }
  return found;
}

int ReadId3Tags(const WCHAR* path, MusicTags* tags, BYTE fastAlbumPic, const WCHAR* picturePath) {
  if (!path || !tags) return 0;
  LockedFile file;
  if (!file.Open(path)) return 0;
  CachedSource source(file);
  return ReadId3TagsWithPicture(source, tags, fastAlbumPic, picturePath);
}
