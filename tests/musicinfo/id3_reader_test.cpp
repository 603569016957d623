/*
 * Builds ID3 tags byte by byte in memory and checks the texts, numbers and picture bytes that the
 * reader takes from them. The small builders nest: a body goes into a frame with the size coding
 * of its version, frames go into a tag, and an ID3v1 block may follow at the end. ReadAll() hands
 * the finished bytes to ReadId3TagsFrom() through a memory source, while the text tests call
 * DecodeId3Text() directly. Bodies with zero bytes need the s suffix on their literals, since a
 * plain literal would end at the first zero.
 */
#include "musicinfo/id3_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "musicinfo/byte_source.h"
#include "platform/code_pages.h"

using namespace std::string_literals;

namespace {

// Seven bits go into each byte, so bit 7 stays clear and at most 28 bits fit. 300 = 2 * 128 + 44
// becomes 00 00 02 2C.
std::string Syncsafe(uint32_t v) {
  return {static_cast<char>((v >> 21) & 0x7F), static_cast<char>((v >> 14) & 0x7F),
          static_cast<char>((v >> 7) & 0x7F), static_cast<char>(v & 0x7F)};
}
std::string Big32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// The header is ten bytes: name, size as a plain 32-bit number, and two flag bytes. The size
// counts the body alone.
std::string Frame23(const std::string& name, const std::string& body) {
  return name + Big32(body.size()) + "\0\0"s + body;
}
std::string Frame24(const std::string& name, const std::string& body) {
  return name + Syncsafe(body.size()) + "\0\0"s + body;
}
// Version 2.2 has three-letter names, three size bytes and no flags, so a header is six bytes.
// Dropping the top byte of the size limits a body to less than 16 MB.
std::string Frame22(const std::string& name, const std::string& body) {
  return name + Big32(body.size()).substr(1) + body;
}
// The size in the tag header leaves out the header's own ten bytes. The flags used here are 0x80
// for unsynchronisation and 0x40 for an extended header.
std::string Tag(int major, const std::string& frames, int flags = 0) {
  return "ID3"s + static_cast<char>(major) + '\0' + static_cast<char>(flags) + Syncsafe(frames.size()) +
         frames;
}

// The last 128 bytes of a file: ID3v1.1 with a track number.
std::string V1(const std::string& title, const std::string& year, int track) {
  // Each replace() must put in as many bytes as it takes out, or the block would no longer be 128
  // bytes long. The title field ends before offset 33 and the year has four places. Byte 125 stays
  // 0, which is what marks byte 126 as a track number.
  std::string b = "TAG" + std::string(125, '\0');
  b.replace(3, title.size(), title);
  b.replace(33, 6, "Artist");
  b.replace(63, 5, "Album");
  b.replace(93, year.size(), year);
  b[126] = static_cast<char>(track);
  return b;
}

// Turns the field into a string, so that EXPECT_EQ compares characters and not addresses.
std::u16string Text(const WCHAR* s) { return s; }

struct Read {
  // The tags start zeroed, so an empty text or a 0 after the read means that the reader stored
  // nothing there.
  MusicTags tags{};
  Id3Result result;
  int found = 0;
};

Read ReadAll(const std::string& bytes, bool picture = false, BYTE fast = 0) {
  Read r;
  MemorySource source(bytes.data(), bytes.size());
  r.found = ReadId3TagsFrom(source, &r.tags, fast, picture, &r.result);
  return r;
}

std::string PictureOf(const Read& r) {
  return std::string(r.result.pictureBytes.begin(), r.result.pictureBytes.end());
}

}  // namespace

