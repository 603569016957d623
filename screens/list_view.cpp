// The list view: set-up, items and head rows, queries, the row ring and drawing.
#include "screens/list_view.h"

#include <algorithm>
#include <cstring>

#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/primitives.h"
#include "gfx/text.h"
#include "platform/clock.h"
#include "platform/wide_string.h"

namespace {

// Rows of a plain list: one line, cut with an ellipsis, centred in the row.
constexpr UINT kRowFormat = DT_WORD_ELLIPSIS | DT_SINGLELINE | DT_VCENTER;

// The old images are destroyed before assign overwrites the structs that hold their buffers.
// InitImage then brings each new entry to the state the render calls and DestroyImage start from.
void InitImages(std::vector<GfxImage>& images, int32_t count) {
  for (GfxImage& image : images) DestroyImage(&image);
  images.assign(static_cast<size_t>(count), GfxImage{});
  for (GfxImage& image : images) InitImage(&image);
}

// A null picture counts as 0 wide, so layout sums with optional icons and grips need no test of
// their own.
int32_t Width(const GfxImage* image) { return image ? image->width : 0; }
int32_t Height(const GfxImage* image) { return image ? image->height : 0; }

// Fills every pixel of the image with one value.
void FillImage(GfxImage* image, uint16_t pixel) {
  const size_t count = static_cast<size_t>(image->width) * static_cast<size_t>(image->height);
  std::fill(image->pixels, image->pixels + count, pixel);
}

}  // namespace

// Copies at most capacity - 1 characters and ends the buffer with a zero. With capacity 4,
// "abcdef" becomes "abc". A null buffer or zero capacity writes nothing.
void CopyListText(const std::u16string& text, WCHAR* buffer, size_t capacity) {
  if (!buffer || capacity == 0) return;
  const size_t n = std::min(text.size(), capacity - 1);
  std::memcpy(buffer, text.data(), n * sizeof(WCHAR));
  buffer[n] = 0;
}

// Both iterators start at end(), so NextKey returns false until BeginKeys has run.
ListView::ListView() {
  InitBrush(&pressed_brush);
  InitBrush(&indicator_brush);
  pressed_brush.kind = GFX_BRUSH;
  indicator_brush.kind = GFX_BRUSH;
  InitImage(&drag_picture);
  top_node = items.end();
  cursor = items.end();
}

// The image structs do not free themselves when the vectors go, so each is destroyed here.
// Pictures and fonts passed in as pointers or handles are left alone, as the list does not own
// them.
ListView::~ListView() {
  for (GfxImage& image : ring_images) DestroyImage(&image);
  for (GfxImage& image : thumbnails) DestroyImage(&image);
  DestroyImage(&drag_picture);
  DestroyBrush(&pressed_brush);
  DestroyBrush(&indicator_brush);
}

// ---- Set-up ----

void ListView::SetGeometry(GfxDisplay* target, int32_t band_height, int32_t list_width, int32_t height,
                           int32_t right, int32_t left, int32_t top, uint16_t separator, uint16_t pressed) {
  {
    // The display pointer changes under slot_lock_, the same lock that covers the slot keys and
    // the thumbnail settings.
    std::lock_guard<std::mutex> hold(slot_lock_);
    display = target;
  }
  top_band_height = band_height;
  width = list_width;
  // At least 1, because SetArea, SyncRing and RowOfPoint divide by the row height and Draw takes a
  // remainder by it.
  row_height = std::max(height, 1);
  right_inset = right;
  left_inset = left;
  list_top = top;
  separator_colour = separator;
  SetBrushColor(&pressed_brush, pressed);
  // Worked out afresh here, while SetEndPicture and SetThumbnails subtract from it, so they must
  // follow this call. A width of 320 with insets of 10 and 10 gives 300; 50 pixel thumbnails leave
  // 250 and a 20 pixel end picture 230.
  text_width = width - right_inset - left_inset;
  // DrawRows skips row images at or above this line. Being one row above the list's top, it still
  // lets a row that is partly scrolled out be drawn.
  draw_top = std::max(list_top - row_height, 0);
  touch_slop = row_height / 4;
  // From here the selection, the scroll state and the head row flags start over, so head rows are
  // declared after this call. The items themselves stay.
  pressed_index = -1;
  current_index = -1;
  shuffle_kind = SHUFFLE_NONE;
  on_the_go_row = 0;
  has_add_all_row = 0;
  has_all_songs_row = 0;
  has_end_picture = 0;
  offset = 0;
  velocity = 0;
  sample_time = 0;
}

// The font handles are only stored. They must outlive the list, since rows are rendered with them
// whenever the ring moves.
void ListView::SetFonts(int32_t first_height, int32_t second_height, HFONT first, HFONT second,
                        COLORREF colour, COLORREF background, COLORREF second_colour,
                        COLORREF second_background) {
  first_line_height = first_height;
  second_line_height = second_height;
  first_font = first;
  second_font = second;
  text_colour = colour;
  text_background = background;
  second_line_colour = second_colour;
  second_line_background = second_background;
}

