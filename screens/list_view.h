// The list view: the player's kinetic list widget and, at the same time, the container of the library
// lists (Songs, Artists, Albums, Playlists, On-The-Go and the song lists of an album, an artist or a
// playlist). It holds an ordered list of items (a key and a display text each), a few special head
// rows with fixed keys, a selection mode (normal, add, edit), per-item marks, and a ring of pre-rendered
// row images that follows the scroll offset, so that drawing a frame only blits images.
//
// Scrolling and pen input are in list_view_input.cpp; the folder pictures and two-line captions of
// thumbnail rows (the Albums lists) in list_view_pictures.cpp.
//
// Threads: only the main thread calls these operations, except BuildSlotCaches, which the list-picture
// thread runs. The slot keys are the only state both touch; slot_lock guards them, so a key is never
// read half written. The thread writes cache files only (each renamed into place whole); the main
// thread reads them and loads the pictures into the slots itself.
#pragma once

#include <atomic>
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <vector>

#include "gfx/brush.h"
#include "gfx/image.h"
#include "platform/gdi.h"
#include "platform/types.h"

struct GfxDisplay;
class MusicInfo;

// Modes.
#define LIST_MODE_NORMAL 0
#define LIST_MODE_ADD 1
#define LIST_MODE_EDIT 2

// Slot row types.
#define ROW_PLAIN 0
#define ROW_SHUFFLE 1
#define ROW_ALL_SONGS 2
#define ROW_ON_THE_GO 4
#define ROW_BUTTON 8

// Shuffle kinds.
#define SHUFFLE_NONE 0
#define SHUFFLE_SONGS 1
#define SHUFFLE_ALBUMS 2

// Item flag bit 0: marked in add mode (drawn at half alpha, not pressable).
#define ITEM_MARKED 1

// Keys of the rows the widget knows.
#define KEY_BUTTON u"button"
#define KEY_SSHUFFLE u"sshuffle"
#define KEY_ASHUFFLE u"ashuffle"
#define KEY_ALL_SONGS u"allsongs"
#define KEY_ON_THE_GO u"onthego"
#define KEY_ADD_ALL_SONGS u"addallsongs"

// Capacity of a slot key (a folder path).
#define SLOT_KEY_CHARS 260

struct ListItem {
  std::u16string key;
  std::u16string text;
};
using ListItems = std::list<ListItem>;

class ListView {
 public:
  ListView();
  ~ListView();
  ListView(const ListView&) = delete;
  ListView& operator=(const ListView&) = delete;