TEST(Id3TextTest, Encodings) {
  // The result and the buffer are judged separately. A body that cannot be decoded gives 0 and
  // leaves the old text, while a body that is merely empty or cut after its encoding byte gives 1
  // and clears it. In UTF-8 an unfinished character at the end (E2 82) is dropped, but a stray
  // byte in the middle becomes U+FFFD.
  struct Case {
    const char* what;
    std::string body;
    int decoded;
    std::u16string text;
  } cases[] = {
      {"UTF-16 with FF FE", "\x01\xFF\xFEH\0i\0\0\0"s, 1, u"Hi"},
      {"UTF-16 big-endian without mark", "\x02\0H\0i"s, 1, u"Hi"},
      {"UTF-16 with FE FF, odd byte dropped", "\x01\xFE\xFF\0H\0"s, 1, u"H"},
      {"UTF-16 without a mark is not decoded", "\x01H\0i\0"s, 0, u"keep"},
      {"mark without its bytes", "\x01\xFF"s, 1, u""},
      {"encoding 1 with nothing", "\x01"s, 1, u""},
      {"ANSI Windows-1252", "\0Caf\xE9"s, 1, u"Caf\u00E9"},
      {"ANSI that is valid UTF-8", "\0Caf\xC3\xA9"s, 1, u"Caf\u00E9"},
      {"ANSI up to the zero byte", "\0one\0two"s, 1, u"one"},
      {"UTF-8 with a 4-byte form",
       "\x03Gr\xC3\xBC\xC3\x9F"
       "e \xF0\x9F\x8E\xB5"s,
       1, u"Gr\u00FC\u00DFe \U0001F3B5"},
      {"UTF-8 cut inside a character",
       "\x03"
       "ab\xE2\x82"s,
       1, u"ab"},
      {"UTF-8 stray continuation byte",
       "\x03"
       "a\x80z"s,
       1, u"a\uFFFDz"},
      {"unknown encoding", "\x07text"s, 0, u"keep"},
  };
  for (const Case& c : cases) {
    // A copy of exactly the body's size, so that a read past it is caught by the sanitizers.
    std::vector<BYTE> body(c.body.begin(), c.body.end());
    // The text put in beforehand tells an untouched buffer from a cleared one.
    WCHAR out[MUSIC_TAG_TEXT] = u"keep";
    EXPECT_EQ(DecodeId3Text(body.data(), body.size(), out, MUSIC_TAG_TEXT), c.decoded) << c.what;
    EXPECT_EQ(Text(out), c.text) << c.what;
  }
}

TEST(Id3TextTest, LongTextsStopAtTheField) {
  struct Case {
    // The 1200 bytes of the UTF-16 bodies are 600 code units, as many characters as in the
    // single-byte bodies.
    std::string body;
  } cases[] = {{"\0"s + std::string(600, 'a')},
               {"\x03"s + std::string(600, 'a')},
               {"\x01\xFF\xFE"s + std::string(1200, 'a')},
               {"\x02"s + std::string(1200, 'a')}};
  for (const Case& c : cases) {
    std::vector<BYTE> body(c.body.begin(), c.body.end());
    WCHAR out[MUSIC_TAG_TEXT + 1];
    // The element behind the size given to the decoder holds a mark. The text may fill
    // MUSIC_TAG_TEXT - 1 characters plus its terminator, and the mark must survive.
    out[MUSIC_TAG_TEXT] = u'#';
    ASSERT_EQ(DecodeId3Text(body.data(), body.size(), out, MUSIC_TAG_TEXT), 1);
    EXPECT_EQ(Text(out).size(), MUSIC_TAG_TEXT - 1u);
    EXPECT_EQ(out[MUSIC_TAG_TEXT], u'#');
  }
}

