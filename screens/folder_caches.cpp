// The folder caches: "tarvo1.tag", the picture search and the cache building.
#include "screens/folder_caches.h"

#include <cstring>

#include "core/path_helpers.h"
#include "core/whole_file.h"
#include "musicinfo/music_info.h"
#include "musicinfo/music_tags.h"
#include "platform/files.h"
#include "platform/wide_string.h"

namespace {

// Largest well-formed "tarvo1.tag": two counts of at most 254 bytes.
constexpr size_t kTagCacheMaxBytes = 2 + 254 + 254;

// Cuts the text to fit and ends it with a NUL whenever there is room for one: "abcdef" into
// capacity 4 gives "abc". A null source gives an empty text.
void CopyText(const WCHAR* src, WCHAR* dest, size_t capacity) {
  if (!dest || capacity == 0) return;
  size_t n = 0;
  if (src)
    while (n + 1 < capacity && src[n]) {
      dest[n] = src[n];
      ++n;
    }
  dest[n] = 0;
}

// One counted text: count byte, UTF-16LE, terminator. The text is cut to TAG_CACHE_TEXT_CHARS
// characters, never inside a surrogate pair.
void AppendCountedText(std::string* out, const WCHAR* text) {
  size_t n = text ? wcslen(text) : 0;
  if (n > TAG_CACHE_TEXT_CHARS) {
    n = TAG_CACHE_TEXT_CHARS;
    // A high surrogate as the last kept character would lose its partner, so it is dropped too.
    if (text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  }
  // The count is in bytes and includes the terminator: "AB" gives 6, followed by 41 00 42 00 00
  // 00. It has to fit in one byte, which is why the text is cut above.
  out->push_back(static_cast<char>(2 * (n + 1)));
  for (size_t i = 0; i < n; ++i) {
    out->push_back(static_cast<char>(text[i] & 0xFF));
    out->push_back(static_cast<char>(text[i] >> 8));
  }
  out->push_back(0);
  out->push_back(0);
}

// Reads one counted text at *at; false unless the count is even, at least 2, lies inside the file and
// ends in a NUL character.
bool ReadCountedText(const uint8_t* bytes, size_t size, size_t* at, WCHAR* text) {
  if (*at >= size) return false;
  const size_t count = bytes[*at];
  const size_t begin = *at + 1;
  // The check above keeps begin within size, so the subtraction cannot wrap around.
  if (count < 2 || count % 2 != 0 || count > size - begin) return false;
  // The terminator is counted and copied as well, so text needs room for up to 127 characters when
  // the count is 254.
  const size_t chars = count / 2;
  if (bytes[begin + count - 2] != 0 || bytes[begin + count - 1] != 0) return false;
  for (size_t i = 0; i < chars; ++i)
    text[i] = static_cast<WCHAR>(bytes[begin + 2 * i] | (bytes[begin + 2 * i + 1] << 8));
  *at = begin + count;
  return true;
}

// True for a directory as well as a file; a null or empty path counts as missing.
bool Exists(const WCHAR* path) {
  return path && path[0] && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

// The first match of the pattern in the folder, as "<folder>\<name>".
int FindFirstMatch(const WCHAR* folder, const WCHAR* pattern, WCHAR* path, size_t capacity) {
  WCHAR search[MAX_PATH];
  if (!FolderFilePath(folder, pattern, search, MAX_PATH)) return 0;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(search, &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int found = 0;
  do {
    // A match whose full path does not fit is passed over like a directory, and the search goes
    // on.
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        FolderFilePath(folder, data.cFileName, path, capacity)) {
      found = 1;
      break;
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return found;
}

// The result is 1 on every path, so callers judge success by the texts, which are empty when there
// is no reader or the file gave no tags.
int ReadTags(MusicInfo* reader, BYTE fast_album_picture, const WCHAR* music_file, const WCHAR* picture_path,
             WCHAR* album, WCHAR* artist) {
  album[0] = 0;
  artist[0] = 0;
  if (!reader) return 1;
  MusicTags tags;
  std::memset(&tags, 0, sizeof(tags));
  if (reader->Open(music_file)) reader->GetTags(&tags, fast_album_picture, picture_path);
  // Runs even when Open failed, so each Open is paired with a Close.
  reader->Close();
  // Forces an end inside each tag field, so CopyText cannot read past it whatever GetTags left
  // there.
  tags.album[MUSIC_TAG_TEXT - 1] = 0;
  tags.artist[MUSIC_TAG_TEXT - 1] = 0;
  CopyText(tags.album, album, TAG_TEXT_CHARS);
  CopyText(tags.artist, artist, TAG_TEXT_CHARS);
  return 1;
}

}  // namespace

bool FolderFilePath(const WCHAR* folder, const WCHAR* name, WCHAR* path, size_t capacity) {
  if (!path || capacity == 0) return false;
  path[0] = 0;
  if (!folder || !folder[0] || !name) return false;
  // A folder of one character is taken as the root and adds nothing before the separator: "\" and
  // "a.jpg" give "\a.jpg", not a doubled backslash.
  const bool root = folder[1] == 0;
  const size_t folder_chars = root ? 0 : wcslen(folder);
  const size_t name_chars = wcslen(name);
  // Counts folder, separator, name and terminator: "\Music" with "folder.jpg" needs 6 + 1 + 10 + 1
  // = 18. A path that is too long is refused, never cut, and path stays empty.
  if (folder_chars + 1 + name_chars + 1 > capacity || folder_chars + 1 + name_chars + 1 > MAX_PATH)
    return false;
  std::memcpy(path, folder, folder_chars * sizeof(WCHAR));
  path[folder_chars] = u'\\';
  std::memcpy(path + folder_chars + 1, name, name_chars * sizeof(WCHAR));
  path[folder_chars + 1 + name_chars] = 0;
  return true;
}

std::string EncodeTagCache(const WCHAR* album, const WCHAR* artist) {
  std::string bytes;
  AppendCountedText(&bytes, album);
  AppendCountedText(&bytes, artist);
  return bytes;
}

bool ParseTagCache(const uint8_t* bytes, size_t size, WCHAR* album, WCHAR* artist) {
  album[0] = 0;
  artist[0] = 0;
  size_t at = 0;
  // Both texts must fill the file exactly; trailing bytes make it invalid. The smallest valid file
  // has 6 bytes, two empty texts of 02 00 00.
  if (ReadCountedText(bytes, size, &at, album) && ReadCountedText(bytes, size, &at, artist) && at == size)
    return true;
  // The album may have been read before the artist failed, so both are cleared to avoid a half
  // result.
  album[0] = 0;
  artist[0] = 0;
  return false;
}

int ReadTagCacheFile(const WCHAR* path, WCHAR* album, WCHAR* artist) {
  album[0] = 0;
  artist[0] = 0;
  std::string bytes;
  if (!ReadFileWhole(path, kTagCacheMaxBytes, &bytes)) return 0;
  return ParseTagCache(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), album, artist) ? 1 : 0;
}

void WriteTagCacheFile(const WCHAR* path, const WCHAR* album, const WCHAR* artist) {
  WriteFileWhole(path, EncodeTagCache(album, artist));
}

int ReadFolderTagCache(const WCHAR* folder, WCHAR* album) {
  WCHAR path[MAX_PATH];
  WCHAR artist[TAG_TEXT_CHARS];
  album[0] = 0;
  if (!FolderFilePath(folder, TAG_CACHE_NAME, path, MAX_PATH)) return 0;
  return ReadTagCacheFile(path, album, artist);
}

int FindAlbumArtFile(const WCHAR* folder, WCHAR* path, size_t capacity) {
  // The large picture wins over the small one, whichever the directory lists first.
  if (FindFirstMatch(folder, u"AlbumArt_*_Large.jpg", path, capacity)) return 1;
  if (FindFirstMatch(folder, u"AlbumArt_*_Small.jpg", path, capacity)) return 1;
  if (path && capacity) path[0] = 0;
  return 0;
}

int FindFolderPicture(const WCHAR* folder, const WCHAR* temporary_picture, WCHAR* path, size_t capacity) {
  static const WCHAR* const kNames[] = {u"folder.jpg", u"cover.jpg", u"folder.jpeg"};
  for (const WCHAR* name : kNames)
    if (FolderFilePath(folder, name, path, capacity) && Exists(path)) return 1;
  if (FindAlbumArtFile(folder, path, capacity)) return 1;
  // On a miss the path is still filled, with the temporary picture's name, so only the return
  // value tells whether the folder has its own picture.
  CopyText(temporary_picture, path, capacity);
  return 0;
}

int FindFirstMusicFile(const WCHAR* folder, WCHAR* name, size_t capacity) {
  WCHAR search[MAX_PATH];
  if (name && capacity) name[0] = 0;
  if (!FolderFilePath(folder, u"*", search, MAX_PATH)) return 0;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(search, &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int found = 0;
  do {
    // Takes the first fitting file in the order the system lists them, which need not be
    // alphabetical. A name too long for the buffer is skipped, not cut.
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsMusicFile(data.cFileName) &&
        wcslen(data.cFileName) < capacity) {
      CopyText(data.cFileName, name, capacity);
      found = 1;
      break;
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return found;
}

int ReadTagsAndPicture(MusicInfo* reader, BYTE fast_album_picture, const WCHAR* music_file,
                       const WCHAR* picture_path, WCHAR* album, WCHAR* artist) {
  // Removing the old file first means that a picture found here afterwards came from this music
  // file.
  DeleteFileW(picture_path);
  return ReadTags(reader, fast_album_picture, music_file, picture_path, album, artist);
}

int ReadTagsOnly(MusicInfo* reader, const WCHAR* music_file, WCHAR* album, WCHAR* artist) {
  return ReadTags(reader, 0, music_file, u"", album, artist);
}

// Settles the folder's texts and picture in one go. The folder's own picture is preferred;
// otherwise one taken from its first music file is kept as "folder.jpg". The picture result is
// empty when neither exists.
void BuildFolderCache(const WCHAR* folder, MusicInfo* reader, BYTE fast_album_picture,
                      const WCHAR* temporary_picture, WCHAR* picture, size_t capacity) {
  WCHAR own[MAX_PATH];
  const int found = FindFolderPicture(folder, temporary_picture, own, MAX_PATH);
  WCHAR cache[MAX_PATH];
  WCHAR album[TAG_TEXT_CHARS];
  WCHAR artist[TAG_TEXT_CHARS];
  album[0] = 0;
  artist[0] = 0;
  // If the path would be too long, the cache is neither read nor written and the texts come from
  // the music file each time.
  const bool has_cache_path = FolderFilePath(folder, TAG_CACHE_NAME, cache, MAX_PATH);
  int read = 0;
  if (has_cache_path && Exists(cache)) read = ReadTagCacheFile(cache, album, artist);
  // Whatever picture another folder left behind is not this folder's.
  if (!found) DeleteFileW(temporary_picture);
  // A valid cache skips the music file altogether. With no picture in the folder either, the
  // temporary file has just been deleted, so the picture result ends up empty.
  if (!read) {
    WCHAR name[MAX_PATH];
    WCHAR music[MAX_PATH];
    if (FindFirstMusicFile(folder, name, MAX_PATH) && FolderFilePath(folder, name, music, MAX_PATH)) {
      // With a picture already in the folder, the temporary file is neither deleted nor written.
      if (found)
        ReadTagsOnly(reader, music, album, artist);
      else
        ReadTagsAndPicture(reader, fast_album_picture, music, temporary_picture, album, artist);
    }
    if (!album[0]) CopyAfterLastChar(u'\\', folder, album, TAG_TEXT_CHARS);
    // Written even when no music file was found, with the fallback album text, so the next call
    // can read the cache. It also replaces a malformed one.
    if (has_cache_path) WriteTagCacheFile(cache, album, artist);
  }
  if (found) {
    CopyText(own, picture, capacity);
    return;
  }
  CopyText(u"", picture, capacity);
  WCHAR target[MAX_PATH];
  if (!Exists(temporary_picture) || !FolderFilePath(folder, u"folder.jpg", target, MAX_PATH)) return;
  // TRUE makes the copy fail rather than overwrite an existing file. The test below looks at the
  // target itself, so a "folder.jpg" that appeared meanwhile is used too.
  CopyFileW(temporary_picture, target, TRUE);
  if (Exists(target)) CopyText(target, picture, capacity);
}