  // Set-up, called by the screens when a list is built, in this order.
  void SetGeometry(GfxDisplay* display, int32_t top_band_height, int32_t width, int32_t row_height,
                   int32_t right_inset, int32_t left_inset, int32_t list_top, uint16_t separator_colour,
                   uint16_t pressed_colour);
  void SetFonts(int32_t first_line_height, int32_t second_line_height, HFONT first_font, HFONT second_font,
                COLORREF text_colour, COLORREF text_background, COLORREF second_line_colour,
                COLORREF second_line_background);
  void SetArea(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void SetPositions(int32_t indicator_left, int32_t indicator_right, uint16_t indicator_colour);
  void SetRowPictures(const GfxImage* add_mark, const GfxImage* edit_left, const GfxImage* edit_right);
  void SetMode(BYTE mode);
  void SetCurrentMarker(const GfxImage* picture);
  void SetEndPicture(const GfxImage* picture);
  void SetThumbnails(MusicInfo* media_reader, BYTE fast_album_picture, const WCHAR* temporary_picture_path,
                     int32_t thumbnail_size, const GfxImage* default_thumbnail);
  void SetButtonCaptions(const WCHAR* left, const WCHAR* right);
  void SetTop(int32_t y);

  // Items.
  void AddItem(const WCHAR* key, const WCHAR* text);
  void AddButtonRow(const GfxImage* picture);
  void AddShuffleRow(const WCHAR* text, const GfxImage* icon, BYTE kind);
  void AddAllSongsRow(const WCHAR* text);
  void AddOnTheGoRow(const WCHAR* text, BYTE state);
  void AddAddAllSongsRow(const WCHAR* text);
  void RestoreSpecialRows();
  void RemoveHeadRows();
  void Clear();
  int RemovePressed();
  void Rebuild(BYTE thumbnails);

  // Queries.
  int32_t GetCount() const;
  int32_t GetItemCount() const;
  int32_t HeadRowCount() const;
  int32_t PressedItemIndex() const;
  int GetPressedKey(WCHAR* buffer, size_t capacity) const;
  int IsAllSongsPressed() const;
  int IsAddAllSongsPressed() const;
  BYTE IsOnTheGoPressed() const;
  int ResolveShuffle(WCHAR* buffer, size_t capacity) const;
  bool GetRandomKey(WCHAR* buffer, size_t capacity) const;
  void BeginKeys();
  bool NextKey(WCHAR* buffer, size_t capacity);
  void SelectKey(const WCHAR* key, BYTE keep_position);
  void MarkPressed();

  // Drawing: the visible rows into the display's back buffer, once per frame.
  void Draw();

  // Scrolling and pen input (list_view_input.cpp).
  void ScrollBy(int32_t delta);
  int PenDown(int32_t x, int32_t y, int32_t* pen_y_cell, DWORD* tick_cell);
  int PenMove(int32_t x, int32_t y, double dy, int32_t dt);
  int PenUp(int32_t x, int32_t y, BYTE at_rest, WCHAR* buffer, size_t capacity, int32_t* drag_from);
  void Coast();
  void ResetPress();

  // Row pictures of thumbnail lists (list_view_pictures.cpp).
  // Builds the missing caches of every slot key's folder; a set `quit` ends the pass after the folder
  // in work.
  void BuildSlotCaches(const std::atomic<BYTE>* quit = nullptr);
  int LoadRowPictures(int32_t slot, const WCHAR* folder);
  void RenderTwoLineRow(int32_t slot, const WCHAR* album, const WCHAR* artist);
  // A copy of the slot's key (empty when its caches are complete).
  std::u16string SlotKey(int32_t slot) const;

  // The ring.
  void SyncRing(int32_t distance);
  void RefreshRing();
  void RenderRow(int32_t slot, const ListItem& item);
  // The slot that holds item `index`, -1 when the ring does not hold it.
  int32_t SlotOfIndex(int32_t index) const;
  // Item `index`, or the end when there is none (negative indices included).
  ListItems::iterator ItemAt(int32_t index);
  ListItems::const_iterator ItemAt(int32_t index) const;

  // The record.
  int32_t minimum_offset = 0;
  int32_t offset = 0;
  int32_t sample_time = 0;
  double velocity = 0;
  BYTE overscrolled = 0;
  BYTE left_button_pressed = 0, right_button_pressed = 0;
  BYTE shuffle_kind = SHUFFLE_NONE;
  BYTE has_add_all_row = 0;
  BYTE on_the_go_row = 0;
  BYTE has_button_row = 0;
  BYTE mode = LIST_MODE_NORMAL;
  int32_t top_band_height = 0;
  int32_t width = 0;
  int32_t row_height = 1;
  int32_t right_inset = 0, left_inset = 0;
  int32_t first_line_height = 0, second_line_height = 0;
  int32_t list_top = 0;
  int32_t area_height = 0;
  int32_t content_height = 0;
  int32_t area_left = 0, area_top = 0, area_right = 0, area_bottom = 0;
  int32_t text_width = 0;
  int32_t draw_top = 0;
  int32_t pressed_index = -1;
  int32_t pen_down_x = 0, pen_y = 0;
  int32_t touch_slop = 0;
  int32_t current_index = -1;
  int32_t drag_index = -1;
  DWORD pen_down_tick = 0;
  COLORREF text_colour = 0, text_background = 0xFFFFFF;
  COLORREF second_line_colour = 0, second_line_background = 0xFFFFFF;
  HFONT first_font = nullptr, second_font = nullptr;
  uint16_t separator_colour = 0;
  int32_t ring_start = -1;
  int32_t ring_rows = 2;
  int32_t top_index = 0;
  int32_t slot_count = 0;
  int32_t indicator_left = 0, indicator_right = 0;
  int32_t indicator_length = 0;
  int32_t left_button_x = 0, right_button_x = 0, button_y = 0;
  int32_t drag_y = 0;
  BYTE pen_down = 0;
  BYTE indicator_held = 0;
  BYTE has_end_picture = 0;
  BYTE indicator_enabled = 0;
  BYTE thumbnail_mode = 0;
  BYTE has_all_songs_row = 0;
  BYTE indicator_alpha = 0;
  GfxDisplay* display = nullptr;
  GfxBrush pressed_brush, indicator_brush;
  GfxImage drag_picture;
  const GfxImage* default_thumbnail = nullptr;
  const GfxImage* add_mark = nullptr;
  const GfxImage* edit_left_picture = nullptr;
  const GfxImage* edit_right_picture = nullptr;
  const GfxImage* shuffle_icon = nullptr;
  const GfxImage* current_marker = nullptr;
  const GfxImage* end_picture = nullptr;
  const GfxImage* button_picture = nullptr;
  // Per slot (slot count entries each).
  std::vector<GfxImage> ring_images;
  std::vector<GfxImage> thumbnails;
  std::vector<BYTE> slot_row_types;
  std::vector<BYTE> thumbnail_loaded, caption_loaded;
  // Per item.
  std::vector<BYTE> item_flags;
  ListItems items;
  ListItems::iterator top_node;
  ListItems::iterator cursor;
  BYTE fast_album_picture = 0;
  MusicInfo* media_reader = nullptr;
  std::u16string temporary_picture_path;
  std::u16string head_row_text;
  std::u16string all_songs_text, add_all_text;
  std::u16string left_caption, right_caption;
  BYTE has_right_caption = 0;
  int32_t thumbnail_size = 0;
  int32_t button_width = 0;

 private:
  void SetSlotKey(int32_t slot, const std::u16string& key);
  void ResizeSlots(int32_t count);
  void RenderPlainRow(int32_t slot, const WCHAR* text);
  void RenderHeadText(int32_t slot, const WCHAR* text, bool append_icon, bool boxed);
  void RenderButtonRow(int32_t slot);
  void RenderThumbnailRow(int32_t slot, const ListItem& item);
  void DrawRows(int32_t first_y);
  void DrawSidePicture(const GfxImage* picture, int32_t row_y, BYTE alpha);
  int32_t RowOfPoint(int32_t y) const;

  // Slot keys: the folder of a thumbnail row whose caches were missing when it was rendered. The lock
  // also guards what the cache pass reads of the set-up (display, reader, picture path and size).
  mutable std::mutex slot_lock_;
  std::vector<std::u16string> slot_keys_;
};

// Copies a text into a buffer of `capacity` characters; a text that does not fit is cut at the end.
void CopyListText(const std::u16string& text, WCHAR* buffer, size_t capacity);