TEST(Id3TagTest, TextFramesOfEachVersion) {
  // An octal escape takes at most three digits, so "\0003/12" is a zero encoding byte followed by
  // "3/12", and the track is the number before the slash. The extended header's size of 6 does not
  // count its own four bytes, so the frames begin ten bytes into the tag body.
  struct Case {
    const char* what;
    std::string tag;
  } cases[] = {
      {"2.3", Tag(3, Frame23("TIT2", "\x01\xFF\xFEH\0i\0\0\0"s) + Frame23("TPE1", "\0Artist"s) +
                         Frame23("TALB",
                                 "\x03"
                                 "Album"s) +
                         Frame23("TRCK", "\0003/12"s))},
      {"2.4, and a 20 000-byte picture stepped over",
       Tag(4, Frame24("APIC", std::string(20000, 'p')) + Frame24("TIT2", "\0Hi"s) +
                  Frame24("TPE1", "\0Artist"s) + Frame24("TALB", "\0Album"s) + Frame24("TRCK", "\0003"s))},
      {"2.2", Tag(2, Frame22("TT2", "\0Hi"s) + Frame22("TP1", "\0Artist"s) + Frame22("TAL", "\0Album"s) +
                         Frame22("TRK", "\0003/9"s))},
      {"2.3 with an extended header",
       Tag(3,
           Big32(6) + std::string(6, '\0') + Frame23("TIT2", "\0Hi"s) + Frame23("TPE1", "\0Artist"s) +
               Frame23("TALB", "\0Album"s) + Frame23("TRCK", "\0003"s),
           0x40)},
  };
  for (const Case& c : cases) {
    // The ID3v1 block has another title, year and track, so a value taken from it would show in
    // the checks.
    Read r = ReadAll(c.tag + std::string(200, '\0') + V1("Other", "1999", 9));
    EXPECT_EQ(r.found, 1) << c.what;
    EXPECT_EQ(Text(r.tags.title), u"Hi") << c.what;
    EXPECT_EQ(Text(r.tags.artist), u"Artist") << c.what;
    EXPECT_EQ(Text(r.tags.album), u"Album") << c.what;
    EXPECT_EQ(r.tags.track, 3) << c.what;
    // The ID3v1 tag behind is not read when the ID3v2 tag gave text.
    EXPECT_EQ(r.tags.year, 0) << c.what;
  }
  // The 20 000-byte frame's size bytes are 00 01 1C 20 (syncsafe).
  EXPECT_EQ(Syncsafe(20000), "\x00\x01\x1C\x20"s);
}

TEST(Id3TagTest, WhenTheFirstTagFailsTheSecondIsRead) {
  std::string v1 = V1("Song    ", "1999", 7);
  // Each row fails at a different point: the version, the frame names, the text decoding, the tag
  // size or the header itself. Four size bytes of 7F claim 268435455 bytes. In all of them the
  // reader must go on to the last 128 bytes of the input.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"major version 5", Tag(5, Frame23("TIT2", "\0Hi"s)) + v1},
      {"no text frames", Tag(3, Frame23("PRIV", "owner\0data"s)) + v1},
      {"only an undecodable text", Tag(3, Frame23("TIT2", "\x01H\0i\0"s)) + v1},
      {"tag claims more than the file", "ID3\x03\0\0\x7F\x7F\x7F\x7F"s + std::string(300, '\0') + v1},
      {"tag header cut short", "ID3\x03\0"s + std::string(200, 'x') + v1},
      {"ID3v1 alone", std::string(1000, '\0') + v1},
  };
  for (const Case& c : cases) {
    Read r = ReadAll(c.bytes);
    EXPECT_EQ(r.found, 1) << c.what;
    // The title was stored as "Song" with four spaces behind it, so trailing padding is removed.
    EXPECT_EQ(Text(r.tags.title), u"Song") << c.what;
    EXPECT_EQ(Text(r.tags.artist), u"Artist") << c.what;
    EXPECT_EQ(Text(r.tags.album), u"Album") << c.what;
    EXPECT_EQ(r.tags.year, 1999) << c.what;
    EXPECT_EQ(r.tags.track, 7) << c.what;
  }
  // An ID3v1.0 tag (byte 125 not 0) has no track; a file shorter than 128 bytes has no ID3v1 tag.
  std::string v10 = V1("Song", "19x9", 7);
  // With a nonzero byte 125 the comment field runs on to byte 126, and the 7 there is no longer a
  // track.
  v10[125] = 'c';
  Read r = ReadAll(v10);
  EXPECT_EQ(r.tags.track, 0);
  // The year is read up to the first character that is not a digit, so "19x9" gives 19.
  EXPECT_EQ(r.tags.year, 19);
  EXPECT_EQ(ReadAll(v1.substr(1)).found, 0);
}

