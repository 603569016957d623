// Row pictures of the album thumbnail lists: loading a row's caption and thumbnail from its folder's
// caches, the two-line caption, and the cache pass of the list-picture thread.
#include <algorithm>
#include <vector>

#include "gfx/blit.h"
#include "gfx/picture.h"
#include "gfx/raw_image.h"
#include "gfx/text.h"
#include "platform/files.h"
#include "screens/folder_caches.h"
#include "screens/list_view.h"

namespace {
constexpr UINT kLineFormat = DT_WORD_ELLIPSIS | DT_SINGLELINE | DT_VCENTER;

bool FileThere(const WCHAR* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }
}  // namespace

// Both lines are rendered before the ring image is touched, so a failure of either leaves the
// slot's earlier picture in place.
void ListView::RenderTwoLineRow(int32_t slot, const WCHAR* album, const WCHAR* artist) {
  if (slot < 0 || slot >= slot_count || text_width <= 0) return;
  GfxImage first, second;
  InitImage(&first);
  InitImage(&second);
  if (RenderTextWithFont(&first, display, first_font, text_colour, album, kLineFormat, text_width,
                         first_line_height, 0, text_background, 0, 0) &&
      RenderTextWithFont(&second, display, second_font, second_line_colour, artist, kLineFormat, text_width,
                         second_line_height, 0, second_line_background, 0, 0)) {
    const int32_t gap = second_line_height / 8;
    GfxImage* image = &ring_images[static_cast<size_t>(slot)];
    if (CreateBlankImage(image, display, text_width, first.height + second.height + gap, 0xFF, 0, 0)) {
      DrawImageToImage(image, display, &first, 0, 0, 0, 0, 0, 0, SRCCOPY, 32);
      DrawImageToImage(image, display, &second, 0, first.height + gap, 0, 0, 0, 0, SRCCOPY, 32);
    }
  }
  DestroyImage(&first);
  DestroyImage(&second);
}

// Can be called again for the same slot: a part whose flag is set is skipped. With the caption
// cached but no thumbnail yet, the first call loads the caption and returns 0; a later call reads
// just the thumbnail and then returns 1.
int ListView::LoadRowPictures(int32_t slot, const WCHAR* folder) {
  if (slot < 0 || slot >= slot_count || !thumbnail_mode) return 0;
  const size_t s = static_cast<size_t>(slot);
  WCHAR path[MAX_PATH];
  if (!caption_loaded[s] && FolderFilePath(folder, TAG_CACHE_NAME, path, MAX_PATH) && FileThere(path)) {
    WCHAR album[TAG_TEXT_CHARS];
    WCHAR artist[TAG_TEXT_CHARS];
    if (ReadTagCacheFile(path, album, artist)) {
      RenderTwoLineRow(slot, album, artist);
      caption_loaded[s] = 1;
    }
  }
  if (!thumbnail_loaded[s] && FolderFilePath(folder, THUMBNAIL_CACHE_NAME, path, MAX_PATH) &&
      FileThere(path) && LoadRawImage(&thumbnails[s], path, nullptr)) {
    thumbnail_loaded[s] = 1;
  }
  return caption_loaded[s] && thumbnail_loaded[s];
}

void ListView::RenderThumbnailRow(int32_t slot, const ListItem& item) {
  const size_t s = static_cast<size_t>(slot);
  slot_row_types[s] = ROW_PLAIN;
  // The slot may have held another item before, so its flags are cleared first; otherwise
  // LoadRowPictures would keep the old item's pictures.
  thumbnail_loaded[s] = 0;
  caption_loaded[s] = 0;
  if (LoadRowPictures(slot, item.key.c_str())) {
    SetSlotKey(slot, u"");
    return;
  }
  // This hands the folder to BuildSlotCaches; the empty key above leaves that pass nothing to do
  // for the slot.
  SetSlotKey(slot, item.key);
  // Until the caption is cached the row shows its text in one line; a caption that did load stays.
  if (!caption_loaded[s]) RenderPlainRow(slot, item.text.c_str());
}

void ListView::BuildSlotCaches(const std::atomic<BYTE>* quit) {
  std::vector<std::u16string> folders;
  GfxDisplay* target;
  MusicInfo* reader;
  BYTE fast;
  std::u16string temporary;
  int32_t size;
  {
    // The lock is held for the copying alone, not for the file work, so the main thread does not
    // wait for a whole pass. Keys set later belong to the next pass. The display and the reader
    // are copied as pointers and must outlive this one.
    std::lock_guard<std::mutex> hold(slot_lock_);
    for (const std::u16string& key : slot_keys_)
      if (!key.empty()) folders.push_back(key);
    target = display;
    reader = media_reader;
    fast = fast_album_picture;
    temporary = temporary_picture_path;
    size = thumbnail_size;
  }
  // One image serves all the folders and is freed once after the loop, also when quit ends it
  // early.
  GfxImage thumbnail;
  InitImage(&thumbnail);
  for (const std::u16string& folder : folders) {
    if (quit && quit->load()) break;
    WCHAR picture[MAX_PATH];
    // Emptied for each folder, so that the picture of an earlier folder cannot become this one's
    // thumbnail.
    picture[0] = 0;
    WCHAR path[MAX_PATH];
    if (FolderFilePath(folder.c_str(), TAG_CACHE_NAME, path, MAX_PATH) && !FileThere(path))
      BuildFolderCache(folder.c_str(), reader, fast, temporary.c_str(), picture, MAX_PATH);
    if (picture[0] && FileThere(picture) &&
        FolderFilePath(folder.c_str(), THUMBNAIL_CACHE_NAME, path, MAX_PATH) && !FileThere(path) &&
        size > 0 && LoadPicture(&thumbnail, target, picture, FIT_THUMBNAIL, size, size, 0))
      SaveRawImage(&thumbnail, path);
  }
  DestroyImage(&thumbnail);
}