void ListView::SetArea(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  area_left = left;
  area_top = top;
  area_right = right;
  area_bottom = bottom;
  area_height = bottom - top;
  // The ring holds the full rows of the area plus two, which covers the partly visible rows at
  // both edges while scrolling. An area of 400 with rows of 60 gives 6 + 2 = 8. SetGeometry must
  // have set row_height before.
  ring_rows = std::max(area_height, 0) / row_height + 2;
}

void ListView::SetPositions(int32_t left, int32_t right, uint16_t colour) {
  indicator_left = left;
  indicator_right = right;
  SetBrushColor(&indicator_brush, colour);
}

// Only the pointers are kept, so the pictures must stay alive as long as the list draws.
void ListView::SetRowPictures(const GfxImage* add, const GfxImage* edit_left, const GfxImage* edit_right) {
  add_mark = add;
  edit_left_picture = edit_left;
  edit_right_picture = edit_right;
}

// The mode decides which of the head row methods insert their row, so it is set before they are
// called. Rows already in the list are not touched by a change.
void ListView::SetMode(BYTE new_mode) { mode = new_mode; }

void ListView::SetCurrentMarker(const GfxImage* picture) { current_marker = picture; }

void ListView::SetEndPicture(const GfxImage* picture) {
  end_picture = picture;
  has_end_picture = 1;
  text_width -= Width(picture);
}

// The text gives up the thumbnail's width on every call. The remaining settings are written
// together under slot_lock_, so a holder of that lock sees them as one set.
void ListView::SetThumbnails(MusicInfo* reader, BYTE fast_picture, const WCHAR* picture_path, int32_t size,
                             const GfxImage* default_picture) {
  text_width -= size;
  std::lock_guard<std::mutex> hold(slot_lock_);
  media_reader = reader;
  fast_album_picture = fast_picture;
  temporary_picture_path = picture_path ? picture_path : u"";
  thumbnail_size = size;
  default_thumbnail = default_picture;
}

void ListView::SetButtonCaptions(const WCHAR* left, const WCHAR* right) {
  left_caption = left ? left : u"";
  // Decides between two buttons and a single centred one: a null or empty right caption gives one.
  has_right_caption = right != nullptr && right[0] != 0;
  right_caption = has_right_caption ? right : u"";
}

// Moves the rows' origin only. The ring stays valid, because the row images do not depend on their
// screen position.
void ListView::SetTop(int32_t y) { list_top = y; }

// ---- Items ----

namespace {
// Each head row goes in at the front, so the one added last ends up on top. Every index shifts by
// one, and the ring does not know about it until it is rebuilt.
void PushHead(ListItems& items, const WCHAR* key, const std::u16string& text) {
  items.push_front(ListItem{key, text});
}
}  // namespace

// Appends to the items alone. The ring, the flags and the content height follow in Rebuild, so a
// list is filled first and rebuilt once.
void ListView::AddItem(const WCHAR* key, const WCHAR* text) {
  items.push_back(ListItem{key ? key : u"", text ? text : u""});
}

void ListView::AddButtonRow(const GfxImage* picture) {
  button_picture = picture;
  // The picture holds two states of a button side by side: RenderButtonRow takes the left half,
  // and Draw takes the right half for a pressed button.
  button_width = Width(picture) / 2;
  has_button_row = 1;
  if (mode == LIST_MODE_NORMAL || mode == LIST_MODE_EDIT) PushHead(items, KEY_BUTTON, u"");
}

void ListView::AddShuffleRow(const WCHAR* text, const GfxImage* icon, BYTE kind) {
  // This text is shared with the On-The-Go row, so the last of the two calls decides what
  // RestoreSpecialRows writes into either row.
  head_row_text = text ? text : u"";
  shuffle_icon = icon;
  shuffle_kind = kind;
  // Text, icon and kind are recorded in every mode, but the row is inserted only in normal mode.
  // RestoreSpecialRows can therefore bring it back after add mode.
  if (mode == LIST_MODE_NORMAL && kind != SHUFFLE_NONE)
    PushHead(items, kind == SHUFFLE_SONGS ? KEY_SSHUFFLE : KEY_ASHUFFLE, head_row_text);
}

void ListView::AddAllSongsRow(const WCHAR* text) {
  all_songs_text = text ? text : u"";
  has_all_songs_row = 1;
  if (mode == LIST_MODE_NORMAL) PushHead(items, KEY_ALL_SONGS, all_songs_text);
}

void ListView::AddOnTheGoRow(const WCHAR* text, BYTE state) {
  // The row present among the head rows (the flag outlives a Clear, which must not keep a rebuilt list
  // from getting its row again).
  bool had_row = false;
  // Only the first four rows are searched, since head rows lead the list and HeadRowCount accepts
  // no more than four.
  int32_t heads = 0;
  for (auto item = items.begin(); item != items.end() && heads < 4 && !had_row; ++item, ++heads)
    had_row = item->key == KEY_ON_THE_GO;
  head_row_text = text ? text : u"";
  // The state is updated even when the row is already there, because DrawRows and IsOnTheGoPressed
  // read it from here and not from the item.
  on_the_go_row = state;
  if (!had_row && mode == LIST_MODE_NORMAL) PushHead(items, KEY_ON_THE_GO, head_row_text);
}