TEST(Id3TagTest, HostileSizesEndTheWalk) {
  std::string title = Frame23("TIT2", "\0Hi"s);
  // In the first four rows a good title comes before the bad frame, and it must be kept. The sizes
  // near 4 GB test 32-bit sums: the title frame takes 13 bytes, and 13 + 10 + 0xFFFFFFF0 wraps to
  // 7, which would look like a place inside the tag. In the last row the title lies behind the
  // false extended header and text must still be found.
  struct Case {
    const char* what;
    std::string tag;
  } cases[] = {
      {"frame size past the tag", Tag(3, title + "TPE1" + Big32(1000) + "\0\0\0x"s)},
      {"frame size near 4 GB", Tag(3, title + "TPE1" + Big32(0xFFFFFFF0u) + "\0\0\0x"s)},
      {"syncsafe frame size past the tag", Tag(4, Frame24("TIT2", "\0Hi"s) + "TPE1\x7F\x7F\x7F\x7F\0\0\0x"s)},
      {"2.2 frame size past the tag",
       Tag(2, Frame22("TT2", "\0Hi"s) + "TP1\xFF\xFF\xFF" + std::string(8, 'x'))},
      {"extended header larger than the tag", Tag(3, Big32(0xFFFFFFF0u) + title, 0x40)},
  };
  for (const Case& c : cases) {
    Read r = ReadAll(c.tag);
    EXPECT_EQ(r.found, 1) << c.what;
    // The bad frames do have a byte of text, "x", so an empty artist shows that such a frame is
    // dropped and not clipped to what is left.
    EXPECT_EQ(Text(r.tags.artist), u"") << c.what;
  }
  // Size bytes with bit 7 set are read with that bit masked.
  std::string tag = Tag(3, title + std::string(100, '\0'));
  // The tag body is 13 + 100 = 113 bytes, so the last size byte goes from 0x71 to 0xF1. Masked it
  // is 113 again; unmasked it would claim 241 bytes, more than there are.
  tag[9] = static_cast<char>(tag[9] | 0x80);
  Read r = ReadAll(tag);
  EXPECT_EQ(Text(r.tags.title), u"Hi");
  // Tags too short for their walk are refused.
  EXPECT_EQ(ReadAll("ID3\x03\0\0\0\0\0\x05xxxxx"s).found, 0);
}