// The row exists only in add mode; RestoreSpecialRows takes it out again on the way back to normal
// mode.
void ListView::AddAddAllSongsRow(const WCHAR* text) {
  add_all_text = text ? text : u"";
  has_add_all_row = 1;
  if (mode == LIST_MODE_ADD) PushHead(items, KEY_ADD_ALL_SONGS, add_all_text);
}

// Turns an add mode list back into a normal one. It does not look for normal head rows already
// present, so running it on a list that has them would double them.
void ListView::RestoreSpecialRows() {
  // The add-all row must go first: once other rows are pushed in front of it, it is no longer at
  // the front where this test looks.
  if (has_add_all_row && !items.empty() && items.front().key == KEY_ADD_ALL_SONGS) items.pop_front();
  if (on_the_go_row) PushHead(items, KEY_ON_THE_GO, head_row_text);
  if (shuffle_kind != SHUFFLE_NONE)
    PushHead(items, shuffle_kind == SHUFFLE_SONGS ? KEY_SSHUFFLE : KEY_ASHUFFLE, head_row_text);
  if (has_all_songs_row) PushHead(items, KEY_ALL_SONGS, all_songs_text);
  // A negative ring_start marks the ring as invalid, and the next SyncRing renders every slot
  // again from the first row.
  ring_start = -1;
  top_node = items.begin();
  top_index = 0;
}

void ListView::RemoveHeadRows() {
  // Counted once before the loop, because HeadRowCount shrinks with every row popped and a live
  // bound would stop too early.
  const int32_t heads = HeadRowCount();
  for (int32_t i = 0; i < heads && !items.empty(); ++i) items.pop_front();
  ring_start = -1;
  top_node = items.begin();
  top_index = 0;
  // The cursor might stand on a row just removed, so an enumeration has to begin again with
  // BeginKeys.
  cursor = items.end();
  slot_count = std::min(slot_count, GetCount());
}

// Head row flags, captions and the scroll offset survive, but the head rows themselves are gone
// and must be added again. With slot_count at 0, Draw and SyncRing do nothing until Rebuild.
void ListView::Clear() {
  items.clear();
  item_flags.clear();
  ring_start = -1;
  top_node = items.end();
  cursor = items.end();
  top_index = 0;
  slot_count = 0;
  pressed_index = -1;
}

// Takes the pressed row out of the items and keeps everything that is indexed by row in step.
// Returns 0 and changes nothing when no valid row is pressed.
int ListView::RemovePressed() {
  auto node = ItemAt(pressed_index);
  if (node == items.end()) return 0;
  // An iterator to an erased item may not be used again, so a cursor on this row is parked at
  // end() first.
  if (cursor == node) cursor = items.end();
  items.erase(node);
  if (static_cast<size_t>(pressed_index) < item_flags.size())
    item_flags.erase(item_flags.begin() + pressed_index);
  // The current row is tracked by index, so it moves up when a row before it goes. With row 5
  // current, removing row 3 makes it 4, and removing row 5 itself leaves none.
  if (current_index == pressed_index)
    current_index = -1;
  else if (current_index > pressed_index)
    --current_index;
  pressed_index = -1;
  ring_start = -1;
  top_node = items.begin();
  top_index = 0;
  // The ring may not have more slots than there are rows; the jump in SyncRing relies on count -
  // slot_count not being negative.
  slot_count = std::min(slot_count, GetCount());
  return 1;
}

// The per-slot arrays are sized together, as one slot number indexes them all. The thumbnails stay
// empty outside thumbnail mode, so they may only be read when that mode is on.
void ListView::ResizeSlots(int32_t count) {
  InitImages(ring_images, count);
  InitImages(thumbnails, thumbnail_mode ? count : 0);
  slot_row_types.assign(static_cast<size_t>(count), ROW_PLAIN);
  thumbnail_loaded.assign(static_cast<size_t>(count), 0);
  caption_loaded.assign(static_cast<size_t>(count), 0);
  std::lock_guard<std::mutex> hold(slot_lock_);
  slot_keys_.assign(static_cast<size_t>(count), std::u16string());
}

// Brings ring, flags and scroll limits in line with the current items. It needs SetArea before it
// for ring_rows and area_height, and it clears the marks set in add mode.
void ListView::Rebuild(BYTE thumbnails_on) {
  const int32_t count = GetCount();
  ring_start = -1;
  top_node = items.begin();
  top_index = 0;
  slot_count = std::min(ring_rows, count);
  // Set before ResizeSlots, which reads it to decide whether thumbnails get slots.
  thumbnail_mode = thumbnails_on;
  ResizeSlots(slot_count);
  item_flags.assign(static_cast<size_t>(count), 0);
  content_height = count * row_height;
  // The indicator appears once there are more rows than fit whole. With an area of 400 and rows of
  // 60, ring_rows is 8 and the limit 7 rows, or 420 pixels.
  indicator_enabled = count >= ring_rows - 1 && content_height > 0;
  // The length is to the area what the area is to the content: 400 * 400 / 1200 = 133. Half a row
  // is the least, so that it stays visible in long lists.
  indicator_length =
      content_height > 0 ? std::max(area_height * area_height / content_height, row_height / 2) : 0;
  if (content_height < area_height) {
    minimum_offset = 0;
    offset = 0;
  } else {
    // The end of the list may be scrolled up until a quarter of the area is empty below it. An
    // area of 400 with 1200 of content gives 400 - 100 - 1200 = -900.
    minimum_offset = area_height - area_height / 4 - content_height;
  }
  // Goes last, since it renders into the slots just created. With the ring invalid it starts at
  // row 0, and Draw moves it on to the scroll offset.
  SyncRing(0);
}

// ---- Queries ----

int32_t ListView::GetCount() const { return static_cast<int32_t>(items.size()); }

// The head rows present: the leading rows whose special key has its flag set. The flags alone would
// also count rows a mode leaves out (an all-songs flag in add mode), and the counts would then skip
// ordinary items.
int32_t ListView::HeadRowCount() const {
  int32_t n = 0;
  for (const ListItem& item : items) {
    const std::u16string& key = item.key;
    const bool head = (key == KEY_ON_THE_GO && on_the_go_row) ||
                      ((key == KEY_SSHUFFLE || key == KEY_ASHUFFLE) && shuffle_kind != SHUFFLE_NONE) ||
                      (key == KEY_ADD_ALL_SONGS && has_add_all_row) ||
                      (key == KEY_ALL_SONGS && has_all_songs_row) || (key == KEY_BUTTON && has_button_row);
    // The count ends at the first ordinary row, so a special key further down the list does not
    // count.
    if (!head || n == 4) break;
    ++n;
  }
  return n;
}

int32_t ListView::GetItemCount() const { return std::max(GetCount() - HeadRowCount(), 0); }

// The index among ordinary items. With two head rows, pressed row 5 gives 3, while the head rows
// give -2 and -1, so callers should test for below 0 and not for -1 alone.
int32_t ListView::PressedItemIndex() const { return pressed_index < 0 ? -1 : pressed_index - HeadRowCount(); }

// An index out of range, including the -1 that stands for no row, gives end(), so callers can pass
// pressed_index unchecked.
ListItems::iterator ListView::ItemAt(int32_t index) {
  if (index < 0 || index >= GetCount()) return items.end();
  return std::next(items.begin(), index);
}

ListItems::const_iterator ListView::ItemAt(int32_t index) const {
  if (index < 0 || index >= GetCount()) return items.end();
  return std::next(items.begin(), index);
}

// Returns 0 and leaves the buffer as it was when no row is pressed.
int ListView::GetPressedKey(WCHAR* buffer, size_t capacity) const {
  auto node = ItemAt(pressed_index);
  if (node == items.end()) return 0;
  CopyListText(node->key, buffer, capacity);
  return 1;
}

namespace {
bool PressedKeyIs(const ListView& view, const WCHAR* key) {
  WCHAR buffer[400];
  return view.GetPressedKey(buffer, 400) && wcscmp(buffer, key) == 0;
}
}  // namespace

int ListView::IsAllSongsPressed() const { return PressedKeyIs(*this, KEY_ALL_SONGS) ? 1 : 0; }

int ListView::IsAddAllSongsPressed() const { return PressedKeyIs(*this, KEY_ADD_ALL_SONGS) ? 1 : 0; }

// Returns the row's state instead of 1, so one call tells both that the row was pressed and
// whether the list has songs.
BYTE ListView::IsOnTheGoPressed() const { return PressedKeyIs(*this, KEY_ON_THE_GO) ? on_the_go_row : 0; }

// Returns 1 with the key of a random song in the buffer for the song shuffle, and 2 for the album
// shuffle with its special key still there. Any other row gives 0 with its own key in the buffer,
// as does a song shuffle without ordinary items.
int ListView::ResolveShuffle(WCHAR* buffer, size_t capacity) const {
  if (!GetPressedKey(buffer, capacity)) return 0;
  if (wcscmp(buffer, KEY_SSHUFFLE) == 0) return GetRandomKey(buffer, capacity) ? 1 : 0;
  if (wcscmp(buffer, KEY_ASHUFFLE) == 0) return 2;
  return 0;
}

bool ListView::GetRandomKey(WCHAR* buffer, size_t capacity) const {
  const int32_t ordinary = GetItemCount();
  if (ordinary <= 0) return false;
  // The tick count modulo the item count picks the row, which is why an empty list has to return
  // first. With 10 items, two head rows and a tick count of 1003, n is 3 and row 5 is taken.
  const int32_t n = static_cast<int32_t>(GetTickCount() % static_cast<DWORD>(ordinary));
  auto node = ItemAt(HeadRowCount() + n);
  if (node == items.end()) return false;
  CopyListText(node->key, buffer, capacity);
  return true;
}

// Starts an enumeration of the ordinary items for NextKey. A list of head rows alone begins at its
// end.
void ListView::BeginKeys() {
  const int32_t heads = HeadRowCount();
  cursor = heads >= GetCount() ? items.end() : std::next(items.begin(), heads);
}