TEST(Id3PictureTest, PictureFrames) {
  // Each FF 00 pair loses its zero, so 13 stored bytes become 10. FF 00 00 turns into FF 00, which
  // shows that only one zero is removed and that the result is not scanned again.
  const std::string jpeg_stored = "\xFF\xD8\xFF\x00\xE0\x01\xFF\x00\x00\x02\xFF\x00\xD9"s;
  const std::string jpeg_restored = "\xFF\xD8\xFF\xE0\x01\xFF\x00\x02\xFF\xD9"s;
  // The FF 00 at the end must come through as it is: removing zeros is for JPEG data, and in a PNG
  // these are real bytes.
  const std::string png = "\x89PNG\r\n\x1A\n\xFF\x00"s;
  // The body is an encoding byte, the MIME type with its zero, and then the picture type, the
  // description and the data, all given in rest. The "\x03\0" in the rows is a picture type with
  // an empty description.
  auto apic = [](const std::string& mime, const std::string& rest) {
    return Frame23("APIC", "\0"s + mime + "\0"s + rest);
  };
  // With fast set, the JPEG keeps its inserted zeros and whatever follows its end marker. The
  // UTF-16 description begins with FF FE, so a search for the first 0xFF that started too early
  // would take the byte order mark for the start of the picture. That JPEG has no end marker and
  // is kept to the end of the frame.
  struct Case {
    const char* what;
    std::string tag;
    BYTE fast;
    std::string picture;
  } cases[] = {
      {"unsynchronised JPEG restored up to its end marker",
       Tag(3, apic("image/jpeg", "\x03\0"s + jpeg_stored + "trailing")), 0, jpeg_restored},
      {"the same as stored when asked fast", Tag(3, apic("image/jpeg", "\x03\0"s + jpeg_stored + "tr")), 1,
       jpeg_stored + "tr"},
      {"PNG starts at its 0x89", Tag(3, apic("image/png", "\x03logo\0"s + png)), 0, png},
      {"a description holding 0xFF is stepped over",
       Tag(3, Frame23("APIC",
                      "\x01image/jpeg\0\x03\xFF\xFE"
                      "c\0\0\0"s +
                          "\xFF\xD8\xFF\xE0pic"s)),
       0, "\xFF\xD8\xFF\xE0pic"s},
      {"the last of two pictures",
       Tag(3, apic("image/jpeg", "\x03\0\xFF\xD8one"s) + apic("image/jpeg", "\x03\0\xFF\xD8two"s)), 0,
       "\xFF\xD8two"s},
      {"no start byte leaves it empty", Tag(3, apic("image/jpeg", "\x03\0nothing"s)), 0, ""},
      {"version 2.2", Tag(2, Frame22("PIC", "\0JPG\x03\0\xFF\xD8\xFF\xE0x"s)), 0, "\xFF\xD8\xFF\xE0x"s},
      {"version 2.4", Tag(4, Frame24("APIC", "\0image/png\0\x03\0"s + png)), 0, png},
  };
  for (const Case& c : cases) {
    Read r = ReadAll(c.tag, true, c.fast);
    // The flag reports that a picture frame was met, not that it had data: it is also set in the
    // row whose picture comes out empty.
    EXPECT_TRUE(r.result.picture) << c.what;
    EXPECT_EQ(PictureOf(r), c.picture) << c.what;
  }
  // Without the request no picture is taken.
  EXPECT_FALSE(ReadAll(Tag(3, apic("image/png", "\x03\0"s + png))).result.picture);
}

namespace {

// ID3 unsynchronisation as a tagger applies it: a 0x00 behind every 0xFF.
std::string Unsynchronise(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    out += c;
    if (c == '\xFF') out += '\0';
  }
  return out;
}

// A version 2.4 frame whose size is written as a plain 32-bit number, as some taggers do.
std::string Frame24Plain(const std::string& name, const std::string& body) {
  return name + Big32(body.size()) + "\0\0"s + body;
}

}  // namespace

TEST(Id3TagTest, PlainFrameSizesInVersion24) {
  // Sizes of 200 and 300 bytes: read as synchsafe they land inside the frames.
  const std::string title(199, 't');
  const std::string picture = "\xFF\xD8\xFF\xE0"s + std::string(296, '\x81');
  // The title body is 200 bytes, written as 00 00 00 C8; taken as seven-bit groups that is 72, in
  // the middle of the title. The picture body is 314 bytes, 00 00 01 3A, which would read as 186.
  // Only the plain reading leads to the next frame name, and the artist comes last so that it is
  // found only if both sizes were read right.
  const std::string frames = Frame24Plain("TIT2", "\0"s + title) +
                             Frame24Plain("APIC", "\0image/jpeg\0\x03\0"s + picture) +
                             Frame24Plain("TPE1", "\0Artist"s);
  // The two tails differ in what follows the last frame: nothing at all, or zeros where a name
  // would be.
  struct Case {
    const char* what;
    std::string tag;
  } cases[] = {
      {"frames then the end of the tag", Tag(4, frames)},
      {"frames then padding", Tag(4, frames + std::string(50, '\0'))},
  };
  for (const Case& c : cases) {
    Read r = ReadAll(c.tag, true);
    EXPECT_EQ(Text(r.tags.title), Utf8ToWide(title)) << c.what;
    EXPECT_EQ(Text(r.tags.artist), u"Artist") << c.what;
    EXPECT_EQ(PictureOf(r), picture) << c.what;
  }
  // Synchsafe sizes that land right keep their reading, even where the plain reading would land too.
  Read r = ReadAll(Tag(4, Frame24("TIT2", "\0"s + title) + Frame24("TPE1", "\0Artist"s)));
  // Here the 200 is stored as 00 00 01 48. A plain reading would make it 328, more than the 227
  // bytes of the whole tag body.
  EXPECT_EQ(Text(r.tags.title), Utf8ToWide(title));
  EXPECT_EQ(Text(r.tags.artist), u"Artist");
}