bool ListView::NextKey(WCHAR* buffer, size_t capacity) {
  if (cursor == items.end()) return false;
  CopyListText(cursor->key, buffer, capacity);
  ++cursor;
  return true;
}

// Marks the first row with this key as current, counting head rows in the index. A null, empty or
// unknown key leaves no row current.
void ListView::SelectKey(const WCHAR* key, BYTE keep_position) {
  current_index = -1;
  if (!key || !key[0]) return;
  int32_t index = 0;
  for (const ListItem& item : items) {
    if (item.key == key) {
      current_index = index;
      break;
    }
    ++index;
  }
  if (current_index < 0 || keep_position) return;
  // Moves the offset just enough to show the row whole. With list and area top at 40, bottom at
  // 440 and rows of 60, row 10 stands at 640; the offset becomes 440 + 0 - 60 - 640 = -260, which
  // puts it at 380, flush with the bottom.
  const int32_t y = list_top + current_index * row_height + offset;
  if (y < area_top)
    offset += area_top - y;
  else if (y > area_bottom - row_height)
    offset = area_bottom + offset - row_height - y;
  ScrollBy(0);
}

void ListView::MarkPressed() {
  if (mode != LIST_MODE_ADD || pressed_index < 0 || static_cast<size_t>(pressed_index) >= item_flags.size())
    return;
  // In a plain list, pressing the add-all row marks every row, itself included. With thumbnails,
  // just the pressed row is marked.
  if (!thumbnail_mode && has_add_all_row && pressed_index == 0) {
    for (BYTE& flag : item_flags) flag |= ITEM_MARKED;
  } else {
    item_flags[static_cast<size_t>(pressed_index)] |= ITEM_MARKED;
  }
}

// ---- The ring ----

int32_t ListView::SlotOfIndex(int32_t index) const {
  // Maps a row to the slot holding its image, or -1 when the ring is invalid or does not hold the
  // row. With 8 slots, ring_start 3 and top_index 10, row 16 is in slot (3 + 6) % 8 = 1.
  if (slot_count <= 0 || ring_start < 0 || index < top_index || index >= top_index + slot_count) return -1;
  return (ring_start + index - top_index) % slot_count;
}

// Moves the ring so that its top row is the one scrolled to, rendering only rows that come in.
// Slot ring_start always belongs to row top_index and item top_node, so the three must change
// together. The distance is in pixels, positive downwards.
void ListView::SyncRing(int32_t distance) {
  const int32_t count = GetCount();
  if (slot_count <= 0) return;
  // An invalid ring is filled from the first row, whatever the distance.
  if (ring_start < 0) {
    auto node = items.begin();
    for (int32_t s = 0; s < slot_count && node != items.end(); ++s, ++node) RenderRow(s, *node);
    ring_start = 0;
    top_index = 0;
    top_node = items.begin();
    return;
  }
  const int32_t target = std::max(distance, 0) / row_height;
  const int32_t n = std::abs(target - top_index);
  if (n == 0) return;
  if (n < slot_count) {
    if (target > top_index) {
      // Going down, the slot of the row leaving at the top takes the row just below the ring. With
      // 8 slots from row 0, row 8 is rendered into slot 0 and ring_start becomes 1. The loop ends
      // when the last row is in the ring.
      for (int32_t step = 0; step < n && top_index + slot_count < count; ++step) {
        RenderRow(ring_start, *std::next(top_node, slot_count));
        ++top_node;
        ++top_index;
        ring_start = (ring_start + 1) % slot_count;
      }
    } else {
      // Going up, ring_start steps back first, so the slot of the bottom row takes the new top
      // row.
      for (int32_t step = 0; step < n && top_index > 0; ++step) {
        ring_start = ring_start == 0 ? slot_count - 1 : ring_start - 1;
        --top_index;
        --top_node;
        RenderRow(ring_start, *top_node);
      }
    }
    return;
  }
  // A jump: the whole ring again from the new top, which never lies past the last full ring.
  const int32_t new_top = std::clamp(target, 0, count - slot_count);
  if (new_top == top_index) return;  // the ring already holds those rows
  top_node = std::next(items.begin(), new_top);
  top_index = new_top;
  auto node = top_node;
  for (int32_t s = 0; s < slot_count && node != items.end(); ++s, ++node) RenderRow(s, *node);
  ring_start = 0;
}

// Renders the rows the ring already holds once more, each in its own slot, without scrolling.
// top_node is looked up again from top_index first.
void ListView::RefreshRing() {
  if (slot_count <= 0 || ring_start < 0) return;
  top_node = ItemAt(top_index);
  auto node = top_node;
  for (int32_t k = 0; k < slot_count && node != items.end(); ++k, ++node)
    RenderRow((ring_start + k) % slot_count, *node);
}

void ListView::RenderPlainRow(int32_t slot, const WCHAR* text) {
  GfxImage* image = &ring_images[static_cast<size_t>(slot)];
  RenderTextWithFont(image, display, first_font, text_colour, text, kRowFormat, text_width, row_height, 0,
                     text_background, 0, 0);
}