TEST(Id3TagTest, UnsynchronisedTags) {
  // UTF-16 texts begin with FF FE: unsynchronisation stores FF 00 FE.
  const std::string title = "\x01\xFF\xFEH\0i\0"s, artist = "\x01\xFF\xFE\xE9\0\0\0"s;
  const std::string picture = "\xFF\xD8\xFF\xE0\x01\xFF\x02\xFF\xD9"s;
  const std::string apic23 = Frame23("APIC", "\0image/jpeg\0\x03\0"s + picture);
  // Version 2.4 marks each frame (flag 0x02), here one also with a data length indicator (flag 0x01).
  auto frame24 = [](const std::string& name, const std::string& body, bool length_indicator) {
    // The length indicator gives the size before unsynchronisation and stands in front of the
    // body, while the frame size counts the indicator and the inserted zeros. The 7-byte artist
    // body is stored as 8 bytes, so its frame size is 4 + 8 = 12.
    std::string stored = (length_indicator ? Syncsafe(body.size()) : ""s) + Unsynchronise(body);
    return name + Syncsafe(stored.size()) + "\0"s + char(length_indicator ? 0x03 : 0x02) + stored;
  };
  // In the tag-wide rows the frame headers were made before the zeros went in: the title frame
  // says 7 bytes but takes up 8. The zeros must therefore be removed from the whole tag before the
  // walk, whereas in version 2.4 the sizes describe the stored bytes and each body is restored by
  // itself.
  struct Case {
    const char* what;
    std::string tag;
  } cases[] = {
      {"2.3, tag-wide",
       Tag(3, Unsynchronise(Frame23("TIT2", title) + apic23 + Frame23("TPE1", artist)), 0x80)},
      {"2.2, tag-wide", Tag(2,
                            Unsynchronise(Frame22("TT2", title) + Frame22("PIC", "\0JPG\x03\0"s + picture) +
                                          Frame22("TP1", artist)),
                            0x80)},
      {"2.4, per frame",
       Tag(4,
           frame24("TIT2", title, false) + frame24("APIC", "\0image/jpeg\0\x03\0"s + picture, true) +
               frame24("TPE1", artist, true),
           0x80)},
  };
  for (const Case& c : cases) {
    Read r = ReadAll(c.tag, true);
    EXPECT_EQ(Text(r.tags.title), u"Hi") << c.what;
    EXPECT_EQ(Text(r.tags.artist), u"\u00E9") << c.what;
    // The picture holds FF in front of D8, E0, 02 and D9, so a missed or doubled restoration would
    // change its bytes.
    EXPECT_EQ(PictureOf(r), picture) << c.what;
  }
}

TEST(Id3TagTest, TagLongerThanTheFile) {
  // The tag claims 5000 bytes; the file ends inside the third frame: the first two are read.
  std::string tag = Tag(
      3, Frame23("TIT2", "\0Hi"s) + Frame23("TPE1", "\0Artist"s) + Frame23("TALB", "\0Album that is cut"s));
  // The album frame announces 18 bytes and 14 are left. The size bytes at offsets 6 to 9 are then
  // overwritten, so the claimed tag also runs past the end of the input.
  tag.resize(tag.size() - 4);
  tag.replace(6, 4, Syncsafe(5000));
  Read r = ReadAll(tag);
  EXPECT_EQ(r.found, 1);
  EXPECT_EQ(Text(r.tags.title), u"Hi");
  EXPECT_EQ(Text(r.tags.artist), u"Artist");
  // The frame that is cut gives no text at all, not even the part of it that is there.
  EXPECT_EQ(Text(r.tags.album), u"");
}