// A head row's text in bold (1.25 times the first line's height): at its natural size, with the shuffle
// icon right of it when asked, or boxed in text width by row height.
void ListView::RenderHeadText(int32_t slot, const WCHAR* text, bool append_icon, bool boxed) {
  GfxImage* image = &ring_images[static_cast<size_t>(slot)];
  const int32_t height = first_line_height + first_line_height / 4;
  if (boxed) {
    RenderText(image, display, height, 600, text_colour, text, kRowFormat, text_width, row_height, 0,
               text_background, 0, 0);
    return;
  }
  GfxImage label;
  InitImage(&label);
  if (!RenderText(&label, display, height, 600, text_colour, text, 0, 0, 0, 0, text_background, 0, 0)) {
    DestroyImage(&label);
    return;
  }
  // Without an icon its width and height count as 0, and the image is exactly as large as the
  // label.
  const GfxImage* icon = append_icon ? shuffle_icon : nullptr;
  const int32_t total_width = label.width + Width(icon);
  const int32_t total_height = std::max(label.height, Height(icon));
  if (CreateBlankImage(image, display, total_width, total_height, 0, 0, 0)) {
    // The label's top left pixel serves as background colour, so the part beside and around the
    // text matches the label's own ground.
    FillImage(image, label.pixels[0]);
    DrawImageToImage(image, display, &label, 0, (total_height - label.height) / 2, 0, 0, 0, 0, SRCCOPY, 32);
    if (icon && icon->pixels)
      DrawImageToImage(image, display, icon, label.width, (label.height - icon->height) / 2, 0, 0, 0, 0,
                       BLEND_ALPHA, 32);
  }
  DestroyImage(&label);
}

void ListView::RenderButtonRow(int32_t slot) {
  GfxImage* image = &ring_images[static_cast<size_t>(slot)];
  // Set before the early returns, so the row is treated as a button row even when there is no
  // picture to draw.
  slot_row_types[static_cast<size_t>(slot)] = ROW_BUTTON;
  if (!button_picture || !button_picture->pixels) return;
  // The left inset is left out because DrawRows places the finished image at left_inset.
  const int32_t row_width = width - left_inset;
  if (!CreateBlankImage(image, display, row_width, button_picture->height, 0xFF, 0, 0)) return;
  int32_t first_x;
  int32_t second_x = 0;
  // Each button is centred in its half. A row of 300 with buttons of 100 gives 25 and 300 - 25 -
  // 100 = 175; a single button would start at 100.
  if (has_right_caption) {
    first_x = (row_width / 2 - button_width) / 2;
    second_x = row_width - first_x - button_width;
  } else {
    first_x = (row_width - button_width) / 2;
  }
  GfxImage caption;
  InitImage(&caption);
  auto draw_button = [&](int32_t x, const std::u16string& text) {
    DrawImageToImage(image, display, button_picture, x, 0, button_width, button_picture->height, 0, 0,
                     BLEND_ALPHA, 32);
    if (text.empty()) return;
    if (!RenderTextWithFont(&caption, display, second_font, second_line_colour, text.c_str(), 0, 0, 0, 0,
                            second_line_background, 0, 0))
      return;
    DrawImageToImage(image, display, &caption, x + (button_width - caption.width) / 2,
                     (button_picture->height - caption.height) / 2, 0, 0, 0, 0, BLEND_TRANSPARENT, 32);
  };
  draw_button(first_x, left_caption);
  if (has_right_caption) draw_button(second_x, right_caption);
  DestroyImage(&caption);
  // From positions inside the image back to screen positions, which Draw needs to paint a pressed
  // button over the row.
  left_button_x = first_x + left_inset;
  right_button_x = second_x + left_inset;
  button_y = (row_height - button_picture->height) / 2;
}

// Renders one item into a slot and sets the slot's row type, by which DrawRows later chooses the
// layout. Both have to come from the same item, as slots are reused for other rows.
void ListView::RenderRow(int32_t slot, const ListItem& item) {
  if (slot < 0 || slot >= slot_count) return;
  const size_t s = static_cast<size_t>(slot);
  const WCHAR* text = item.text.c_str();
  if (thumbnail_mode) {
    if (item.key == KEY_ASHUFFLE) {
      slot_row_types[s] = ROW_SHUFFLE;
      // A head row has no thumbnail or caption to fetch, so both count as loaded, and the key of
      // the slot's former row is dropped.
      thumbnail_loaded[s] = caption_loaded[s] = 1;
      SetSlotKey(slot, u"");
      RenderHeadText(slot, text, true, false);
    } else if (item.key == KEY_ALL_SONGS || item.key == KEY_ADD_ALL_SONGS) {
      slot_row_types[s] = ROW_ALL_SONGS;
      thumbnail_loaded[s] = caption_loaded[s] = 1;
      SetSlotKey(slot, u"");
      RenderHeadText(slot, text, false, true);
    } else {
      RenderThumbnailRow(slot, item);
    }
    return;
  }
  slot_row_types[s] = ROW_PLAIN;
  // Without shuffle or button rows the only row with a look of its own is On-The-Go. It is
  // rendered like the others, but its type lets DrawRows leave out the end picture.
  if (shuffle_kind == SHUFFLE_NONE && !has_button_row) {
    if (item.key == KEY_ON_THE_GO) slot_row_types[s] = ROW_ON_THE_GO;
    RenderPlainRow(slot, text);
  } else if (item.key == KEY_SSHUFFLE) {
    RenderHeadText(slot, text, true, false);
  } else if (item.key == KEY_BUTTON) {
    RenderButtonRow(slot);
  } else {
    RenderPlainRow(slot, text);
  }
}

// ---- Drawing ----

int32_t ListView::RowOfPoint(int32_t y) const {
  // With the list's top at 40, an offset of -100 and rows of 60, y = 100 gives 160 / 60 = row 2.
  // The result can lie past the last row, so it has to be checked against the count.
  const int32_t from_top = y - list_top - offset;
  if (from_top < 0) return -1;  // above the first row: no row, never row 0
  return from_top / row_height;
}

void ListView::DrawSidePicture(const GfxImage* picture, int32_t row_y, BYTE alpha) {
  if (!picture || !picture->pixels) return;
  DrawImage(picture, display, width - picture->width, row_y + (row_height - picture->height) / 2, 0, 0, 0, 0,
            BLEND_ALPHA, alpha);
}

// Draws the rows of the ring in list order. first_y is the screen position of row top_index, not
// of the list's first row, so Draw must have moved the ring before.
void ListView::DrawRows(int32_t first_y) {
  const int32_t h = row_height;
  auto node = top_node;
  int32_t y = first_y;
  for (int32_t k = 0; k < slot_count && node != items.end(); ++k, ++node, y += h) {
    const int32_t slot = (ring_start + k) % slot_count;
    const size_t s = static_cast<size_t>(slot);
    const int32_t index = top_index + k;
    const bool marked = static_cast<size_t>(index) < item_flags.size() && (item_flags[index] & ITEM_MARKED);
    // Rows marked in add mode are drawn at half the strength of the others, as a sign that they
    // were taken.
    const BYTE alpha = marked ? 16 : 32;
    const BYTE type = slot_row_types[s];
    GfxImage* image = &ring_images[s];
    const int32_t image_y = y + (h - image->height) / 2;
    if (image_y > draw_top) {
      if (thumbnail_mode) {
        if (type != ROW_PLAIN) {
          DrawImage(image, display, left_inset, image_y, 0, 0, 0, 0, BLEND_ALPHA, alpha);
          if (mode == LIST_MODE_ADD) DrawSidePicture(add_mark, y, 32);
        } else {
          // Pictures are asked for when a row is drawn, not when it is rendered. The test runs
          // again on each draw, and until the thumbnail is loaded the default one stands in.
          if (!thumbnail_loaded[s] || !caption_loaded[s]) {
            if (LoadRowPictures(slot, node->key.c_str())) SetSlotKey(slot, u"");
          }
          const GfxImage* thumb = thumbnail_loaded[s] ? &thumbnails[s] : default_thumbnail;
          if (thumb && thumb->pixels)
            DrawImage(thumb, display, 0, y + 1, std::min(thumb->width, thumbnail_size),
                      std::min(thumb->height, thumbnail_size), 0, 0, BLEND_ALPHA, alpha);
          DrawImage(image, display, thumbnail_size + left_inset, y + (h - image->height) / 2, 0, 0, 0, 0,
                    BLEND_ALPHA, alpha);
          DrawSidePicture(mode == LIST_MODE_ADD ? add_mark : end_picture, y, 32);
        }
      } else if (mode == LIST_MODE_EDIT) {
        if (type != ROW_PLAIN) {
          DrawImage(image, display, left_inset, image_y, 0, 0, 0, 0, SRCCOPY, 32);
        } else {
          if (edit_left_picture && edit_left_picture->pixels)
            DrawImage(edit_left_picture, display, left_inset, y + (h - edit_left_picture->height) / 2, 0, 0,
                      0, 0, BLEND_ALPHA, 32);
          // The text stops where the grip begins.
          const int32_t x = left_inset + Width(edit_left_picture);
          // With a width of 320, a grip of 30 and text starting at 40, at most 250 pixels of the
          // text are drawn. A room of 0 must be skipped, as a width of 0 in the other calls means
          // the whole picture.
          const int32_t room = std::min(image->width, width - Width(edit_right_picture) - x);
          if (room > 0) DrawImage(image, display, x, image_y, room, 0, 0, 0, SRCCOPY, 32);
          DrawSidePicture(edit_right_picture, y, 32);
        }
      } else {
        DrawImage(image, display, left_inset, image_y, 0, 0, 0, 0, BLEND_ALPHA, alpha);
        if (has_end_picture) {
          // State 1 is an empty On-The-Go list, which gets no end picture.
          if (!(type == ROW_ON_THE_GO && on_the_go_row == 1)) DrawSidePicture(end_picture, y, 32);
        } else if (mode == LIST_MODE_ADD) {
          DrawSidePicture(add_mark, y, 32);
        }
      }
    }
    // The separator on the row's last pixel line, so the next row's image does not cover it.
    const int32_t bottom = y + h - 1;
    if (bottom > draw_top && bottom >= 0) DrawHLine(display, 0, bottom, width, bottom, separator_colour, 32);
  }
}

void ListView::Draw() {
  if (!display || GetCount() == 0 || slot_count <= 0) return;
  const int32_t h = row_height;
  const int32_t count = GetCount();
  // The scroll distance at which the ring holds the last rows and can move no further.
  const int32_t e = h * (count - slot_count);
  int32_t first;
  // Beyond that point the ring stays and its rows shift up. With rows of 60, 20 rows and 8 slots,
  // e is 720; an offset of -900 puts row 12 at -180.
  if (-offset > e) {
    if (top_index < count - slot_count) SyncRing(e);
    first = offset + e;
  } else if (offset <= 0) {
    SyncRing(-offset);
    // The remainder keeps the sign of the offset: at -130 the ring starts with row 2, which is
    // drawn at -10.
    first = offset % h;
  } else {
    // The list is pulled down past its start, so the first row moves down by the whole offset.
    first = offset;
  }
  DrawRows(list_top + first);

  if (current_index != -1 && mode != LIST_MODE_ADD && current_marker && current_marker->pixels) {
    const int32_t marker_width = current_marker->width;
    // In edit mode the marker stands left of the grip, overlapping it by a quarter of its width:
    // 320 - 30 + 5 - 20 = 275 for a marker of 20 and a grip of 30.
    const int32_t x = mode == LIST_MODE_EDIT
                          ? (width - Width(edit_right_picture)) + marker_width / 4 - marker_width
                          : area_right - marker_width;
    const int32_t y = list_top + current_index * h + offset + (h - current_marker->height) / 2;
    DrawImage(current_marker, display, x, y, 0, 0, 0, 0, BLEND_TRANSPARENT, 32);
  }
  // Laid over the finished rows as a half transparent fill, so pressing a row needs no new
  // rendering of its slot. The former brush is selected again afterwards.
  if (pressed_index >= 0) {
    const int32_t y = list_top + pressed_index * h + offset;
    GfxBrush* old = SelectBrush(display, &pressed_brush);
    FillRectangle(display, 0, y, area_right, y + h, 18);
    SelectBrush(display, old);
  }
  if (drag_index != -1) {
    // Darkened before the dragged row is drawn, so that the row alone keeps its full brightness.
    DarkenScreen(display, 24);
    DrawImage(&drag_picture, display, 0, drag_y, 0, 0, 0, 0, SRCCOPY, 32);
  }
  if (has_button_row && button_picture && button_picture->pixels &&
      (left_button_pressed || right_button_pressed)) {
    // button_y is relative to its row, and no row index is added, so the button row has to be the
    // first in the list.
    const int32_t y = button_y + list_top + offset;
    if (left_button_pressed)
      DrawImage(button_picture, display, left_button_x, y, button_width, 0, button_width, 0, BLEND_ALPHA, 32);
    if (right_button_pressed)
      DrawImage(button_picture, display, right_button_x, y, button_width, 0, button_width, 0, BLEND_ALPHA,
                32);
  }
  if (indicator_enabled) {
    if (indicator_alpha > 0 && content_height > 0) {
      // The product needs 64 bits: an area of 400 and an offset of -6,000,000 exceed 32 bits. An
      // area of 400, content of 1200 and an offset of -600 put the indicator 200 below the list's
      // top.
      const int32_t top =
          list_top - static_cast<int32_t>(static_cast<int64_t>(area_height) * offset / content_height);
      GfxBrush* old = SelectBrush(display, &indicator_brush);
      FillRectangle(display, indicator_left, top, indicator_right, top + indicator_length, indicator_alpha);
      SelectBrush(display, old);
    }
    // The strength changes once per Draw: up by 4 to 20 within five draws while the list moves or
    // the indicator is held, then down by 1 per draw. The fade therefore needs the screen to be
    // redrawn after scrolling stops.
    if (indicator_held || velocity != 0) {
      indicator_alpha = indicator_alpha > 16 ? 20 : static_cast<BYTE>(indicator_alpha + 4);
    } else if (indicator_alpha > 0) {
      --indicator_alpha;
    }
  }
}

// ---- Slot keys ----

void ListView::SetSlotKey(int32_t slot, const std::u16string& key) {
  std::lock_guard<std::mutex> hold(slot_lock_);
  if (slot < 0 || static_cast<size_t>(slot) >= slot_keys_.size()) return;
  slot_keys_[static_cast<size_t>(slot)] = key.substr(0, SLOT_KEY_CHARS - 1);
}

// Returns a copy made under the lock, so the result stays valid when the slots are resized. A slot
// out of range gives an empty key.
std::u16string ListView::SlotKey(int32_t slot) const {
  std::lock_guard<std::mutex> hold(slot_lock_);
  if (slot < 0 || static_cast<size_t>(slot) >= slot_keys_.size()) return std::u16string();
  return slot_keys_[static_cast<size_t>(slot)];
}
